// The argument vector a real child receives, and the paths play() refuses.
#include "child_probe.h"
#include "mplayer.h"
#include "run_folder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Options that must follow the path, in this order. Each element is one argv entry, so "-vf" and
// its value stand apart. "-framedrop" is missing because it depends on the path.
const std::vector<std::string> kFixed = {
    "-slave", "-quiet", "-vf",       "scale=240:180", "-vo", "tansyplayer:type=0:posx=0:posy=71",
    "-sws",   "0",      "-softvol",  "-softvol-max",  "200", "-volstep",
    "10",     "-af",    "channels=2"};

struct ArgsCase {
    std::string path;
    std::string argument1; // what the child gets as argv[1]
    // Expected to be false for "x.flv" but true for "x.FLV" and "a.b.flv": the extension counts
    // only in lower case and only without a second dot in the file name. Dots in directory names
    // make no difference, as the two "dir." cases show.
    bool framedrop;
};

// GoogleTest finds this by overload and uses it to show the path when a case fails, instead of
// dumping the bytes of the struct.
void PrintTo(const ArgsCase &c, std::ostream *out) { *out << '"' << c.path << '"'; }

class MplayerArgs : public testing::TestWithParam<ArgsCase> {};

TEST_P(MplayerArgs, ChildReceivesTheFixedVector) {
    const ArgsCase &c = GetParam();
    std::vector<std::string> expected = {"./mplayer", c.argument1};
    expected.insert(expected.end(), kFixed.begin(), kFixed.end());
    if (c.framedrop) expected.push_back("-framedrop");

    RunFolder run;
    Mplayer player;
    ASSERT_EQ(player.play(c.path.c_str()), 1);
    // The child records its arguments some time after play() has returned, so the test has to
    // wait. The comparison is repeated below because a failed wait alone would not print the two
    // vectors.
    EXPECT_TRUE(RunFolder::pumpUntil([&] { return run.args() == expected; }));
    EXPECT_EQ(run.args(), expected);
    // Ties the static helper to what a real child received, so the two cannot drift apart.
    EXPECT_EQ(Mplayer::argumentsFor(c.path.c_str()), expected);
    player.stop();
}

INSTANTIATE_TEST_SUITE_P(
    Paths, MplayerArgs,
    testing::Values(ArgsCase{"x.flv", "x.flv", false}, ArgsCase{"x.FLV", "x.FLV", true},
                    ArgsCase{"a.b.flv", "a.b.flv", true}, ArgsCase{"x.mp4", "x.mp4", true},
                    ArgsCase{"/mmc/mmca1/clip.flv", "/mmc/mmca1/clip.flv", false},
                    ArgsCase{"dir.flv/clip.mp4", "dir.flv/clip.mp4", true},
                    ArgsCase{"dir.mp4/clip.flv", "dir.mp4/clip.flv", false},
                    ArgsCase{"noext", "noext", true},
                    // A leading "-" would make MPlayer read the path as an option.
                    ArgsCase{"-x.mp4", "./-x.mp4", true}, ArgsCase{"-x.flv", "./-x.flv", false},
                    ArgsCase{"clip with blanks.mp3", "clip with blanks.mp3", true}));

TEST(MplayerPath, LongestAcceptedPathReachesTheChild) {
    RunFolder run;
    Mplayer player;
    // One slash, kMaxPathBytes - 5 letters and the four bytes of ".mp4" add up to exactly
    // kMaxPathBytes.
    const std::string path = "/" + std::string(Mplayer::kMaxPathBytes - 5, 'a') + ".mp4";
    ASSERT_EQ(path.size(), Mplayer::kMaxPathBytes);
    ASSERT_EQ(player.play(path.c_str()), 1);
    // 18 is the program name, the path, the 15 entries of kFixed and "-framedrop", which an .mp4
    // path gets.
    EXPECT_TRUE(RunFolder::pumpUntil([&] { return run.args().size() == 18; }));
    ASSERT_GE(run.args().size(), 2u);
    EXPECT_EQ(run.args()[1], path);
    player.stop();
}

TEST(MplayerPath, TooLongPathIsRefusedAndNothingStarts) {
    RunFolder run;
    Mplayer player;
    MessageCapture debug;
    // The slash comes on top of kMaxPathBytes letters, so this path is one byte over the limit.
    const std::string path = "/" + std::string(Mplayer::kMaxPathBytes, 'a');
    EXPECT_EQ(player.play(path.c_str()), 0);
    EXPECT_FALSE(player.running);
    EXPECT_FALSE(player.starting);
    EXPECT_EQ(player.fds[0], -1);
    EXPECT_FALSE(debug.messages.isEmpty());
    // A later, valid path still plays.
    ASSERT_EQ(player.play("x.mp4"), 1);
    EXPECT_TRUE(RunFolder::pumpUntil([&] { return !run.args().empty(); }));
    player.stop();
    int starts = 0;
    // rfind with position 0 matches only at the start of a line, so this counts the lines that
    // begin with "start ". A child started for the refused path would make it two.
    for (const std::string &line : run.logLines())
        starts += line.rfind("start ", 0) == 0;
    EXPECT_EQ(starts, 1);
}

TEST(MplayerPath, NullPathOrSecondPlayStartsNothing) {
    RunFolder run;
    Mplayer player;
    EXPECT_EQ(player.play(nullptr), 0);
    EXPECT_FALSE(player.running);
    ASSERT_EQ(player.play("x.mp4"), 1);
    // An unchanged pid shows that the refused second call neither replaced the running child nor
    // lost track of it.
    const pid_t first = player.pid;
    EXPECT_EQ(player.play("y.mp4"), 0);
    EXPECT_EQ(player.pid, first);
    player.stop();
}

} // namespace
