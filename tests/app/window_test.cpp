// The main window: what it shows in each state, and what it asks of the controller.

#include "window_fixture.h"

#include <cstring>

#include "command_line.h"
#include "file_browser.h"
#include "info_light.h"
#include "my_application.h"
#include "my_button.h"
#include "qpopupmenu.h"
#include "qrender.h"
#include "util_cst.h"
#include "util_slider.h"
#include "zpushbutton.h"

#include <QLabel>
#include <QTextCodec>
#include <QTimer>
#include <QTimerEvent>

#include <string>

namespace {

QString u8(const char *text) { return QString::fromUtf8(text); }

} // namespace

TEST_F(WindowTest, IdleLookAfterConstruction) {
    EXPECT_EQ(QSize(240, 320), window->size());
    EXPECT_EQ(u8("Tansy Player beta 2 "), title());
    EXPECT_EQ(u8("00:00:00"), window->time_label->text());
    EXPECT_TRUE(window->play_button->isVisible());
    EXPECT_FALSE(window->pause_button->isVisible());
    EXPECT_TRUE(window->volume_button->isVisible());
    EXPECT_FALSE(window->mute_button->isVisible());
    EXPECT_FALSE(window->browser->isVisible());
    EXPECT_EQ(u8("100"), window->volume_label->text());
    EXPECT_EQ(QRect(0, 20, 240, 180), window->video_view->geometry());
    EXPECT_FALSE(window->video_view->pixmap(Qt::ReturnByValue).isNull())
        << "the logo shows while idle";
    // The control row fits the screen: play, stop, slider, volume button and volume number.
    EXPECT_EQ(203, window->play_button->y());
    EXPECT_EQ(window->play_button->width(), window->stop_button->x());
    EXPECT_EQ(window->stop_button->x() + window->stop_button->width() + 1,
              window->seek_slider->x());
    EXPECT_LE(window->volume_label->x() + window->volume_label->width(), 240);
    const UTIL_CST *keys = window->softKeys();
    ASSERT_NE(nullptr, keys);
    EXPECT_EQ(320, keys->y() + keys->height());
    EXPECT_EQ(u8("全屏"), keys->getMidBtn()->text());
}

TEST_F(WindowTest, TimeLabelFormatsHoursMinutesSeconds) {
    const struct {
        int secs;
        const char *shown;
    } cases[] = {{0, "00:00:00"},    {59, "00:00:59"},   {60, "00:01:00"},
                 {3599, "00:59:59"}, {3600, "01:00:00"}, {3725, "01:02:05"}};
    for (const auto &c : cases) {
        window->player_core_time_pos(c.secs);
        EXPECT_EQ(u8(c.shown), window->time_label->text()) << c.secs;
    }
}

TEST_F(WindowTest, SliderHandleFollowsThePosition) {
    const int travel = window->seek_slider->width() - seek_box_width;
    ASSERT_GT(travel, 0);
    // No length yet: the handle stays put.
    window->player_core_time_pos(100);
    EXPECT_EQ(0, window->seek_slider->sliderStart());
    window->player->length = 7450;
    window->player_core_time_pos(3725);
    EXPECT_EQ(travel / 2, window->seek_slider->sliderStart());
    window->player_core_time_pos(7450);
    EXPECT_EQ(travel, window->seek_slider->sliderStart());
    window->player->length = 0;
}

TEST_F(WindowTest, LongTitleScrollsShortOneStandsStill) {
    Info_light *label = window->title_label;
    const QString still = u8("eighteen-chars-ok!");
    ASSERT_EQ(18, still.length());
    label->setText(still);
    QTimerEvent tick(0);
    QCoreApplication::sendEvent(label, &tick);
    EXPECT_EQ(still, label->text());

    label->setText(u8("nineteen-characters"));
    QCoreApplication::sendEvent(label, &tick);
    EXPECT_EQ(u8("ineteen-charactersn"), label->text());
    QCoreApplication::sendEvent(label, &tick);
    EXPECT_EQ(u8("neteen-charactersni"), label->text());
}

TEST_F(WindowTest, TitleScrollsOnItsOwnTimer) {
    window->title_label->setText(u8("a title that is much too long"));
    EXPECT_TRUE(waitFor([&] { return title() != u8("a title that is much too long"); }));
}

TEST_F(WindowTest, PlayWithNothingChosenDoesNothing) {
    window->play_hited();
    window->start_mplayer();
    EXPECT_FALSE(window->player->running);
    EXPECT_TRUE(window->play_button->isVisible());
    EXPECT_EQ(nullptr, window->gui_timer);
}

