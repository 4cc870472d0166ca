// tansy_player: the program's one window. It turns buttons, the menu and the phone keys into
// calls of the MPlayer controller and shows what the controller reports: the title, elapsed time,
// seek position and volume.
#pragma once

#include "zmainwidget.h"

#include <QString>

class FileBrowser;
class FullScreenView;
class Info_light;
class Mplayer;
class My_Button;
class QLabel;
class QRender;
class QTimer;
class UTIL_CST;
class UTIL_Slider;

// Pixel width of the seek slider's handle, read when the window is built.
extern int seek_box_width;

class tansy_player : public ZMainWidget {
    Q_OBJECT

public:
    static constexpr int kPollMs = 500;
    // The longest path the window plays: path holds it and a terminating NUL.
    static constexpr int kMaxPathBytes = 1023;

    tansy_player();
    ~tansy_player() override;

    // The soft-key bar (the window's CST widget).
    UTIL_CST *softKeys() const;
    // Whether the video shows alone on the whole screen.
    bool fullscreen() const;
    // A modal message box with this rich text and one button "关闭".
    void show_message(const QString &text);

    Info_light *title_label;
    QLabel *time_label;
    My_Button *play_button;
    My_Button *pause_button;
    My_Button *stop_button;
    UTIL_Slider *seek_slider;
    My_Button *mute_button;
    My_Button *volume_button;
    QLabel *volume_label;
    FileBrowser *browser;
    QRender *video_view;
    // The video alone on the whole screen, over everything else; hidden until asked for.
    FullScreenView *full_view;
    Mplayer *player;
    QTimer *gui_timer = nullptr;
    bool muted = false;
    bool length_known = false;
    char path[1024];
    QString file_name;

public slots:
    void start_mplayer();
    void terminate_mplayer();
    void pause_mp();
    void player_core_init_finished();
    void player_core_quited();
    void player_core_time_pos(int secs);
    void vol_getted(int v);
    void gui_timer_action();
    // Shows the video alone on the whole screen, or the normal window again when it does.
    void set_fullscreen();
    void leave_fullscreen();
    // The settings menu item: settings are not built yet, so it does nothing.
    void settings();
    void exit_app();
    void slider_changed();
    void openFile();
    void play_hited();
    void pause_hited();
    void stop_hited();
    void mute_hited();
    void vol_up_hited();
    void vol_down_hited();
    void cancel_select_file();
    void file_getted();
    void about();
    void help();

private:
    void setMiddleKey(const char *gbkText, const char *slot);
    // Both play paths: the pause button replaces the play button, and a new child is not muted.
    void show_playing_buttons();
};
