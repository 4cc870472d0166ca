// QRender: the 240x180 video area of the main window. Frames are drawn into it with bitBlt();
// the label's own pixmap (the logo while idle, the held frame while paused) shows otherwise.
#pragma once

#include "bitblt.h"

#include <QImage>
#include <QLabel>

class QRender : public QLabel, public ZBlitTarget {
    Q_OBJECT

public:
    QRender(int width, int height, QWidget *parent);

    // Keeps the last frame visible: it becomes the label's pixmap, then the view repaints.
    void hold_frame();

    // Setting the label's pixmap ends the display of blitted frames.
    void setPixmap(const QPixmap &pixmap);

    void blitImage(int dx, int dy, const QImage &src, const QRect &srcRect) override;

    // True while the view shows blitted frames rather than its pixmap.
    bool showingFrames() const { return showing_frames; }
    // What was blitted last (the frame area).
    const QImage &frameImage() const { return frame; }

    const int frame_width;
    const int frame_height;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage frame;
    bool showing_frames = false;
};
