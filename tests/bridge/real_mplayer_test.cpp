// The bridge with Debian's MPlayer, on short clips made with ffmpeg. Skipped where either is
// not installed. MPlayer plays in real time and loops the clips, so no test races the clip's end:
// each one ends MPlayer itself.
#include "bridge_process.h"
#include "frame_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <unistd.h>

namespace {

constexpr const char *kMplayer = "/usr/bin/mplayer";
constexpr const char *kFfmpeg = "/usr/bin/ffmpeg";

class RealMplayer : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (access(kMplayer, X_OK) != 0 || access(kFfmpeg, X_OK) != 0) return;
        media = new TempFolder;
        // Two seconds of colour bars with a tone, and two seconds of tone alone.
        const std::string make_video =
            std::string(kFfmpeg) +
            " -nostdin -loglevel error -y -f lavfi -i "
            "testsrc=size=320x240:rate=25 -f lavfi -i sine=frequency=440 -t 2 -c:v mpeg4 "
            "-c:a libmp3lame -shortest " +
            media->file("clip.avi");
        const std::string make_audio = std::string(kFfmpeg) +
                                       " -nostdin -loglevel error -y -f lavfi -i "
                                       "sine=frequency=440 -t 2 -c:a libmp3lame " +
                                       media->file("tone.mp3");
        clips_made = std::system(make_video.c_str()) == 0 && std::system(make_audio.c_str()) == 0;
    }
    static void TearDownTestSuite() {
        delete media;
        media = nullptr;
    }

    void SetUp() override {
        if (!media) GTEST_SKIP() << "needs " << kMplayer << " and " << kFfmpeg;
        ASSERT_TRUE(clips_made) << "ffmpeg could not make the test clips";
        window = map_frame_file_at(frames.file("ezxfb"), true);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { unmap_frame_file(window); }

    BridgeProcess::Options options(const std::string &clip) const {
        BridgeProcess::Options o;
        o.args = window_arguments(media->file(clip));
        o.path_variable = "/usr/bin:/bin";
        o.tmpdir = tmp.path();
        o.frame_file = frames.file("ezxfb");
        o.mplayer_options = "-ao null -loop 0";
        return o;
    }

    // The window's side of a frame: takes a ready frame, if any, and records its brightness.
    void takeFrame() {
        FrameSlot *slot = take_frame(window);
        if (!slot) return;
        sizes.insert(slot->size);
        const size_t bytes = frame_copy_size(slot, frame_file::kFrameBytes);
        long long sum = 0;
        std::set<uint32_t> colours;
        bool opaque = true;
        for (size_t i = 0; i + 4 <= bytes; i += 4) {
            uint32_t p;
            std::memcpy(&p, slot->data + i, 4);
            opaque = opaque && (p >> 24) == 0xff;
            sum += ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff);
            if (colours.size() < 64) colours.insert(p & 0xf0f0f0);
        }
        release_frame(slot);
        all_opaque = all_opaque && opaque;
        fewest_colours = std::min(fewest_colours, colours.size());
        brightness.push_back(bytes ? static_cast<double>(sum) / (bytes / 4 * 3) : 0);
    }

    static TempFolder *media;
    static bool clips_made;
    TempFolder frames;
    TempFolder tmp; // the bridge's TMPDIR: its private folder goes here
    FrameMap *window = nullptr;
    FrameSignals signals;

    std::set<int32_t> sizes;
    std::vector<double> brightness;
    bool all_opaque = true;
    size_t fewest_colours = 64;
};

TempFolder *RealMplayer::media = nullptr;
bool RealMplayer::clips_made = false;

