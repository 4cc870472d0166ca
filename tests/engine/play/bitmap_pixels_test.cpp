// Bitmaps drawn through bitmap fills of generated movies, with pixels known by construction: a
// 2 x 2 lossless bitmap of each format and code drawn one bitmap pixel to one device pixel (where
// bilinear sampling gives each bitmap pixel exactly), repeated, with alpha over the background,
// and JPEGs made with libjpeg through each JPEG block.
#include "bitmap_writer.h"
#include "play_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t RED = 0xFF0000FF;
constexpr uint32_t GREEN = 0x00FF00FF;
constexpr uint32_t BLUE = 0x0000FFFF;
constexpr uint32_t GREY = 0x808080FF;

// The fill matrix that lays one bitmap pixel on one device pixel (20 twips), moved to (x, y)
// pixels.
SwfMatrix onePixelPerPixel(int x, int y) {
    SwfMatrix m;
    m.hasScale = true;
    m.scaleX = 20 * 65536;
    m.scaleY = 20 * 65536;
    m.translateX = px(x);
    m.translateY = px(y);
    return m;
}

LosslessBitmap quad(int format) {
    LosslessBitmap b;
    b.format = format;
    b.width = 2;
    b.height = 2;
    if (format == 3) {
        b.table = {RED, GREEN, BLUE, GREY};
        b.indices = {0, 1, 2, 3};
    } else {
        b.pixels = {RED, GREEN, BLUE, GREY};
    }
    return b;
}

// The movie: white, the bitmap blocks, a rectangle of (x0, y0)-(x1, y1) pixels filled with
// bitmap 1 laid from (10, 10), placed once.
std::vector<uint8_t> bitmapMovie(const SwfWriter &bitmapBlocks, int fillType, int x0, int y0,
                                 int x1, int y1) {
    SwfWriter blocks;
    blocks.raw(background(0xFFFFFF)).raw(bitmapBlocks);
    blocks.raw(
        bitmapRectShape(2, 1, fillType, px(x0), px(y0), px(x1), px(y1), onePixelPerPixel(10, 10)));
    blocks.raw(place(2, 1)).raw(showFrame());
    return movie(40, 40, 1, blocks);
}

