// How the controller reads the child's answer lines.
#include "child_probe.h"
#include "mplayer.h"
#include "run_folder.h"

#include <QSignalSpy>
#include <QTimerEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Counts the controller's timer ticks, to see whether its polling has stopped.
class TickCountingMplayer : public Mplayer {
public:
    int ticks = 0;

protected:
    void timerEvent(QTimerEvent *event) override {
        ++ticks;
        Mplayer::timerEvent(event);
    }
};

struct Spies {
    explicit Spies(Mplayer &m)
        : ready(&m, &Mplayer::plyaer_core_init_finish), exited(&m, &Mplayer::player_core_exited),
          error(&m, &Mplayer::player_core_error), time(&m, &Mplayer::currentPlayTime),
          volume(&m, &Mplayer::currentVol) {}
    QSignalSpy ready, exited, error, time, volume;
};

std::vector<int> values(const QSignalSpy &spy) {
    std::vector<int> result;
    for (const QList<QVariant> &call : spy)
        result.push_back(call.at(0).toInt());
    return result;
}

struct AnswerCase {
    std::string line;
    std::vector<int> times;
    std::vector<int> volumes;
    int length;
};

void PrintTo(const AnswerCase &c, std::ostream *out) { *out << '"' << c.line << '"'; }

class MplayerAnswer : public testing::TestWithParam<AnswerCase> {};

// The line is followed by a second "EZX Renderer": once that has been seen, the line before it
// has been handled.
TEST_P(MplayerAnswer, LineBecomesItsSignalOrLength) {
    const AnswerCase &c = GetParam();
    RunFolder run("say EZX Renderer\nsay " + c.line + "\nsay EZX Renderer\n");
    Mplayer player;
    Spies spies(player);
    ASSERT_EQ(player.play("clip.mp3"), 1);
    ASSERT_TRUE(pollUntil(player, [&] { return spies.ready.count() == 2; }));
    EXPECT_EQ(values(spies.time), c.times);
    EXPECT_EQ(values(spies.volume), c.volumes);
    EXPECT_EQ(player.length, c.length);
    EXPECT_EQ(spies.exited.count(), 0);
    EXPECT_EQ(spies.error.count(), 0);
    EXPECT_TRUE(player.running);
}

INSTANTIATE_TEST_SUITE_P(Lines, MplayerAnswer,
                         testing::Values(AnswerCase{"ANS_TIME_POSITION=83.4", {83}, {}, 0},
                                         AnswerCase{"ANS_TIME_POSITION=  12.7", {12}, {}, 0},
                                         AnswerCase{"ANS_TIME_POSITION=abc", {0}, {}, 0},
                                         AnswerCase{"ANS_volume=100.000000", {}, {100}, 0},
                                         AnswerCase{"ANS_volume=0.5", {}, {0}, 0},
                                         AnswerCase{"ANS_LENGTH=215.52", {}, {}, 215},
                                         AnswerCase{" ANS_volume=5", {}, {}, 0},
                                         AnswerCase{"ans_volume=5", {}, {}, 0},
                                         AnswerCase{"Playing clip.mp3.", {}, {}, 0}));

TEST(MplayerAnswers, LineCutAcrossReadsGivesOneSignal) {
    // The child sends the rest of the line only once the controller has read the first part.
    RunFolder run("say EZX Renderer\npart ANS_TIME_PO\nhold rest\nsay SITION=83.4\n");
    Mplayer player;
    Spies spies(player);
    ASSERT_EQ(player.play("clip.mp3"), 1);
    // Driven by the controller's own timer.
    ASSERT_TRUE(RunFolder::pumpUntil([&] { return player.pending == "ANS_TIME_PO"; }));
    EXPECT_EQ(spies.time.count(), 0);
    run.release("rest");
    ASSERT_TRUE(RunFolder::pumpUntil([&] { return spies.time.count() > 0; }));
    // Two more ticks of the controller's timer may not repeat the line.
    RunFolder::pumpUntil([] { return false; }, 1100);
    EXPECT_EQ(values(spies.time), std::vector<int>{83});
}

