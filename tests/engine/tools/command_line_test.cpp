// tansy-swf's own command line: the overall help, the version, every command's help (which
// wins over the other arguments, so no file named "--help" is opened), and a folder given as
// the movie, which every command refuses with the same line.
#include "temp_folder.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char *const COMMANDS[] = {"info", "render", "bench", "trace"};

bool startsWith(const std::string &text, const std::string &start) {
    return text.compare(0, start.size(), start) == 0;
}

TEST(CommandLine, HelpListsEveryCommandOnStandardOutput) {
    for (const char *help : {"--help", "-h", "help"}) {
        SCOPED_TRACE(help);
        const ChildResult run = tool({help});
        EXPECT_EQ(run.describe(), "exit status 0");
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(startsWith(run.out, "usage: tansy-swf COMMAND ARGS...\n")) << run.out;
        for (const char *command : COMMANDS)
            EXPECT_NE(run.out.find(std::string("  tansy-swf ") + command + " FILE"),
                      std::string::npos)
                << command;
        EXPECT_NE(run.out.find("tansy-swf COMMAND --help"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("tansy-swf --version"), std::string::npos) << run.out;
    }
}

TEST(CommandLine, VersionNamesTheProgramAndWhatItReads) {
    const ChildResult run = tool({"--version"});
    EXPECT_EQ(run.describe(), "exit status 0");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "tansy-swf (Tansy Player beta 2)\n"
                       "reads SWF movies of versions 4 to 6, plain (FWS) or zlib-compressed "
                       "(CWS)\n");
}

// Help anywhere among a command's arguments answers for that command, even beside a movie that
// does not exist or an option that would be refused.
TEST(CommandLine, EveryCommandAnswersHelp) {
    TempFolder folder;
    ASSERT_TRUE(folder.ok());
    const std::string missing = folder / "missing.swf";
    for (const char *command : COMMANDS) {
        const std::vector<std::vector<std::string>> calls = {
            {command, "--help"},
            {command, "-h"},
            {command, missing, "--help"},
            {command, "--bogus", "-h", missing},
        };
        for (const std::vector<std::string> &args : calls) {
            SCOPED_TRACE(args[0] + " " + args[1]);
            const ChildResult run = tool(args);
            EXPECT_EQ(run.describe(), "exit status 0");
            EXPECT_EQ(run.err, "");
            EXPECT_TRUE(startsWith(run.out, std::string("usage: tansy-swf ") + command + " FILE"))
                << run.out;
            EXPECT_GT(run.out.size(), 120u) << "a line of usage and what the command does";
        }
    }
}

TEST(CommandLine, AFolderGivenAsTheMovieGetsTheSameLineFromEveryCommand) {
    TempFolder folder;
    TempFolder out;
    ASSERT_TRUE(folder.ok() && out.ok());
    const std::string expected = "tansy-swf: cannot open " + folder.path() + ": Is a directory\n";
    const std::vector<std::vector<std::string>> calls = {
        {"info", folder.path()},
        {"render", folder.path(), "-o", out / "out.png"},
        {"bench", folder.path()},
        {"trace", folder.path()},
    };
    for (const std::vector<std::string> &args : calls) {
        SCOPED_TRACE(args[0]);
        const ChildResult run = tool(args);
        EXPECT_EQ(run.describe(), "exit status 1");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, expected);
    }
    EXPECT_EQ(out.names(), std::vector<std::string>());
}

} // namespace
