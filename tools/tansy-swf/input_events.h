// The pointer and key events of `--input EVENTS.json`: a JSON array of objects, each with a
// "type". "Wait" runs one frame cycle; "MouseMove", "MouseDown" and "MouseUp" carry "pos":
// [x, y] in stage pixels; "KeyDown" and "KeyUp" carry "key", a named key ("Tab", "Left", ...)
// or {"Char": "a"}, both turned into Flash key codes here. Other fields ("btn") are ignored;
// other types are skipped with one warning per type.
//
// The file is read as a stream: each event is checked and kept in a small record as soon as
// its object ends, so the JSON of the whole list is never held. Everything is checked before
// the first frame plays, so a malformed file plays nothing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class InputKind { Wait, MouseMove, MouseDown, MouseUp, KeyDown, KeyUp };

struct InputEvent {
    InputKind kind = InputKind::Wait;
    double x = 0; // stage pixels, pointer events only
    double y = 0;
    int key = 0; // Flash key code, key events only
};

struct InputEventList {
    std::vector<InputEvent> events;
    // Events of kinds the engine has no use for, skipped (not in events).
    size_t skipped = 0;
};

// Reads the file. waitLimit bounds what is kept: events after the waitLimit-th Wait can never
// be fed (the frames have all been played), so they are checked but not kept. On a malformed
// file writes one line on standard error ("tansy-swf: PATH: event N: WHAT", N counting from
// 0, or without the event for a file that is no list at all) and returns false. Writes one
// warning line per skipped kind.
bool readInputEvents(const std::string &path, size_t waitLimit, InputEventList &list);

// The Flash key code of a named key ("Tab", "Enter", "Left", "PageUp", "F1", ...), or -1.
int namedKeyCode(const std::string &name);
// The Flash key code of the key that types the character (one byte of UTF-8): letters give
// their upper-case code (a and A give 65), digits and space their own, the unshifted
// punctuation of a US keyboard its key's code (";" 186 ... "'" 222). -1 for anything else.
int charKeyCode(const std::string &character);
