/*
 * Turns premultiplied pixel words into a complete PNG held in memory, and writes that buffer to a
 * file in one go. Rows pass through unpremultiply into an IdatWriter, which appends compressed
 * chunks to the same vector that already holds the signature and header, so the order of calls is
 * the order of the chunks. Encoding ends before the output file is opened, so a failed encode
 * leaves an existing file untouched.
 */
#include "png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Deflated data is cut into IDAT chunks of at most this size.
const size_t IDAT_CHUNK_SIZE = 1 << 20;

void putU32(std::vector<uint8_t> &out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 24));
    out.push_back(static_cast<uint8_t>(value >> 16));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// Length, type, data and the CRC over type and data.
void putChunk(std::vector<uint8_t> &out, const char type[4], const uint8_t *data, size_t size) {
    putU32(out, static_cast<uint32_t>(size));
    // An index, not a pointer: the inserts below may reallocate the vector. The CRC starts here
    // because it leaves out the length field.
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    const uLong crc =
        crc32(crc32(0L, Z_NULL, 0), out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    putU32(out, static_cast<uint32_t>(crc));
}

// Deflates the filtered rows into IDAT chunks.
class IdatWriter {
public:
    explicit IdatWriter(std::vector<uint8_t> &out) : out_(out), buffer_(IDAT_CHUNK_SIZE) {
        ok_ = deflateInit(&zs_, Z_DEFAULT_COMPRESSION) == Z_OK;
    }
    ~IdatWriter() { deflateEnd(&zs_); }
    IdatWriter(const IdatWriter &) = delete;
    IdatWriter &operator=(const IdatWriter &) = delete;

    bool add(const uint8_t *data, size_t size) { return run(data, size, Z_NO_FLUSH); }
    bool finish() { return run(nullptr, 0, Z_FINISH); }

private:
    // Feeds one piece of input to zlib. Output gathers in buffer_ across calls, so many rows can
    // share one chunk and a call may emit nothing. After a stream error ok_ stays false and later
    // calls fail at once.
    bool run(const uint8_t *data, size_t size, int flush) {
        if (!ok_) return false;
        zs_.next_in = const_cast<Bytef *>(data);
        zs_.avail_in = static_cast<uInt>(size);
        for (;;) {
            zs_.next_out = buffer_.data() + used_;
            zs_.avail_out = static_cast<uInt>(buffer_.size() - used_);
            const int result = deflate(&zs_, flush);
            // Z_BUF_ERROR is let through: it only means no progress was possible, as when the
            // previous pass used up the input and exactly filled the buffer.
            if (result == Z_STREAM_ERROR) return ok_ = false;
            used_ = buffer_.size() - zs_.avail_out;
            // Emptying a full buffer here also guarantees that the next deflate call has room for
            // output.
            if (used_ == buffer_.size()) emit();
            if (flush == Z_FINISH && result == Z_STREAM_END) {
                emit();
                return true;
            }
            // Used-up input is not enough to stop: with no output space left, zlib may still hold
            // compressed bytes, so the loop goes round once more.
            if (flush != Z_FINISH && zs_.avail_in == 0 && zs_.avail_out > 0) return true;
        }
    }
    void emit() {
        if (used_ > 0) putChunk(out_, "IDAT", buffer_.data(), used_);
        used_ = 0;
    }

    std::vector<uint8_t> &out_;
    std::vector<uint8_t> buffer_;
    size_t used_ = 0;
    // Zeroed so that deflateInit finds null allocator fields and uses zlib's own allocators.
    z_stream zs_{};
    bool ok_ = false;
};

} // namespace

void unpremultiply(uint32_t pixel, uint8_t rgba[4]) {
    const uint32_t alpha = pixel & 0xFF;
    rgba[3] = static_cast<uint8_t>(alpha);
    for (int i = 0; i < 3; ++i) {
        const uint32_t premultiplied = (pixel >> (24 - 8 * i)) & 0xFF;
        // Adding alpha / 2 rounds to nearest. For 0x40200080 alpha is 128, so red 64 gives (16320
        // + 64) / 128 = 128 and green 32 gives 64.
        const uint32_t straight = alpha == 0 ? 0 : (premultiplied * 255 + alpha / 2) / alpha;
        // A colour larger than its alpha would pass 255: 200 with alpha 100 gives 510, held at 255
        // rather than wrapped by the cast.
        rgba[i] = static_cast<uint8_t>(std::min<uint32_t>(straight, 255));
    }
}

std::vector<uint8_t> encodePng(const uint32_t *pixels, int width, int height, int stride) {
    std::vector<uint8_t> out;
    if (width <= 0 || height <= 0 || !pixels) return out;
    out.assign(SIGNATURE, SIGNATURE + sizeof SIGNATURE);

    std::vector<uint8_t> header;
    putU32(header, static_cast<uint32_t>(width));
    putU32(header, static_cast<uint32_t>(height));
    const uint8_t depthAndKinds[5] = {8, 6, 0, 0,
                                      0}; // 8 bits, RGBA, deflate, filters, no interlace
    header.insert(header.end(), depthAndKinds, depthAndKinds + 5);
    putChunk(out, "IHDR", header.data(), header.size());

    IdatWriter idat(out);
    // One buffer reused for each row: the filter byte, then four bytes a pixel, so 9 bytes for a
    // width of 2.
    std::vector<uint8_t> row(1 + 4 * static_cast<size_t>(width));
    // Stride counts bytes, so rows are stepped through a byte pointer.
    const uint8_t *base = reinterpret_cast<const uint8_t *>(pixels);
    for (int y = 0; y < height; ++y) {
        const uint32_t *source =
            reinterpret_cast<const uint32_t *>(base + static_cast<size_t>(y) * stride);
        row[0] = 0; // filter type None
        for (int x = 0; x < width; ++x)
            unpremultiply(source[x], &row[1 + 4 * static_cast<size_t>(x)]);
        if (!idat.add(row.data(), row.size())) return {};
    }
    // Must come before IEND, since it flushes the compressed data still held by zlib and the
    // buffer.
    if (!idat.finish()) return {};
    putChunk(out, "IEND", nullptr, 0);
    return out;
}

bool writePngFile(const std::string &path, const uint32_t *pixels, int width, int height,
                  int stride, std::string &error) {
    const std::vector<uint8_t> bytes = encodePng(pixels, width, height, stride);
    if (bytes.empty()) {
        error = "cannot encode a " + std::to_string(width) + "x" + std::to_string(height) +
                " image as PNG";
        return false;
    }
    FILE *file = fopen(path.c_str(), "wb");
    if (!file) {
        error = strerror(errno);
        return false;
    }
    struct stat status {};
    // Asked while the stream is open, because the descriptor is gone by the time a failure has to
    // be cleaned up.
    const bool regular = fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode);
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Saved because fclose may change errno.
    const int writeErrno = errno;
    // Closing flushes what stdio still buffers, so a full disk may show up only here and counts as
    // a failed write.
    const bool closed = fclose(file) == 0;
    if (written && closed) return true;
    error = strerror(written ? errno : writeErrno);
    // A cut-off file is removed; anything else (a device, a pipe) is left as it is.
    if (regular) std::remove(path.c_str());
    return false;
}
