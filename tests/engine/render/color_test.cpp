// Colour transforms and pixel operations: channel arithmetic with clamping, premultiplied
// transforms, concatenation, byte scaling and compositing beneath.
#include "render_test_support.h"
#include "yx_geometry.h"

#include <gtest/gtest.h>

namespace {

yxCXform onlyRed(int16_t mult, int16_t add) {
    return yxCXform_init(mult, 256, 256, 256, add, 0, 0, 0);
}

TEST(ColorTest, ApplyChannelArithmetic) {
    struct {
        const char *name;
        int16_t mult, add;
        uint32_t red, expected;
    } cases[] = {
        {"negative multiplier inverts", -256, 255, 200, 55},
        {"half", 128, 0, 200, 100},
        {"addend", 256, 30, 200, 230},
        {"clamped high", 512, 0, 200, 255},
        {"clamped low", 256, -300, 200, 0},
        {"negative multiplier alone darkens to 0", -256, 0, 200, 0},
        {"the shift rounds toward minus infinity", -1, 0, 1, 0},
        {"zero multiplier keeps only the addend", 0, 17, 200, 17},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t colour = c.red << 24 | 0x102030;
        EXPECT_EQ(yxCXform_apply(onlyRed(c.mult, c.add), colour), c.expected << 24 | 0x102030);
    }
}

TEST(ColorTest, ApplyKeepsChannelsApart) {
    const yxCXform t = yxCXform_init(256, 0, 512, 128, 0, 10, -20, 5);
    EXPECT_EQ(yxCXform_apply(t, 0x40608090), 0x400aec4du);
}

TEST(ColorTest, ApplyIdentityReturnsTheColourUnchanged) {
    EXPECT_EQ(yxCXform_apply(yxCXform_identity, 0x12345678), 0x12345678u);
    EXPECT_EQ(yxCXform_applyPremultiplied(yxCXform_identity, 0xffffff10), 0xffffff10u);
}

TEST(ColorTest, ApplyPremultiplied) {
    // Opaque colour, aMult 128: alpha 127, so every byte is scaled by 127 / 256.
    const yxCXform halfAlpha = yxCXform_init(256, 256, 256, 128, 0, 0, 0, 0);
    EXPECT_EQ(yxCXform_applyPremultiplied(halfAlpha, 0xc8c8c8ff), 0x6363637eu);
    // Transformed alpha 255: the colour channels, opaque.
    const yxCXform redUp = yxCXform_init(256, 256, 256, 256, 100, 0, 0, 0);
    EXPECT_EQ(yxCXform_applyPremultiplied(redUp, 0x102030ff), 0x742030ffu);
    // Otherwise the transformed colour, opaque, scaled by the transformed alpha.
    EXPECT_EQ(yxCXform_applyPremultiplied(redUp, 0x10203040), 0x1d080c3fu);
    const yxCXform opaque = yxCXform_init(256, 256, 256, 256, 0, 0, 0, 255);
    EXPECT_EQ(yxCXform_applyPremultiplied(opaque, 0x10203040), 0x102030ffu);
    // Transformed alpha 0: fully transparent.
    const yxCXform clear = yxCXform_init(256, 256, 256, 0, 50, 50, 50, 0);
    EXPECT_EQ(yxCXform_applyPremultiplied(clear, 0xffffffff), 0u);
}

TEST(ColorTest, ConcatAndEquality) {
    const yxCXform t = yxCXform_init(128, -256, 512, 256, 10, -20, 30, 0);
    EXPECT_EQ(yxCXform_concat(yxCXform_identity, t), t);
    EXPECT_EQ(yxCXform_concat(t, yxCXform_identity), t);
    const yxCXform u = yxCXform_init(128, 128, 128, 128, 5, 5, 5, 5);
    // u (the child's) applies first, then t (the parent's): u's addend is scaled by t's
    // multiplier before t's addend is added.
    EXPECT_EQ(yxCXform_concat(t, u), yxCXform_init(64, -128, 256, 128, 12, -25, 40, 5));
    // The same as applying one after the other, on a colour whose channels stay in range.
    const yxCXform parent = yxCXform_init(128, 128, 128, 256, 0, 0, 0, 0);
    const yxCXform child = yxCXform_init(0, 0, 0, 256, 200, 100, 50, 0);
    EXPECT_EQ(yxCXform_apply(yxCXform_concat(parent, child), 0x204060FF),
              yxCXform_apply(parent, yxCXform_apply(child, 0x204060FF)));
    EXPECT_EQ(yxCXform_apply(yxCXform_concat(parent, child), 0x204060FF), 0x643219FFu);
    // 16-bit results wrap instead of overflowing.
    const yxCXform big = yxCXform_init(32767, 256, 256, 256, 32767, 0, 0, 0);
    const yxCXform sum = yxCXform_concat(big, big);
    EXPECT_EQ(sum.rMult, static_cast<int16_t>((32767 * 32767) >> 8));
    EXPECT_EQ(sum.rAdd, static_cast<int16_t>(((32767 * 32767) >> 8) + 32767));

    EXPECT_TRUE(yxCXform_isIdentity(yxCXform_init(256, 256, 256, 256, 0, 0, 0, 0)));
    EXPECT_FALSE(yxCXform_isIdentity(yxCXform_init(256, 256, 256, 256, 0, 0, 0, 1)));
    EXPECT_FALSE(yxCXform_equals(t, u));
}

TEST(ColorTest, Scale) {
    struct {
        uint32_t pixel, factor, expected;
    } cases[] = {
        {0xff804020, 255, 0xff804020}, // 255 leaves the pixel unchanged
        {0xff804020, 256, 0xff804020},
        {0xff804020, 128, 0x7f402010},
        {0xffffffff, 127, 0x7e7e7e7e},
        {0xffffffff, 0, 0},
        {0x01010101, 254, 0},
        {0x80808080, 512, 0}, // each byte kept to 8 bits: 0x100 -> 0x00
    };
    for (const auto &c : cases)
        EXPECT_EQ(yxColor_scale(c.pixel, c.factor), c.expected)
            << std::hex << c.pixel << " x " << std::dec << c.factor;
}

TEST(ColorTest, Under) {
    struct {
        const char *name;
        uint32_t dst, src, expected;
    } cases[] = {
        {"transparent front shows the back", 0, 0x336699cc, 0x336699cc},
        {"opaque front hides the back", 0x112233ff, 0x445566ff, 0x112233ff},
        {"transparent back changes nothing", 0x11223380, 0x44556600, 0x11223380},
        {"half front over opaque blue", 0x40000080, 0x0000ffff, 0x40007efe},
        {"partly transparent back", 0x20202040, 0x40404080, 0x20202040 + 0x2f2f2f5f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(yxColor_under(c.dst, c.src), c.expected);
    }
}

TEST(ColorTest, Premultiply) {
    EXPECT_EQ(yxColor_premultiply(0x336699ff), 0x336699ffu);
    EXPECT_EQ(yxColor_premultiply(0xff000080), 0x7f00007fu);
    EXPECT_EQ(yxColor_premultiply(0xffffff00), 0u);
}

} // namespace
