// main() for test programs that need a QApplication: headless unless the caller chose a platform,
// with a private temporary folder for everything the tests make.
#include "test_temp_root.h"

#include <QApplication>

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    const TestTempRoot tmp;
    if (!tmp.ok()) return 1;
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
