/*
 * Builds the main window and ties its buttons, the phone keys and the file browser to the Mplayer
 * controller. A picked file is copied into path and started; from then on a timer polls the
 * controller, whose signals come back to update the clock, slider and volume. When the child
 * exits, player_core_quited() restores the idle look. An empty path means nothing to play, and
 * player->running decides whether a press starts a child or pauses one. The application object
 * must exist before the window, since the constructor connects to its signals.
 */
#include "tansy_player.h"

#include "file_browser.h"
#include "full_screen_view.h"
#include "info_light.h"
#include "media_folder.h"
#include "mplayer.h"
#include "my_application.h"
#include "my_button.h"
#include "pm.h"
#include "qpopupmenu.h"
#include "qrender.h"
#include "texts.h"
#include "util_cst.h"
#include "util_slider.h"
#include "zmessagebox.h"
#include "zpushbutton.h"

#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QTextCodec>
#include <QTimer>

#include <cstring>

// Width of the slider's handle picture, set by the constructor. player_core_time_pos() subtracts
// it to find how far the handle can travel.
int seek_box_width = 0;

namespace {

const char *kIdleTitle = "Tansy Player beta 2 ";
const char *kLogo = "./icon/logo.png";
const char *kSeekBox = "./icon/Rudarev_Seek_BOX.gif";
const char *kVolumeBar = "./icon/FM_Volume.gif";

// Relies on gbk_codec, which is set while the program loads, so this must not be called from
// another file-level initialiser.
QString gbk(const char *bytes) { return gbk_codec->toUnicode(bytes); }

// An icon button resized to its pixmap.
My_Button *iconButton(QWidget *parent, const char *file) {
    auto *b = new My_Button(parent);
    const QPixmap pm(QString::fromLatin1(file));
    b->setPixmap(pm);
    // The constructor places neighbouring widgets by this size, so it has to be set before they
    // are moved.
    b->resize(pm.size());
    return b;
}

} // namespace