TEST_F(WindowTest, StartingThenPlayingLooks) {
    folder->setScript("await go\n");
    choose("movie.mp4");
    EXPECT_TRUE(window->player->running);
    EXPECT_TRUE(window->player->starting);
    EXPECT_EQ(u8("正在初始化..."), title());
    EXPECT_TRUE(window->pause_button->isVisible());
    EXPECT_FALSE(window->play_button->isVisible());
    window->terminate_mplayer();
    EXPECT_FALSE(window->player->running);
    EXPECT_EQ(u8(" 当前文件: movie.mp4"), title());
    EXPECT_TRUE(window->play_button->isVisible());

    startPlaying();
    EXPECT_TRUE(waitFor([&] { return title() == u8("movie.mp4"); }));
    // Ready: the window asks for the volume and shows the answer.
    EXPECT_TRUE(waitFor([&] { return window->volume_label->text() == u8("70"); }));
    EXPECT_TRUE(window->pause_button->isVisible());
}

TEST_F(WindowTest, PollAsksForLengthThenPositionAndMovesTimeAndSlider) {
    startPlaying();
    EXPECT_TRUE(waitForCommand("get_time_length"));
    EXPECT_TRUE(waitFor([&] { return window->time_label->text() == u8("00:01:01"); }));
    EXPECT_TRUE(window->length_known);
    EXPECT_EQ(200, window->seek_slider->maxValue());
    const int travel = window->seek_slider->width() - seek_box_width;
    EXPECT_EQ(61 * travel / 200, window->seek_slider->sliderStart());
}

TEST_F(WindowTest, PauseToggleAndPlayWhileRunning) {
    startPlaying();
    window->pause_hited();
    EXPECT_TRUE(window->player->paused);
    EXPECT_TRUE(window->play_button->isVisible());
    EXPECT_FALSE(window->pause_button->isVisible());
    // Play while a child runs resumes it with "pause".
    window->play_hited();
    EXPECT_FALSE(window->player->paused);
    EXPECT_TRUE(window->pause_button->isVisible());
    EXPECT_TRUE(waitFor([&] { return countCommand("pause") == 2; }));
}

TEST_F(WindowTest, FocusLossPausesAndHoldsTheFrame) {
    startPlaying();
    emit app_instance->focus_lose();
    EXPECT_TRUE(window->player->paused);
    EXPECT_TRUE(window->play_button->isVisible());
    EXPECT_TRUE(waitForCommand("pause"));
    // A second focus loss does not unpause.
    emit app_instance->focus_lose();
    EXPECT_TRUE(window->player->paused);
}

TEST_F(WindowTest, MuteTogglesOnlyWhileRunningAndBlocksVolumeKeys) {
    window->mute_hited();
    EXPECT_FALSE(window->muted);
    EXPECT_TRUE(window->volume_button->isVisible());

    startPlaying();
    window->mute_hited();
    EXPECT_TRUE(window->muted);
    EXPECT_TRUE(window->mute_button->isVisible());
    EXPECT_FALSE(window->volume_button->isVisible());
    window->vol_up_hited();
    window->vol_down_hited();
    window->mute_hited();
    EXPECT_FALSE(window->muted);
    EXPECT_TRUE(window->volume_button->isVisible());
    window->vol_up_hited();
    EXPECT_TRUE(waitForCommand("pausing_keep volume 10"));
    EXPECT_EQ(2, countCommand("pausing_keep mute"));
    EXPECT_EQ(0, countCommand("pausing_keep volume -10")) << "volume keys are ignored while muted";
    EXPECT_EQ(1, countCommand("pausing_keep volume 10"));
}

TEST_F(WindowTest, ChildEndingReturnsToIdle) {
    // The child says goodbye once the test has seen it playing.
    startPlaying("hold end\nsay Exiting... (End of file)\nexit 0\n");
    folder->release("end");
    EXPECT_TRUE(waitFor([&] { return !window->player->running; }));
    EXPECT_EQ(u8(" 当前文件: movie.mp4"), title());
    EXPECT_EQ(u8("00:00:00"), window->time_label->text());
    EXPECT_TRUE(window->play_button->isVisible());
    EXPECT_EQ(1, window->seek_slider->maxValue());
    EXPECT_EQ(0, window->seek_slider->sliderStart());
    // The poll timer stops itself once the child is gone.
    EXPECT_TRUE(waitFor([&] { return window->gui_timer && !window->gui_timer->isActive(); }));
}

TEST_F(WindowTest, DecoderErrorReturnsToIdleAndNextPlayWorks) {
    // The decoder fails once the test has seen the child playing; it would linger after that.
    startPlaying("hold error\nsay [mp3 @ 0x8a3c120] invalid frame\nsleep 10000\n");
    folder->release("error");
    EXPECT_TRUE(waitFor([&] { return !window->player->running; }));
    EXPECT_TRUE(window->play_button->isVisible());
    EXPECT_EQ(u8(" 当前文件: movie.mp4"), title());
    startPlaying();
    EXPECT_TRUE(window->player->running);
}