::testing::AssertionResult near(uint32_t pixel, uint32_t expected, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((pixel >> shift) & 0xff);
        const int b = int((expected >> shift) & 0xff);
        if (std::abs(a - b) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << pixel << " is not near " << expected;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

struct LosslessCase {
    int code;
    int format;
};

class LosslessFill : public ::testing::TestWithParam<LosslessCase> {};

TEST_P(LosslessFill, ClippedFillShowsEachBitmapPixelAndRepeatsTheEdges) {
    // The rectangle reaches two pixels past the bitmap: a clipped fill repeats its last column
    // and row there.
    const SwfWriter bitmap = defineBitsLosslessBlock(GetParam().code, 1, quad(GetParam().format));
    TestPlayer p(bitmapMovie(bitmap, SWF_FILL_BITMAP_CLIPPED, 10, 10, 14, 14), 40, 40);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.pixel(10, 10), RED);
    EXPECT_EQ(p.pixel(11, 10), GREEN);
    EXPECT_EQ(p.pixel(10, 11), BLUE);
    EXPECT_EQ(p.pixel(11, 11), GREY);
    EXPECT_EQ(p.pixel(13, 10), GREEN);
    EXPECT_EQ(p.pixel(10, 13), BLUE);
    EXPECT_EQ(p.pixel(13, 13), GREY);
    EXPECT_EQ(p.pixel(9, 10), WHITE);
    EXPECT_EQ(p.pixel(14, 14), WHITE);
}

TEST_P(LosslessFill, RepeatingFillTilesTheBitmap) {
    const SwfWriter bitmap = defineBitsLosslessBlock(GetParam().code, 1, quad(GetParam().format));
    TestPlayer p(bitmapMovie(bitmap, SWF_FILL_BITMAP_REPEAT, 6, 6, 16, 16), 40, 40);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    for (int y = 6; y < 16; ++y)
        for (int x = 6; x < 16; ++x) {
            const bool right = (x - 10) % 2 != 0;
            const bool lower = (y - 10) % 2 != 0;
            const uint32_t expected = lower ? (right ? GREY : BLUE) : (right ? GREEN : RED);
            ASSERT_EQ(p.pixel(x, y), expected) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Table, LosslessFill,
                         ::testing::Values(LosslessCase{SWF_DEFINEBITSLOSSLESS, 3},
                                           LosslessCase{SWF_DEFINEBITSLOSSLESS, 5},
                                           LosslessCase{SWF_DEFINEBITSLOSSLESS2, 3},
                                           LosslessCase{SWF_DEFINEBITSLOSSLESS2, 5}),
                         [](const auto &info) {
                             return std::string(info.param.code == SWF_DEFINEBITSLOSSLESS
                                                    ? "Lossless"
                                                    : "Lossless2") +
                                    (info.param.format == 3 ? "ColourMapped" : "TrueColour");
                         });

TEST(BitmapFill, HalfTransparentLossless2PixelIsPremultipliedThenLaidOverTheBackground) {
    // A = 128, R = 255: the bitmap holds 0x7F00007F; white beneath adds (255 * (255 - 127)) >> 8
    // = 127 to each byte.
    LosslessBitmap b;
    b.width = 1;
    b.height = 1;
    b.pixels = {0xFF000080};
    TestPlayer p(bitmapMovie(defineBitsLosslessBlock(SWF_DEFINEBITSLOSSLESS2, 1, b),
                             SWF_FILL_BITMAP_CLIPPED, 10, 10, 12, 12),
                 40, 40);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.pixel(10, 10), 0xFE7F7FFEu);
    EXPECT_EQ(p.pixel(11, 11), 0xFE7F7FFEu);
}

TEST(BitmapFill, ColourMappedWidth3WithPadding) {
    // Rows of 3 indices padded to 4 (the padding is index 1); index 2, the entry count, is
    // entry 0.
    SwfWriter data;
    data.u8(0xFF).u8(0).u8(0).u8(0).u8(0).u8(0xFF);
    data.u8(1).u8(0).u8(2).u8(1).u8(0).u8(1).u8(1).u8(1);
    TestPlayer p(bitmapMovie(defineBitsLosslessRawBlock(SWF_DEFINEBITSLOSSLESS, 1, 3, 3, 2, 1,
                                                        swfCompress(data.bytes())),
                             SWF_FILL_BITMAP_CLIPPED, 10, 10, 13, 12),
                 40, 40);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.pixel(10, 10), BLUE);
    EXPECT_EQ(p.pixel(11, 10), RED);
    EXPECT_EQ(p.pixel(12, 10), RED);
    EXPECT_EQ(p.pixel(10, 11), RED);
    EXPECT_EQ(p.pixel(11, 11), BLUE);
    EXPECT_EQ(p.pixel(12, 11), BLUE);
}

// 16 x 16 in four 8 x 8 quadrants: red, green / blue, white.
RgbImage quadrants() {
    return rgbImage(16, 16, [](int x, int y) -> uint32_t {
        if (y < 8) return x < 8 ? 0xFF0000 : 0x00FF00;
        return x < 8 ? 0x0000FF : 0xFFFFFF;
    });
}

class JpegFill : public ::testing::TestWithParam<int> {};

SwfWriter jpegBlocks(int form) {
    const RgbImage image = quadrants();
    switch (form) {
    case 0: {
        const JpegParts parts = jpegEncodeAbbreviated(image, 95);
        return jpegTablesBlock(parts.tables).raw(defineBitsBlock(1, parts.image));
    }
    case 1:
        return defineBitsJPEG2Block(1, jpegEncode(image, 95));
    default: {
        // Alpha 0 in the left half, 255 in the right.
        std::vector<uint8_t> alpha(16 * 16);
        for (size_t i = 0; i < alpha.size(); ++i)
            alpha[i] = i % 16 < 8 ? 0 : 255;
        return defineBitsJPEG3Block(1, jpegEncode(image, 95), alpha);
    }
    }
}

