// The video view drawing frames only while it accepts them: a frame that comes while it does not
// is taken out of the file and freed undrawn, so the slot stays usable and the picture unchanged.

#include "event_timeout.h"
#include "frame_file.h"
#include "qrender.h"
#include "run_folder.h"

#include <QPixmap>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class FrameAcceptTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = std::make_unique<QRender>(240, 180, nullptr);
        view->resize(240, 180);
        view->show();
        ASSERT_NE(nullptr, frame_map);
        QPixmap logo(240, 180);
        logo.fill(Qt::darkGreen);
        view->setPixmap(logo);
    }

    // A solid frame from a producer process; returns its exit status (2: the slot was not free).
    int produce(int r, int g, int b) {
        QProcess p;
        p.start(QStringLiteral(TANSY_FRAME_PRODUCER),
                {QString::fromStdString(frame_map->path), "frame", QString::number(r),
                 QString::number(g), QString::number(b)});
        if (!p.waitForFinished(5000)) return -1;
        return p.exitCode();
    }
    bool taken(int n) {
        return RunFolder::pumpUntil(
            [&] { return view->framesShown() + view->framesDropped() >= n; });
    }
    QRgb centre() { return view->picture().pixel(120, 90); }

    std::unique_ptr<QRender> view;
};

} // namespace

TEST_F(FrameAcceptTest, ViewAcceptsFramesFromConstruction) {
    EXPECT_TRUE(view->acceptingFrames());
    ASSERT_EQ(0, produce(200, 10, 10));
    ASSERT_TRUE(taken(1));
    EXPECT_EQ(1, view->framesShown());
    EXPECT_EQ(qRgb(200, 10, 10), centre());
}

TEST_F(FrameAcceptTest, FramesWhileNotAcceptingAreFreedUndrawn) {
    view->accept_frames(false);
    QSignalSpy changed(view.get(), SIGNAL(picture_changed()));
    for (int i = 0; i < 3; ++i) {
        // Each succeeds only because the one before was freed.
        ASSERT_EQ(0, produce(0, 0, 255)) << i;
        ASSERT_TRUE(taken(i + 1)) << i;
    }
    EXPECT_EQ(0, view->framesShown());
    EXPECT_EQ(3, view->framesDropped());
    EXPECT_EQ(FRAME_FREE, frame_map->slot(0)->state);
    EXPECT_FALSE(view->showingFrames());
    EXPECT_EQ(QColor(Qt::darkGreen).rgb(), centre());
    EXPECT_EQ(0, changed.count());
}

TEST_F(FrameAcceptTest, TurningOffFreesTheFrameReadyAtThatMoment) {
    ASSERT_EQ(0, produce(0, 0, 255)); // ready and notified, not yet taken
    ASSERT_EQ(FRAME_READY, frame_map->slot(0)->state);
    view->accept_frames(false);
    EXPECT_EQ(FRAME_FREE, frame_map->slot(0)->state);
    EXPECT_EQ(1, view->framesDropped());
    // Its notification, handled later, finds nothing to take.
    RunFolder::pumpUntil([] { return false; }, 150);
    EXPECT_EQ(1, view->framesDropped());
    EXPECT_EQ(0, view->framesShown());
    EXPECT_EQ(QColor(Qt::darkGreen).rgb(), centre());
}

TEST_F(FrameAcceptTest, AcceptingAgainDrawsTheNextFrame) {
    view->accept_frames(false);
    ASSERT_EQ(0, produce(0, 0, 255));
    ASSERT_TRUE(taken(1));
    view->accept_frames(true);
    ASSERT_EQ(0, produce(0, 255, 0));
    ASSERT_TRUE(taken(2));
    EXPECT_EQ(1, view->framesShown());
    EXPECT_TRUE(view->showingFrames());
    EXPECT_EQ(qRgb(0, 255, 0), centre());
}

TEST_F(FrameAcceptTest, PictureIsWhatTheViewShows) {
    // The pixmap while idle, the latest frame while frames show, the held frame after a hold.
    EXPECT_EQ(QColor(Qt::darkGreen).rgb(), centre());
    EXPECT_EQ(QSize(240, 180), view->picture().size());
    ASSERT_EQ(0, produce(1, 2, 3));
    ASSERT_TRUE(taken(1));
    EXPECT_EQ(qRgb(1, 2, 3), centre());
    view->hold_frame();
    EXPECT_EQ(qRgb(1, 2, 3), centre());
    EXPECT_EQ(view->grab().toImage().convertToFormat(QImage::Format_RGB32), view->picture());
}
