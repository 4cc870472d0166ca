#include "key_map.h"

#include <Qt>

#include <gtest/gtest.h>

TEST(KeyMap, Qt5KeysBecomeQt2Codes) {
    const struct {
        int qt5;
        int qt2;
    } cases[] = {
        {Qt::Key_Return, 0x1004},
        {Qt::Key_Enter, 0x1005},
        {Qt::Key_Left, 0x1012},
        {Qt::Key_Up, 0x1013},
        {Qt::Key_Right, 0x1014},
        {Qt::Key_Down, 0x1015},
        {Qt::Key_PageUp, 0x1016},
        {Qt::Key_PageDown, 0x1017},
        {Qt::Key_F1, 0x1030},
        {Qt::Key_F2, 0x1031},
        {Qt::Key_F26, 0x1049},
        {Qt::Key_F28, 0x104b},
        {Qt::Key_F29, 0x104c},
        {Qt::Key_F30, 0x104d},
        {Qt::Key_Escape, 0x1000},
        // Desktop stand-ins for the side play keys and the extra left key.
        {Qt::Key_Space, 0x1049},
        {Qt::Key_BracketRight, 0x104b},
        {Qt::Key_BracketLeft, 0x104c},
        {Qt::Key_M, 0x104d},
        // Printable keys keep their code; codes without a Qt 2 equivalent give 0.
        {Qt::Key_A, 0x41},
        {Qt::Key_0, 0x30},
        {Qt::Key_VolumeUp, 0},
        {Qt::Key_unknown, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.qt2, qt2::fromQt5Key(c.qt5)) << std::hex << c.qt5;
}
