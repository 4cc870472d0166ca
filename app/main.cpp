// Tansy Player: a media player for a 240x320 phone, driving MPlayer in slave mode.

#include "command_line.h"
#include "media_folder.h"
#include "my_application.h"
#include "pm.h"
#include "tansy_player.h"

#include <cstdio>

int main(int argc, char **argv) {
    PM_setupLcdSleepTime(0);
    MyApplication app(argc, argv, ZApplication::GuiClient);
    app_instance = &app;
    // Read after the application object, which has taken Qt's own options out of argv.
    const CommandLine line = parse_command_line(argc, argv);
    if (!line.error.empty()) {
        std::fprintf(stderr, "tansy-player: %s\nusage: tansy-player [--media-dir FOLDER] [FILE]\n",
                     line.error.c_str());
        PM_setupLcdSleepTime(15);
        app_instance = nullptr;
        return 2;
    }
    media_folder::set_from_command_line(line.media_dir);
    int rc = 0;
    {
        tansy_player window;
        app.setMainWidget(&window);
        window.show();
        if (line.files.size() == 1) open_command_line_file(window, line.files[0].c_str());
        rc = app.exec();
    }
    app_instance = nullptr;
    return rc;
}
