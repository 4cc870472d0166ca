// The engine's diagnostics: default and replaced warning and fatal handlers, the log switch and
// the wrapping millisecond clock.
#include "yx_diagnostics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Handlers are plain function pointers and cannot capture anything, so what they receive goes into
// a variable of the file, emptied before each test of the fixture.
std::vector<std::string> received;
void recordMessage(const char *message) { received.emplace_back(message); }

std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened also reads as an empty string, so tests that expect "" first
    // check the result of opening the log.
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string tempPath(const char *name) {
    // The process id keeps test processes that run at the same time from sharing a file.
    return testing::TempDir() + name + std::to_string(getpid());
}

// Runs body in a child whose standard output goes into a pipe; returns what it printed and
// the child's exit status (-1 when it did not exit normally).
std::string runInChild(void (*body)(), int *exitStatus) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    // The child inherits a copy of the stdout buffer. Without this flush, text still waiting there
    // would be printed into the pipe too.
    fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        body();
        fflush(stdout);
        // Leaves without running the exit handlers inherited from the test process. Status 0
        // therefore means that body returned, while a body that ends the process itself sets its
        // own status.
        _exit(0);
    }
    // The parent must give up its write end, or the read loop would never see the end of the file.
    close(fds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, size_t(n));
    close(fds[0]);
    int status = 0;
    // Waiting comes after the pipe is drained: a child that fills the pipe blocks until someone
    // reads, and a parent already waiting for it would hang.
    waitpid(pid, &status, 0);
    *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

class Diagnostics : public testing::Test {
protected:
    void SetUp() override { received.clear(); }
    // Handlers, the log switch and the open log are state of the whole process, so they are put
    // back even after a failed test. Otherwise later tests would inherit them.
    void TearDown() override {
        yx_setWarningHandler(nullptr);
        yx_setFatalHandler(nullptr);
        yx_setLogging(false);
        yx_closeLog();
    }
};

TEST_F(Diagnostics, DefaultWarningPrintsTextAndLineFeedOnStandardOutput) {
    testing::internal::CaptureStdout();
    yx_warning("Unrecognized block at 0x%x: type %i, length %i", 0x1f, 27, 4);
    yx_warning("second");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Unrecognized block at 0x1f: type 27, length 4\nsecond\n");
}

TEST_F(Diagnostics, DefaultFatalPrintsTheMessageThenExitsWithStatus255) {
    int status = 0;
    const std::string out = runInChild(
        [] {
            yx_fatal("Unknown fill type: %i", 7);
            // This must not show up in the output; the exact comparison below proves that yx_fatal
            // did not return.
            printf("returned\n");
        },
        &status);
    EXPECT_EQ(out, "Unknown fill type: 7\n");
    EXPECT_EQ(status, 255);
}

TEST_F(Diagnostics, ReplacedHandlersGetTheFormattedMessageWithoutLineFeed) {
    yx_setWarningHandler(recordMessage);
    yx_setFatalHandler(recordMessage);
    testing::internal::CaptureStdout();
    yx_warning("w %s %d", "text", -3);
    // With a replaced handler that returns, yx_fatal returns as well, so the test can go on. The
    // format pads 2.5 with zeros to five characters, 002.5.
    yx_fatal("f %05.1f", 2.5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(received, (std::vector<std::string>{"w text -3", "f 002.5"}));
}

TEST_F(Diagnostics, NullRestoresTheDefaultHandler) {
    yx_setWarningHandler(recordMessage);
    yx_setWarningHandler(nullptr);
    testing::internal::CaptureStdout();
    yx_warning("back to stdout");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "back to stdout\n");
    EXPECT_TRUE(received.empty());
}

TEST_F(Diagnostics, MessagesOfAnyLengthArriveWhole) {
    yx_setWarningHandler(recordMessage);
    for (size_t length : {size_t(0), size_t(255), size_t(256), size_t(257), size_t(100000)}) {
        // The brackets put around the text reveal a cut at either end and make the message two
        // characters longer than the text.
        const std::string text(length, 'x');
        yx_warning("<%s>", text.c_str());
        ASSERT_EQ(received.back(), "<" + text + ">") << "length " << length;
    }
}

