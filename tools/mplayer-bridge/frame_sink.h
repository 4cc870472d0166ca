// The producer's side of the frame file: each decoded frame goes into the window's slot when the
// window has freed it, and the window is told with SIGSEGV. A busy slot drops the frame, so a
// slow window never holds up MPlayer.
#pragma once

#include <string>

struct FrameMap;
struct Y4mFrame;

class FrameSink {
public:
    // `path`: the frame file, mapped at the first frame.
    explicit FrameSink(std::string path);
    ~FrameSink();
    FrameSink(const FrameSink &) = delete;
    FrameSink &operator=(const FrameSink &) = delete;

    // Returns true when the frame was handed over (written and marked ready).
    bool deliver(const Y4mFrame &frame);

    int delivered() const { return delivered_; }
    int dropped() const { return dropped_; }

private:
    std::string path_;
    FrameMap *map_ = nullptr;
    bool tried_ = false;
    int delivered_ = 0;
    int dropped_ = 0;
};
