#include "key_map.h"

#include <Qt>

namespace qt2 {

uint16_t fromQt5Key(int qt5Key) {
    switch (qt5Key) {
    case Qt::Key_Space:
        return Key_F26;
    case Qt::Key_BracketRight:
        return Key_F28;
    case Qt::Key_BracketLeft:
        return Key_F29;
    case Qt::Key_M:
        return Key_F30;
    default:
        break;
    }
    // Qt 5 keeps the Qt 2 numbering of special keys (up to Key_Direction_R), offset from 0x1000
    // to 0x01000000. Keys that came later (media keys and the like) have no Qt 2 code.
    if (qt5Key >= 0x01000000 && qt5Key <= 0x01000060)
        return static_cast<uint16_t>(qt5Key - 0x01000000 + 0x1000);
    if (qt5Key > 0 && qt5Key <= 0xff) return static_cast<uint16_t>(qt5Key);
    return 0;
}

} // namespace qt2
