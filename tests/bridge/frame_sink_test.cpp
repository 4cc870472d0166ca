#include "bridge_process.h"
#include "frame_file.h"
#include "frame_sink.h"
#include "y4m_parser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A 240 x 180 frame of one colour.
struct SolidFrame {
    std::vector<uint8_t> y, u, v;
    Y4mFrame frame;
    SolidFrame(uint8_t luma, uint8_t cb, uint8_t cr)
        : y(240 * 180, luma), u(120 * 90, cb), v(120 * 90, cr) {
        frame.width = 240;
        frame.height = 180;
        frame.chroma_width = 120;
        frame.chroma_height = 90;
        frame.y = y.data();
        frame.u = u.data();
        frame.v = v.data();
    }
};

uint32_t first_pixel(const FrameSlot *slot) {
    uint32_t p;
    std::memcpy(&p, slot->data, 4);
    return p;
}

class Sink : public testing::Test {
protected:
    void SetUp() override {
        window = map_frame_file_at(path, true);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { unmap_frame_file(window); }

    TempFolder folder;
    std::string path = folder.file("ezxfb");
    FrameMap *window = nullptr;
    FrameSignals signals;
};

TEST_F(Sink, FrameGoesIntoTheFreeSlotAndABusySlotDropsIt) {
    FrameSink sink(path);
    const SolidFrame red(81, 90, 240);
    const SolidFrame blue(41, 240, 110);

    EXPECT_TRUE(sink.deliver(red.frame));
    FrameSlot *slot = window->slot(0);
    EXPECT_EQ(slot->state, FRAME_READY);
    EXPECT_EQ(slot->size, static_cast<int32_t>(frame_file::kFrameBytes));
    EXPECT_EQ(window->header()->producer_pid, getpid());
    EXPECT_EQ(first_pixel(slot), frame_file::pixel(255, 0, 0));

    // The window has not taken it yet: the next frame is dropped, the first one stays.
    EXPECT_FALSE(sink.deliver(blue.frame));
    EXPECT_EQ(first_pixel(slot), frame_file::pixel(255, 0, 0));
    EXPECT_EQ(sink.dropped(), 1);

    FrameSlot *taken = take_frame(window);
    ASSERT_EQ(taken, slot);
    EXPECT_FALSE(sink.deliver(blue.frame)) << "slot being read";
    release_frame(taken);
    EXPECT_TRUE(sink.deliver(blue.frame));
    EXPECT_EQ(first_pixel(slot), frame_file::pixel(0, 0, 255));
    EXPECT_EQ(sink.delivered(), 2);
}

TEST_F(Sink, OnlyTheParentIsSignalled) {
    // The file names this test as its consumer, but this test is not the producer's parent:
    // no signal may be sent (here, to ourselves).
    FrameSink sink(path);
    const SolidFrame grey(126, 128, 128);
    ASSERT_TRUE(sink.deliver(grey.frame));
    EXPECT_EQ(FrameSignals::count(), 0);
}

TEST_F(Sink, UnmappableFileDropsFrames) {
    FrameSink sink(folder.file("missing/ezxfb"));
    const SolidFrame grey(126, 128, 128);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(sink.deliver(grey.frame));
    EXPECT_FALSE(sink.deliver(grey.frame));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(sink.dropped(), 2);
    // One message, not one per frame.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

} // namespace
