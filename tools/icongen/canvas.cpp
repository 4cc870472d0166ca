/*
 * Makes blank canvases for icon art and reduces finished art to pixels that are either fully
 * opaque or fully clear.
 */
#include "canvas.h"

namespace icongen {

QImage transparentCanvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage flattenOnto(const QImage &art, const QColor &matte, int minAlpha) {
    QImage out = art.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = row[x];
            const int a = qAlpha(p);
            if (a < minAlpha) {
                row[x] = 0;
                continue;
            }
            const int rest = 255 - a;
            // Premultiplied colour already carries its alpha, so only the matte is weighted;
            // adding 127 rounds. With alpha 200 and matte 20, (20 * 55 + 127) / 255 adds 4.
            row[x] = qRgba(qRed(p) + (matte.red() * rest + 127) / 255,
                           qGreen(p) + (matte.green() * rest + 127) / 255,
                           qBlue(p) + (matte.blue() * rest + 127) / 255, 255);
        }
    }
    return out;
}

} // namespace icongen
