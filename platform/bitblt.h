// bitBlt: Qt 2's block copy from a pixmap or image onto a paint device.
//
// Qt 5 widgets can only be painted from their own paint event, so a widget that accepts blits
// implements ZBlitTarget: it keeps the copied pixels and repaints itself at once. Images and
// pixmaps are painted directly.
#pragma once

#include <QImage>
#include <QRect>

class QPaintDevice;
class QPixmap;
class ZDirectPixmap;

enum Qt2RasterOp { CopyROP = 0 };

class ZBlitTarget {
public:
    virtual ~ZBlitTarget() = default;
    // Copy srcRect of src to (dx, dy) of the widget and show it before returning.
    virtual void blitImage(int dx, int dy, const QImage &src, const QRect &srcRect) = 0;
};

// Copies the rectangle (sx, sy, sw, sh) of src to (dx, dy) of dst; a width or height of -1 means
// "to the source's right or bottom edge". Only the copy operation exists; the mask flag is kept for
// the Qt 2 signature (our sources have no mask). Returns false when dst cannot take a blit.
bool bitBlt(QPaintDevice *dst, int dx, int dy, const QImage *src, int sx = 0, int sy = 0,
            int sw = -1, int sh = -1, Qt2RasterOp op = CopyROP, bool ignoreMask = false);
bool bitBlt(QPaintDevice *dst, int dx, int dy, const ZDirectPixmap *src, int sx = 0, int sy = 0,
            int sw = -1, int sh = -1, Qt2RasterOp op = CopyROP, bool ignoreMask = false);
bool bitBlt(QPaintDevice *dst, int dx, int dy, const QPixmap *src, int sx = 0, int sy = 0,
            int sw = -1, int sh = -1, Qt2RasterOp op = CopyROP, bool ignoreMask = false);
