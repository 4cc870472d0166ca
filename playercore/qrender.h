// QRender: the 240x180 video area of the main window.
//
// Constructing it maps the shared frame file as its consumer and installs the frame
// notification. When a frame is ready, the GUI thread takes it out of the file, copies it into
// the direct pixmap frame_pixmap and draws that pixmap into the view (blit_frame). The label's
// own pixmap shows otherwise: the logo while idle, the held frame while paused.
//
// The view draws frames only while it accepts them (from construction, and again after
// accept_frames(true)). Once the window has gone idle, a frame the stopped producer left behind,
// or one it still sends on its way out, is taken out of the file and freed without being drawn,
// so it can neither cover the idle look nor keep the slot from the next producer.
#pragma once

#include "bitblt.h"

#include <QImage>
#include <QLabel>

class QSocketNotifier;
class QRender;
class ZDirectPixmap;

// The direct pixmap frames are copied into, and the view they are drawn into (the last one
// constructed).
extern ZDirectPixmap *frame_pixmap;
extern QRender *frame_view;

class QRender : public QLabel, public ZBlitTarget {
    Q_OBJECT

public:
    QRender(int width, int height, QWidget *parent);
    ~QRender() override;

    // Keeps the last frame visible: it becomes the label's pixmap, then the view repaints.
    void hold_frame();
    // Draws the whole of frame_pixmap onto the view at (0, 0).
    void blit_frame();

    // Setting the label's pixmap ends the display of blitted frames.
    void setPixmap(const QPixmap &pixmap);

    // Whether frames are drawn from now on. Turning it off also frees, undrawn, a frame that is
    // ready in the file at that moment.
    void accept_frames(bool on);
    bool acceptingFrames() const { return accepting; }

    // What the view shows now, at its frame size: the latest frame while frames show, otherwise
    // the label with its pixmap.
    QImage picture();

    void blitImage(int dx, int dy, const QImage &src, const QRect &srcRect) override;

    // True while the view shows blitted frames rather than its pixmap.
    bool showingFrames() const { return showing_frames; }
    // Frames taken out of the file and drawn since construction.
    int framesShown() const { return frames_shown; }
    // Frames taken out of the file and freed undrawn because the view did not accept them.
    int framesDropped() const { return frames_dropped; }

    const int frame_width;
    const int frame_height;

signals:
    // What the view shows changed: a frame was drawn or the pixmap set.
    void picture_changed();

public slots:
    // Takes the ready frame, if any, copies it and draws it; the notification's GUI-thread half.
    void frame_notified();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Takes a ready frame out of the file and frees it undrawn; returns whether there was one.
    static bool drop_ready_frame();

    QImage frame;
    bool showing_frames = false;
    bool accepting = true;
    int frames_shown = 0;
    int frames_dropped = 0;
    QSocketNotifier *notifier = nullptr;
};
