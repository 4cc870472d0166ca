// GIF89a files through giflib: Qt 5 reads GIF but cannot write it, and the slider's pixmaps are
// GIFs.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRgb>
#include <QString>
#include <QVector>

#include <cstdint>
#include <vector>

namespace icongen {

// An image reduced to at most 256 palette entries, one index per pixel, row by row.
struct IndexedImage {
    int width = 0;
    int height = 0;
    QVector<QRgb> palette; // opaque colours (alpha ignored)
    int transparentIndex =
        -1; // the entry that stands for "no pixel"; -1 when every pixel is opaque
    std::vector<std::uint8_t> indices;
};

// Maps the image onto a palette. Pixels with alpha below 128 become the transparent entry; the
// others keep their unpremultiplied colour and become opaque. When the colours do not all fit,
// giflib's median cut picks the palette from the opaque pixels.
IndexedImage quantise(const QImage &image);

// The complete GIF89a file for one still image; empty when the size does not fit a GIF or
// giflib fails.
QByteArray encodeGif(const IndexedImage &image);
QByteArray encodeGif(const QImage &image);

// Quantises, encodes and writes the file; on failure returns false and says why in *error.
bool writeGif(const QImage &image, const QString &path, QString *error);

} // namespace icongen
