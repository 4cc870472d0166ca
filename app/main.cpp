// Tansy Player: a media player for a 240x320 phone, driving MPlayer in slave mode.

#include "command_line.h"
#include "my_application.h"
#include "pm.h"
#include "tansy_player.h"

int main(int argc, char **argv) {
    PM_setupLcdSleepTime(0);
    MyApplication app(argc, argv, ZApplication::GuiClient);
    app_instance = &app;
    int rc = 0;
    {
        tansy_player window;
        app.setMainWidget(&window);
        window.show();
        if (argc == 2) play_command_line_file(window, argv[1]);
        rc = app.exec();
    }
    app_instance = nullptr;
    return rc;
}
