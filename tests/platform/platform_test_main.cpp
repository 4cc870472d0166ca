/*
 * Runs the platform tests under an application object that copies each filtered event into a list,
 * which the tests clear and read through a global pointer.
 */
#include "recording_app.h"
#include "test_temp_root.h"

#include <gtest/gtest.h>

RecordingApp *recording_app = nullptr;

bool RecordingApp::qwsEventFilter(QWSEvent *event) {
    // Fields that do not belong to the event's type stay 0 or false.
    FilteredEvent e{event->type, 0, false, false, false};
    if (event->type == QWSEvent::Key) {
        const auto *key = static_cast<QWSKeyEvent *>(event);
        e.keycode = key->simpleData.keycode;
        e.press = key->simpleData.is_press;
        e.autoRepeat = key->simpleData.is_auto_repeat;
    } else if (event->type == QWSEvent::Focus) {
        e.focus = static_cast<QWSFocusEvent *>(event)->simpleData.get_focus;
    }
    events.push_back(e);
    // False lets the event travel on to its widget, which the press counts in the key tests rely
    // on.
    return false;
}

int main(int argc, char **argv) {
    const TestTempRoot tmp;
    if (!tmp.ok()) return 1;
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    RecordingApp app(argc, argv, ZApplication::GuiClient);
    recording_app = &app;
    return RUN_ALL_TESTS();
}
