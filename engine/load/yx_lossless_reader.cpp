// DefineBitsLossless (code 20) and DefineBitsLossless2 (code 36): zlib-compressed images, either
// colour-mapped (format 3: a colour table, then rows of one index byte a pixel padded to a
// multiple of 4 bytes) or true colour (any other format: four bytes a pixel, no padding). Code
// 36 carries alpha, by which each colour is premultiplied.
#include "yx_bitmap_reader.h"

#include "yx_block_parser.h"
#include "yx_diagnostics.h"
#include "yx_geometry.h"
#include "yx_image.h"
#include "yx_input_stream.h"

#include <algorithm>
#include <memory>

namespace {

// Room beyond the expected size that the inflate buffer keeps, as the format has always had.
constexpr size_t INFLATE_SLACK = 1272;

constexpr int FORMAT_COLOUR_MAPPED = 3;

// 0xRRGGBBFF from the three bytes, premultiplied by alpha when there is one.
uint32_t colourOf(const uint8_t *rgb, int alpha) {
    const uint32_t opaque =
        uint32_t{rgb[0]} << 24 | uint32_t{rgb[1]} << 16 | uint32_t{rgb[2]} << 8 | 0xFFu;
    return alpha == 255 ? opaque : yxColor_scale(opaque, static_cast<uint32_t>(alpha));
}

// The rows the data fills completely; pixels without data are left transparent.
int convertColourMapped(yxImage *image, const uint8_t *data, size_t length, int entries,
                        bool withAlpha) {
    const int width = yxImage_getWidth(image);
    const int height = yxImage_getHeight(image);
    const size_t entryBytes = withAlpha ? 4 : 3;
    // All 256 indices: those past the table take entry 0's colour.
    uint32_t table[256];
    for (int i = 0; i < entries; ++i) {
        const size_t at = size_t(i) * entryBytes;
        if (at + entryBytes > length)
            table[i] = 0; // the data ends inside the table
        else
            table[i] = colourOf(data + at, withAlpha ? data[at + 3] : 255);
    }
    std::fill(table + entries, table + 256, table[0]);
    const size_t tableBytes = size_t(entries) * entryBytes;
    const uint8_t *indices = data + std::min(tableBytes, length);
    const size_t indexBytes = length > tableBytes ? length - tableBytes : 0;
    const size_t padded = (size_t(width) + 3) & ~size_t(3);
    int filled = 0;
    for (int y = 0; y < height; ++y) {
        uint32_t *row = yxImage_getRow(image, y);
        const size_t rowStart = size_t(y) * padded;
        const size_t present =
            indexBytes > rowStart ? std::min<size_t>(indexBytes - rowStart, width) : 0;
        for (size_t x = 0; x < present; ++x)
            row[x] = table[indices[rowStart + x]];
        std::fill(row + present, row + width, 0u);
        if (present == size_t(width) && tableBytes <= length) ++filled;
    }
    return filled;
}

int convertTrueColour(yxImage *image, const uint8_t *data, size_t length, bool withAlpha) {
    const int width = yxImage_getWidth(image);
    const int height = yxImage_getHeight(image);
    const size_t rowBytes = size_t(width) * 4;
    int filled = 0;
    for (int y = 0; y < height; ++y) {
        uint32_t *row = yxImage_getRow(image, y);
        const size_t rowStart = size_t(y) * rowBytes;
        const size_t present = length > rowStart ? std::min(length - rowStart, rowBytes) / 4 : 0;
        for (size_t x = 0; x < present; ++x) {
            const uint8_t *in = data + rowStart + 4 * x;
            // Alpha (a reserved byte in code 20), red, green, blue.
            const uint32_t opaque =
                uint32_t{in[1]} << 24 | uint32_t{in[2]} << 16 | uint32_t{in[3]} << 8 | 0xFFu;
            const uint32_t alpha = withAlpha ? in[0] : 255;
            row[x] = alpha == 255 ? opaque : yxColor_scale(opaque, alpha);
        }
        std::fill(row + present, row + width, 0u);
        if (present == size_t(width)) ++filled;
    }
    return filled;
}

} // namespace

void readDefineBitsLossless(yxMovie *movie, yxInputStream *s, int length, int code) {
    const int64_t end = s->position + length;
    const int id = yxInputStream_readUInt16(s);
    const int format = yxInputStream_readUInt8(s);
    const int width = yxInputStream_readUInt16(s);
    const int height = yxInputStream_readUInt16(s);
    const int tableSize = format == FORMAT_COLOUR_MAPPED ? yxInputStream_readUInt8(s) : 0;
    // Fields cut off by the block end: the block is ignored, as the other readers do.
    if (id < 0 || format < 0 || width < 0 || height < 0 || tableSize < 0) return;
    if (!yx_allowBitmapSize(s, id, width, height)) return;
    const bool withAlpha = code == BLOCK_DEFINEBITSLOSSLESS2;
    const int entries = tableSize + 1;
    const size_t padded = (size_t(width) + 3) & ~size_t(3);
    const size_t expected = format == FORMAT_COLOUR_MAPPED
                                ? padded * size_t(height) + size_t(entries) * 4
                                : size_t(width) * size_t(height) * 4;
    yxImage *image = yxImage_new(width, height);
    if (!image) {
        yx_warning("Bitmap %d: no memory for its %d x %d pixels; not defined", id, width, height);
        return;
    }
    std::unique_ptr<uint8_t[]> data;
    const size_t inflated =
        yx_inflateBitmapData(s, end - s->position, expected + INFLATE_SLACK, data);
    const int filled = format == FORMAT_COLOUR_MAPPED
                           ? convertColourMapped(image, data.get(), inflated, entries, withAlpha)
                           : convertTrueColour(image, data.get(), inflated, withAlpha);
    if (filled < height)
        yx_warning("Bitmap %d: its data fills %d of its %d rows; the rest is transparent", id,
                   filled, height);
    yx_defineBitmap(movie, s, id, image, code, format);
}
