// The Flash view: a label that opens an SWF file, owns the engine's render target and player,
// and advances and renders one frame each time render_action() is called. What it renders stays
// in its image; hosts put it on screen (the desktop viewer, tansy-flash, does).
//
// A file that cannot be opened or that the engine refuses leaves the widget closed: a message
// (message()), the engine released, and render_action() does nothing. A fatal engine error while
// a frame plays ends that movie the same way instead of the process.
#pragma once

#include <QLabel>
#include <QRect>
#include <QString>
#include <QVector>

#include <cstdio>
#include <functional>

struct yxPlayer;
struct yxImage;

class swf_core : public QLabel {
    Q_OBJECT

public:
    explicit swf_core(QWidget *parent);
    ~swf_core() override;

    // Opens path and prepares the engine for a width x height image; always 0.
    int open(const char *path, int width, int height);

    // Beyond the widget's design, for hosts that show the movie.
    bool isPlaying() const { return opened && player; }
    // Why the movie is not playing: the file, the engine's reason, or its fatal error.
    const QString &message() const { return message_; }
    yxPlayer *enginePlayer() const { return player; }
    const yxImage *engineImage() const { return image; }
    // One frame as render_action() plays it, handing out the rectangles (image pixels) that
    // changed.
    void playFrame(QVector<QRect> *changed);
    // Hands the host's pointer or key input to the player (input can run scripts at once): an
    // engine error stops the movie with a message, like one in a frame. Nothing when stopped.
    void sendInput(const std::function<void(yxPlayer *)> &input);

public slots:
    void render_action();

signals:
    // The MPlayer controller's signals, so the two could be wired alike; never emitted.
    void plyaer_core_init_finish();
    void player_core_exited();
    void player_core_error();
    void currentPlayTime(int);

private:
    void release();
    void stop(const QString &why);

    bool opened = false;
    FILE *file = nullptr;
    yxPlayer *player = nullptr;
    yxImage *image = nullptr;
    QString message_;
};
