// The bridge with a scripted stand-in for MPlayer found first on PATH: relaying in order while
// the window does not read, video read on meanwhile, and failures on the way in.
#include "bridge_process.h"
#include "frame_file.h"
#include "relay.h"
#include "yuv_convert.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kTextLines = 20000;

// Prints its arguments to $FAKE_DIR/args, writes 40 full-size black-green frames into the video
// pipe in the background (then marks $FAKE_DIR/frames-written) while it prints 20000 lines
// (about 700 kB: far more than the socket, the pipe and the bridge hold), then answers one
// command and ends with status 3.
const char *kTalkativePlayer = R"SH(#!/bin/sh
printf '%s\n' "$@" > "$FAKE_DIR/args"
for a in "$@"; do case "$a" in yuv4mpeg:file=*) fifo=${a#yuv4mpeg:file=};; esac; done
(
  {
    printf 'YUV4MPEG2 W240 H180 F25:1 Ip A1:1 C420jpeg\n'
    i=0
    while [ $i -lt 40 ]; do printf 'FRAME\n'; head -c 64800 /dev/zero; i=$((i+1)); done
  } > "$fifo"
  : > "$FAKE_DIR/frames-written"
) &
i=0
while [ $i -lt 20000 ]; do echo "text line $i of the stand-in"; i=$((i+1)); done
echo "Starting playback..."
echo "after the start"
wait
read cmd
echo "got: $cmd"
echo "Exiting... (End of file)"
exit 3
)SH";

// Writes a header the bridge refuses and then a megabyte more, which must still be drained.
const char *kBadVideoPlayer = R"SH(#!/bin/sh
for a in "$@"; do case "$a" in yuv4mpeg:file=*) fifo=${a#yuv4mpeg:file=};; esac; done
echo "Starting playback..."
{ printf 'YUV4MPEG2 W0 H180\n'; head -c 1048576 /dev/zero; } > "$fifo"
echo "video written"
echo "Exiting... (End of file)"
)SH";

// Takes no commands at all.
const char *kDeafPlayer = R"SH(#!/bin/sh
echo "Starting playback..."
exec sleep 30
)SH";

