// RunFolder: a temporary working folder in which a controller can start "./mplayer".
//
// The folder holds ./mplayer (a link to the fake MPlayer) and its script; the constructor makes
// it the working directory and the destructor goes back and removes it. The readers parse the
// fake's log: the argument vector of the latest start and every command line received.
// release() ends a fake's `hold NAME` step, so a test decides when the fake goes on.
#pragma once

#include "event_timeout.h"

#include <functional>
#include <string>
#include <vector>

class RunFolder {
public:
    explicit RunFolder(const std::string &script = "");
    ~RunFolder();
    RunFolder(const RunFolder &) = delete;
    RunFolder &operator=(const RunFolder &) = delete;

    // Replaces the script; children started from now on play it.
    void setScript(const std::string &script);
    std::string path() const;
    // argv of the most recent start, from the log.
    std::vector<std::string> args() const;
    // Every "cmd:" line so far, in order, without the prefix.
    std::vector<std::string> commands() const;
    std::vector<std::string> logLines() const;
    bool logHas(const std::string &line) const;
    // Lets a fake that holds on NAME go on (for every later `hold NAME` too).
    void release(const std::string &name);
    // Processes Qt events (and timers) until pred() holds or the time is up; returns pred().
    static bool pumpUntil(const std::function<bool()> &pred, int timeoutMs = kEventTimeoutMs);
    bool waitForCommand(const std::string &cmd, int timeoutMs = kEventTimeoutMs);
    bool waitForLogLine(const std::string &line, int timeoutMs = kEventTimeoutMs);

private:
    std::string dir;
    std::string previous_dir;
};
