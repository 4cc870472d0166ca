// Window-system events as the phone toolkit hands them to ZApplication::qwsEventFilter.
// Our toolkit layer builds them from Qt 5's own key and focus events.
#pragma once

#include <cstdint>

struct QWSEvent {
    // Event type numbers the application filter relies on.
    enum Type { NoEvent = 0, Focus = 3, Key = 4, PropertyNotify = 7 };

    explicit QWSEvent(int t) : type(t) {}
    virtual ~QWSEvent() = default;

    int type;
};

struct QWSKeyEvent : QWSEvent {
    QWSKeyEvent() : QWSEvent(Key) {}

    struct {
        int window = 0;
        uint16_t unicode = 0;
        uint16_t keycode = 0; // Qt 2 key code, e.g. 0x1004 for Return
        int modifiers = 0;
        uint8_t is_press = 0;
        uint8_t is_auto_repeat = 0;
    } simpleData;
};

struct QWSFocusEvent : QWSEvent {
    QWSFocusEvent() : QWSEvent(Focus) {}

    struct {
        int window = 0;
        uint8_t get_focus = 0;
    } simpleData;
};