TEST_F(WindowTest, HangUpTwiceDuringStartUpEndsTheChildOnce) {
    folder->setScript("await never\n");
    choose("movie.mp4");
    ASSERT_TRUE(window->player->starting);
    ASSERT_TRUE(waitForStarts(1));
    window->terminate_mplayer();
    EXPECT_FALSE(window->player->running);
    EXPECT_EQ(nullptr, window->gui_timer);
    window->terminate_mplayer();
    EXPECT_FALSE(window->player->running);
    EXPECT_EQ(1, starts());
    EXPECT_EQ(0, countCommand("q")) << "a starting child is killed, not asked to quit";
}

TEST_F(WindowTest, PickingAFileWhileAnotherPlaysRestarts) {
    startPlaying();
    std::strcpy(window->browser->path, "/media/other.avi");
    window->browser->file_name = u8("other.avi");
    window->file_getted();
    EXPECT_TRUE(window->player->running);
    EXPECT_EQ(1, countCommand("q"));
    ASSERT_TRUE(waitForStarts(2));
    const auto args = folder->args();
    ASSERT_GE(args.size(), 2u);
    EXPECT_EQ("/media/other.avi", args[1]);
    EXPECT_EQ(u8("正在初始化..."), title());
    EXPECT_TRUE(waitFor([&] { return title() == u8("other.avi"); }));
}

TEST_F(WindowTest, BrowsingLookAndCancel) {
    ZPushButton *mid = window->softKeys()->getMidBtn();
    window->openFile();
    EXPECT_TRUE(window->browser->isVisible());
    EXPECT_EQ(u8("取消"), mid->text());
    mid->click();
    EXPECT_FALSE(window->browser->isVisible());
    EXPECT_EQ(u8("全屏"), mid->text());
    // Back on "full screen": a second click enters full screen and keeps the browser closed.
    mid->click();
    EXPECT_FALSE(window->browser->isVisible());
    EXPECT_TRUE(window->fullscreen());
}

TEST_F(WindowTest, MenuItemsInOrder) {
    auto *menu = window->softKeys()->getLeftBtn()->popup();
    ASSERT_NE(nullptr, menu);
    const QList<QAction *> items = menu->actions();
    ASSERT_EQ(6, items.size());
    EXPECT_EQ(u8("打开文件"), items[0]->text());
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(u8("设置"), items[2]->text());
    EXPECT_TRUE(items[3]->isSeparator());
    EXPECT_EQ(u8("帮助"), items[4]->text());
    EXPECT_EQ(u8("版本"), items[5]->text());
    items[0]->trigger();
    EXPECT_TRUE(window->browser->isVisible());
}

TEST_F(WindowTest, AboutAndHelpBoxesShowTheirTexts) {
    QString shown;
    auto closeBox = [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box) return false;
        if (auto *text = box->findChild<QLabel *>(u8("text"))) shown = text->text();
        box->close();
        return true;
    };
    QTimer::singleShot(50, [&] { waitFor(closeBox); });
    window->about();
    EXPECT_TRUE(shown.contains(u8("Mplayer版本:1.0rc2")));
    EXPECT_FALSE(shown.contains(u8("%1")));
    QTimer::singleShot(50, [&] { waitFor(closeBox); });
    window->help();
    EXPECT_TRUE(shown.startsWith(u8("<font size=2><b>===按键说明===<br>方向键上：增加亮度")));
}

TEST_F(WindowTest, CommandLinePathIsPlayedWithItsFileName) {
    folder->setScript("say EZX Renderer\n");
    EXPECT_TRUE(play_command_line_file(*window, "/films/holiday clip.mp4"));
    EXPECT_EQ(u8("holiday clip.mp4"), window->file_name);
    EXPECT_TRUE(window->player->running);
    EXPECT_TRUE(waitFor([&] { return title() == u8("holiday clip.mp4"); }));
    ASSERT_GE(folder->args().size(), 2u);
    EXPECT_EQ("/films/holiday clip.mp4", folder->args()[1]);
}

TEST_F(WindowTest, OverlongCommandLinePathIsRefused) {
    const std::string longPath = "/" + std::string(1023, 'a');
    EXPECT_FALSE(play_command_line_file(*window, longPath.c_str()));
    EXPECT_FALSE(window->player->running);
    EXPECT_EQ('\0', window->path[0]);
    EXPECT_TRUE(window->play_button->isVisible());
    // 1023 bytes still fit.
    folder->setScript("say EZX Renderer\n");
    EXPECT_TRUE(play_command_line_file(*window, longPath.substr(0, 1023).c_str()));
    EXPECT_TRUE(window->player->running);
}
