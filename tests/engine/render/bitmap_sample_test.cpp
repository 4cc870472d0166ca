// Bilinear bitmap sampling: exact pixels, 10-bit weights with floor, wrapping by floor modulo
// and clamping to the edge pixels, and images without pixels.
#include "render_test_support.h"
#include "yx_fill.h"
#include "yx_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// 3 x 2 opaque pixels: red 0x10 * (x + 1), green 0x40 * (y + 1).
ImagePtr threeByTwo() {
    std::vector<uint32_t> pixels;
    for (uint32_t y = 0; y < 2; y++)
        for (uint32_t x = 0; x < 3; x++)
            pixels.push_back(0x10 * (x + 1) << 24 | 0x40 * (y + 1) << 16 | 0xff);
    return makeImage(3, 2, pixels);
}

uint32_t at(const ImagePtr &image, int x, int y) { return yxImage_getRow(image.get(), y)[x]; }

TEST(BitmapSampleTest, WholePixelPositionsGiveThePixel) {
    ImagePtr image = threeByTwo();
    for (bool repeating : {false, true})
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 3; x++)
                EXPECT_EQ(yxImage_sampleBilinear(image.get(), x * 1024, y * 1024, repeating),
                          at(image, x, y));
}

TEST(BitmapSampleTest, WeightsAreTenBitsWithFloor) {
    ImagePtr pair = makeImage(2, 1, {0xff0000ff, 0x00ff00ff});
    struct {
        int32_t gx;
        uint32_t expected;
    } cases[] = {
        {512, 0x7f7f00ff},  // red 255 - 127.5 -> 127, green 127.5 -> 127
        {1, 0xfe0000ff},    // red 255 + floor(-255 / 1024) = 254; green floor(255 / 1024) = 0
        {1023, 0x00fe00ff}, // red 255 + floor(-254.75) = 0; green 254
        {256, 0xbf3f00ff},
    };
    for (const auto &c : cases)
        EXPECT_EQ(yxImage_sampleBilinear(pair.get(), c.gx, 0, false), c.expected) << c.gx;

    ImagePtr square = makeImage(2, 2, {0x000000ff, 0x400000ff, 0x800000ff, 0xc00000ff});
    // Horizontal first: top 0x20, bottom 0xa0, then vertical 0x60.
    EXPECT_EQ(yxImage_sampleBilinear(square.get(), 512, 512, false), 0x600000ffu);
}

TEST(BitmapSampleTest, RepeatingWrapsByFloorModulo) {
    ImagePtr image = threeByTwo();
    const bool REPEAT = true;
    // One pixel left of the origin is the last column; a unit left of it blends last and first.
    EXPECT_EQ(yxImage_sampleBilinear(image.get(), -1024, 0, REPEAT), at(image, 2, 0));
    EXPECT_EQ(yxImage_sampleBilinear(image.get(), -1, 0, REPEAT),
              yxImage_sampleBilinear(image.get(), 3 * 1024 - 1, 0, REPEAT));
    EXPECT_EQ(yxImage_sampleBilinear(image.get(), 0, -1024, REPEAT), at(image, 0, 1));
    EXPECT_EQ(yxImage_sampleBilinear(image.get(), 5 * 3072 + 1024, 7 * 2048, REPEAT),
              at(image, 1, 0));
    EXPECT_EQ(yxImage_sampleBilinear(image.get(), -7 * 3072 + 2048, -3 * 2048 + 1024, REPEAT),
              at(image, 2, 1));
    // The extremes of the coordinate range wrap without overflow: -2^31 is 1024 modulo 3072 and
    // 0 modulo 2048.
    EXPECT_EQ(yxImage_sampleBilinear(image.get(), INT32_MIN, INT32_MIN, REPEAT), at(image, 1, 0));
    yxImage_sampleBilinear(image.get(), INT32_MAX, INT32_MAX, REPEAT);
}

TEST(BitmapSampleTest, RepeatingLeftOfTheOriginBlendsTheLastColumnIn) {
    // Red 0x80 in the first column, 0 in the last: just left of the origin the last column
    // still weighs 1/1024.
    ImagePtr image = makeImage(2, 1, {0x800000ff, 0x000000ff});
    EXPECT_EQ(yxImage_sampleBilinear(image.get(), -1, 0, true), 0x7f0000ffu);
    EXPECT_EQ(yxImage_sampleBilinear(image.get(), -512, 0, true), 0x400000ffu);
    EXPECT_EQ(yxImage_sampleBilinear(image.get(), -1024, 0, true), 0x000000ffu);
    // Clipped, the same positions read the first column.
    EXPECT_EQ(yxImage_sampleBilinear(image.get(), -1, 0, false), 0x800000ffu);
}

TEST(BitmapSampleTest, ClippedClampsToTheEdgePixels) {
    ImagePtr image = threeByTwo();
    const bool CLIP = false;
    EXPECT_EQ(yxImage_sampleBilinear(image.get(), 1000000, 0, CLIP), at(image, 2, 0));
    EXPECT_EQ(yxImage_sampleBilinear(image.get(), 1000000, 1000000, CLIP), at(image, 2, 1));
    EXPECT_EQ(yxImage_sampleBilinear(image.get(), -1, -1, CLIP), at(image, 0, 0));
    EXPECT_EQ(yxImage_sampleBilinear(image.get(), -1000000, 1024, CLIP), at(image, 0, 1));
    // The last column does not blend with anything beyond it.
    EXPECT_EQ(yxImage_sampleBilinear(image.get(), 2 * 1024 + 512, 0, CLIP), at(image, 2, 0));
    EXPECT_EQ(yxImage_sampleBilinear(image.get(), INT32_MAX, INT32_MAX, CLIP), at(image, 2, 1));
    EXPECT_EQ(yxImage_sampleBilinear(image.get(), INT32_MIN, INT32_MIN, CLIP), at(image, 0, 0));
}

TEST(BitmapSampleTest, ImagesWithoutPixelsGiveTransparent) {
    for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 4}, std::pair{4, 0}}) {
        ImagePtr image(yxImage_new(w, h));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(yxImage_sampleBilinear(image.get(), 0, 0, true), 0u);
        EXPECT_EQ(yxImage_sampleBilinear(image.get(), -5000, 5000, false), 0u);
    }
    EXPECT_EQ(yxImage_sampleBilinear(nullptr, 0, 0, true), 0u);
}

} // namespace
