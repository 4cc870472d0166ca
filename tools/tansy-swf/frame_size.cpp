#include "frame_size.h"

#include "yx_geometry.h"
#include "yx_input_stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// A RECT holds a 5-bit field width and four fields of at most 31 bits: 17 bytes at most.
const size_t MAX_RECT_BYTES = 17;
// Compressed input tried for those bytes; a deflate stream yields them long before this.
const size_t COMPRESSED_PREFIX = 4096;

// The first bytes of a compressed body, as far as they inflate.
std::vector<uint8_t> inflatePrefix(const std::vector<uint8_t> &compressed, size_t wanted) {
    std::vector<uint8_t> out(wanted);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return {};
    zs.next_in = const_cast<Bytef *>(compressed.data());
    zs.avail_in = static_cast<uInt>(compressed.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&zs, Z_SYNC_FLUSH);
    const size_t produced = out.size() - zs.avail_out;
    inflateEnd(&zs);
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) return {};
    out.resize(produced);
    return out;
}

} // namespace

bool readMovieFrameSize(FILE *file, int &widthUnits, int &heightUnits) {
    rewind(file);
    uint8_t header[8];
    const size_t headerRead = fread(header, 1, sizeof header, file);
    if (headerRead < 4 || (header[0] != 'F' && header[0] != 'C') || header[1] != 'W' ||
        header[2] != 'S')
        return false;
    std::vector<uint8_t> rect;
    if (header[0] == 'F') {
        rect.resize(MAX_RECT_BYTES);
        rect.resize(fread(rect.data(), 1, rect.size(), file));
    } else {
        if (headerRead < sizeof header) return false;
        std::vector<uint8_t> compressed(COMPRESSED_PREFIX);
        compressed.resize(fread(compressed.data(), 1, compressed.size(), file));
        rect = inflatePrefix(compressed, MAX_RECT_BYTES);
        if (rect.empty()) return false;
    }
    // The engine's own RECT reader, so the units match what the player will see; a short
    // header reads as the engine reads it.
    yxInputStream *stream = yxInputStream_newMemory(rect.data(), static_cast<int>(rect.size()));
    const yxRect frame = yxInputStream_readRect(stream);
    yxInputStream_destroy(stream);
    widthUnits =
        static_cast<int32_t>(static_cast<uint32_t>(frame.xMax) - static_cast<uint32_t>(frame.xMin));
    heightUnits =
        static_cast<int32_t>(static_cast<uint32_t>(frame.yMax) - static_cast<uint32_t>(frame.yMin));
    return true;
}

PixelSize defaultImageSize(int widthUnits, int heightUnits, int limit) {
    const int64_t width = std::max(1, widthUnits / 1024);
    const int64_t height = std::max(1, heightUnits / 1024);
    if (width <= limit && height <= limit)
        return {static_cast<int>(width), static_cast<int>(height)};
    if (width >= height) {
        const int64_t scaled = (height * limit + width / 2) / width;
        return {limit, static_cast<int>(std::max<int64_t>(1, scaled))};
    }
    const int64_t scaled = (width * limit + height / 2) / height;
    return {static_cast<int>(std::max<int64_t>(1, scaled)), limit};
}
