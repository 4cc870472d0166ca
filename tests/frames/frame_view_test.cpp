// The video view against a real producer process: the frames it writes are what the view shows.

#include "event_timeout.h"
#include "frame_file.h"
#include "frame_signal.h"
#include "qrender.h"
#include "run_folder.h"
#include "zdirectpixmap.h"

#include <QImage>
#include <QPixmap>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class FrameViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = std::make_unique<QRender>(240, 180, nullptr);
        view->resize(240, 180);
        view->show();
        ASSERT_NE(nullptr, frame_map);
    }

    // Runs the producer with these steps; returns its exit status.
    int produce(const QStringList &steps) {
        QProcess p;
        p.start(QStringLiteral(TANSY_FRAME_PRODUCER),
                QStringList{QString::fromStdString(frame_map->path)} + steps);
        if (!p.waitForFinished(kEventTimeoutMs)) return -1;
        return p.exitCode();
    }

    QImage shown() { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    std::unique_ptr<QRender> view;
};

} // namespace

TEST_F(FrameViewTest, FileAfterConstructionHoldsOnlyTheWindowPid) {
    const uint8_t *bytes = frame_map->base;
    EXPECT_EQ(getpid(), frame_map->header()->consumer_pid);
    for (size_t i = 4; i < frame_file::kFileSize; ++i)
        ASSERT_EQ(0, bytes[i]) << "offset " << i;
    EXPECT_EQ(view.get(), frame_view);
}

TEST_F(FrameViewTest, ViewShowsExactlyTheProducedPixels) {
    ASSERT_EQ(0, produce({"bands"}));
    ASSERT_TRUE(RunFolder::pumpUntil([&] { return view->framesShown() == 1; }));
    EXPECT_EQ(FRAME_FREE, frame_map->slot(0)->state) << "the slot is freed after the copy";
    EXPECT_TRUE(view->showingFrames());
    const QImage img = shown();
    ASSERT_EQ(QSize(240, 180), img.size());
    const QRgb bands[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 240; ++x)
            ASSERT_EQ(bands[y * 4 / 180], img.pixel(x, y)) << x << "," << y;

    // The next frame replaces it.
    ASSERT_EQ(0, produce({"frame", "10", "20", "30"}));
    ASSERT_TRUE(RunFolder::pumpUntil([&] { return view->framesShown() == 2; }));
    EXPECT_EQ(qRgb(10, 20, 30), shown().pixel(120, 90));
}

TEST_F(FrameViewTest, NotificationsWithoutAReadyFrameChangeNothing) {
    ASSERT_EQ(0, produce({"frame", "0", "0", "255"}));
    ASSERT_TRUE(RunFolder::pumpUntil([&] { return view->framesShown() == 1; }));
    const QImage before = shown();
    for (const char *state : {"0", "1", "3"}) {
        ASSERT_EQ(0, produce({"state", state, "notify"}));
        RunFolder::pumpUntil([] { return false; }, 150);
        EXPECT_EQ(1, view->framesShown()) << "state " << state;
        EXPECT_EQ(std::atoi(state), frame_map->slot(0)->state) << "the slot is left alone";
    }
    EXPECT_EQ(before, shown());
}

TEST_F(FrameViewTest, OversizedFrameIsClampedToThePixmap) {
    // A producer claims more bytes than a slot holds: the copy stops at the pixmap's end.
    ASSERT_EQ(0, produce({"state", "1", "size", "999999", "state", "2", "notify"}));
    ASSERT_TRUE(RunFolder::pumpUntil([&] { return view->framesShown() == 1; }));
    EXPECT_EQ(FRAME_FREE, frame_map->slot(0)->state);
    EXPECT_EQ(240 * 180 * 4, frame_pixmap->byteCount());
}

TEST_F(FrameViewTest, HoldKeepsTheLastFrameAndThePixmapEndsFrames) {
    ASSERT_EQ(0, produce({"frame", "200", "100", "0"}));
    ASSERT_TRUE(RunFolder::pumpUntil([&] { return view->framesShown() == 1; }));
    view->hold_frame();
    EXPECT_FALSE(view->showingFrames());
    EXPECT_EQ(qRgb(200, 100, 0), view->pixmap(Qt::ReturnByValue).toImage().pixel(5, 5));
    EXPECT_EQ(qRgb(200, 100, 0), shown().pixel(5, 5));
    QPixmap logo(240, 180);
    logo.fill(Qt::darkGreen);
    view->setPixmap(logo);
    EXPECT_EQ(QColor(Qt::darkGreen).rgb(), shown().pixel(5, 5));
}

using FrameSignalDeathTest = ::testing::Test;

TEST(FrameSignalDeathTest, GenuineFaultsStillEndTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(5); // a swallowed signal would wait forever; SIGALRM fails the test instead
            frame_signal::install();
            *static_cast<volatile int *>(nullptr) = 1;
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EXIT(
        {
            alarm(5); // a swallowed signal would wait forever; SIGALRM fails the test instead
            frame_signal::install();
            raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    // Our own kill() is no notification either.
    EXPECT_EXIT(
        {
            alarm(5); // a swallowed signal would wait forever; SIGALRM fails the test instead
            frame_signal::install();
            kill(getpid(), SIGSEGV);
            pause();
        },
        ::testing::KilledBySignal(SIGSEGV), "");
}
