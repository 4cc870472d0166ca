// Full screen: the video alone on the whole 240x320 screen, turned a quarter turn so that a 4:3
// frame fills it; any key, a tap or the middle soft key brings the normal window back.

#include "window_fixture.h"

#include "frame_producer_run.h"
#include "full_screen_view.h"
#include "my_application.h"
#include "my_button.h"
#include "qpopupmenu.h"
#include "qrender.h"
#include "util_cst.h"
#include "zpushbutton.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace {

const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255),
           kWhite = qRgb(255, 255, 255);

// The producer's "bands" frame: four horizontal bands, red, green, blue, white from the top.
QImage bandsFrame() {
    QImage img(240, 180, QImage::Format_RGB32);
    const QRgb bands[4] = {kRed, kGreen, kBlue, kWhite};
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 240; ++x)
            img.setPixel(x, y, bands[y * 4 / 180]);
    return img;
}

// Turned a quarter turn clockwise, the bands stand upright: the top band along the right edge.
// Each is 60 pixels wide on the 240-pixel screen; the centre of each is checked at every height.
void expectUprightBands(const QImage &screen) {
    ASSERT_EQ(QSize(240, 320), screen.size());
    const struct {
        int x;
        QRgb colour;
    } columns[] = {{30, kWhite}, {90, kBlue}, {150, kGreen}, {210, kRed}};
    for (const auto &c : columns)
        for (int y = 0; y < 320; y += 8)
            ASSERT_EQ(c.colour, screen.pixel(c.x, y) | 0xff000000u) << c.x << "," << y;
}

class FullScreenTest : public WindowTest {
protected:
    QImage screen() const { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Plays a child and shows the producer's bands frame in the view.
    void playBands() {
        startPlaying();
        const int before = window->video_view->framesShown();
        ASSERT_EQ(0, run_frame_producer({"bands"}));
        ASSERT_TRUE(waitFor([&] { return window->video_view->framesShown() > before; }));
    }
    ZPushButton *midKey() const { return window->softKeys()->getMidBtn(); }
};

} // namespace

TEST(FullScreenPicture, FrameTurnedAndScaledToFillTheScreen) {
    expectUprightBands(FullScreenView::turned(bandsFrame(), QSize(240, 320)));
    // A mark at the frame's top left lands at the screen's top right.
    QImage frame(240, 180, QImage::Format_RGB32);
    frame.fill(Qt::black);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            frame.setPixel(x, y, kRed);
    const QImage turned = FullScreenView::turned(frame, QSize(240, 320));
    EXPECT_EQ(kRed, turned.pixel(236, 3));
    EXPECT_EQ(qRgb(0, 0, 0), turned.pixel(3, 3));
    EXPECT_EQ(qRgb(0, 0, 0), turned.pixel(236, 316));
    EXPECT_TRUE(FullScreenView::turned(QImage(), QSize(240, 320)).isNull());
}

TEST_F(FullScreenTest, MiddleSoftKeyShowsTheVideoAloneOnTheWholeScreen) {
    playBands();
    midKey()->click();
    ASSERT_TRUE(window->fullscreen());
    EXPECT_EQ(QRect(0, 0, 240, 320), window->full_view->geometry());
    EXPECT_FALSE(window->softKeys()->isVisible());
    // Nothing but the turned video: the title row, the controls and the soft keys are covered.
    expectUprightBands(screen());
    // The player plays on.
    EXPECT_TRUE(window->player->running);
    EXPECT_FALSE(window->player->paused);
}

TEST_F(FullScreenTest, NewFramesShowInFullScreen) {
    playBands();
    midKey()->click();
    ASSERT_EQ(0, run_frame_producer({"frame", "10", "200", "30"}));
    ASSERT_TRUE(waitFor([&] { return window->video_view->framesShown() == 2; }));
    EXPECT_TRUE(waitFor([&] { return screen().pixel(120, 160) == qRgb(10, 200, 30); }, 2000));
    EXPECT_EQ(qRgb(10, 200, 30), screen().pixel(5, 315));
}

TEST_F(FullScreenTest, AnyKeyBringsTheWindowBackAndDoesNothingElse) {
    const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Return, Qt::Key_Space, Qt::Key_PageUp,
                            Qt::Key_F2,   Qt::Key_X,      Qt::Key_F10,   Qt::Key_F11};
    playBands();
    const QImage normal = screen();
    QSignalSpy left(app_instance, SIGNAL(left_pushed()));
    QSignalSpy centre(app_instance, SIGNAL(center_pushed()));
    QSignalSpy hang(app_instance, SIGNAL(hang_pushed()));
    for (const Qt::Key key : keys) {
        const std::string name = QKeySequence(key).toString().toStdString();
        midKey()->click();
        ASSERT_TRUE(window->fullscreen()) << name;
        QTest::keyClick(window.get(), key);
        EXPECT_FALSE(window->fullscreen()) << name;
        EXPECT_TRUE(window->softKeys()->isVisible()) << name;
        EXPECT_EQ(normal, screen()) << name << ": the normal window is back as it was";
        EXPECT_FALSE(window->softKeys()->getLeftBtn()->popup()->isVisible()) << name;
    }
    // The keys were not phone keys: no seek, pause, volume or stop.
    EXPECT_EQ(0, left.count());
    EXPECT_EQ(0, centre.count());
    EXPECT_EQ(0, hang.count());
    EXPECT_TRUE(window->player->running);
    EXPECT_FALSE(window->player->paused);
    RunFolder::pumpUntil([] { return false; }, 200);
    EXPECT_EQ(0, countCommand("pausing_keep seek -10"));
    EXPECT_EQ(0, countCommand("pause"));
    // Back in the window, the keys are phone keys again.
    QTest::keyClick(window.get(), Qt::Key_Left);
    EXPECT_EQ(1, left.count());
}

TEST_F(FullScreenTest, SoftKeyAndTapBringTheWindowBack) {
    midKey()->click();
    ASSERT_TRUE(window->fullscreen());
    midKey()->click();
    EXPECT_FALSE(window->fullscreen());

    midKey()->click();
    ASSERT_TRUE(window->fullscreen());
    QTest::mouseClick(window->full_view, Qt::LeftButton, Qt::NoModifier, QPoint(120, 160));
    EXPECT_FALSE(window->fullscreen());
    EXPECT_TRUE(window->softKeys()->isVisible());
}

TEST_F(FullScreenTest, PlaybackEndingBringsTheWindowBack) {
    startPlaying("sleep 1500\nsay Exiting... (End of file)\nexit 0\n");
    midKey()->click();
    ASSERT_TRUE(window->fullscreen());
    ASSERT_TRUE(waitFor([&] { return !window->player->running; }));
    EXPECT_FALSE(window->fullscreen());
    EXPECT_TRUE(window->play_button->isVisible());
}

TEST_F(FullScreenTest, SettingsMenuItemDoesNotEnterFullScreen) {
    QPopupMenu *menu = window->softKeys()->getLeftBtn()->popup();
    ASSERT_NE(nullptr, menu);
    menu->actions()[2]->trigger(); // 设置
    EXPECT_FALSE(window->fullscreen());
}