TEST(MplayerAnswers, ExitingTurnsIdleOnceAndStopsPolling) {
    // The child lingers after its goodbye until the test lets it go, so it is still there when
    // the line is read: the controller must remember it rather than reap it.
    RunFolder run("say EZX Renderer\nsay ANS_LENGTH=30\nsay Exiting... (End of file)\n"
                  "hold goodbye\nexit 0\n");
    TickCountingMplayer player;
    Spies spies(player);
    ASSERT_EQ(player.play("clip.mp3"), 1);
    const pid_t child = player.pid;
    ASSERT_TRUE(RunFolder::pumpUntil([&] { return spies.exited.count() > 0; }));
    EXPECT_FALSE(player.running);
    EXPECT_TRUE(player.pending.isEmpty());
    EXPECT_FALSE(player.pending.isNull());
    EXPECT_EQ(player.fds[0], -1);
    EXPECT_EQ(player.length, 30);
    EXPECT_TRUE(notReapedYet(child));
    // The controller closed its end: the child saw that and still lives on, as scripted.
    EXPECT_TRUE(run.waitForLogLine("input: closed"));
    EXPECT_FALSE(run.logHas("end: eof"));

    // No tick in the time of two more periods of the 500 ms timer.
    const int ticks = player.ticks;
    RunFolder::pumpUntil([] { return false; }, 1100);
    EXPECT_EQ(player.ticks, ticks);
    EXPECT_EQ(spies.exited.count(), 1);

    // stop() while idle emits nothing, and reaps the child that said goodbye.
    run.release("goodbye");
    player.stop();
    EXPECT_EQ(spies.exited.count(), 1);
    EXPECT_TRUE(wasReaped(child));
    EXPECT_TRUE(run.logHas("end: exit 0")) << "ended as scripted, not killed";
}

TEST(MplayerAnswers, ExitingKeepsPausedAndStartingAsTheyWere) {
    RunFolder run("say Exiting... (End of file)\n");
    Mplayer player;
    ASSERT_EQ(player.play("clip.mp3"), 1);
    player.pause();
    ASSERT_TRUE(pollUntil(player, [&] { return !player.running; }));
    EXPECT_TRUE(player.starting);
    EXPECT_TRUE(player.paused);
}

TEST(MplayerAnswers, DecoderErrorKillsTheChildAndTheNextPlayWorks) {
    RunFolder run("say EZX Renderer\nsay [mp3 @ 0x1234] error\nsay ANS_volume=9\n");
    Mplayer player;
    Spies spies(player);
    std::vector<std::string> order;
    QObject::connect(&player, &Mplayer::player_core_error, [&] { order.push_back("error"); });
    QObject::connect(&player, &Mplayer::player_core_exited, [&] { order.push_back("exited"); });
    ASSERT_EQ(player.play("clip.mp3"), 1);
    const pid_t child = player.pid;
    ASSERT_TRUE(pollUntil(player, [&] { return !order.empty(); }));
    EXPECT_EQ(order, (std::vector<std::string>{"error", "exited"}));
    EXPECT_FALSE(player.running);
    EXPECT_TRUE(player.pending.isEmpty());
    EXPECT_EQ(player.fds[0], -1);
    EXPECT_TRUE(wasReaped(child));
    EXPECT_EQ(spies.volume.count(), 0);

    run.setScript("say EZX Renderer\n");
    ASSERT_EQ(player.play("next.mp3"), 1);
    EXPECT_TRUE(pollUntil(player, [&] { return spies.ready.count() == 2; }));
    player.stop();
    EXPECT_EQ(run.commands().back(), "q");
}

TEST(MplayerAnswers, DecoderErrorFromAChildIgnoringAbortStillEnds) {
    RunFolder run("ignore-signals\nsay EZX Renderer\nsay [mp3 @ 0x1234] error\n");
    Mplayer player;
    Spies spies(player);
    ASSERT_EQ(player.play("clip.mp3"), 1);
    const pid_t child = player.pid;
    ASSERT_TRUE(pollUntil(
        player, [&] { return spies.exited.count() > 0; }, 15000));
    EXPECT_EQ(spies.error.count(), 1);
    EXPECT_TRUE(wasReaped(child));
    const std::vector<std::string> log = run.logLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "signal: ABRT"), log.end());
}

TEST(MplayerAnswers, TextWithoutLineFeedsStaysBounded) {
    RunFolder run("say EZX Renderer\nflood 300000\nsay\nsay ANS_volume=42\n");
    Mplayer player;
    Spies spies(player);
    MessageCapture debug;
    ASSERT_EQ(player.play("clip.mp3"), 1);
    int longest = 0;
    ASSERT_TRUE(pollUntil(
        player,
        [&] {
            longest = std::max(longest, static_cast<int>(player.pending.size()));
            return spies.volume.count() > 0;
        },
        20000));
    EXPECT_LE(longest, Mplayer::kMaxPendingBytes + 1024);
    EXPECT_EQ(values(spies.volume), std::vector<int>{42});
    EXPECT_FALSE(debug.messages.isEmpty());
    EXPECT_TRUE(player.running);
}

} // namespace