tansy_player::tansy_player() : ZMainWidget(false, nullptr, nullptr) {
    // A single space marks that no file was picked yet; player_core_quited() tests for it.
    file_name = QStringLiteral(" ");
    // An empty string here makes play_hited() and start_mplayer() do nothing.
    std::memset(path, 0, sizeof path);
    player = new Mplayer();
    setWindowTitle(QString::fromLatin1(kIdleTitle));

    QFont labelFont = font();
    labelFont.setPointSize(15);

    time_label = new QLabel(this);
    time_label->setFont(labelFont);
    time_label->setGeometry(2, 2, 78, 15);
    time_label->setText(QStringLiteral("00:00:00"));

    title_label = new Info_light(this);
    title_label->setFont(labelFont);
    title_label->setGeometry(80, 2, 160, 15);
    title_label->setText(gbk(kIdleTitle));

    video_view = new QRender(240, 180, this);
    // Positions are chained from the widget above: 2 + 15 + 3 puts the view at y = 20, and the
    // button row then starts at 20 + 180 + 3 = 203.
    video_view->setGeometry(0, title_label->y() + title_label->height() + 3, 240, 180);
    video_view->setPixmap(QPixmap(QString::fromLatin1(kLogo)));
    // Idle: frames are drawn only while a child of ours plays.
    video_view->accept_frames(false);

    play_button = iconButton(this, "./icon/play.png");
    pause_button = iconButton(this, "./icon/pause.png");
    stop_button = iconButton(this, "./icon/stop.png");
    connect(play_button, SIGNAL(clicked()), this, SLOT(play_hited()));
    connect(pause_button, SIGNAL(clicked()), this, SLOT(pause_hited()));
    connect(stop_button, SIGNAL(clicked()), this, SLOT(stop_hited()));
    pause_button->hide();
    const int row_y = video_view->y() + video_view->height() + 3;
    play_button->move(0, row_y);
    // Play and pause share one place because one of them is hidden at a time. The mute and volume
    // icons below do the same.
    pause_button->move(0, row_y);
    stop_button->move(pause_button->x() + pause_button->width(), play_button->y());

    const QPixmap seekBox{QString::fromLatin1(kSeekBox)};
    const QPixmap volumeBar{QString::fromLatin1(kVolumeBar)};
    seek_slider = new UTIL_Slider(seekBox, seekBox, volumeBar, volumeBar, 1, 1, 5, 1,
                                  Qt::Horizontal, this, 1, 100);
    seek_slider->setGeometry(stop_button->x() + stop_button->width() + 1, play_button->y() + 10,
                             volumeBar.width() - 10, 15);
    connect(seek_slider, SIGNAL(sliderReleased()), this, SLOT(slider_changed()));
    seek_box_width = seekBox.width();

    mute_button = iconButton(this, "./icon/mute.png");
    volume_button = iconButton(this, "./icon/volume.png");
    mute_button->hide();
    mute_button->move(seek_slider->x() + seek_slider->width() + 1, play_button->y() + 6);
    volume_button->move(mute_button->pos());
    connect(mute_button, SIGNAL(clicked()), this, SLOT(mute_hited()));
    connect(volume_button, SIGNAL(clicked()), this, SLOT(mute_hited()));

    volume_label = new QLabel(this);
    volume_label->setGeometry(mute_button->x() + mute_button->width(), play_button->y() + 6, 30,
                              20);
    volume_label->setText(QStringLiteral("100"));

    auto *cst = new UTIL_CST(this, QStringLiteral("CST"), QStringLiteral("CST_Menu"),
                             QStringLiteral("CST_Exit"));
    cst->getMidBtn()->setText(gbk(texts::kFullscreen));
    connect(cst->getMidBtn(), SIGNAL(clicked()), this, SLOT(set_fullscreen()));
    connect(cst->getRightBtn(), SIGNAL(clicked()), this, SLOT(exit_app()));
    auto *menu = new QPopupMenu(cst);
    menu->insertItem(gbk(texts::kOpenFile), this, SLOT(openFile()));
    menu->insertSeparator();
    menu->insertItem(gbk(texts::kSettings), this, SLOT(settings()));
    menu->insertSeparator();
    menu->insertItem(gbk(texts::kHelp), this, SLOT(help()));
    menu->insertItem(gbk(texts::kVersion), this, SLOT(about()));
    cst->getLeftBtn()->setPopup(menu);
    setCSTWidget(cst);
    cst->show();

    browser = new FileBrowser(this);
    browser->list_dir(media_folder::chosen());
    browser->hide();
    connect(browser, SIGNAL(picked()), this, SLOT(file_getted()));

    full_view = new FullScreenView(video_view, this);
    connect(full_view, SIGNAL(left()), this, SLOT(leave_fullscreen()));

    // Seeking, brightness and contrast go straight to the controller. Keys that also change
    // buttons, labels or the window's own state pass through its slots.
    connect(app_instance, SIGNAL(center_pushed()), this, SLOT(pause_hited()));
    connect(app_instance, SIGNAL(left_pushed()), player, SLOT(seek_reward()));
    connect(app_instance, SIGNAL(right_pushed()), player, SLOT(seek_forward()));
    connect(app_instance, SIGNAL(up_pushed()), player, SLOT(brightness_up()));
    connect(app_instance, SIGNAL(down_pushed()), player, SLOT(brightness_down()));
    connect(app_instance, SIGNAL(vol_inc_pushed()), this, SLOT(vol_up_hited()));
    connect(app_instance, SIGNAL(vol_dec_pushed()), this, SLOT(vol_down_hited()));
    connect(app_instance, SIGNAL(play_pushed()), this, SLOT(pause_hited()));
    connect(app_instance, SIGNAL(forward_pushed()), player, SLOT(contrast_up()));
    connect(app_instance, SIGNAL(reward_pushed()), player, SLOT(contrast_down()));
    connect(app_instance, SIGNAL(call_pushed()), this, SLOT(start_mplayer()));
    connect(app_instance, SIGNAL(hang_pushed()), this, SLOT(terminate_mplayer()));
    connect(app_instance, SIGNAL(left_plus_pushed()), this, SLOT(mute_hited()));
}

// The controller lives as long as the program and is never deleted; its child was stopped by
// exit_app(), and the controller's own destructor would reap anything left.
tansy_player::~tansy_player() = default;

// The cast holds because the constructor installed a UTIL_CST as the bar.
UTIL_CST *tansy_player::softKeys() const { return static_cast<UTIL_CST *>(getCSTWidget(false)); }

bool tansy_player::fullscreen() const { return full_view->active(); }

// Gives the middle soft key a new text and action together. The slot must be a SLOT() string of
// this class; the null in the disconnect drops whichever of this window's slots was connected
// before.
void tansy_player::setMiddleKey(const char *gbkText, const char *slot) {
    ZPushButton *mid = softKeys()->getMidBtn();
    mid->setText(gbk(gbkText));
    // One receiver at a time: the key does what its text says.
    disconnect(mid, SIGNAL(clicked()), this, nullptr);
    connect(mid, SIGNAL(clicked()), this, slot);
}

void tansy_player::play_hited() {
    if (path[0] == '\0') return;
    // With a child running this is the resume button: it toggles the pause and puts the pause
    // button back.
    if (player->running) {
        player->pause();
        pause_button->show();
        play_button->hide();
    } else {
        // Switches the buttons itself once a child runs; nothing started leaves the window idle.
        start_mplayer();
    }
}

