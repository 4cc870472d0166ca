/*
 * Turns a QImage into a one-frame GIF in memory, then writes the finished bytes to disk.
 * quantise() counts the opaque colours and either gives each its own palette entry or, when there
 * are too many, lets giflib choose; encodeGif() checks that result and feeds it to giflib, which
 * hands its output to appendBytes(). Failure travels as an empty value: quantise() returns a
 * zero-sized image, encodeGif() answers that with an empty array, and writeGif() turns it into a
 * message.
 */
#include "gif_writer.h"

#include <QFile>

#include <gif_lib.h>

#include <algorithm>
#include <unordered_map>

namespace icongen {

namespace {

// An index is one byte and a GIF colour table holds at most 256 entries; the transparent entry
// counts toward this too.
constexpr int kPaletteLimit = 256;
// GIF has no partial alpha, so soft edges are cut at half: alpha 127 drops the pixel, 128 keeps
// it.
constexpr int kAlphaCutoff = 128;

bool isTransparent(QRgb pixel) { return qAlpha(pixel) < kAlphaCutoff; }

// Every opaque colour keeps its own entry, in a stable order; the map gives each its index.
void exactPalette(const std::unordered_map<QRgb, int> &histogram, IndexedImage &out,
                  std::unordered_map<QRgb, int> &indexOf) {
    std::vector<QRgb> colours;
    colours.reserve(histogram.size());
    for (const auto &entry : histogram)
        colours.push_back(entry.first);
    // The map's iteration order is unspecified; sorting makes the same image give the same
    // palette.
    std::sort(colours.begin(), colours.end());
    for (QRgb c : colours) {
        indexOf[c] = out.palette.size();
        out.palette.append(qRgb(qRed(c), qGreen(c), qBlue(c)));
    }
}

// giflib's median cut over the opaque pixels, handed over as one row of separate channels.
// Fills out.indices for those pixels (transparent ones are left for the caller).
bool quantisedPalette(const QImage &image, int colourRoom, IndexedImage &out) {
    std::vector<GifByteType> red, green, blue;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (isTransparent(row[x])) continue;
            red.push_back(static_cast<GifByteType>(qRed(row[x])));
            green.push_back(static_cast<GifByteType>(qGreen(row[x])));
            blue.push_back(static_cast<GifByteType>(qBlue(row[x])));
        }
    }
    std::vector<GifByteType> mapped(red.size());
    GifColorType colours[kPaletteLimit] = {};
    // Goes in as the most colours allowed and comes back as the number found, so it is checked
    // before it bounds the loop below.
    int size = colourRoom;
    if (GifQuantizeBuffer(static_cast<unsigned>(red.size()), 1, &size, red.data(), green.data(),
                          blue.data(), mapped.data(), colours) != GIF_OK ||
        size < 1 || size > colourRoom)
        return false;
    for (int i = 0; i < size; ++i)
        out.palette.append(qRgb(colours[i].Red, colours[i].Green, colours[i].Blue));
    // giflib saw only the opaque pixels, so this walk must use the same order and the same test as
    // the first one, or pixels would get each other's indices.
    std::size_t next = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (!isTransparent(row[x]))
                out.indices[static_cast<std::size_t>(y) * image.width() + x] = mapped[next++];
    }
    return true;
}

// giflib's output callback: UserData is the array given to EGifOpen(), and a return value other
// than length would count as a write error.
int appendBytes(GifFileType *gif, const GifByteType *bytes, int length) {
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(bytes), length);
    return length;
}

