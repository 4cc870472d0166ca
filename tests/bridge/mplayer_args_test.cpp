/*
 * Checks how the window's argument vector is rewritten into the one MPlayer gets, and how an
 * option string is split into words. Each table row holds an input vector, extra options and the
 * exact expected result; one parameterised test compares them element by element, order included.
 * Inputs mostly come from window_arguments, and the expected vectors are spelled out separately
 * here.
 */
#include "bridge_process.h"
#include "mplayer_args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

const std::string kMplayer = "/usr/bin/mplayer";
const std::string kFifo = "/tmp/tansy-video-abc/video.y4m";

// Puts back the argv[0] that window_arguments leaves out; the expected vectors have kMplayer in
// its place.
Args with_program(const Args &args) {
    Args all = {"./mplayer"};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

// What MPlayer gets for the window's vector of `media`.
Args expected_for(const std::string &media, bool framedrop) {
    // Differs from window_arguments in four ways: the program path comes first, "eq2," is put
    // before the scale filter, the -vo value names the fifo, and -nolirc closes the list, after
    // any -framedrop.
    Args args = {kMplayer,    media,
                 "-slave",    "-quiet",
                 "-vf",       "eq2,scale=240:180",
                 "-vo",       "yuv4mpeg:file=" + kFifo,
                 "-sws",      "0",
                 "-softvol",  "-softvol-max",
                 "200",       "-volstep",
                 "10",        "-af",
                 "channels=2"};
    if (framedrop) args.push_back("-framedrop");
    args.push_back("-nolirc");
    return args;
}

// The name also becomes the test's suffix, so it must be unique and hold only letters, digits and
// underscores.
struct RewriteCase {
    const char *name;
    Args in;
    Args extra;
    Args out;
};

// Cases print as their names in failure messages.
void PrintTo(const RewriteCase &c, std::ostream *os) { *os << c.name; }

class Rewrite : public testing::TestWithParam<RewriteCase> {};

TEST_P(Rewrite, GivesMplayerTheseArguments) {
    const RewriteCase &c = GetParam();
    EXPECT_EQ(mplayer_arguments(c.in, kMplayer, kFifo, c.extra), c.out);
}

Args plus(Args args, const Args &more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Absent -vf and -vo pairs are expected after the given arguments, in that order, then -nolirc,
// then extras. A -vo without a value stays, and a full pair follows it. The first argument is the
// path even when it reads "-vf".
INSTANTIATE_TEST_SUITE_P(
    Window, Rewrite,
    testing::Values(
        RewriteCase{"with_framedrop",
                    with_program(window_arguments("/mmc/a.mp4", true)),
                    {},
                    expected_for("/mmc/a.mp4", true)},
        RewriteCase{"without_framedrop",
                    with_program(window_arguments("clip.flv", false)),
                    {},
                    expected_for("clip.flv", false)},
        // The window turns "-vo" into "./-vo"; a path that is still option-like stays the path.
        RewriteCase{"option_like_path",
                    with_program(window_arguments("./-vo", true)),
                    {},
                    expected_for("./-vo", true)},
        RewriteCase{"path_equal_to_an_option",
                    with_program(window_arguments("-vf", true)),
                    {},
                    expected_for("-vf", true)},
        RewriteCase{"extra_options_last",
                    with_program(window_arguments("a.mp3", true)),
                    {"-ao", "null"},
                    plus(expected_for("a.mp3", true), {"-ao", "null"})},
        RewriteCase{"missing_video_options",
                    {"./mplayer", "a.avi", "-slave"},
                    {},
                    {kMplayer, "a.avi", "-slave", "-vf", "eq2", "-vo", "yuv4mpeg:file=" + kFifo,
                     "-nolirc"}},
        RewriteCase{
            "dangling_vo_is_kept",
            {"./mplayer", "a.avi", "-vf", "x", "-vo"},
            {},
            {kMplayer, "a.avi", "-vf", "eq2,x", "-vo", "-vo", "yuv4mpeg:file=" + kFifo, "-nolirc"}},
        RewriteCase{"no_path",
                    {"./mplayer"},
                    {},
                    {kMplayer, "-vf", "eq2", "-vo", "yuv4mpeg:file=" + kFifo, "-nolirc"}}),
    [](const testing::TestParamInfo<RewriteCase> &info) { return info.param.name; });

TEST(SplitOptions, BlankSeparatedWords) {
    EXPECT_EQ(split_options(nullptr), Args{});
    EXPECT_EQ(split_options(""), Args{});
    // Mixed runs of blanks, tabs and newlines separate words without producing empty ones. The
    // parentheses keep the macro from splitting at the commas inside the braces.
    EXPECT_EQ(split_options("  -ao   null\t-v \n"), (Args{"-ao", "null", "-v"}));
}

} // namespace
