// What the window shows around a stop and a restart: the idle logo is not covered by a frame that
// comes late, and the call key switches the buttons as the play button does.

#include "window_fixture.h"

#include "frame_file.h"
#include "frame_producer_run.h"
#include "my_button.h"
#include "qrender.h"

#include <QImage>
#include <QTest>

namespace {

class IdleLookTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        logo = window->video_view->picture();
    }

    QImage shown() const { return window->video_view->picture(); }
    // Produces a solid frame and waits until the view has taken it (drawn or dropped).
    void frameArrives(int r, int g, int b) {
        const int before = window->video_view->framesShown() + window->video_view->framesDropped();
        ASSERT_EQ(0, run_frame_producer(
                         {"frame", QString::number(r), QString::number(g), QString::number(b)}));
        ASSERT_TRUE(waitFor([&] {
            return window->video_view->framesShown() + window->video_view->framesDropped() > before;
        }));
    }
    void expectIdleLogo() const {
        EXPECT_FALSE(window->video_view->showingFrames());
        EXPECT_EQ(logo, shown()) << "the idle logo shows";
        EXPECT_EQ(FRAME_FREE, frame_map->slot(0)->state) << "the slot is free for the next child";
    }

    QImage logo;
};

} // namespace

TEST_F(IdleLookTest, FramesShowWhilePlaying) {
    ASSERT_FALSE(logo.isNull());
    startPlaying();
    frameArrives(255, 0, 0);
    EXPECT_EQ(1, window->video_view->framesShown());
    EXPECT_EQ(qRgb(255, 0, 0), shown().pixel(120, 90));
}

// The bug: the producer had a frame ready when the window stopped it; the frame was drawn over
// the logo once the event loop came round.
TEST_F(IdleLookTest, FrameLeftInTheFileAtStopIsNotDrawn) {
    startPlaying();
    frameArrives(255, 0, 0);
    // The next frame is ready and notified, but the window is busy stopping the child.
    ASSERT_EQ(0, run_frame_producer({"frame", "0", "0", "255"}));
    QTest::keyClick(window.get(), Qt::Key_F2);
    ASSERT_FALSE(window->player->running);
    RunFolder::pumpUntil([] { return false; }, 200);
    EXPECT_EQ(1, window->video_view->framesShown());
    EXPECT_EQ(1, window->video_view->framesDropped());
    expectIdleLogo();
}

TEST_F(IdleLookTest, FramesArrivingWhileIdleAreFreedUndrawn) {
    const struct {
        const char *how;
        std::string script;
    } ends[] = {
        {"stopped", ""},
        {"ended by itself", "sleep 1500\nsay Exiting... (End of file)\nexit 0\n"},
    };
    for (const auto &end : ends) {
        SCOPED_TRACE(end.how);
        startPlaying(end.script);
        frameArrives(255, 0, 0);
        if (end.script.empty()) window->terminate_mplayer();
        ASSERT_TRUE(waitFor([&] { return !window->player->running; }));
        frameArrives(0, 0, 255);
        frameArrives(0, 255, 0); // the slot was freed, so the producer can go on
        expectIdleLogo();
    }
}

TEST_F(IdleLookTest, FramesShowAgainAfterTheNextStart) {
    startPlaying();
    window->terminate_mplayer();
    frameArrives(0, 0, 255);
    QTest::keyClick(window.get(), Qt::Key_F1);
    ASSERT_TRUE(window->player->running);
    frameArrives(0, 255, 0);
    EXPECT_TRUE(window->video_view->showingFrames());
    EXPECT_EQ(qRgb(0, 255, 0), shown().pixel(120, 90));
}

TEST_F(IdleLookTest, CallKeyAfterHangUpShowsThePlayingButtons) {
    startPlaying();
    window->mute_hited();
    ASSERT_TRUE(window->mute_button->isVisible());
    QTest::keyClick(window.get(), Qt::Key_F2);
    ASSERT_TRUE(window->play_button->isVisible());
    QTest::keyClick(window.get(), Qt::Key_F1);
    ASSERT_TRUE(window->player->running);
    EXPECT_TRUE(window->pause_button->isVisible());
    EXPECT_FALSE(window->play_button->isVisible());
    // A new child is not muted, and the button says so.
    EXPECT_FALSE(window->muted);
    EXPECT_TRUE(window->volume_button->isVisible());
    EXPECT_FALSE(window->mute_button->isVisible());
    // The buttons go on from there: pause shows play, play shows pause again.
    ASSERT_TRUE(waitFor([&] { return !window->player->starting; }));
    emit window->pause_button->clicked();
    EXPECT_TRUE(window->player->paused);
    EXPECT_TRUE(window->play_button->isVisible());
    emit window->play_button->clicked();
    EXPECT_FALSE(window->player->paused);
    EXPECT_TRUE(window->pause_button->isVisible());
}

TEST_F(IdleLookTest, CallKeyThatStartsNothingKeepsThePlayButton) {
    // Nothing chosen: the call key starts nothing and the window stays idle.
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_FALSE(window->player->running);
    EXPECT_TRUE(window->play_button->isVisible());
    EXPECT_FALSE(window->pause_button->isVisible());
}
