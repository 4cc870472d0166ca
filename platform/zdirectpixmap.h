// ZDirectPixmap: a pixmap whose pixel memory is written directly through bits(), then drawn
// with bitBlt() or set as a label's pixmap.
//
// Pixel layout: one 32-bit word per pixel in host byte order, 0xFFRRGGBB (the top byte is
// ignored when drawing, writers should set it to 0xFF), rows of width pixels without padding,
// top row first. The depth asked for is the phone's (24 bits of colour); every depth gets this
// layout here.
#pragma once

#include <QImage>
#include <QPixmap>

class ZDirectPixmap {
public:
    ZDirectPixmap(int width, int height, int depth = 24);

    unsigned char *bits() { return image_.bits(); }
    const unsigned char *bits() const { return image_.constBits(); }
    // Bytes of pixel memory behind bits().
    int byteCount() const { return static_cast<int>(image_.sizeInBytes()); }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    int depth() const { return depth_; }

    const QImage &image() const { return image_; }
    QPixmap toPixmap() const { return QPixmap::fromImage(image_); }

private:
    QImage image_;
    int depth_;
};
