/*
 * Decodes a PNG held in memory with libpng, then walks the same bytes again to list the chunks.
 * readPng owns the libpng structs, and decode takes the steps in the order they depend on: header,
 * checks on it, pixel rows, rest of the file, chunk list. The callbacks share one Source, which
 * supplies the bytes and keeps the error message and the first warning. Failure comes back as a
 * non-empty string, and an empty one means the whole file passed.
 */
#include "png_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Applies to width and height separately. libpng rejects a larger side while reading the header,
// before decode sizes the pixel buffer from it.
constexpr uint32_t kSizeLimit = 65536;

// PNG integers are big-endian: the bytes 00 00 01 02 give 258. Pixels use it too, which puts red
// in the top byte.
uint32_t getU32(const uint8_t *p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// What libpng reads from and reports into, reached through its io and error pointers.
struct Source {
    const std::vector<uint8_t> *bytes = nullptr;
    size_t at = 0;
    std::string error;
    std::string warning;
};

void readBytes(png_structp png, png_bytep out, size_t length) {
    Source *source = static_cast<Source *>(png_get_io_ptr(png));
    // at never passes the size, so the subtraction cannot wrap, while at + length could. png_error
    // does not return, so the copy below runs only when enough bytes remain.
    if (length > source->bytes->size() - source->at) png_error(png, "the file ends early");
    std::memcpy(out, source->bytes->data() + source->at, length);
    source->at += length;
}

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    static_cast<Source *>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

void onWarning(png_structp png, png_const_charp message) {
    Source *source = static_cast<Source *>(png_get_error_ptr(png));
    // Later warnings are dropped; one is enough for decode to fail the file.
    if (source->warning.empty()) source->warning = message;
}

// libpng reports errors by jumping back to the setjmp; these frames hold nothing with a
// destructor, so the jump skips none. CRC errors in any chunk and benign errors (such as
// image data past the last row) stop the read.
bool readHeader(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_set_benign_errors(png, 0);
    // Must come before png_read_info, which checks the IHDR against these limits.
    png_set_user_limits(png, kSizeLimit, kSizeLimit);
    png_read_info(png, info);
    return true;
}

bool readRows(png_structp png, png_bytepp rows) {
    // Needs its own setjmp: the one in readHeader is void once that function has returned.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    // Reads on through IEND, so chunks after the image data get their CRCs checked too.
    png_read_end(png, nullptr);
    return true;
}

// The chunks in file order, walked by their lengths (libpng has checked their CRCs).
std::string listChunks(const std::vector<uint8_t> &bytes, std::vector<PngChunk> &chunks) {
    size_t at = 8;
    while (at < bytes.size()) {
        // Twelve bytes is the smallest chunk: length, type and CRC of four bytes each, with no
        // data. This test also keeps the subtraction two lines down from wrapping.
        if (bytes.size() - at < 12) return "truncated chunk at " + std::to_string(at);
        const uint32_t length = getU32(&bytes[at]);
        if (length > bytes.size() - at - 12) return "chunk longer than the file";
        PngChunk chunk;
        chunk.type.assign(reinterpret_cast<const char *>(&bytes[at + 4]), 4);
        chunk.data.assign(bytes.begin() + at + 8, bytes.begin() + at + 8 + length);
        // An IHDR at 8 with 13 data bytes puts the next chunk at 33.
        at += 12 + length;
        // Taken before the move below, which leaves the chunk's type unspecified.
        const bool end = chunk.type == "IEND";
        chunks.push_back(std::move(chunk));
        if (end) return at == bytes.size() ? "" : "bytes after IEND";
    }
    return "no IEND";
}

std::string decode(png_structp png, png_infop info, Source &source, PngImage &image) {
    png_set_read_fn(png, &source, readBytes);
    if (!readHeader(png, info)) return source.error;
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0, compression = 0, filterMethod = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, &compression,
                 &filterMethod);
    // Filled in before the format check, so a caller can still see the header of a refused image.
    image.width = width;
    image.height = height;
    image.bitDepth = bitDepth;
    image.colourType = colourType;
    image.compression = compression;
    image.filterMethod = filterMethod;
    image.interlace = interlace;
    if (bitDepth != 8 || colourType != PNG_COLOR_TYPE_RGBA || interlace != PNG_INTERLACE_NONE)
        return "not 8-bit RGBA without interlace";
    const size_t rowBytes = 4 * static_cast<size_t>(width);
    // libpng writes this many bytes through each row pointer, so a different length would not fit
    // the rows laid out below.
    if (png_get_rowbytes(png, info) != rowBytes) return "unexpected row length";

    image.rgba.assign(rowBytes * height, 0);
    // These point into image.rgba, which must not be resized until the rows are read.
    std::vector<png_bytep> rows(height);
    for (uint32_t y = 0; y < height; ++y)
        rows[y] = &image.rgba[y * rowBytes];
    if (!readRows(png, rows.data())) return source.error;
    if (!source.warning.empty()) return "libpng warns: " + source.warning;
    return listChunks(*source.bytes, image.chunks);
}

} // namespace

// x and y must lie inside the image and rgba must be filled. In an image 3 wide, pixel (1, 1)
// starts at byte (3 + 1) * 4 = 16.
uint32_t PngImage::pixel(uint32_t x, uint32_t y) const {
    const uint8_t *p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return getU32(p);
}

std::string readPng(const std::vector<uint8_t> &bytes, PngImage &image) {
    image = PngImage{};
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return "no PNG signature";
    Source source;
    source.bytes = &bytes;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, onError, onWarning);
    if (!png) return "libpng cannot start a read";
    png_infop info = png_create_info_struct(png);
    std::string error = info ? decode(png, info, source, image) : "libpng cannot start a read";
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    // Drops half-decoded pixels, while header fields and chunks gathered before the failure stay.
    if (!error.empty()) image.rgba.clear();
    return error;
}

std::string readPngFile(const std::string &path, PngImage &image) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot open " + path;
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    return readPng(bytes, image);
}
