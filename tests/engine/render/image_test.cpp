// Images: sizes the 16-bit fields can hold, and the rectangle and span operations touching
// exactly the pixels their render-unit rectangles cover.
#include "render_test_support.h"
#include "yx_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t SENTINEL = 0x5a5a5a5a;

// A w x h image with every pixel SENTINEL.
ImagePtr sentinelImage(int w, int h) {
    return makeImage(w, h, std::vector<uint32_t>(static_cast<size_t>(w * h), SENTINEL));
}

// Pixels of a rectangle in render units.
yxRect pixelRect(int x0, int x1, int y0, int y1) {
    return yxRect{x0 * 1024, x1 * 1024, y0 * 1024, y1 * 1024};
}

// Every pixel is expected inside [x0, x1) x [y0, y1) and SENTINEL elsewhere.
void expectOnlyInside(const yxImage *image, int x0, int x1, int y0, int y1, uint32_t inside) {
    for (int y = 0; y < yxImage_getHeight(image); y++)
        for (int x = 0; x < yxImage_getWidth(image); x++) {
            const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
            EXPECT_EQ(yxImage_getRow(image, y)[x], in ? inside : SENTINEL) << x << ", " << y;
        }
}

TEST(ImageTest, NewSetsFields) {
    ImagePtr image(yxImage_new(7, 3));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->ownsPixels, IMAGE_OWNS_PIXELS);
    EXPECT_EQ(yxImage_getWidth(image.get()), 7);
    EXPECT_EQ(yxImage_getHeight(image.get()), 3);
    EXPECT_EQ(yxImage_getStride(image.get()), 28);
    EXPECT_NE(yxImage_getPixels(image.get()), nullptr);
    EXPECT_EQ(yxImage_getRow(image.get(), 2), yxImage_getPixels(image.get()) + 14);
}

TEST(ImageTest, NewRefusesSizesTheFieldsCannotHold) {
    struct {
        int width, height;
        bool made;
    } cases[] = {
        {0, 0, true},      {16383, 1, true}, {1, 65535, true}, {16384, 1, false},
        {1, 65536, false}, {-1, 4, false},   {4, -1, false},   {70000, 1, false},
    };
    for (const auto &c : cases) {
        ImagePtr image(yxImage_new(c.width, c.height));
        EXPECT_EQ(image != nullptr, c.made) << c.width << " x " << c.height;
        if (image) {
            EXPECT_EQ(yxImage_getStride(image.get()), c.width * 4);
        }
    }
}

TEST(ImageTest, FillRectCoversShiftedColumnsAndRows) {
    ImagePtr image = sentinelImage(6, 5);
    // x 1.5 .. 3.98 pixels, y 1.0 .. 2.99: columns 1 and 2, row 1 (maxima exclusive).
    yxImage_fillRect(image.get(), {1024 + 512, 3 * 1024 + 1000, 1024, 2 * 1024 + 1023}, 0x11223344);
    expectOnlyInside(image.get(), 1, 3, 1, 2, 0x11223344);
}

TEST(ImageTest, EmptyAndSubPixelRectanglesTouchNothing) {
    ImagePtr image = sentinelImage(4, 4);
    yxImage_fillRect(image.get(), yxRect_empty(), 1);
    yxImage_blendRect(image.get(), yxRect_empty(), 0xff);
    yxImage_clearRect(image.get(), yxRect_empty());
    // 0 .. 1023 in x shifts to no column at all.
    yxImage_clearRect(image.get(), {0, 1023, 0, 4096});
    yxImage_fillRect(image.get(), {0, 4096, 2048, 3000}, 1);
    expectOnlyInside(image.get(), 0, 0, 0, 0, 0);
}

TEST(ImageTest, ClearRect) {
    ImagePtr image = sentinelImage(5, 4);
    yxImage_clearRect(image.get(), pixelRect(2, 5, 1, 4));
    expectOnlyInside(image.get(), 2, 5, 1, 4, 0);
}

TEST(ImageTest, BlendRectLaysTheColourBeneath) {
    ImagePtr image = makeImage(4, 1, {0x000000ff, 0, 0x40000080, 0x12345678});
    yxImage_blendRect(image.get(), pixelRect(0, 3, 0, 1), 0x0000ffff);
    const uint32_t *row = yxImage_getRow(image.get(), 0);
    EXPECT_EQ(row[0], 0x000000ffu); // opaque front stays
    EXPECT_EQ(row[1], 0x0000ffffu); // transparent front shows the colour
    EXPECT_EQ(row[2], 0x40007efeu); // half front blended
    EXPECT_EQ(row[3], 0x12345678u); // outside the rectangle
}

TEST(ImageTest, BlendSpanUsesImageColumnsOfTheSpan) {
    ImagePtr image = makeImage(6, 2, {0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff});
    const std::vector<uint32_t> span = {1, 0x100000ff, 0x200000ff, 0x300000ff, 0x400000ff, 6};
    yxImage_blendSpan(image.get(), span.data(), 0, 1, 5);
    const uint32_t *row0 = yxImage_getRow(image.get(), 0);
    EXPECT_EQ(row0[0], 0u);
    for (int x = 1; x < 5; x++)
        EXPECT_EQ(row0[x], span[static_cast<size_t>(x)]);
    EXPECT_EQ(row0[5], 0u);
    // Over an opaque row the span changes nothing.
    yxImage_blendSpan(image.get(), span.data(), 1, 0, 6);
    for (int x = 0; x < 6; x++)
        EXPECT_EQ(yxImage_getRow(image.get(), 1)[x], 0xffu);
}

TEST(ImageTest, RowsAreAddressedThroughTheStride) {
    // A record over borrowed pixels with two padding pixels per row: the padding stays untouched
    // and freeing the record leaves the pixels alone.
    std::vector<uint32_t> pixels(5 * 3, SENTINEL);
    yxImage *image = new yxImage{0, 3, 3, 5 * 4, pixels.data()};
    yxImage_fillRect(image, pixelRect(0, 3, 0, 3), 7);
    yxImage_clearRect(image, pixelRect(1, 2, 0, 3));
    yxImage_free(image);
    const std::vector<uint32_t> expected = {
        7, 0, 7, SENTINEL, SENTINEL, 7, 0, 7, SENTINEL, SENTINEL, 7, 0, 7, SENTINEL, SENTINEL};
    EXPECT_EQ(pixels, expected);
}

} // namespace
