// A frame producer for tests: maps the frame file named on the command line as the producer and
// runs its steps in order, then exits.
//   frame R G B   acquire the slot, fill a solid frame, mark it ready and notify the window
//   bands         the same with four horizontal bands: red, green, blue, white
//   notify        send the notification only
//   state N       set the slot's state word to N
//   size N        set the slot's size word to N
//   wait MS       sleep
// Exit status 0 when every step worked, 2 when a frame could not be acquired, 1 otherwise.

#include "frame_file.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

void fill(FrameSlot *slot, int row, uint32_t colour) {
    auto *px = reinterpret_cast<uint32_t *>(slot->data) + row * frame_file::kWidth;
    for (int x = 0; x < frame_file::kWidth; ++x)
        px[x] = colour;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: frame_producer FRAME_FILE STEP...\n");
        return 1;
    }
    FrameMap *map = map_frame_file_at(argv[1], false);
    if (!map) return 1;
    const pid_t consumer = map->header()->consumer_pid;
    for (int i = 2; i < argc; ++i) {
        const std::string step = argv[i];
        auto arg = [&](int k) { return i + k < argc ? std::atoi(argv[i + k]) : 0; };
        if (step == "frame" || step == "bands") {
            FrameSlot *slot = acquire_frame(map);
            if (!slot) return 2;
            const uint32_t bands[4] = {frame_file::pixel(255, 0, 0), frame_file::pixel(0, 255, 0),
                                       frame_file::pixel(0, 0, 255),
                                       frame_file::pixel(255, 255, 255)};
            const uint32_t solid = frame_file::pixel(arg(1), arg(2), arg(3));
            for (int y = 0; y < frame_file::kHeight; ++y)
                fill(slot, y, step == "frame" ? solid : bands[y * 4 / frame_file::kHeight]);
            finish_frame(slot, frame_file::kFrameBytes);
            kill(consumer, SIGSEGV);
            if (step == "frame") i += 3;
        } else if (step == "notify") {
            kill(consumer, SIGSEGV);
        } else if (step == "state") {
            map->slot(0)->state = arg(1);
            ++i;
        } else if (step == "size") {
            map->slot(0)->size = arg(1);
            ++i;
        } else if (step == "wait") {
            usleep(arg(1) * 1000);
            ++i;
        } else {
            std::fprintf(stderr, "frame_producer: unknown step %s\n", step.c_str());
            return 1;
        }
    }
    unmap_frame_file(map);
    return 0;
}
