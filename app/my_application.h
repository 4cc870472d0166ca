// MyApplication: the application object. It watches every window-system event before it is
// dispatched and turns the phone's keys and the application's focus changes into signals.
#pragma once

#include "zapplication.h"

class QTextCodec;

class MyApplication : public ZApplication {
    Q_OBJECT

public:
    MyApplication(int &argc, char **argv, int type);

    // Emits the signal of a phone key press or a focus change; always lets the event go on to
    // its normal delivery.
    bool qwsEventFilter(QWSEvent *event) override;

signals:
    void center_pushed();
    void left_pushed();
    void right_pushed();
    void up_pushed();
    void down_pushed();
    void camera_pushed();
    void vol_inc_pushed();
    void vol_dec_pushed();
    void play_pushed();
    void forward_pushed();
    void reward_pushed();
    void call_pushed();
    void hang_pushed();
    void left_plus_pushed();
    void right_plus_pushed();
    void exception_occured();
    void focus_get();
    void focus_lose();
};

// The one application object: the sender of every phone-key signal and the object the window
// quits. Set by the entry point before the main window is built.
extern MyApplication *app_instance;

// The codec every Chinese text of the user interface (stored as GBK bytes) is shown through.
extern QTextCodec *gbk_codec;
