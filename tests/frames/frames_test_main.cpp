/*
 * Runs the frame tests, with the temporary root and the private frame file set up before the
 * application object so that both outlive it.
 */
#include "private_frame_file.h"
#include "test_temp_root.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    const TestTempRoot tmp;
    if (!tmp.ok()) return 1;
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    PrivateFrameFile frames;
    if (!frames.ok()) return 1;
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