TEST_P(JpegFill, ShowsTheQuadrants) {
    TestPlayer p(bitmapMovie(jpegBlocks(GetParam()), SWF_FILL_BITMAP_CLIPPED, 10, 10, 26, 26), 40,
                 40);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    const bool alpha = GetParam() == 2;
    // Pixels inside a quadrant, away from its edges (bilinear sampling blends at the edges).
    EXPECT_TRUE(near(p.pixel(13, 13), alpha ? WHITE : RED, 8));
    EXPECT_TRUE(near(p.pixel(22, 13), GREEN, 8));
    EXPECT_TRUE(near(p.pixel(13, 22), alpha ? WHITE : BLUE, 8));
    EXPECT_TRUE(near(p.pixel(22, 22), WHITE, 8));
    if (alpha) {
        // Fully transparent: exactly the background.
        EXPECT_EQ(p.pixel(11, 11), WHITE);
        EXPECT_EQ(p.pixel(12, 20), WHITE);
    }
}

std::string jpegFormName(const ::testing::TestParamInfo<int> &info) {
    switch (info.param) {
    case 0:
        return "JPEGTablesAndDefineBits";
    case 1:
        return "DefineBitsJPEG2";
    default:
        return "DefineBitsJPEG3";
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, JpegFill, ::testing::Values(0, 1, 2), jpegFormName);

TEST(BitmapFill, InsideAMovedSprite) {
    SwfWriter blocks;
    blocks.raw(background(0xFFFFFF))
        .raw(defineBitsLosslessBlock(SWF_DEFINEBITSLOSSLESS, 1, quad(5)));
    blocks.raw(bitmapRectShape(2, 1, SWF_FILL_BITMAP_CLIPPED, px(10), px(10), px(12), px(12),
                               onePixelPerPixel(10, 10)));
    blocks.raw(sprite(3, 1, place(2, 1).raw(showFrame())));
    blocks.raw(place(3, 1, px(5), px(3))).raw(showFrame());
    TestPlayer p(movie(40, 40, 1, blocks), 40, 40);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.pixel(15, 13), RED);
    EXPECT_EQ(p.pixel(16, 13), GREEN);
    EXPECT_EQ(p.pixel(15, 14), BLUE);
    EXPECT_EQ(p.pixel(16, 14), GREY);
}

TEST(BitmapFill, APathStartingWithoutAMoveStartsAtTheShapeOriginWhereverItIsPlaced) {
    // The rectangle's first edge comes before any MoveTo, from the shape's origin: placed 15.5
    // pixels right, the whole square is drawn there and nothing runs from the stage's corner.
    SwfWriter shape;
    shape.u16(2).rect(0, px(8), 0, px(8));
    shape.styleCount(1).bitmapFill(SWF_FILL_BITMAP_CLIPPED, 1, onePixelPerPixel(0, 0));
    shape.styleCount(1).lineStyle(20, 0x000000FF, true);
    shape.ub(4, 1).ub(4, 1);
    SwfStyleChange start;
    start.fill1 = 1;
    start.line = 1;
    shape.styleChange(start, 1, 1);
    shape.straightEdge(px(8), 0).straightEdge(0, px(8)).straightEdge(-px(8), 0);
    shape.straightEdge(0, -px(8)).endShape();
    SwfWriter blocks;
    blocks.raw(background(0xFFFFFF))
        .raw(defineBitsLosslessBlock(SWF_DEFINEBITSLOSSLESS, 1, quad(5)));
    blocks.block(SWF_DEFINESHAPE3, shape).raw(place(2, 1, 310, px(20))).raw(showFrame());
    TestPlayer p(movie(40, 40, 1, blocks), 40, 40);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.pixel(20, 25), GREY);
    EXPECT_EQ(p.pixel(22, 26), GREY);
    for (int x = 0; x < 14; ++x)
        for (int y = 0; y < 40; ++y)
            ASSERT_EQ(p.pixel(x, y), WHITE) << x << "," << y;
}
