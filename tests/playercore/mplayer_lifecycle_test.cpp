// Starting, stopping and losing the child: what the controller does and what it emits.
#include "child_probe.h"
#include "mplayer.h"
#include "run_folder.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

TEST(MplayerStop, WhilePlayingSendsQuitAndReapsTheChild) {
    RunFolder run("say EZX Renderer\n");
    Mplayer player;
    QSignalSpy exited(&player, &Mplayer::player_core_exited);
    ASSERT_EQ(player.play("clip.mp4"), 1);
    ASSERT_TRUE(pollUntil(player, [&] { return !player.starting; }));
    const pid_t child = player.pid;
    player.stop();
    // No polling comes between stop() and this check: the signal is emitted before stop() returns.
    EXPECT_EQ(exited.count(), 1);
    EXPECT_FALSE(player.running);
    EXPECT_EQ(player.fds[0], -1);
    EXPECT_TRUE(wasReaped(child));
    EXPECT_EQ(run.commands(), std::vector<std::string>{"q"});
    // Shows that the child left because of the "q" it read, not because of a signal.
    EXPECT_TRUE(run.logHas("end: quit"));
}

TEST(MplayerStop, WhileStartingAbortsInsteadOfQuitting) {
    // The child ignores SIGABRT, so this also shows that stop() gives up waiting and kills it.
    RunFolder run("ignore-signals\npart booting\n");
    Mplayer player;
    QSignalSpy exited(&player, &Mplayer::player_core_exited);
    ASSERT_EQ(player.play("clip.mp4"), 1);
    // The unfinished line stays in `pending`. Seeing it there also proves that the child has got
    // past "ignore-signals", so the abort sent by stop() really is ignored.
    ASSERT_TRUE(pollUntil(player, [&] { return player.pending == "booting"; }));
    const pid_t child = player.pid;
    player.stop();
    EXPECT_EQ(exited.count(), 1);
    EXPECT_FALSE(player.running);
    EXPECT_TRUE(player.starting); // left as it was until the next play
    EXPECT_TRUE(wasReaped(child));
    EXPECT_TRUE(run.logHas("signal: ABRT"));
    // No "q" is written before the renderer line has been seen; the signal takes its place.
    EXPECT_TRUE(run.commands().empty());
}

TEST(MplayerStop, HungChildIsKilledAndStopReturns) {
    // The child is ready here, so stop() takes the quit path, but the child neither acts on the
    // command nor yields to signals it can ignore.
    RunFolder run("deaf\nignore-signals\nsay EZX Renderer\n");
    Mplayer player;
    QSignalSpy exited(&player, &Mplayer::player_core_exited);
    ASSERT_EQ(player.play("clip.mp4"), 1);
    ASSERT_TRUE(pollUntil(player, [&] { return !player.starting; }));
    const pid_t child = player.pid;
    player.stop();
    EXPECT_EQ(exited.count(), 1);
    EXPECT_FALSE(player.running);
    EXPECT_TRUE(wasReaped(child));
    // The command did arrive, and the missing "end: quit" shows that it was not what ended the
    // child. The log can still be read after the child's death.
    EXPECT_TRUE(run.waitForCommand("q"));
    EXPECT_FALSE(run.logHas("end: quit"));
}

TEST(MplayerStop, WhileIdleEmitsNothing) {
    RunFolder run("say EZX Renderer\n");
    Mplayer player;
    QSignalSpy exited(&player, &Mplayer::player_core_exited);
    player.stop();
    EXPECT_EQ(exited.count(), 0);
    ASSERT_EQ(player.play("clip.mp4"), 1);
    player.stop();
    // The second call finds the controller idle, so the count stays at one.
    player.stop();
    EXPECT_EQ(exited.count(), 1);
}

// A way for the child to end without a goodbye line. All cases must leave the controller in the
// same idle state.
struct DeadChildCase {
    const char *name;
    std::string script;
    bool removeProgram; // no ./mplayer at all: execvp fails in the child
};

void PrintTo(const DeadChildCase &c, std::ostream *out) { *out << c.name; }

class MplayerDeadChild : public testing::TestWithParam<DeadChildCase> {};