// A new child starts with the volume icon showing, to match muted being reset in start_mplayer().
void tansy_player::show_playing_buttons() {
    pause_button->show();
    play_button->hide();
    volume_button->show();
    mute_button->hide();
}

void tansy_player::start_mplayer() {
    // A second child is not started over a running one.
    if (player->running || path[0] == '\0') return;
    title_label->setText(gbk(texts::kTitleStarting));
    // A result of 0 means no child was started, so the idle look is restored directly instead of
    // waiting for an exit signal.
    if (player->play(path) == 0) {
        player_core_quited();
        return;
    }
    // A child that ends by itself leaves these connections standing. UniqueConnection keeps the
    // next start from doubling them, which would run each slot twice per signal.
    connect(player, SIGNAL(plyaer_core_init_finish()), this, SLOT(player_core_init_finished()),
            Qt::UniqueConnection);
    connect(player, SIGNAL(player_core_exited()), this, SLOT(player_core_quited()),
            Qt::UniqueConnection);
    connect(player, SIGNAL(currentPlayTime(int)), this, SLOT(player_core_time_pos(int)),
            Qt::UniqueConnection);
    connect(player, SIGNAL(currentVol(int)), this, SLOT(vol_getted(int)), Qt::UniqueConnection);
    connect(app_instance, SIGNAL(focus_lose()), this, SLOT(pause_mp()), Qt::UniqueConnection);
    // After a child ended by itself the old timer still exists, merely stopped;
    // terminate_mplayer() deletes it and clears the pointer.
    delete gui_timer;
    gui_timer = new QTimer(this);
    connect(gui_timer, SIGNAL(timeout()), this, SLOT(gui_timer_action()));
    gui_timer->start(kPollMs);
    muted = false;
    // Makes gui_timer_action() set the slider range again for the new file.
    length_known = false;
    video_view->accept_frames(true);
    show_playing_buttons();
}

void tansy_player::terminate_mplayer() {
    // A child still starting up must be stoppable too, hence both flags.
    if (!player->running && !player->starting) return;
    // Stopped while the signals are still connected, so an exit signal sent during the call
    // reaches player_core_quited() and resets the window. Signals sent after the disconnects below
    // are ignored.
    player->stop();
    if (gui_timer) {
        gui_timer->stop();
        delete gui_timer;
        // Cleared because start_mplayer() deletes whatever this points to and gui_timer_action()
        // tests it.
        gui_timer = nullptr;
    }
    disconnect(player, SIGNAL(player_core_exited()), this, SLOT(player_core_quited()));
    disconnect(player, SIGNAL(currentPlayTime(int)), this, SLOT(player_core_time_pos(int)));
    disconnect(player, SIGNAL(currentVol(int)), this, SLOT(vol_getted(int)));
    disconnect(app_instance, SIGNAL(focus_lose()), this, SLOT(pause_mp()));
}

void tansy_player::stop_hited() { terminate_mplayer(); }

void tansy_player::player_core_init_finished() {
    title_label->setText(file_name);
    // The answer comes back through currentVol() and fills the volume label.
    player->get_vol();
}

// Reached from the controller's exit signal and directly from start_mplayer() when nothing
// started, so it must work whether or not playback had begun.
void tansy_player::player_core_quited() {
    // Playback is over: the normal window shows the idle look, and a frame the child still sent
    // on its way out is not drawn over the logo.
    leave_fullscreen();
    video_view->accept_frames(false);
    time_label->setText(QStringLiteral("00:00:00"));
    if (file_name == QLatin1String(" "))
        title_label->setText(QString::fromLatin1(kIdleTitle));
    else
        title_label->setText(gbk(texts::kTitleCurrentEnded) + file_name);
    play_button->show();
    pause_button->hide();
    video_view->setPixmap(QPixmap(QString::fromLatin1(kLogo)));
    // Takes the old film's length out of the slider; the next film's length is set once it is
    // known.
    seek_slider->setMaxValue(1);
    seek_slider->reallyMoveSlider(0);
}

// Splits seconds into the clock's fields: 3725 gives h = 1, m = 125 / 60 = 2 and s = 5, shown as
// 01:02:05. Below a minute the seconds pass through unchanged.
void tansy_player::player_core_time_pos(int secs) {
    int h = 0, m = 0, s = secs;
    if (secs >= 3600) {
        h = secs / 3600;
        m = secs % 3600 / 60;
        s = secs % 60;
    } else if (secs >= 60) {
        m = secs / 60;
        s = secs % 60;
    }
    time_label->setText(QString::asprintf("%02d:%02d:%02d", h, m, s));
    // The length is 0 until the child has reported it, and dividing by it would fail.
    if (player->length != 0) {
        // A long long, so that secs * travel cannot overflow an int in a long film.
        const long long travel = seek_slider->width() - seek_box_width;
        // The handle is placed in pixels, although the slider's range is in seconds. With 140
        // pixels of travel, second 30 of 120 puts it at 30 * 140 / 120 = 35.
        seek_slider->reallyMoveSlider(static_cast<int>(secs * travel / player->length));
    }
}

