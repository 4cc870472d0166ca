// The Flash viewer window (tansy-flash): plays one SWF movie at its frame rate in a swf_core,
// showing only the areas each frame changed, with the pointer and the keys handed to the movie,
// its sound played by a FlashSound, pause, single step, restart, and opening another file from
// a dialog or by dropping it on the window. A file that cannot be played shows why in the
// window.
#pragma once

#include "flash_options.h"
#include "flash_sound.h"

#include <QString>
#include <QTimer>
#include <QWidget>

class FlashCanvas;
class QPushButton;
class swf_core;

class FlashViewer : public QWidget {
    Q_OBJECT

public:
    explicit FlashViewer(const FlashOptions &options, QWidget *parent = nullptr);
    ~FlashViewer() override;

    // Opens path (replacing the movie shown); false, with the reason shown, when it cannot play.
    bool openFile(const QString &path);
    void setPaused(bool paused);
    bool isPaused() const { return paused_; }
    // One frame, while paused.
    void step();
    // The movie from its start again.
    void restart();
    // The frame timer's interval: the movie's rate by default, 0 ms for as fast as possible.
    void setFrameInterval(int ms);
    // Each frame painted before the next plays (for the benchmark).
    void setPaintEveryFrame(bool on) { paintNow_ = on; }

    swf_core *core() const { return core_; }
    FlashCanvas *canvas() const { return canvas_; }
    FlashSound *sound() { return &sound_; }
    // The movie's current frame (1-based), 0 with no movie.
    int currentFrame() const;
    // Frames played since the file was opened.
    int framesPlayed() const { return framesPlayed_; }
    // The movie's frame interval in ms at its rate.
    int movieInterval() const { return movieInterval_; }

signals:
    void framePlayed();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void playOne();
    // The pointer over the movie: hidden while its scripts ask (Mouse.hide), else a hand over a
    // button and an arrow elsewhere.
    void showPointer();
    void chooseFile();
    void releaseSound();
    // Starts the sound, or resumes it once started.
    void startSound();
    // After an engine error stopped the movie.
    void stopped();
    void showState();
    // The image size for the file; *probed when finding it opened the file.
    QSize imageSizeFor(const QString &path, bool *probed);

    FlashOptions options_;
    QString path_;
    swf_core *core_ = nullptr; // the engine holder; never shown itself
    FlashCanvas *canvas_ = nullptr;
    QPushButton *pauseButton_ = nullptr;
    QPushButton *stepButton_ = nullptr;
    QTimer timer_;
    FlashSound sound_;
    bool paused_ = false;
    bool paintNow_ = false;
    bool soundStarted_ = false;
    int framesPlayed_ = 0;
    bool overButton_ = false; // the pointer is over a button of the movie
    int movieInterval_ = 83;
    int forcedInterval_ = -1;
};
