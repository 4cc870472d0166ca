// The tests' PNG reader, to check what tansy-swf's PNG writer produces: libpng decodes the
// file (signature, every chunk's CRC, the IDAT stream and its row filters), treating its
// warnings as failures; the reader then insists on the IHDR fields the writer promises (8-bit
// RGBA, no interlace) and lists the chunks in file order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngChunk {
    std::string type;
    std::vector<uint8_t> data;
};

struct PngImage {
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int compression = -1;
    int filterMethod = -1;
    int interlace = -1;
    std::vector<PngChunk> chunks;
    std::vector<uint8_t> rgba; // width * height * 4 bytes, rows top to bottom

    // Straight R, G, B, A of pixel (x, y) as 0xRRGGBBAA.
    uint32_t pixel(uint32_t x, uint32_t y) const;
};

// Empty error on success; otherwise what is wrong with the bytes.
std::string readPng(const std::vector<uint8_t> &bytes, PngImage &image);
std::string readPngFile(const std::string &path, PngImage &image);
