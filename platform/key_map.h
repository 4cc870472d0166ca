// Translation of Qt 5 key codes into the Qt 2 codes the phone toolkit delivers.
#pragma once

#include <cstdint>

namespace qt2 {

// Qt 2 codes of the keys the phone has (and a few more that share the same range).
enum Key : uint16_t {
    Key_Escape = 0x1000,
    Key_Return = 0x1004,
    Key_Enter = 0x1005,
    Key_Left = 0x1012,
    Key_Up = 0x1013,
    Key_Right = 0x1014,
    Key_Down = 0x1015,
    Key_Prior = 0x1016,
    Key_Next = 0x1017,
    Key_F1 = 0x1030,
    Key_F2 = 0x1031,
    Key_F26 = 0x1049,
    Key_F28 = 0x104b,
    Key_F29 = 0x104c,
    Key_F30 = 0x104d,
};

// Qt 5 key code (Qt::Key) to Qt 2 key code. Special keys move from 0x01000000 + n to 0x1000 + n;
// printable keys keep their code. A desktop keyboard has no side play keys, so a few printable
// keys stand in for them: Space is the middle side key (F26), ']' the upper one (F28), '[' the
// lower one (F29) and 'M' the extra left key (F30). Returns 0 for a code with no Qt 2 equivalent.
uint16_t fromQt5Key(int qt5Key);

} // namespace qt2
