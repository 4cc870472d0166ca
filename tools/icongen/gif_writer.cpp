#include "gif_writer.h"

#include "lzw_encoder.h"
#include "median_cut.h"

#include <QFile>

#include <algorithm>
#include <unordered_map>

namespace icongen {

namespace {

constexpr int kPaletteLimit = 256;
constexpr int kAlphaCutoff = 128;

void putWord(QByteArray &out, int value) {
    out.append(static_cast<char>(value & 0xff));
    out.append(static_cast<char>((value >> 8) & 0xff));
}

void putByte(QByteArray &out, int value) { out.append(static_cast<char>(value & 0xff)); }

// Bits per index for a palette of this many entries: at least 1, at most 8.
int paletteBits(int entries) {
    int bits = 1;
    while ((1 << bits) < entries)
        ++bits;
    return bits;
}

} // namespace

IndexedImage quantise(const QImage &source) {
    IndexedImage out;
    if (source.isNull()) return out;
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    out.width = image.width();
    out.height = image.height();

    std::unordered_map<QRgb, int> histogram;
    bool anyTransparent = false;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) < kAlphaCutoff)
                anyTransparent = true;
            else
                ++histogram[row[x] & 0xffffff];
        }
    }

    const int colourRoom = kPaletteLimit - (anyTransparent ? 1 : 0);
    std::unordered_map<QRgb, int> indexOf;
    if (static_cast<int>(histogram.size()) <= colourRoom) {
        // Every colour fits: keep them exactly, in a stable order.
        std::vector<QRgb> colours;
        colours.reserve(histogram.size());
        for (const auto &entry : histogram)
            colours.push_back(entry.first);
        std::sort(colours.begin(), colours.end());
        for (QRgb c : colours) {
            indexOf[c] = out.palette.size();
            out.palette.append(qRgb(qRed(c), qGreen(c), qBlue(c)));
        }
    } else {
        out.palette = medianCut(histogram, colourRoom);
        for (const auto &entry : histogram)
            indexOf[entry.first] = nearestEntry(out.palette, entry.first);
    }
    if (anyTransparent) {
        out.transparentIndex = out.palette.size();
        out.palette.append(qRgb(0, 0, 0));
    }

    out.indices.resize(static_cast<std::size_t>(out.width) * out.height);
    std::size_t at = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            out.indices[at++] = static_cast<std::uint8_t>(
                qAlpha(p) < kAlphaCutoff ? out.transparentIndex : indexOf[p & 0xffffff]);
        }
    }
    return out;
}

QByteArray encodeGif(const IndexedImage &image) {
    if (image.width <= 0 || image.height <= 0 || image.width > 0xffff || image.height > 0xffff)
        return {};
    if (image.palette.isEmpty() || image.palette.size() > kPaletteLimit) return {};
    if (image.indices.size() != static_cast<std::size_t>(image.width) * image.height) return {};
    for (std::uint8_t index : image.indices)
        if (index >= image.palette.size()) return {};

    const int bits = paletteBits(image.palette.size());
    QByteArray out("GIF89a");

    // Logical screen descriptor: a global colour table of 2^bits entries, 8 bits per primary.
    putWord(out, image.width);
    putWord(out, image.height);
    putByte(out, 0x80 | (7 << 4) | (bits - 1));
    putByte(out, image.transparentIndex >= 0 ? image.transparentIndex : 0); // background
    putByte(out, 0);                                                        // aspect ratio
    for (int i = 0; i < (1 << bits); ++i) {
        const QRgb c = i < image.palette.size() ? image.palette[i] : qRgb(0, 0, 0);
        putByte(out, qRed(c));
        putByte(out, qGreen(c));
        putByte(out, qBlue(c));
    }

    if (image.transparentIndex >= 0) {
        // Graphic control extension: no disposal, no delay, this index is transparent.
        putByte(out, 0x21);
        putByte(out, 0xf9);
        putByte(out, 4);
        putByte(out, 0x01);
        putWord(out, 0);
        putByte(out, image.transparentIndex);
        putByte(out, 0);
    }

    // Image descriptor: the whole screen, no local table, not interlaced.
    putByte(out, 0x2c);
    putWord(out, 0);
    putWord(out, 0);
    putWord(out, image.width);
    putWord(out, image.height);
    putByte(out, 0);

    // LZW needs a minimum code size of 2 even for two-colour palettes.
    const int minCodeSize = std::max(2, bits);
    putByte(out, minCodeSize);
    const QByteArray data = lzwEncode(image.indices, minCodeSize);
    for (int at = 0; at < data.size(); at += 255) {
        const int n = std::min(255, static_cast<int>(data.size()) - at);
        putByte(out, n);
        out.append(data.constData() + at, n);
    }
    putByte(out, 0); // block terminator
    putByte(out, 0x3b);
    return out;
}

QByteArray encodeGif(const QImage &image) { return encodeGif(quantise(image)); }

bool writeGif(const QImage &image, const QString &path, QString *error) {
    const QByteArray bytes = encodeGif(image);
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1: the image cannot be stored as a GIF (%2x%3)")
                         .arg(path)
                         .arg(image.width())
                         .arg(image.height());
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace icongen
