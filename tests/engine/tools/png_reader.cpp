#include "png_reader.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

uint32_t getU32(const uint8_t *p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

std::string inflateAll(const std::vector<uint8_t> &in, size_t expected, std::vector<uint8_t> &out) {
    out.assign(expected + 1, 0); // one spare byte shows data beyond the rows
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return "inflateInit failed";
    zs.next_in = const_cast<Bytef *>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&zs, Z_FINISH);
    const size_t produced = zs.total_out;
    const bool allInput = zs.avail_in == 0;
    inflateEnd(&zs);
    if (result != Z_STREAM_END) return "IDAT data does not inflate to a whole stream";
    if (!allInput) return "bytes after the end of the IDAT stream";
    if (produced != expected)
        return "IDAT inflates to " + std::to_string(produced) + " bytes, rows need " +
               std::to_string(expected);
    out.resize(produced);
    return "";
}

} // namespace

uint32_t PngImage::pixel(uint32_t x, uint32_t y) const {
    const uint8_t *p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return getU32(p);
}

std::string readPng(const std::vector<uint8_t> &bytes, PngImage &image) {
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || !std::equal(SIGNATURE, SIGNATURE + 8, bytes.begin()))
        return "no PNG signature";
    size_t at = 8;
    std::vector<uint8_t> idat;
    bool ended = false;
    while (at < bytes.size()) {
        if (bytes.size() - at < 12) return "truncated chunk at " + std::to_string(at);
        const uint32_t length = getU32(&bytes[at]);
        if (length > bytes.size() - at - 12) return "chunk longer than the file";
        PngChunk chunk;
        chunk.type.assign(reinterpret_cast<const char *>(&bytes[at + 4]), 4);
        chunk.data.assign(bytes.begin() + at + 8, bytes.begin() + at + 8 + length);
        const uint32_t stored = getU32(&bytes[at + 8 + length]);
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), &bytes[at + 4], length + 4);
        if (stored != static_cast<uint32_t>(crc)) return "bad CRC in " + chunk.type;
        if (ended) return "chunk after IEND";
        if (image.chunks.empty() && chunk.type != "IHDR") return "first chunk is not IHDR";
        if (chunk.type == "IHDR") {
            if (length != 13) return "IHDR is not 13 bytes";
            image.width = getU32(&chunk.data[0]);
            image.height = getU32(&chunk.data[4]);
            image.bitDepth = chunk.data[8];
            image.colourType = chunk.data[9];
            image.compression = chunk.data[10];
            image.filterMethod = chunk.data[11];
            image.interlace = chunk.data[12];
        } else if (chunk.type == "IDAT") {
            idat.insert(idat.end(), chunk.data.begin(), chunk.data.end());
        } else if (chunk.type == "IEND") {
            ended = true;
        }
        image.chunks.push_back(std::move(chunk));
        at += 12 + length;
    }
    if (!ended) return "no IEND";
    if (image.bitDepth != 8 || image.colourType != 6 || image.compression != 0 ||
        image.filterMethod != 0 || image.interlace != 0)
        return "not 8-bit RGBA without interlace";
    if (image.width == 0 || image.height == 0 || image.width > 65536 || image.height > 65536)
        return "bad size";
    const size_t rowBytes = 1 + 4 * static_cast<size_t>(image.width);
    std::vector<uint8_t> raw;
    const std::string error = inflateAll(idat, rowBytes * image.height, raw);
    if (!error.empty()) return error;
    image.rgba.clear();
    for (uint32_t y = 0; y < image.height; ++y) {
        const uint8_t *row = &raw[y * rowBytes];
        if (row[0] != 0)
            return "row " + std::to_string(y) + " has filter " + std::to_string(row[0]);
        image.rgba.insert(image.rgba.end(), row + 1, row + rowBytes);
    }
    return "";
}

std::string readPngFile(const std::string &path, PngImage &image) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot open " + path;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    return readPng(bytes, image);
}