TEST_F(RealMplayer, PlaysVideoIntoTheFrameFileAndAnswersCommands) {
    BridgeProcess bridge;
    ASSERT_TRUE(bridge.start(options("clip.avi")));
    const auto take = [this] { takeFrame(); };

    ASSERT_TRUE(bridge.waitForLine("EZX Renderer", kEventTimeoutMs, take)) << bridge.transcript();
    ASSERT_TRUE(bridge.pumpUntil([&] { return brightness.size() >= 3; }, kEventTimeoutMs, take))
        << bridge.transcript();
    EXPECT_EQ(sizes, std::set<int32_t>{static_cast<int32_t>(frame_file::kFrameBytes)});
    EXPECT_TRUE(all_opaque);
    EXPECT_GE(fewest_colours, 6u) << "colour bars should show many colours";
    EXPECT_GE(FrameSignals::count(), 1);
    EXPECT_EQ(FrameSignals::lastSender(), bridge.pid());
    // MPlayer has the pipe open, so its name and folder are gone already.
    EXPECT_TRUE(tmp.entries().empty());

    bridge.send("get_time_pos\n");
    EXPECT_TRUE(bridge.waitForLine("ANS_TIME_POSITION=", kEventTimeoutMs, take))
        << bridge.transcript();

    const size_t before = brightness.size();
    const double baseline = brightness.back();
    bridge.send("pausing_keep brightness 50\n");
    EXPECT_TRUE(bridge.pumpUntil(
        [&] {
            for (size_t i = before; i < brightness.size(); ++i)
                if (brightness[i] > baseline + 40) return true;
            return false;
        },
        kEventTimeoutMs, take))
        << "brightness before: " << baseline << ", last: " << brightness.back();

    bridge.send("q\n");
    EXPECT_TRUE(bridge.waitForLine("Exiting...", kEventTimeoutMs, take)) << bridge.transcript();
    EXPECT_TRUE(bridge.waitForEnd());
    EXPECT_EQ(bridge.reap(), 0);
    EXPECT_EQ(bridge.countLines("EZX Renderer"), 1) << bridge.transcript();
    EXPECT_TRUE(tmp.entries().empty());
}

TEST_F(RealMplayer, AudioOnlyStartsAndQuitsWhenTheWindowGoes) {
    BridgeProcess bridge;
    ASSERT_TRUE(bridge.start(options("tone.mp3")));
    ASSERT_TRUE(bridge.waitForLine("EZX Renderer")) << bridge.transcript();
    const std::vector<pid_t> players = bridge.children();

    // The window went away: end of file on the bridge's input makes MPlayer quit.
    bridge.closeInput();
    EXPECT_TRUE(bridge.waitForLine("Exiting...")) << bridge.transcript();
    EXPECT_TRUE(bridge.waitForEnd());
    EXPECT_EQ(bridge.reap(), 0);
    EXPECT_EQ(bridge.countLines("EZX Renderer"), 1) << bridge.transcript();
    EXPECT_EQ(FrameSignals::count(), 0);
    EXPECT_TRUE(tmp.entries().empty()) << "the unused video pipe is removed too";
    for (pid_t player : players)
        EXPECT_TRUE(process_gone(player));
}

TEST_F(RealMplayer, AbortWhileStartingEndsBridgeAndMplayer) {
    BridgeProcess bridge;
    ASSERT_TRUE(bridge.start(options("clip.avi")));
    std::vector<pid_t> players;
    ASSERT_TRUE(bridge.pumpUntil(
        [&] {
            players = bridge.children();
            return !players.empty();
        },
        kEventTimeoutMs, [] {}));
    // As the window's stop() does before "EZX Renderer".
    kill(bridge.pid(), SIGABRT);
    EXPECT_EQ(bridge.reap(), 128 + SIGABRT);
    for (pid_t player : players)
        EXPECT_TRUE(process_gone(player)) << "MPlayer " << player << " outlived the bridge";
    EXPECT_TRUE(tmp.entries().empty());
}

TEST_F(RealMplayer, KilledBridgeTakesMplayerWithIt) {
    // Audio only, looped: MPlayer prints nothing while it plays and never reaches an end, so
    // only the parent-death signal can end it (a broken pipe would end it at its next line).
    BridgeProcess bridge;
    ASSERT_TRUE(bridge.start(options("tone.mp3")));
    ASSERT_TRUE(bridge.waitForLine("EZX Renderer"));
    const std::vector<pid_t> players = bridge.children();
    ASSERT_FALSE(players.empty());
    kill(bridge.pid(), SIGKILL);
    EXPECT_EQ(bridge.reap(), 128 + SIGKILL);
    for (pid_t player : players)
        EXPECT_TRUE(process_gone(player)) << "MPlayer " << player << " outlived the bridge";
}

TEST_F(RealMplayer, KilledMplayerEndsTheBridgeWithItsStatus) {
    BridgeProcess bridge;
    ASSERT_TRUE(bridge.start(options("tone.mp3")));
    ASSERT_TRUE(bridge.waitForLine("EZX Renderer"));
    const std::vector<pid_t> players = bridge.children();
    ASSERT_EQ(players.size(), 1u);
    kill(players[0], SIGKILL);
    EXPECT_TRUE(bridge.waitForEnd());
    EXPECT_EQ(bridge.reap(), 128 + SIGKILL);
    EXPECT_TRUE(tmp.entries().empty());
}

} // namespace