TEST_F(Diagnostics, LogIsCreatedEmptyAndStaysEmptyWhileTheSwitchIsOff) {
    const std::string path = tempPath("yx_off_");
    {
        // Existing contents show that opening the log empties the file and does not append to it.
        std::ofstream old(path);
        old << "old contents\n";
    }
    ASSERT_EQ(yx_openLogAt(path.c_str()), 1);
    yx_log("\n-- Frame %i --\n", 0);
    yx_closeLog();
    EXPECT_EQ(readFile(path), "");
    std::remove(path.c_str());
}

TEST_F(Diagnostics, LogWritesFormattedLinesWhileTheSwitchIsOn) {
    const std::string path = tempPath("yx_on_");
    ASSERT_EQ(yx_openLogAt(path.c_str()), 1);
    yx_setLogging(true);
    yx_log("\n-- Frame %i --\n", 3);
    // yx_log adds a line feed of its own. The first message already ends in one, which is why an
    // empty line follows it in the file.
    yx_log("%s inactive", "clip");
    // Line-buffered: each line is in the file before the log is closed.
    EXPECT_EQ(readFile(path), "\n-- Frame 3 --\n\nclip inactive\n");
    yx_closeLog();
    yx_log("after close");
    EXPECT_EQ(readFile(path), "\n-- Frame 3 --\n\nclip inactive\n");
    std::remove(path.c_str());
}

// Its arguments cost nothing unless a line is written: the switch on and a log open.
TEST_F(Diagnostics, LogArgumentsAreEvaluatedOnlyWhenALineIsWritten) {
    int evaluated = 0;
    // The counter tells whether the argument was evaluated at all. yx_log has to look at the
    // switch and the open log first, which an ordinary function call could not do.
    auto count = [&] { return ++evaluated; };
    const std::string path = tempPath("yx_lazy_");
    yx_setLogging(true);
    yx_log("no log open %i", count());
    ASSERT_EQ(yx_openLogAt(path.c_str()), 1);
    yx_setLogging(false);
    yx_log("switch off %i", count());
    EXPECT_EQ(evaluated, 0);
    yx_setLogging(true);
    yx_log("written %i", count());
    EXPECT_EQ(evaluated, 1);
    yx_closeLog();
    yx_log("closed %i", count());
    EXPECT_EQ(evaluated, 1);
    EXPECT_EQ(readFile(path), "written 1\n");
    std::remove(path.c_str());
}

TEST_F(Diagnostics, OpenLogCreatesTheEngineLogEmpty) {
    const bool existed = access("/tmp/yx.log", F_OK) == 0;
    ASSERT_EQ(yx_openLog(), 1);
    yx_log("not written");
    yx_closeLog();
    EXPECT_EQ(readFile("/tmp/yx.log"), "");
    if (!existed) std::remove("/tmp/yx.log"); // the test leaves nothing behind
}

TEST_F(Diagnostics, OpenLogReportsAFolderThatDoesNotExist) {
    EXPECT_EQ(yx_openLogAt("/nonexistent-folder/yx.log"), 0);
    yx_setLogging(true);
    yx_log("goes nowhere"); // must not crash
}

TEST(DiagnosticsClock, DifferencesOfTwoReadingsFollowTheSystemClock) {
    const int32_t before = yx_getTime();
    usleep(20000);
    const int32_t after = yx_getTime();
    // Differences are taken in wrapping 32-bit arithmetic, as the readings themselves wrap.
    const int32_t elapsed =
        static_cast<int32_t>(static_cast<uint32_t>(after) - static_cast<uint32_t>(before));
    EXPECT_GE(elapsed, 20);
    EXPECT_LT(elapsed, 60000);
}

TEST(DiagnosticsClock, ReadingIsTheSystemClockInMillisecondsWrappedTo32Bits) {
    timeval now{};
    gettimeofday(&now, nullptr);
    const uint64_t ms = uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_usec) / 1000;
    const uint32_t expected = static_cast<uint32_t>(ms);
    const uint32_t reading = static_cast<uint32_t>(yx_getTime());
    // Unsigned subtraction stays right across the wrap: a reading of 1 after 0xFFFFFFFE gives 3. A
    // reading behind the expected value would give a huge number and fail.
    EXPECT_LT(reading - expected, 1000u);
}

} // namespace