TEST_P(MplayerDeadChild, EndOfFileTurnsIdleAndTheNextPlayWorks) {
    const DeadChildCase &c = GetParam();
    RunFolder run(c.script);
    if (c.removeProgram) std::remove((run.path() + "/mplayer").c_str());
    Mplayer player;
    QSignalSpy exited(&player, &Mplayer::player_core_exited);
    MessageCapture debug;
    // play() reports success even if ./mplayer does not exist, because execvp fails in the child
    // after the fork. The parent learns of it as an end of file, like any other early exit.
    ASSERT_EQ(player.play("clip.mp4"), 1);
    const pid_t child = player.pid;
    ASSERT_TRUE(pollUntil(player, [&] { return !player.running; }));
    EXPECT_EQ(exited.count(), 1);
    EXPECT_EQ(player.fds[0], -1);
    // Text left here would be joined to the first line of the next child.
    EXPECT_TRUE(player.pending.isEmpty());
    EXPECT_TRUE(wasReaped(child));
    EXPECT_TRUE(debug.contains("without saying goodbye"));

    // A fresh folder with a child that stays alive; in the ExecFails case the first folder no
    // longer has a program to run.
    RunFolder next("say EZX Renderer\n");
    ASSERT_EQ(player.play("clip.mp4"), 1);
    EXPECT_TRUE(pollUntil(player, [&] { return !player.starting; }));
    player.stop();
}

INSTANTIATE_TEST_SUITE_P(Cases, MplayerDeadChild,
                         testing::Values(DeadChildCase{"ExitBeforeAnyLine", "exit 3\n", false},
                                         DeadChildCase{"ExitWhilePlaying",
                                                       "say EZX Renderer\nexit 0\n", false},
                                         DeadChildCase{"ExecFails", "", true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MplayerDeadChild, CommandToAGoneChildDoesNotRaiseSigpipe) {
    // The default action of SIGPIPE ends the process, so the test program merely getting past the
    // three commands below is the check. An ignored signal would hide a failure.
    std::signal(SIGPIPE, SIG_DFL);
    RunFolder run("say EZX Renderer\nexit 0\n");
    Mplayer player;
    ASSERT_EQ(player.play("clip.mp4"), 1);
    ASSERT_TRUE(pollUntil(player, [&] { return !player.starting; }));
    // Wait for the child's end without running the controller's timer, so it does not notice.
    ASSERT_TRUE(childHasEnded(player.pid));
    // The controller still believes in its child, so the commands below are really written to a
    // socket whose other end is closed.
    ASSERT_TRUE(player.running);
    player.seek_forward();
    player.get_vol();
    player.pause();
    // Only with polling does the controller read the end of file and turn idle; the failed writes
    // did not have to do it.
    ASSERT_TRUE(pollUntil(player, [&] { return !player.running; }));
}

TEST(MplayerDestructor, StopsTheChildAndClosesTheSocket) {
    RunFolder run("say EZX Renderer\n");
    // Counted once the run folder exists, so that only descriptors of the players can change the
    // number.
    const int before = openDescriptors();
    // The first round destroys a player that is still starting, the second one that is ready.
    for (const bool ready : {false, true}) {
        pid_t child = -1;
        {
            Mplayer player;
            ASSERT_EQ(player.play("clip.mp4"), 1);
            if (ready) {
                ASSERT_TRUE(pollUntil(player, [&] { return !player.starting; }));
            }
            child = player.pid;
        }
        EXPECT_TRUE(wasReaped(child));
        EXPECT_EQ(openDescriptors(), before);
    }
    // One "q" for two rounds: the destructor aborts the child that is starting and sends the quit
    // command only to the ready one.
    EXPECT_EQ(run.commands(), std::vector<std::string>{"q"});
}

TEST(MplayerDestructor, ReapsAChildThatSaidGoodbye) {
    // The child lives on after its goodbye until the test lets it go.
    RunFolder run("say Exiting... (End of file)\nhold goodbye\nexit 0\n");
    pid_t child = -1;
    {
        Mplayer player;
        ASSERT_EQ(player.play("clip.mp4"), 1);
        // The goodbye line alone turns the controller idle, although the process still exists.
        ASSERT_TRUE(pollUntil(player, [&] { return !player.running; }));
        child = player.pid;
        EXPECT_TRUE(notReapedYet(child)); // remembered, to be reaped later
        // Must come before the end of the block: the destructor then finds a child that can exit
        // by its own script.
        run.release("goodbye");
    }
    EXPECT_TRUE(wasReaped(child));
    EXPECT_TRUE(run.logHas("end: exit 0")) << "ended as scripted, not killed";
}

} // namespace