class StandIn : public testing::Test {
protected:
    void SetUp() override {
        window = map_frame_file_at(frames.file("ezxfb"), true);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { unmap_frame_file(window); }

    void install(const char *script) {
        const std::string path = bin.file("mplayer");
        std::ofstream(path) << script;
        chmod(path.c_str(), 0700);
    }
    BridgeProcess::Options options() const {
        BridgeProcess::Options o;
        o.args = window_arguments("clip.avi");
        o.path_variable = bin.path() + ":/usr/bin:/bin";
        o.tmpdir = tmp.path();
        o.frame_file = frames.file("ezxfb");
        o.extra_environment = {"FAKE_DIR=" + fake.path()};
        return o;
    }

    TempFolder bin;  // holds the stand-in "mplayer"
    TempFolder fake; // what the stand-in leaves for the test
    TempFolder frames;
    TempFolder tmp;
    FrameMap *window = nullptr;
    FrameSignals signals;
};

bool wait_for_file(const std::string &path, int timeout_ms) {
    for (int waited = 0; waited < timeout_ms; waited += 10) {
        if (access(path.c_str(), F_OK) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return access(path.c_str(), F_OK) == 0;
}

std::vector<std::string> read_lines(const std::string &path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(StandIn, RelaysEverythingInOrderWhileTheWindowIsSlowAndVideoGoesOn) {
    install(kTalkativePlayer);
    BridgeProcess bridge;
    ASSERT_TRUE(bridge.start(options()));

    // The test reads nothing yet, so the text backs up to the stand-in; its video must still
    // be read all the way.
    ASSERT_TRUE(wait_for_file(fake.file("frames-written"), kEventTimeoutMs))
        << "the video pipe was not drained while the output was blocked";
    EXPECT_EQ(window->slot(0)->state, FRAME_READY);
    uint32_t first;
    std::memcpy(&first, window->slot(0)->data, 4);
    EXPECT_EQ(first, yuv_to_pixel(0, 0, 0));
    EXPECT_TRUE(bridge.pumpUntil([] { return FrameSignals::count() == 1; }, kEventTimeoutMs, [] {}))
        << "one frame handed over, the rest dropped while the slot was full";
    EXPECT_TRUE(tmp.entries().empty());

    bridge.send("hello\n");
    ASSERT_TRUE(bridge.waitForEnd());
    EXPECT_EQ(bridge.reap(), 3);

    std::vector<std::string> expected;
    for (int i = 0; i < kTextLines; ++i)
        expected.push_back("text line " + std::to_string(i) + " of the stand-in");
    for (const char *line : {"Starting playback...", "EZX Renderer", "after the start",
                             "got: hello", "Exiting... (End of file)"})
        expected.push_back(line);
    const std::vector<std::string> got = bridge.lines();
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], expected[i]) << "line " << i;

    const std::vector<std::string> args = read_lines(fake.file("args"));
    ASSERT_GE(args.size(), 8u);
    EXPECT_EQ(args[0], "clip.avi");
    EXPECT_EQ(args[4], "eq2,scale=240:180");
    EXPECT_TRUE(args[6].starts_with("yuv4mpeg:file=" + tmp.path() + "/")) << args[6];
    EXPECT_EQ(args.back(), "-nolirc");
    EXPECT_TRUE(tmp.entries().empty());
}

TEST_F(StandIn, RefusedVideoIsReportedOnItsOwnLineAndStillDrained) {
    install(kBadVideoPlayer);
    BridgeProcess bridge;
    ASSERT_TRUE(bridge.start(options()));
    ASSERT_TRUE(bridge.waitForEnd()) << bridge.transcript();
    EXPECT_EQ(bridge.reap(), 0);
    EXPECT_EQ(bridge.countLines("mplayer bridge: video not shown: bad frame width in header: W0"),
              1)
        << bridge.transcript();
    EXPECT_EQ(bridge.countLines("video written"), 1) << bridge.transcript();
    EXPECT_EQ(bridge.countLines("Exiting... (End of file)"), 1);
    EXPECT_EQ(window->slot(0)->state, FRAME_FREE);
    EXPECT_TRUE(tmp.entries().empty());
}

TEST_F(StandIn, PlayerThatDoesNotQuitIsKilledOnceTheWindowHasGone) {
    install(kDeafPlayer);
    BridgeProcess bridge;
    ASSERT_TRUE(bridge.start(options()));
    ASSERT_TRUE(bridge.waitForLine("EZX Renderer")) << bridge.transcript();
    const std::vector<pid_t> players = bridge.children();
    bridge.closeInput();
    ASSERT_TRUE(bridge.waitForEnd(Relay::kQuitWaitMs + kEventTimeoutMs)) << bridge.transcript();
    EXPECT_EQ(bridge.reap(), 128 + SIGKILL);
    EXPECT_EQ(bridge.countLines("mplayer bridge: MPlayer did not quit in time: killed"), 1)
        << bridge.transcript();
    for (pid_t player : players)
        EXPECT_TRUE(process_gone(player));
    EXPECT_TRUE(tmp.entries().empty());
}

TEST_F(StandIn, NoMplayerButItselfSendsTheWindowBackToIdle) {
    // The bridge's own folder (it is "mplayer" there), relative entries and an empty folder.
    std::string own = TANSY_BRIDGE;
    own = own.substr(0, own.rfind('/'));
    BridgeProcess::Options o = options();
    o.path_variable = own + ":.:mplayer:" + bin.path();
    BridgeProcess bridge;
    ASSERT_TRUE(bridge.start(o));
    ASSERT_TRUE(bridge.waitForEnd());
    EXPECT_EQ(bridge.reap(), 1);
    const std::vector<std::string> lines = bridge.lines();
    ASSERT_EQ(lines.size(), 2u) << bridge.transcript();
    EXPECT_TRUE(lines[0].starts_with("mplayer bridge: no MPlayer found")) << lines[0];
    EXPECT_EQ(lines[1], "Exiting... (no MPlayer found)");
    EXPECT_TRUE(tmp.entries().empty());
}

} // namespace
