// Image allocation, accessors and the rectangle and span operations.
#include "yx_image.h"

#include "yx_limits.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

namespace {

// The pixel columns [x0, x1) and rows [y0, y1) a rectangle in render units covers.
struct PixelSpan {
    int x0, x1, y0, y1;
};

// Both ends round down and the upper one is exclusive: x from 1536 to 3584 gives columns 1 and 2,
// and a partly covered last column is left out.
PixelSpan pixelsOf(yxRect rect) {
    return PixelSpan{rect.xMin >> 10, rect.xMax >> 10, rect.yMin >> 10, rect.yMax >> 10};
}

} // namespace

yxImage *yxImage_new(int width, int height) {
    // The width limit comes from the 16-bit stride: 16383 * 4 = 65532 fits, while 16384 * 4 would
    // wrap to 0. A size of zero is accepted.
    if (width < 0 || height < 0 || width > IMAGE_MAX_WIDTH || height > IMAGE_MAX_HEIGHT)
        return nullptr;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The nothrow form reports failure as null, which the caller receives in place of an
    // exception.
    uint32_t *pixels = new (std::nothrow) uint32_t[count];
    if (!pixels) return nullptr;
    yxImage *image = new (std::nothrow) yxImage;
    if (!image) {
        // The pixels have no owner yet, so they are released here.
        delete[] pixels;
        return nullptr;
    }
    image->ownsPixels = IMAGE_OWNS_PIXELS;
    image->width = static_cast<uint16_t>(width);
    image->height = static_cast<uint16_t>(height);
    image->stride = static_cast<uint16_t>(width * 4);
    image->pixels = pixels;
    return image;
}

void yxImage_free(yxImage *image) {
    if (!image) return;
    // With bit 0 clear the pixels belong to someone else and outlive the image.
    if (image->ownsPixels & IMAGE_OWNS_PIXELS) delete[] image->pixels;
    delete image;
}

uint32_t *yxImage_getPixels(const yxImage *image) { return image->pixels; }
int yxImage_getStride(const yxImage *image) { return image->stride; }
int yxImage_getWidth(const yxImage *image) { return image->width; }
int yxImage_getHeight(const yxImage *image) { return image->height; }

uint32_t *yxImage_getRow(const yxImage *image, int y) {
    // The stride counts bytes, so the offset is added to a byte pointer; y is not checked against
    // the height.
    return reinterpret_cast<uint32_t *>(reinterpret_cast<uint8_t *>(image->pixels) +
                                        static_cast<std::ptrdiff_t>(y) * image->stride);
}

void yxImage_fillRect(yxImage *image, yxRect rect, uint32_t colour) {
    if (yxRect_isEmpty(rect)) return;
    const PixelSpan p = pixelsOf(rect);
    // A rectangle inside one pixel is not empty but covers no column: 100 to 900 gives 0 to 0.
    if (p.x1 <= p.x0) return;
    for (int y = p.y0; y < p.y1; y++) {
        uint32_t *row = yxImage_getRow(image, y);
        std::fill(row + p.x0, row + p.x1, colour);
    }
}

void yxImage_blendRect(yxImage *image, yxRect rect, uint32_t colour) {
    if (yxRect_isEmpty(rect)) return;
    const PixelSpan p = pixelsOf(rect);
    for (int y = p.y0; y < p.y1; y++) {
        uint32_t *row = yxImage_getRow(image, y);
        // No width check is needed here, as the loop does not run when x1 <= x0.
        for (int x = p.x0; x < p.x1; x++)
            row[x] = yxColor_under(row[x], colour);
    }
}

void yxImage_clearRect(yxImage *image, yxRect rect) {
    if (yxRect_isEmpty(rect)) return;
    const PixelSpan p = pixelsOf(rect);
    // Must precede the byte count, where a negative width would turn into a huge size_t.
    if (p.x1 <= p.x0) return;
    const std::size_t bytes = static_cast<std::size_t>(p.x1 - p.x0) * sizeof(uint32_t);
    for (int y = p.y0; y < p.y1; y++)
        memset(yxImage_getRow(image, y) + p.x0, 0, bytes);
}

// Takes pixel columns, not render units, and checks neither y nor the columns. Existing pixels
// stay in front, so what lies nearer the viewer has to be drawn first.
void yxImage_blendSpan(yxImage *image, const uint32_t *span, int y, int x0, int x1) {
    uint32_t *row = yxImage_getRow(image, y);
    for (int x = x0; x < x1; x++)
        row[x] = yxColor_under(row[x], span[x]);
}
