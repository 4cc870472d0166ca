// The bridge's main loop: commands from the window to MPlayer, MPlayer's text back to the
// window, and MPlayer's video from the pipe into the frame file, all without blocking.
#pragma once

#include "frame_sink.h"
#include "mplayer_child.h"
#include "text_queue.h"
#include "video_fifo.h"
#include "y4m_parser.h"

#include <cstdint>
#include <vector>

class Relay {
public:
    // How long MPlayer gets to quit after the window went away, before it is killed.
    static constexpr int kQuitWaitMs = 3000;
    // How long the last text may wait for a window that takes none once MPlayer has ended.
    static constexpr int kFinalFlushMs = 10000;
    // Bounds on text held: above these the bridge stops reading from that side, and the writer
    // waits (MPlayer on its own pipe, the window on the socket).
    static constexpr size_t kMaxOutput = 65536;
    static constexpr size_t kMaxCommands = 16384;

    // `in` and `out`: the window's side (non-blocking from now on). `own_errors`: read end of the
    // pipe that stands for this program's standard error when that is the window's socket too,
    // or -1.
    Relay(int in, int out, int own_errors, MplayerChild child, VideoFifo &fifo, FrameSink &sink);
    // Runs until MPlayer has ended and its text is out; returns the bridge's exit status.
    int run();

private:
    void readCommands();
    void writeCommands();
    bool readMplayer(); // true when more may be waiting
    void readOwnErrors();
    bool readVideo(); // true when more may be waiting
    void writeOutput();
    void onMplayerLine(const std::string &line);
    void onSignal(int number);
    void reap(bool wait);
    void stopMplayer();
    void closeFd(int &fd);
    bool finished(long long now) const;

    int in_;
    int out_;
    int own_errors_;
    MplayerChild child_;
    VideoFifo &fifo_;
    FrameSink &sink_;

    std::string commands_;
    bool in_eof_ = false;
    long long quit_deadline_ = -1;

    LineSplitter mplayer_lines_;
    LineSplitter own_lines_;
    OutputQueue output_;
    bool output_dead_ = false;
    bool announced_ = false;
    long long last_output_progress_ = 0;

    Y4mParser video_;
    bool video_opened_ = false;
    bool video_refused_ = false;
    std::vector<uint8_t> video_buffer_;

    bool reaped_ = false;
    int status_ = 0;
    int stop_signal_ = 0;
};

// Makes `fd` non-blocking; returns its previous flags (or -1).
int make_nonblocking(int fd);