// The screen (with the palette as its global table, padded to a power of two), the graphic
// control extension that names the transparent entry, and one full-size image row by row.
bool putImage(GifFileType *gif, const IndexedImage &image) {
    // GifMakeMapObject() accepts only powers of two: 5 colours give 3 bits and so 8 entries, the
    // last 3 of them black padding.
    const int entries = 1 << GifBitSize(image.palette.size());
    std::vector<GifColorType> colours(entries, GifColorType{0, 0, 0});
    for (int i = 0; i < image.palette.size(); ++i) {
        const QRgb c = image.palette[i];
        colours[i] =
            GifColorType{static_cast<GifByteType>(qRed(c)), static_cast<GifByteType>(qGreen(c)),
                         static_cast<GifByteType>(qBlue(c))};
    }
    ColorMapObject *map = GifMakeMapObject(entries, colours.data());
    if (!map) return false;
    // Must come before the screen descriptor, because the version is part of the signature written
    // with it.
    EGifSetGifVersion(gif, true);
    const int background = image.transparentIndex >= 0 ? image.transparentIndex : 0;
    const bool screen =
        EGifPutScreenDesc(gif, image.width, image.height, 8, background, map) == GIF_OK;
    GifFreeMapObject(map); // the screen keeps its own copy
    if (!screen) return false;

    // The extension applies to the image that follows it, so it goes out before the image
    // descriptor; opaque images do without it.
    if (image.transparentIndex >= 0) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.UserInputFlag = false;
        control.DelayTime = 0;
        control.TransparentColor = image.transparentIndex;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) !=
            GIF_OK)
            return false;
    }

    // No local colour table and no interlacing: the indices refer to the screen's table and the
    // rows go out top to bottom.
    if (EGifPutImageDesc(gif, 0, 0, image.width, image.height, false, nullptr) != GIF_OK)
        return false;
    // giflib masks the line it is given in place, so it gets a copy of the indices.
    std::vector<GifPixelType> pixels(image.indices.begin(), image.indices.end());
    for (int y = 0; y < image.height; ++y)
        if (EGifPutLine(gif, &pixels[static_cast<std::size_t>(y) * image.width], image.width) !=
            GIF_OK)
            return false;
    return true;
}

} // namespace

IndexedImage quantise(const QImage &source) {
    IndexedImage out;
    if (source.isNull()) return out;
    // Unpremultiplied 32-bit pixels, so that the scan lines can be read as QRgb.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);

    std::unordered_map<QRgb, int> histogram;
    bool anyTransparent = false;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (isTransparent(row[x]))
                anyTransparent = true;
            else
                ++histogram[row[x] & 0xffffff];
        }
    }

    // The transparent entry takes one slot: 256 opaque colours fit exactly on their own, but a
    // single transparent pixel lowers the room to 255 and the colours are quantised.
    const int colourRoom = kPaletteLimit - (anyTransparent ? 1 : 0);
    out.indices.assign(static_cast<std::size_t>(image.width()) * image.height(), 0);
    const bool exact = static_cast<int>(histogram.size()) <= colourRoom;
    std::unordered_map<QRgb, int> indexOf;
    if (exact)
        exactPalette(histogram, out, indexOf);
    else if (!quantisedPalette(image, colourRoom, out))
        return {};
    // Appended last so that indices already given stay valid; at most 255 colours precede it, so
    // it fits a byte. A wholly transparent image ends up with this one entry at index 0.
    if (anyTransparent) {
        out.transparentIndex = out.palette.size();
        out.palette.append(qRgb(0, 0, 0));
    }

    // Opaque pixels are set here only in the exact case; otherwise quantisedPalette() has already
    // filled them in.
    std::size_t at = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x, ++at) {
            if (isTransparent(row[x]))
                out.indices[at] = static_cast<std::uint8_t>(out.transparentIndex);
            else if (exact)
                out.indices[at] = static_cast<std::uint8_t>(indexOf[row[x] & 0xffffff]);
        }
    }
    out.width = image.width();
    out.height = image.height();
    return out;
}

QByteArray encodeGif(const IndexedImage &image) {
    if (image.width <= 0 || image.height <= 0 || image.width > 0xffff || image.height > 0xffff)
        return {};
    if (image.palette.isEmpty() || image.palette.size() > kPaletteLimit) return {};
    if (image.indices.size() != static_cast<std::size_t>(image.width) * image.height) return {};
    // Checked against the real palette, not the padded table: with 5 colours, index 6 is refused
    // although the table has 8 entries.
    for (std::uint8_t index : image.indices)
        if (index >= image.palette.size()) return {};

    // giflib holds a pointer to this array, so it must outlive gif, and it is complete only after
    // EGifCloseFile().
    QByteArray out;
    int error = 0;
    GifFileType *gif = EGifOpen(&out, appendBytes, &error);
    if (!gif) return {};
    const bool written = putImage(gif, image);
    // Closing writes the trailer and frees the file, also after a failed step.
    const bool closed = EGifCloseFile(gif, &error) == GIF_OK;
    if (!written || !closed) return {};
    return out;
}

QByteArray encodeGif(const QImage &image) { return encodeGif(quantise(image)); }

bool writeGif(const QImage &image, const QString &path, QString *error) {
    // Encoded before the file is opened, so an image that cannot be encoded leaves an existing
    // file untouched.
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
    // QFile buffers its writes, so a full disk may show up only at flush().
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace icongen
