// QRender: the 240x180 video area of the main window.
//
// Constructing it maps the shared frame file as its consumer and installs the frame
// notification. When a frame is ready, the GUI thread takes it out of the file, copies it into
// the direct pixmap frame_pixmap and draws that pixmap into the view (blit_frame). The label's
// own pixmap shows otherwise: the logo while idle, the held frame while paused.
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

    void blitImage(int dx, int dy, const QImage &src, const QRect &srcRect) override;

    // True while the view shows blitted frames rather than its pixmap.
    bool showingFrames() const { return showing_frames; }
    // Frames taken out of the file since construction.
    int framesShown() const { return frames_shown; }

    const int frame_width;
    const int frame_height;

public slots:
    // Takes the ready frame, if any, copies it and draws it; the notification's GUI-thread half.
    void frame_notified();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage frame;
    bool showing_frames = false;
    int frames_shown = 0;
    QSocketNotifier *notifier = nullptr;
};
