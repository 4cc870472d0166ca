// Which slave commands reach the child, byte for byte, in which state.
#include "child_probe.h"
#include "mplayer.h"
#include "run_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One controller slot with the line it should produce. The name serves as a label only; the tests
// go by the other fields.
struct Slot {
    const char *name;
    std::function<void(Mplayer &)> call;
    std::string written; // the command line the child receives ("" = none expected while paused)
    bool whilePaused;    // still written while paused
};

// The tests call the slots in this order and compare the whole command log, so the order of the
// rows is part of the expectation. A negative volume is passed on as it is: set_vol(-7) gives
// "volume -7 1". Of the three queries, get_vol alone still goes out while paused.
const std::vector<Slot> kSlots = {
    {"seek_forward", [](Mplayer &m) { m.seek_forward(); }, "pausing_keep seek 10", true},
    {"seek_reward", [](Mplayer &m) { m.seek_reward(); }, "pausing_keep seek -10", true},
    {"volume_up", [](Mplayer &m) { m.volume_up(); }, "pausing_keep volume 10", true},
    {"volume_down", [](Mplayer &m) { m.volume_down(); }, "pausing_keep volume -10", true},
    {"set_mute", [](Mplayer &m) { m.set_mute(); }, "pausing_keep mute", true},
    {"set_vol", [](Mplayer &m) { m.set_vol(35); }, "pausing_keep volume 35 1", true},
    {"set_vol_neg", [](Mplayer &m) { m.set_vol(-7); }, "pausing_keep volume -7 1", true},
    {"get_vol", [](Mplayer &m) { m.get_vol(); }, "get_property volume", true},
    {"get_time_pos", [](Mplayer &m) { m.get_time_pos(); }, "get_time_pos", false},
    {"get_time_length", [](Mplayer &m) { m.get_time_length(); }, "get_time_length", false},
    {"seek_to_sec", [](Mplayer &m) { m.seek_to_sec(125); }, "pausing_keep seek 125 2", true},
    {"contrast_up", [](Mplayer &m) { m.contrast_up(); }, "pausing_keep contrast 10", true},
    {"contrast_down", [](Mplayer &m) { m.contrast_down(); }, "pausing_keep contrast -10", true},
    {"brightness_up", [](Mplayer &m) { m.brightness_up(); }, "pausing_keep brightness 10", true},
    {"brightness_down", [](Mplayer &m) { m.brightness_down(); }, "pausing_keep brightness -10",
     true},
};

class MplayerCommands : public testing::Test {
protected:
    // Returns void because the ASSERT macros can only leave a function that returns nothing.
    void startAndWaitUntilReady() {
        ASSERT_EQ(player.play("clip.mp4"), 1);
        ASSERT_TRUE(pollUntil(player, [&] { return !player.starting; }));
    }
    // Waits for at least n lines rather than exactly n, so that a surplus line ends the wait and
    // then shows up in the caller's comparison.
    bool waitForCount(size_t n) {
        return RunFolder::pumpUntil([&] { return run.commands().size() >= n; });
    }

    // Declared before the player, so the player is destroyed first and ends its child while the
    // run folder still exists. The scripted line is the one that makes the controller clear
    // `starting`.
    RunFolder run{"say EZX Renderer\n"};
    Mplayer player;
};

TEST_F(MplayerCommands, EverySlotWritesItsExactLineOncePlaying) {
    startAndWaitUntilReady();
    std::vector<std::string> expected;
    for (const Slot &slot : kSlots) {
        slot.call(player);
        expected.push_back(slot.written);
    }
    ASSERT_TRUE(waitForCount(expected.size()));
    EXPECT_EQ(run.commands(), expected);
}

TEST_F(MplayerCommands, NothingIsWrittenBeforeTheRendererIsReady) {
    ASSERT_EQ(player.play("clip.mp4"), 1);
    // The child's output is only taken in while the test polls, so `starting` is still set here
    // however fast the child is.
    ASSERT_TRUE(player.starting);
    for (const Slot &slot : kSlots)
        slot.call(player);
    // pause() still toggles the flag while starting, without writing.
    player.pause();
    EXPECT_TRUE(player.paused);
    player.pause();
    EXPECT_FALSE(player.paused);

    // Once ready, one command goes through; the child's log must hold it alone.
    ASSERT_TRUE(pollUntil(player, [&] { return !player.starting; }));
    // This command acts as a marker. The log keeps the order of arrival, so anything written
    // during the start would stand before it.
    player.get_vol();
    ASSERT_TRUE(run.waitForCommand("get_property volume"));
    EXPECT_EQ(run.commands(), std::vector<std::string>{"get_property volume"});
    player.stop();
    // stop() returns after the child has ended, so the log is complete and needs no further wait.
    EXPECT_EQ(run.commands(), (std::vector<std::string>{"get_property volume", "q"}));
}

TEST_F(MplayerCommands, WhilePausedOnlyThePositionAndLengthQueriesAreHeldBack) {
    startAndWaitUntilReady();
    player.pause();
    EXPECT_TRUE(player.paused);
    // pause() writes its own line in both directions, so "pause" appears here and once more after
    // the slots: 1 + 13 slots + 3 closing lines make 17.
    std::vector<std::string> expected = {"pause"};
    for (const Slot &slot : kSlots) {
        slot.call(player);
        if (slot.whilePaused) expected.push_back(slot.written);
    }
    player.pause();
    EXPECT_FALSE(player.paused);
    // The same two queries now go through, which shows that only the flag held them back and that
    // the earlier calls were dropped, not queued.
    player.get_time_pos();
    player.get_time_length();
    expected.insert(expected.end(), {"pause", "get_time_pos", "get_time_length"});
    ASSERT_TRUE(waitForCount(expected.size()));
    EXPECT_EQ(run.commands(), expected);
}

TEST_F(MplayerCommands, PauseToggledWhileStartingStaysInForceOnceReady) {
    ASSERT_EQ(player.play("clip.mp4"), 1);
    player.pause();
    ASSERT_TRUE(pollUntil(player, [&] { return !player.starting; }));
    EXPECT_TRUE(player.paused);
    // Called before the seek on purpose: had the flag been lost, "get_time_pos" would come first
    // in the log. The missing "pause" line shows that the early toggle is not sent later either.
    player.get_time_pos();
    player.seek_forward();
    ASSERT_TRUE(run.waitForCommand("pausing_keep seek 10"));
    EXPECT_EQ(run.commands(), std::vector<std::string>{"pausing_keep seek 10"});
}

TEST_F(MplayerCommands, SlotsWhileIdleWriteNothingAndPauseKeepsItsFlag) {
    for (const Slot &slot : kSlots)
        slot.call(player);
    player.pause();
    // Unlike during the start, pause() without a child leaves the flag alone. The empty log
    // confirms that no slot started a child.
    EXPECT_FALSE(player.paused);
    EXPECT_TRUE(run.logLines().empty());
}

} // namespace
