/*
 * Carries video frames from the shared frame file to the screen. A notification makes
 * frame_notified copy the ready slot into frame_pixmap; blit_frame then draws that through
 * blitImage into the view's own image, which paintEvent shows until a label pixmap takes over. The
 * globals frame_pixmap and frame_view are shared by all views and are replaced whenever another
 * one is constructed.
 */
#include "qrender.h"

#include "frame_file.h"
#include "frame_signal.h"
#include "zdirectpixmap.h"

#include <QDebug>
#include <QPainter>
#include <QSocketNotifier>

#include <cstring>

ZDirectPixmap *frame_pixmap = nullptr;
QRender *frame_view = nullptr;

QRender::QRender(int width, int height, QWidget *parent)
    : QLabel(parent), frame_width(width), frame_height(height),
      frame(width, height, QImage::Format_RGB32) {
    frame.fill(Qt::black);
    setAlignment(Qt::AlignCenter);
    if (!map_frame_file(true)) qDebug("QRender: no frame file, so no video frames will show");
    delete frame_pixmap;
    frame_pixmap = new ZDirectPixmap(width, height, 24);
    frame_view = this;
    const int fd = frame_signal::install();
    if (fd >= 0) {
        notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &QRender::frame_notified);
    }
}

QRender::~QRender() {
    // A later view may have taken over the global, so only the current owner clears it.
    if (frame_view == this) frame_view = nullptr;
}

void QRender::frame_notified() {
    // Drained before anything else, early returns included: an unread pipe stays readable and
    // would fire the notifier again and again.
    frame_signal::drain();
    // Every view watches the one notification pipe; frames go to the view constructed last.
    QRender *view = frame_view;
    if (!view || !frame_pixmap) return;
    if (!view->accepting) {
        if (drop_ready_frame()) ++view->frames_dropped;
        return;
    }
    FrameSlot *slot = take_frame();
    if (!slot) return; // a notification without a ready frame is ignored
    const size_t n = frame_copy_size(slot, static_cast<size_t>(frame_pixmap->byteCount()));
    std::memcpy(frame_pixmap->bits(), slot->data, n);
    // Freed only after the copy, since the producer may refill the slot from then on.
    release_frame(slot);
    ++view->frames_shown;
    view->blit_frame();
}

bool QRender::drop_ready_frame() {
    FrameSlot *slot = take_frame();
    if (!slot) return false;
    release_frame(slot);
    return true;
}

void QRender::accept_frames(bool on) {
    accepting = on;
    if (!on && drop_ready_frame()) ++frames_dropped;
}

QImage QRender::picture() {
    if (showing_frames) return frame;
    return grab(QRect(0, 0, frame_width, frame_height))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

void QRender::blit_frame() { bitBlt(this, 0, 0, frame_pixmap, 0, 0, -1, -1, CopyROP, false); }

void QRender::hold_frame() {
    // Calls the base class directly, so picture_changed is emitted once, after the repaint.
    QLabel::setPixmap(frame_pixmap ? frame_pixmap->toPixmap() : QPixmap::fromImage(frame));
    showing_frames = false;
    repaint();
    emit picture_changed();
}

void QRender::setPixmap(const QPixmap &pixmap) {
    showing_frames = false;
    QLabel::setPixmap(pixmap);
    emit picture_changed();
}

void QRender::blitImage(int dx, int dy, const QImage &src, const QRect &srcRect) {
    {
        QPainter p(&frame);
        // Source mode replaces the old pixels instead of blending new ones over them.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(dx, dy), src, srcRect);
    }
    showing_frames = true;
    repaint(QRect(QPoint(dx, dy), srcRect.size()));
    emit picture_changed();
}

void QRender::paintEvent(QPaintEvent *event) {
    if (!showing_frames) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.drawImage(0, 0, frame);
}
