// The icon tests draw text, which needs a GUI application; offscreen, so no display is needed.
// Qt's per-user runtime folder goes into the program's private temporary folder.
#include "test_temp_root.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    const TestTempRoot tmp;
    if (!tmp.ok()) return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
