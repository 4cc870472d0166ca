#include "frame_sink.h"

#include "frame_file.h"
#include "y4m_parser.h"
#include "yuv_convert.h"

#include <csignal>
#include <unistd.h>
#include <utility>

FrameSink::FrameSink(std::string path) : path_(std::move(path)) {}

FrameSink::~FrameSink() { unmap_frame_file(map_); }

bool FrameSink::deliver(const Y4mFrame &frame) {
    if (!tried_) {
        // Mapped once; a failure has been reported on standard error by the mapping itself, and
        // from then on frames are dropped.
        tried_ = true;
        map_ = map_frame_file_at(path_, false);
    }
    FrameSlot *slot = map_ ? acquire_frame(map_) : nullptr;
    if (!slot) {
        ++dropped_;
        return false;
    }
    convert_frame(frame, slot->data);
    finish_frame(slot, frame_file::kFrameBytes);
    ++delivered_;
    // Only the window that started us is told: a foreign or damaged file must not make us send
    // signals to some other process.
    const pid_t consumer = __atomic_load_n(&map_->header()->consumer_pid, __ATOMIC_ACQUIRE);
    if (consumer > 1 && consumer == getppid()) kill(consumer, SIGSEGV);
    return true;
}
