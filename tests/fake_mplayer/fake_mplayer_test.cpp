// The stand-in MPlayer on its own: started the way the controller starts it (a socket pair on
// its standard input, output and error), it must follow its script to the end whatever the other
// end of the socket does: a closed socket ends neither a sleep nor a hold nor the steps after.
#include "run_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A started stand-in and our end of its socket.
struct Started {
    pid_t pid = -1;
    int fd = -1;
};

Started start() {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(pair[1], STDIN_FILENO);
        dup2(pair[1], STDOUT_FILENO);
        dup2(pair[1], STDERR_FILENO);
        char program[] = "./mplayer";
        char *argv[] = {program, nullptr};
        execv(program, argv);
        _exit(127);
    }
    close(pair[1]);
    if (child < 0) {
        close(pair[0]);
        return {};
    }
    return {child, pair[0]};
}

// The exit status of `child` once it has ended; -1 when a signal ended it, -2 when it did not
// end in time (it is killed then).
int exitStatus(pid_t child) {
    int status = 0;
    const bool ended =
        RunFolder::pumpUntil([&] { return waitpid(child, &status, WNOHANG) == child; });
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return -2;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct ClosedSocketCase {
    const char *name;
    std::string script;
    bool releases; // the test creates the file "go" once the socket is closed
    int status;
    std::string last_log_line;
};

void PrintTo(const ClosedSocketCase &c, std::ostream *out) { *out << c.name; }

class FakeMplayerClosedSocket : public testing::TestWithParam<ClosedSocketCase> {};

TEST_P(FakeMplayerClosedSocket, ScriptRunsToItsEnd) {
    const ClosedSocketCase &c = GetParam();
    RunFolder run(c.script);
    const Started fake = start();
    ASSERT_GT(fake.pid, 0);
    // The other end goes away at once, before the stand-in has read or printed anything.
    close(fake.fd);
    if (c.releases) {
        ASSERT_TRUE(run.waitForLogLine("input: closed"));
        run.release("go");
    }
    EXPECT_EQ(exitStatus(fake.pid), c.status);
    const std::vector<std::string> log = run.logLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), c.last_log_line);
    EXPECT_TRUE(run.logHas("input: closed"));
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, FakeMplayerClosedSocket,
    testing::Values(
        ClosedSocketCase{"SleepLingers", "sleep 200\nexit 4\n", false, 4, "end: exit 4"},
        ClosedSocketCase{"TextIsDropped", "say hello\nflood 500000\nsay more\nexit 5\n", false, 5,
                         "end: exit 5"},
        ClosedSocketCase{"AwaitGivesUp", "await go\nexit 6\n", false, 6, "end: exit 6"},
        ClosedSocketCase{"HoldWaitsForItsFile", "hold go\nexit 7\n", true, 7, "end: exit 7"},
        ClosedSocketCase{"NoExitStepEndsAtEndOfInput", "say Exiting... (End of file)\n", false, 0,
                         "end: eof"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FakeMplayer, HoldEndsOnItsFileNotBefore) {
    RunFolder run("say first\nhold go\nsay second\n");
    const Started fake = start();
    ASSERT_GT(fake.pid, 0);
    std::string text;
    const auto readUntil = [&](const std::string &wanted) {
        return RunFolder::pumpUntil([&] {
            char chunk[256];
            const ssize_t got = recv(fake.fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (got > 0) text.append(chunk, static_cast<size_t>(got));
            return text.find(wanted) != std::string::npos;
        });
    };
    ASSERT_TRUE(readUntil("first\n"));
    // Held: "second" comes only after the release, and the stand-in still takes commands.
    ASSERT_EQ(send(fake.fd, "get_time_pos\n", 13, MSG_NOSIGNAL), 13);
    ASSERT_TRUE(run.waitForCommand("get_time_pos"));
    char chunk[256];
    const ssize_t more = recv(fake.fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (more > 0) text.append(chunk, static_cast<size_t>(more));
    EXPECT_EQ(text, "first\n");
    run.release("go");
    ASSERT_TRUE(readUntil("second\n"));
    EXPECT_TRUE(run.logHas("released: go"));
    close(fake.fd);
    EXPECT_EQ(exitStatus(fake.pid), 0);
    EXPECT_EQ(run.logLines().back(), "end: eof");
}

TEST(FakeMplayer, HoldEndsWhenTheRunFolderIsRemoved) {
    pid_t child = -1;
    int fd = -1;
    {
        RunFolder run("hold never\nexit 3\n");
        const Started fake = start();
        ASSERT_GT(fake.pid, 0);
        child = fake.pid;
        fd = fake.fd;
        ASSERT_TRUE(run.waitForLogLine("holding: never"));
    }
    // A fake left behind by a failed test does not outlive its folder by long.
    EXPECT_EQ(exitStatus(child), 3);
    close(fd);
}

} // namespace
