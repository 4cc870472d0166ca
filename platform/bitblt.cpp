/*
 * Clips the requested source rectangle, then passes the pixels to a widget's blitImage or paints
 * them on any other device with a QPainter. The two pixmap overloads reject a null source, obtain
 * a QImage and forward to the QImage overload, which makes the checks on dst, size and device
 * type.
 */
#include "bitblt.h"

#include "zdirectpixmap.h"

#include <QDebug>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace {

// With a source 100 wide, sx 30 and sw -1 give a width of 70; the intersection then drops what
// lies outside the image.
QRect sourceRect(const QImage &src, int sx, int sy, int sw, int sh) {
    const int w = sw < 0 ? src.width() - sx : sw;
    const int h = sh < 0 ? src.height() - sy : sh;
    return QRect(sx, sy, w, h).intersected(src.rect());
}

} // namespace

bool bitBlt(QPaintDevice *dst, int dx, int dy, const QImage *src, int sx, int sy, int sw, int sh,
            Qt2RasterOp, bool) {
    if (!dst || !src || src->isNull()) return false;
    const QRect rect = sourceRect(*src, sx, sy, sw, sh);
    if (rect.isEmpty()) return true;
    if (dst->devType() == QInternal::Widget) {
        auto *target = dynamic_cast<ZBlitTarget *>(static_cast<QWidget *>(dst));
        if (!target) {
            qDebug("bitBlt: this widget cannot take a blit");
            return false;
        }
        target->blitImage(dx, dy, *src, rect);
        return true;
    }
    QPainter p(dst);
    if (!p.isActive()) return false;
    // Source mode replaces the destination pixels, alpha included, instead of blending over them.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(dx, dy), *src, rect);
    return true;
}

bool bitBlt(QPaintDevice *dst, int dx, int dy, const ZDirectPixmap *src, int sx, int sy, int sw,
            int sh, Qt2RasterOp op, bool ignoreMask) {
    return src && bitBlt(dst, dx, dy, &src->image(), sx, sy, sw, sh, op, ignoreMask);
}

bool bitBlt(QPaintDevice *dst, int dx, int dy, const QPixmap *src, int sx, int sy, int sw, int sh,
            Qt2RasterOp op, bool ignoreMask) {
    if (!src) return false;
    const QImage image = src->toImage();
    return bitBlt(dst, dx, dy, &image, sx, sy, sw, sh, op, ignoreMask);
}
