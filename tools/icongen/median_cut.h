// Palette choice for images with more colours than a GIF palette holds.
#pragma once

#include <QRgb>
#include <QVector>

#include <unordered_map>

namespace icongen {

// Picks at most maxColours colours for the histogram (colour -> pixel count, alpha ignored) by
// median cut: the box with the widest channel range is split at its weighted median until there
// are enough boxes; each box gives its count-weighted mean colour.
QVector<QRgb> medianCut(const std::unordered_map<QRgb, int> &histogram, int maxColours);

// The index of the palette entry nearest to the colour (squared RGB distance).
int nearestEntry(const QVector<QRgb> &palette, QRgb colour);

} // namespace icongen
