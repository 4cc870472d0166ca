// Helpers for drawing icons: a transparent canvas and edge flattening for one-bit-alpha formats.
#pragma once

#include <QColor>
#include <QImage>

namespace icongen {

// A fully transparent ARGB image of this size.
QImage transparentCanvas(int width, int height);

// For formats whose pixels are either opaque or transparent (GIF): pixels at least minAlpha
// opaque are composited over the matte and made opaque, fainter ones become transparent, so
// anti-aliased edges stay smooth over a background of the matte colour.
QImage flattenOnto(const QImage &art, const QColor &matte, int minAlpha = 40);

} // namespace icongen
