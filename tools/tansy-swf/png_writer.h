// A PNG writer for the engine's pixel buffers: 8-bit RGBA, every row stored with filter 0, the
// image data deflated with zlib and split over IDAT chunks. The engine's pixels are
// premultiplied 0xRRGGBBAA words; PNG holds straight (unpremultiplied) colour, so each pixel
// is divided by its alpha on the way out, and a fully transparent pixel becomes 0, 0, 0, 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The whole PNG file for width x height pixels; row y starts stride bytes after row y - 1.
// Empty when the size is not positive or zlib fails.
std::vector<uint8_t> encodePng(const uint32_t *pixels, int width, int height, int stride);

// Writes encodePng's bytes to path. On failure returns false with the reason in error (a
// regular file that could not be written completely is removed).
bool writePngFile(const std::string &path, const uint32_t *pixels, int width, int height,
                  int stride, std::string &error);

// One premultiplied 0xRRGGBBAA pixel as straight R, G, B, A bytes.
void unpremultiply(uint32_t pixel, uint8_t rgba[4]);
