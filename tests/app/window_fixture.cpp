#include "window_fixture.h"

#include "info_light.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

void WindowTest::SetUp() {
    folder = std::make_unique<RunFolder>("");
    ASSERT_EQ(0, symlink(TANSY_ICON_DIR, (folder->path() + "/icon").c_str()));
    window = std::make_unique<tansy_player>();
    window->show();
}

void WindowTest::TearDown() {
    window->player->stop();
    window.reset();
    folder.reset();
}

void WindowTest::choose(const char *file) {
    std::strcpy(window->path, file);
    window->file_name = QString::fromLatin1(file);
    window->play_hited();
}

void WindowTest::startPlaying(const std::string &extraScript) {
    folder->setScript("say EZX Renderer\n"
                      "reply get_property volume => ANS_volume=70.000000\n"
                      "reply get_time_length => ANS_LENGTH=200.00\n"
                      "reply get_time_pos => ANS_TIME_POSITION=61.5\n" +
                      extraScript);
    choose("movie.mp4");
    ASSERT_TRUE(waitFor([&] { return window->player->running && !window->player->starting; }));
}

int WindowTest::countCommand(const std::string &cmd) const {
    const auto cmds = folder->commands();
    return static_cast<int>(std::count(cmds.begin(), cmds.end(), cmd));
}

QString WindowTest::title() const { return window->title_label->text(); }

int WindowTest::starts() const {
    int n = 0;
    for (const auto &line : folder->logLines())
        n += line.rfind("start ", 0) == 0;
    return n;
}
