// Descriptors and children: nothing may leak across starts, and a socket pair that cannot be
// made starts nothing.
#include "child_probe.h"
#include "mplayer.h"
#include "run_folder.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The three scripts also name the kind of a cycle. The loop below compares pointers, not text, so
// `kinds` has to be filled from these same constants.
const char *const kStopWhileStarting = "";
const char *const kStopWhilePlaying = "say EZX Renderer\n";
const char *const kEndsByItself = "say EZX Renderer\nsay Exiting... (End of file)\nexit 0\n";

TEST(MplayerResources, ManyStartsLeakNoDescriptorAndNoChild) {
    RunFolder run;
    const int before = openDescriptors();
    {
        Mplayer player;
        QSignalSpy exited(&player, &Mplayer::player_core_exited);
        const char *const kinds[] = {kStopWhileStarting, kStopWhilePlaying, kEndsByItself};
        // The kinds take turns, so each also follows a different one: cycle 3 stops during a start
        // right after cycle 2 ended by itself. 200 cycles give 67, 67 and 66 of them.
        for (int cycle = 0; cycle < 200; ++cycle) {
            const char *kind = kinds[cycle % 3];
            run.setScript(kind);
            ASSERT_EQ(player.play("clip.mp4"), 1) << "cycle " << cycle;
            // play() has reaped the child of the previous cycle, even one that ended by itself.
            ASSERT_EQ(zombieChildren(player.pid), 0) << "cycle " << cycle;
            if (kind == kStopWhileStarting) {
                player.stop();
            } else if (kind == kStopWhilePlaying) {
                ASSERT_TRUE(pollUntil(player, [&] { return !player.starting; }));
                player.stop();
            } else {
                ASSERT_TRUE(pollUntil(player, [&] { return !player.running; }));
            }
            // Exactly one signal for each cycle, whichever way the child ended.
            ASSERT_EQ(exited.count(), cycle + 1);
            // At most the child that just said goodbye may still wait to be reaped.
            ASSERT_LE(zombieChildren(), 1) << "cycle " << cycle;
            // Checked in each cycle and not just at the end, so a leak is reported with the cycle
            // that caused it.
            ASSERT_EQ(openDescriptors(), before) << "cycle " << cycle;
        }
    }
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(zombieChildren(), 0);
    // With WNOHANG, 0 means that children exist but none has ended, and ECHILD that there are
    // none. A pid would be a child nobody reaped.
    const pid_t stray = waitpid(-1, nullptr, WNOHANG);
    EXPECT_TRUE(stray == 0 || (stray < 0 && errno == ECHILD));
}

// Lists the sockets a process holds, from the links in its /proc directory. A link reads like
// "socket:[12345]"; cutting 8 characters leaves "12345]", and stoul stops at the bracket. The
// result is empty if the directory cannot be opened.
std::vector<ino_t> socketInodesOf(pid_t process) {
    std::vector<ino_t> inodes;
    const std::string dir = "/proc/" + std::to_string(process) + "/fd";
    DIR *fds = opendir(dir.c_str());
    if (fds == nullptr) return inodes;
    while (dirent *entry = readdir(fds)) {
        // readlink adds no terminating zero, so the buffer is cleared and its last byte is kept
        // out of the call.
        char target[256] = {};
        const std::string link = dir + "/" + entry->d_name;
        if (readlink(link.c_str(), target, sizeof target - 1) > 0 &&
            std::string(target).rfind("socket:[", 0) == 0)
            inodes.push_back(std::stoul(std::string(target).substr(8)));
    }
    closedir(fds);
    return inodes;
}

TEST(MplayerResources, OtherChildrenDoNotInheritOurEnd) {
    RunFolder run(kStopWhilePlaying);
    Mplayer first;
    Mplayer second;
    ASSERT_EQ(first.play("a.mp4"), 1);
    ASSERT_TRUE(pollUntil(first, [&] { return !first.starting; }));
    ASSERT_EQ(second.play("b.mp4"), 1);
    // The renderer line comes from the new program, so exec has happened by now. Between fork and
    // exec the child would still hold copies of all our descriptors.
    ASSERT_TRUE(pollUntil(second, [&] { return !second.starting; }));

    struct stat ours {};
    ASSERT_EQ(fstat(first.fds[0], &ours), 0);
    const std::vector<ino_t> held = socketInodesOf(second.pid);
    // An empty list would let the loop below pass without comparing anything.
    ASSERT_FALSE(held.empty());
    for (const ino_t inode : held)
        EXPECT_NE(inode, ours.st_ino);
}

TEST(MplayerResources, SocketPairFailureStartsNothing) {
    RunFolder run(kStopWhilePlaying);
    Mplayer player;
    // A stop while starting leaves `starting` set; the failed call must clear it.
    ASSERT_EQ(player.play("clip.mp4"), 1);
    player.stop();
    ASSERT_TRUE(player.starting);
    // Marker values: a failed play() must leave the length and the pause flag of the last run
    // untouched, while `starting` is cleared.
    player.length = 77;
    player.paused = true;
    const size_t starts = run.logLines().size();

    // No descriptor can be made once the limit is the lowest free number.
    const int lowest_free = fcntl(0, F_DUPFD, 0);
    ASSERT_GE(lowest_free, 0);
    close(lowest_free);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit tight = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again.
    tight.rlim_cur = static_cast<rlim_t>(lowest_free);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    int result = -1;
    {
        MessageCapture debug;
        result = player.play("clip.mp4");
        // Restored before any check, so that nothing but play() runs without free descriptors.
        setrlimit(RLIMIT_NOFILE, &saved);
        EXPECT_TRUE(debug.contains("Socketpair Error!!!"));
    }
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(player.running);
    EXPECT_FALSE(player.starting);
    EXPECT_TRUE(player.paused);
    EXPECT_EQ(player.length, 77);
    EXPECT_EQ(player.fds[0], -1);
    EXPECT_EQ(player.fds[1], -1);
    EXPECT_EQ(run.logLines().size(), starts);

    ASSERT_EQ(player.play("clip.mp4"), 1);
    EXPECT_TRUE(pollUntil(player, [&] { return !player.starting; }));
    player.stop();
}

} // namespace
