// The engine's pixel buffer: the render target of the player and the storage of every decoded
// bitmap. Pixels are 32-bit 0xRRGGBBAA, premultiplied; pixel (x, y) is the uint32 at byte
// offset y * stride + x * 4 from pixels.
#pragma once

#include "yx_geometry.h"

#include <cstdint>

constexpr uint32_t IMAGE_OWNS_PIXELS = 1; // ownsPixels bit 0: pixels are freed with the image

struct yxImage {
    uint32_t ownsPixels;
    uint16_t width;
    uint16_t height;
    uint16_t stride; // bytes from one row to the next
    uint32_t *pixels;
};

// A width x height image with its own pixels (not cleared) and stride width * 4. Null when the
// size does not fit the 16-bit fields (width above 16383, height above 65535, or negative) or
// the pixels cannot be allocated.
yxImage *yxImage_new(int width, int height);
void yxImage_free(yxImage *image);

uint32_t *yxImage_getPixels(const yxImage *image);
int yxImage_getStride(const yxImage *image);
int yxImage_getWidth(const yxImage *image);
int yxImage_getHeight(const yxImage *image);
// Row y, addressed through the stride.
uint32_t *yxImage_getRow(const yxImage *image, int y);

// The rectangle operations touch columns xMin >> 10 to (xMax >> 10) - 1 and rows yMin >> 10 to
// (yMax >> 10) - 1 of a rectangle in render units, and nothing for an empty rectangle. They do
// not clip: callers pass rectangles inside the image.
void yxImage_fillRect(yxImage *image, yxRect rect, uint32_t colour);
// Lays colour beneath every pixel of the rectangle (yxColor_under).
void yxImage_blendRect(yxImage *image, yxRect rect, uint32_t colour);
// Sets every pixel of the rectangle to 0 (transparent).
void yxImage_clearRect(yxImage *image, yxRect rect);
// Lays span[x] beneath pixel (x, y) for x in [x0, x1); span is indexed by image column.
void yxImage_blendSpan(yxImage *image, const uint32_t *span, int y, int x0, int x1);
