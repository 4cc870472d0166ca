// A small PNG reader for the tests of tansy-swf's PNG writer: it checks the signature, every
// chunk's CRC and the IHDR fields the writer promises (8-bit RGBA, no interlace), inflates the
// joined IDAT data and undoes filter 0 rows, refusing any other filter type.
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
