// The window needs the application object as the sender of the phone-key signals, so these
// tests run inside one MyApplication, on Qt's offscreen platform.
#include "my_application.h"
#include "private_frame_file.h"
#include "test_temp_root.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    const TestTempRoot tmp;
    if (!tmp.ok()) return 1;
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    PrivateFrameFile frames;
    if (!frames.ok()) return 1;
    MyApplication app(argc, argv, ZApplication::GuiClient);
    app_instance = &app;
    const int rc = RUN_ALL_TESTS();
    app_instance = nullptr;
    return rc;
}
