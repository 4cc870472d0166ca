#include "qrender.h"

#include <QPainter>

QRender::QRender(int width, int height, QWidget *parent)
    : QLabel(parent), frame_width(width), frame_height(height),
      frame(width, height, QImage::Format_RGB32) {
    frame.fill(Qt::black);
    setAlignment(Qt::AlignCenter);
}

void QRender::hold_frame() {
    QLabel::setPixmap(QPixmap::fromImage(frame));
    showing_frames = false;
    repaint();
}

void QRender::setPixmap(const QPixmap &pixmap) {
    showing_frames = false;
    QLabel::setPixmap(pixmap);
}

void QRender::blitImage(int dx, int dy, const QImage &src, const QRect &srcRect) {
    {
        QPainter p(&frame);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(dx, dy), src, srcRect);
    }
    showing_frames = true;
    repaint(QRect(QPoint(dx, dy), srcRect.size()));
}

void QRender::paintEvent(QPaintEvent *event) {
    if (!showing_frames) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.drawImage(0, 0, frame);
}