void tansy_player::vol_getted(int v) { volume_label->setText(QString::number(v)); }

// Sends at most one query per tick. While the length is unknown it asks for that; once known, the
// slider range is set a single time and each tick asks for the position, answered through
// player_core_time_pos().
void tansy_player::gui_timer_action() {
    if (!player->running) {
        if (gui_timer) gui_timer->stop();
        return;
    }
    if (player->length == 0) {
        player->get_time_length();
        return;
    }
    if (!length_known) {
        seek_slider->setMaxValue(player->length);
        gui_timer->start(kPollMs);
        length_known = true;
    }
    player->get_time_pos();
}

// Works as a toggle, so the same key also leaves.
void tansy_player::set_fullscreen() {
    if (full_view->active()) {
        leave_fullscreen();
        return;
    }
    full_view->enter();
    // The view covers the bar; hidden, its desktop keys are keys like any other and leave.
    softKeys()->hide();
}

void tansy_player::leave_fullscreen() {
    // Makes the call harmless in the normal window, which player_core_quited() relies on.
    if (!full_view->active()) return;
    full_view->leave();
    softKeys()->show();
}

void tansy_player::settings() {}

void tansy_player::exit_app() {
    // The child has to be stopped here: the controller is not deleted with the window, so its
    // destructor does not do it.
    player->stop();
    // main() set this to 0 at start; 15 is also the value it sets on its early exit.
    PM_setupLcdSleepTime(15);
    app_instance->quit();
}

// The slider's maximum is the length in seconds, so its value can be used as the time to seek to.
void tansy_player::slider_changed() { player->seek_to_sec(seek_slider->value()); }

// While the browser is open the middle key cancels. Both ways out, cancel_select_file() and
// file_getted(), must give it back to full screen.
void tansy_player::openFile() {
    browser->show();
    browser->raise();
    setMiddleKey(texts::kCancel, SLOT(cancel_select_file()));
}

void tansy_player::cancel_select_file() {
    browser->hide();
    setMiddleKey(texts::kFullscreen, SLOT(set_fullscreen()));
}

void tansy_player::file_getted() {
    // The old child has to go first: with one still running, play_hited() would toggle its pause
    // instead of starting the new file.
    terminate_mplayer();
    browser->hide();
    // Copies the full size of path, not just the string, so the browser's buffer must be at least
    // as large. The line after guarantees the terminator.
    std::memcpy(path, browser->path, sizeof path);
    path[sizeof path - 1] = '\0';
    file_name = browser->file_name;
    title_label->setText(gbk(texts::kTitleCurrentPicked) + file_name);
    setMiddleKey(texts::kFullscreen, SLOT(set_fullscreen()));
    play_hited();
}

void tansy_player::pause_hited() {
    // Read before the call, because pause() switches between paused and playing. The button shown
    // is the one for the next action.
    if (player->paused) {
        player->pause();
        pause_button->show();
        play_button->hide();
    } else {
        player->pause();
        play_button->show();
        pause_button->hide();
    }
}

void tansy_player::pause_mp() {
    // Losing focus must not resume a film the user had paused, and pause() is a toggle, so it is
    // skipped in that case.
    if (!player->paused) player->pause();
    video_view->hold_frame();
    play_button->show();
    pause_button->hide();
}

void tansy_player::mute_hited() {
    if (!player->running) return;
    player->set_mute();
    // The window keeps its own record of the mute state and flips it with each command sent. The
    // volume keys read it too.
    if (muted) {
        volume_button->show();
        mute_button->hide();
        muted = false;
    } else {
        mute_button->show();
        volume_button->hide();
        muted = true;
    }
}

void tansy_player::vol_up_hited() {
    // Volume keys are ignored while muted, so neither the level nor its label moves.
    if (muted) return;
    player->volume_up();
    // Asks for the resulting level instead of computing it; vol_getted() shows the answer.
    player->get_vol();
}

void tansy_player::vol_down_hited() {
    if (muted) return;
    player->volume_down();
    player->get_vol();
}

void tansy_player::show_message(const QString &text) {
    ZMessageBox::information(this, QPixmap(), text, gbk(texts::kClose), QString(), QString(), 1);
}

// __DATE__ is the day this source file was compiled, so rebuilding other files alone does not
// change it.
void tansy_player::about() { show_message(gbk(texts::kAboutText).arg(QLatin1String(__DATE__))); }

void tansy_player::help() { show_message(gbk(texts::kHelpText)); }
