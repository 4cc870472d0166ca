// Test helpers: temporary folders, and the bridge started as "./mplayer" the way the window
// starts it (a socket pair on its standard input, output and error, the test as its parent).
#pragma once

#include "event_timeout.h"

#include <csignal>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// A fresh folder under $TMPDIR, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }
    // Names of the entries in the folder.
    std::vector<std::string> entries() const;

private:
    std::string path_;
};

// The window's argument vector for `media`, without argv[0].
std::vector<std::string> window_arguments(const std::string &media, bool framedrop = true);

// Counts SIGSEGV sent with kill() to this process (the frame notification) while it exists.
class FrameSignals {
public:
    FrameSignals();
    ~FrameSignals();
    static int count();
    static pid_t lastSender();

private:
    struct sigaction previous_ {};
};

class BridgeProcess {
public:
    struct Options {
        std::vector<std::string> args;              // after argv[0]
        std::string path_variable;                  // PATH for the bridge
        std::string tmpdir;                         // TMPDIR for the bridge
        std::string frame_file;                     // TANSY_FRAME_FILE
        std::string mplayer_options;                // TANSY_MPLAYER_OPTIONS
        std::vector<std::string> extra_environment; // NAME=value
    };

    BridgeProcess() = default;
    ~BridgeProcess();
    BridgeProcess(const BridgeProcess &) = delete;
    BridgeProcess &operator=(const BridgeProcess &) = delete;

    // Makes a run folder holding ./mplayer (a link to the bridge) and starts it there.
    bool start(const Options &options);
    pid_t pid() const { return pid_; }

    void send(const std::string &text);
    // Closes the test's sending direction: the bridge reads end of file.
    void closeInput();
    // Reads what the bridge prints, calling `step` between reads, until pred() holds, the
    // bridge's output ends or the time is up; returns pred().
    bool pumpUntil(const std::function<bool()> &pred, int timeout_ms = kEventTimeoutMs,
                   const std::function<void()> &step = {});
    // Waits for a line starting with `prefix`.
    bool waitForLine(const std::string &prefix, int timeout_ms = kEventTimeoutMs,
                     const std::function<void()> &step = {});
    // Reads until the bridge's output ends.
    bool waitForEnd(int timeout_ms = kEventTimeoutMs);
    bool ended() const { return eof_; }
    // Waits for the bridge to end and reaps it; its exit status, or -1 (killed after the time).
    int reap(int timeout_ms = kEventTimeoutMs);
    bool reaped() const { return reaped_; }

    const std::string &transcript() const { return transcript_; }
    std::vector<std::string> lines() const;
    int countLines(const std::string &line) const;
    // The bridge's children (MPlayer), from /proc.
    std::vector<pid_t> children() const;

private:
    void readAvailable(int timeout_ms);

    TempFolder run_folder_;
    pid_t pid_ = -1;
    int fd_ = -1;
    bool eof_ = false;
    bool reaped_ = false;
    std::string transcript_;
};

// True when `pid` is gone (or a zombie of some other parent), within `timeout_ms`.
bool process_gone(pid_t pid, int timeout_ms = kEventTimeoutMs);
