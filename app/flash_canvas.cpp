// The Flash viewer's picture.
#include "flash_canvas.h"

#include "yx_image.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

FlashCanvas::FlashCanvas(QWidget *parent) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background first, so paintEvent must cover the whole area it is
    // asked to paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FlashCanvas::adoptImage(const yxImage *image) {
    const QSize size(yxImage_getWidth(image), yxImage_getHeight(image));
    // A new QImage starts with undefined pixels, so the full copy below is required. The picture
    // needs its new size before that, because copyArea clips to it.
    if (picture_.size() != size) picture_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    setFixedSize(size);
    copyArea(image, QRect(QPoint(0, 0), size), false);
}

void FlashCanvas::copyArea(const yxImage *image, const QRect &area, bool paintNow) {
    const QRect r =
        area.intersected(picture_.rect())
            .intersected(QRect(0, 0, yxImage_getWidth(image), yxImage_getHeight(image)));
    if (r.isEmpty()) return;
    for (int y = r.top(); y <= r.bottom(); y++) {
        const uint32_t *from = yxImage_getRow(image, y) + r.left();
        auto *to = reinterpret_cast<uint32_t *>(picture_.scanLine(y)) + r.left();
        // 0xRRGGBBAA to opaque 0xFFRRGGBB over white: a movie without a background colour
        // leaves its stage transparent, which a window shows as white. Premultiplied channels
        // never exceed their alpha, so each sum stays within a byte.
        for (int x = 0; x < r.width(); x++) {
            const uint32_t p = from[x];
            const uint32_t white = 255 - (p & 0xFF);
            // Half-transparent red 0x80000080 has alpha 128, so white is 127: red becomes 128 +
            // 127 = 255, green and blue 0 + 127, giving 0xFFFF7F7F. A fully transparent pixel
            // becomes 0xFFFFFFFF.
            to[x] = 0xFF000000u | (((p >> 24) + white) << 16) |
                    ((((p >> 16) & 0xFF) + white) << 8) | (((p >> 8) & 0xFF) + white);
        }
    }
    if (paintNow)
        repaint(r);
    else
        update(r);
}

void FlashCanvas::setMessage(const QString &text) {
    message_ = text;
    update();
}

void FlashCanvas::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    if (message_.isEmpty() && !picture_.isNull()) {
        // The picture is drawn unscaled at the origin, so one rectangle serves as both target and
        // source, and only the exposed part is drawn.
        p.drawImage(event->rect(), picture_, event->rect());
        return;
    }
    p.fillRect(rect(), QColor(0x30, 0x30, 0x30));
    p.setPen(Qt::white);
    p.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
               message_.isEmpty() ? tr("No movie: open one (Ctrl+O) or drop a file here")
                                  : message_);
}

QPoint FlashCanvas::imagePoint(const QPoint &windowPoint) const {
    // The canvas shows the image unscaled at its origin; points outside are held to its edge.
    const int w = qMax(1, picture_.width());
    const int h = qMax(1, picture_.height());
    // For a picture 240 wide, x = 300 becomes 239 and x = -5 becomes 0. Without a picture w and h
    // are 1, which keeps the bounds valid and gives (0, 0).
    return QPoint(qBound(0, windowPoint.x(), w - 1), qBound(0, windowPoint.y(), h - 1));
}

void FlashCanvas::mouseMoveEvent(QMouseEvent *event) {
    const QPoint p = imagePoint(event->pos());
    // Calling an empty std::function throws, so each callback is tested first and may be left
    // unset.
    if (onPointerMove) onPointerMove(p.x(), p.y());
}

void FlashCanvas::mousePressEvent(QMouseEvent *event) {
    // Any button takes the keyboard focus, but only the left one is reported.
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = imagePoint(event->pos());
    if (onPointerDown) onPointerDown(p.x(), p.y());
}

void FlashCanvas::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return;
    // Qt keeps sending mouse events here while the button is held, so a release can lie outside
    // the canvas; imagePoint moves it to the edge.
    const QPoint p = imagePoint(event->pos());
    if (onPointerUp) onPointerUp(p.x(), p.y());
}

void FlashCanvas::keyPressEvent(QKeyEvent *event) {
    if (onKeyDown) onKeyDown(event->key(), event->isAutoRepeat());
}

void FlashCanvas::keyReleaseEvent(QKeyEvent *event) {
    if (event->isAutoRepeat()) return; // the key is still down
    if (onKeyUp) onKeyUp(event->key());
}
