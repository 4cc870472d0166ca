// A main window in a temporary run folder whose ./mplayer is the fake MPlayer and whose ./icon
// holds the built icons.
#pragma once

#include "mplayer.h"
#include "run_folder.h"
#include "tansy_player.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Chooses a file as the command line would and presses play.
    void choose(const char *file);
    // Starts a child that reports a ready video output, and waits until the window shows it.
    void startPlaying(const std::string &extraScript = "");
    bool waitFor(const std::function<bool()> &pred, int timeoutMs = kEventTimeoutMs) {
        return RunFolder::pumpUntil(pred, timeoutMs);
    }
    bool waitForCommand(const std::string &cmd) { return folder->waitForCommand(cmd); }
    int countCommand(const std::string &cmd) const;
    // Children that have started (and logged their arguments) so far.
    int starts() const;
    bool waitForStarts(int n) {
        return waitFor([&] { return starts() >= n; });
    }
    QString title() const;

    std::unique_ptr<RunFolder> folder;
    std::unique_ptr<tansy_player> window;
};
