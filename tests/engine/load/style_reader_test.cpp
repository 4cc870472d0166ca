// Fill styles, gradients and line styles, with the colour forms chosen by the block code.
#include "load_test_support.h"

#include "yx_bitmap_character.h"
#include "yx_block_parser.h"
#include "yx_movie.h"
#include "yx_shape_reader.h"

#include <gtest/gtest.h>

namespace {

// A made-up address used only for comparing pointers. Nothing may dereference it, so it suits
// tests that check whether the pointer is passed on, not ones that draw.
yxImage *const fakeImage = reinterpret_cast<yxImage *>(0x1000);

// Casts back to the type addBitmap allocated, so that delete matches its new. The callback does
// nothing with the image pointer, which was never allocated.
void destroyBitmap(yxCharacter *c) { delete static_cast<yxBitmapCharacter *>(c); }

// A dictionary entry standing for a decoded bitmap; the fills only keep its image pointer.
void addBitmap(yxMovie *movie, int id) {
    yxBitmapCharacter *b = new yxBitmapCharacter;
    b->type = CHARACTER_BITMAP;
    b->destroy = destroyBitmap;
    b->image = fakeImage;
    yxMovie_addCharacter(movie, id, b);
}

// Reads a single fill in the constructor body, when the message capture, the stream and the zeroed
// fill all exist. The stream stays just behind the style, so a test can read a marker byte to
// check how much was consumed. The movie is still empty at the read, so a fill that needs a
// dictionary entry can't use this helper. The null end fill means this isn't a morph shape.
struct ReadFill {
    ReadFill(const SwfWriter &w, int code) : stream(w) {
        readFillStyle(yxInputStream_getMovie(stream), stream, code, &fill, nullptr);
    }
    ~ReadFill() { yxFill_free(&fill); }
    MessageCapture messages;
    TestStream stream;
    yxFill fill = {};
};

// Scale is 16.16 fixed point, so 65536 is 1.0, and the translation is in twips, 20 to the pixel.
// The results in yxFixed use 1024 for 1.0: 20 twips come out as 1024.
SwfMatrix scaleAndMove(int32_t scale, int32_t tx, int32_t ty) {
    SwfMatrix m;
    m.hasScale = true;
    m.scaleX = scale;
    m.scaleY = scale;
    m.translateX = tx;
    m.translateY = ty;
    return m;
}

} // namespace

// The flag serves twice: it tells the writer whether to emit an alpha byte and the test which
// colour to expect.
struct SolidCase {
    int code;
    bool fileHasAlpha;
};

class SolidFill : public ::testing::TestWithParam<SolidCase> {};

TEST_P(SolidFill, ColourFormFollowsTheBlockCode) {
    SwfWriter w;
    // Colours are 0xRRGGBBAA. Without alpha only 11 22 33 are written and the reader must fill in
    // FF. The 0x77 behind them catches a reader that takes three bytes instead of four or the
    // reverse.
    w.solidFill(0x11223344, GetParam().fileHasAlpha).u8(0x77);
    ReadFill r(w, GetParam().code);
    EXPECT_EQ(r.fill.type, FILL_SOLID);
    EXPECT_EQ(r.fill.data.colour, GetParam().fileHasAlpha ? 0x11223344u : 0x112233FFu);
    EXPECT_EQ(yxInputStream_readUInt8(r.stream), 0x77);
}

INSTANTIATE_TEST_SUITE_P(Table, SolidFill,
                         ::testing::Values(SolidCase{BLOCK_DEFINESHAPE, false},
                                           SolidCase{BLOCK_DEFINESHAPE2, false},
                                           SolidCase{BLOCK_DEFINESHAPE3, true}));

struct GradientCase {
    int type;
    int code;
    int fillType;
};

class GradientFill : public ::testing::TestWithParam<GradientCase> {};

TEST_P(GradientFill, ScalesTheMatrixIntoTheGradientSquareAndKeepsStopsInOrder) {
    // Writer and expectations both follow this flag. If the writer disagreed with the block code,
    // every stop after the first would be read out of step.
    bool alpha = GetParam().code == BLOCK_DEFINESHAPE3;
    SwfWriter w;
    w.gradientFill(GetParam().type, scaleAndMove(65536 / 2, 20, -40),
                   {{0, 0xFF000080}, {128, 0x00FF00FF}, {255, 0x0000FF40}}, alpha)
        .u8(0x77);
    ReadFill r(w, GetParam().code);
    EXPECT_EQ(r.fill.type, GetParam().fillType);
    // A scale of one half is 512 in yxFixed, which is then multiplied by the gradient factor
    // 13159. The translation is only converted, not multiplied: 20 twips give 1024 and -40 give
    // -2048.
    EXPECT_EQ(r.fill.styleMatrix.a, yxFixed_mul(512, 13159));
    EXPECT_EQ(r.fill.styleMatrix.d, yxFixed_mul(512, 13159));
    EXPECT_EQ(r.fill.styleMatrix.b, 0);
    EXPECT_EQ(r.fill.styleMatrix.c, 0);
    EXPECT_EQ(r.fill.styleMatrix.tx, 1024);
    EXPECT_EQ(r.fill.styleMatrix.ty, -2048);
    yxGradient *g = r.fill.data.gradient;
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->nStops, 3);
    EXPECT_EQ(g->stops[0].position, 0);
    // The position byte is multiplied by 256, so the last stop is at 65280 and not at 65536.
    EXPECT_EQ(g->stops[1].position, 128 * 256);
    EXPECT_EQ(g->stops[2].position, 255 * 256);
    EXPECT_EQ(g->stops[0].red, 0xFF);
    // Without alpha in the file, the 80 and 40 given to the writer are dropped and each stop
    // becomes opaque.
    EXPECT_EQ(g->stops[0].alpha, alpha ? 0x80 : 0xFF);
    EXPECT_EQ(g->stops[2].blue, 0xFF);
    EXPECT_EQ(g->stops[2].alpha, alpha ? 0x40 : 0xFF);
    EXPECT_EQ(yxInputStream_readUInt8(r.stream), 0x77);
}

INSTANTIATE_TEST_SUITE_P(Table, GradientFill,
                         ::testing::Values(GradientCase{0x10, BLOCK_DEFINESHAPE, FILL_LINEAR},
                                           GradientCase{0x12, BLOCK_DEFINESHAPE2, FILL_RADIAL},
                                           GradientCase{0x10, BLOCK_DEFINESHAPE3, FILL_LINEAR},
                                           GradientCase{0x12, BLOCK_DEFINESHAPE3, FILL_RADIAL}));

TEST(GradientFill, IdentityMatrixBecomesTheGradientScale) {
    SwfWriter w;
    // With a scale of 1.0 the product is the bare factor, so this pins the constant itself, apart
    // from any rounding in yxFixed_mul.
    w.gradientFill(0x10, SwfMatrix{}, {{0, 0}, {255, 0}}, false);
    ReadFill r(w, BLOCK_DEFINESHAPE);
    EXPECT_EQ(r.fill.styleMatrix.a, 13159);
    EXPECT_EQ(r.fill.styleMatrix.d, 13159);
}

struct BitmapCase {
    int styleType;
    int fillType;
};

class BitmapFill : public ::testing::TestWithParam<BitmapCase> {};

TEST_P(BitmapFill, TakesTheImageAndDividesTheMatrixTermsBy20) {
    SwfWriter w;
    // Scale 20 divided by 20 is 1.0, or 1024. The two skew terms differ in sign and size so that a
    // swap of b and c would be noticed: rotateSkew0 ends up in c and rotateSkew1 in b. The
    // translation gets just the usual twips conversion, 40 to 2048 and 60 to 3072.
    SwfMatrix m = scaleAndMove(65536 * 20, 40, 60);
    m.hasRotate = true;
    m.rotateSkew0 = -65536 * 20;
    m.rotateSkew1 = 65536 * 21;
    w.bitmapFill(GetParam().styleType, 5, m);
    TestStream s(w);
    yxMovie *movie = yxInputStream_getMovie(s);
    // The movie belongs to the stream, so the bitmap can be added only once the stream exists, and
    // it has to be there before the style is read.
    addBitmap(movie, 5);
    MessageCapture messages;
    yxFill fill = {};
    readFillStyle(movie, s, BLOCK_DEFINESHAPE, &fill, nullptr);
    EXPECT_EQ(fill.type, GetParam().fillType);
    EXPECT_EQ(fill.data.image, fakeImage);
    EXPECT_EQ(fill.styleMatrix.a, 1024);
    EXPECT_EQ(fill.styleMatrix.d, 1024);
    EXPECT_EQ(fill.styleMatrix.c, -1024);
    EXPECT_EQ(fill.styleMatrix.b, 21 * 1024 / 20); // truncated: 1075
    EXPECT_EQ(fill.styleMatrix.tx, 2048);
    EXPECT_EQ(fill.styleMatrix.ty, 3072);
    EXPECT_TRUE(messages.warnings.empty());
    yxFill_free(&fill);
}

INSTANTIATE_TEST_SUITE_P(Table, BitmapFill,
                         ::testing::Values(BitmapCase{0x40, FILL_BITMAP_REPEAT},
                                           BitmapCase{0x41, FILL_BITMAP_CLIPPED},
                                           BitmapCase{0x42, FILL_BITMAP_CLIPPED},
                                           BitmapCase{0x43, FILL_BITMAP_CLIPPED}));

TEST(BitmapFill, NegativeIdGivesTransparentSolidWithoutMessage) {
    SwfWriter w;
    // Ids are read as signed 16-bit numbers, so 65535 becomes -1. That means "no bitmap" and is
    // not reported, unlike an id that can't be found.
    w.bitmapFill(0x41, 65535, SwfMatrix{}).u8(0x77);
    ReadFill r(w, BLOCK_DEFINESHAPE);
    EXPECT_EQ(r.fill.type, FILL_SOLID);
    EXPECT_EQ(r.fill.data.colour, 0u);
    EXPECT_TRUE(r.messages.warnings.empty());
    EXPECT_EQ(yxInputStream_readUInt8(r.stream), 0x77); // the matrix was read
}

TEST(BitmapFill, MissingOrWrongCharacterGivesTransparentSolidWithMessage) {
    SwfWriter w;
    // Both styles share one stream, so the second is read correctly only if the failed first one
    // still consumed its matrix. Id 3 is missing and id 4 is a shape; the message is the same for
    // both.
    w.bitmapFill(0x40, 3, SwfMatrix{}).bitmapFill(0x40, 4, SwfMatrix{});
    TestStream s(w);
    yxMovie *movie = yxInputStream_getMovie(s);
    yxMovie_addCharacter(movie, 4, yxShapeCharacter_new(yxShape_new()));
    MessageCapture messages;
    for (int i = 0; i < 2; ++i) {
        // A fresh fill in each round keeps the first result from passing as the second.
        yxFill fill = {};
        readFillStyle(movie, s, BLOCK_DEFINESHAPE, &fill, nullptr);
        EXPECT_EQ(fill.type, FILL_SOLID);
        EXPECT_EQ(fill.data.colour, 0u);
        yxFill_free(&fill);
    }
    EXPECT_EQ(messages.warnings,
              (std::vector<std::string>{"Requested character id is not a bitmap",
                                        "Requested character id is not a bitmap"}));
}

TEST(FillStyle, UnknownTypeIsFatalAndReadingGoesOnWhenTheHandlerReturns) {
    SwfWriter w;
    // 0x33 is the 51 in the message. The unknown type has no known body, so just its type byte is
    // consumed and the next style must start right behind it. Its own slot remains in the array as
    // a transparent solid, which keeps the numbering of later fills intact.
    w.styleCount(2).u8(0x33).solidFill(0x445566FF, false);
    TestStream s(w);
    MessageCapture messages;
    yxShape *shape = yxShape_new();
    readFillStyleArray(yxInputStream_getMovie(s), s, BLOCK_DEFINESHAPE, shape, nullptr);
    EXPECT_EQ(messages.fatals, (std::vector<std::string>{"Unknown fill type: 51"}));
    ASSERT_EQ(yxShape_getFillCount(shape), 2);
    EXPECT_EQ(shape->fills[0].type, FILL_SOLID);
    EXPECT_EQ(shape->fills[0].data.colour, 0u);
    EXPECT_EQ(shape->fills[1].data.colour, 0x445566FFu);
    yxShape_destroy(shape);
}

TEST(FillStyleArray, CountOf255IsFollowedBy16BitsForEveryCode) {
    for (int code : {BLOCK_DEFINESHAPE, BLOCK_DEFINESHAPE2, BLOCK_DEFINESHAPE3}) {
        SwfWriter w;
        // 300 doesn't fit the one-byte count, so the writer emits 255 and then 16 bits. The second
        // array forces that long form for a count of 2, which shows that the reader goes by the
        // 255 and not by the size of the number.
        w.styleCount(300);
        for (int i = 0; i < 300; ++i)
            w.solidFill(0x01020300u | i, code == BLOCK_DEFINESHAPE3);
        w.styleCount(2, true).solidFill(0xAAAAAAFF, code == BLOCK_DEFINESHAPE3);
        w.solidFill(0xBBBBBBFF, code == BLOCK_DEFINESHAPE3);
        TestStream s(w);
        yxShape *shape = yxShape_new();
        readFillStyleArray(yxInputStream_getMovie(s), s, code, shape, nullptr);
        ASSERT_EQ(yxShape_getFillCount(shape), 300) << code;
        // The shift drops the low byte, which is FF without alpha and part of the index with it.
        // Index 299 is 0x12B, and its bit above the low byte is already set in 0x03, so the upper
        // three bytes stay 010203.
        EXPECT_EQ(shape->fills[299].data.colour >> 8, 0x010203u) << code;
        readFillStyleArray(yxInputStream_getMovie(s), s, code, shape, nullptr);
        // A second read appends to the shape's fills, 300 + 2, whereas line styles are replaced.
        ASSERT_EQ(yxShape_getFillCount(shape), 302) << code;
        EXPECT_EQ(shape->fills[301].data.colour, 0xBBBBBBFFu) << code;
        yxShape_destroy(shape);
    }
}

TEST(LineStyleArray, ReadsWidthAndColourAndReplacesTheOldArray) {
    SwfWriter w;
    // 65535 checks that the width is unsigned; a signed read would give -1.
    w.styleCount(2).lineStyle(20, 0x11223344, false).lineStyle(65535, 0x55667788, false);
    w.styleCount(1).lineStyle(7, 0x11223344, true);
    TestStream s(w);
    // Three old entries, more than either array read below, so any left over would show in the
    // size.
    std::vector<yxLineStyle> styles = {{1, 1}, {2, 2}, {3, 3}};
    readLineStyleArray(s, BLOCK_DEFINESHAPE2, &styles, nullptr);
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(styles[0].width, 20);
    EXPECT_EQ(styles[0].colour, 0x112233FFu);
    EXPECT_EQ(styles[1].width, 65535);
    EXPECT_EQ(styles[1].colour, 0x556677FFu);
    readLineStyleArray(s, BLOCK_DEFINESHAPE3, &styles, nullptr);
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_EQ(styles[0].width, 7);
    EXPECT_EQ(styles[0].colour, 0x11223344u);
}

TEST(LineStyleArray, CountOf255IsFollowedBy16Bits) {
    SwfWriter w;
    w.styleCount(256);
    for (int i = 0; i < 256; ++i)
        w.lineStyle(i, 0, false);
    TestStream s(w);
    std::vector<yxLineStyle> styles;
    readLineStyleArray(s, BLOCK_DEFINESHAPE, &styles, nullptr);
    ASSERT_EQ(styles.size(), 256u);
    // Each width equals its index, so a correct last entry means that none of the 256 was skipped
    // or read out of step.
    EXPECT_EQ(styles[255].width, 255);
}

// Morph shapes read start and end styles together, colours always with alpha.
TEST(MorphStyles, SolidAndGradientFillsAndLineStylesComeInPairs) {
    SwfWriter w;
    w.styleCount(2);
    // A solid morph fill is one type byte followed by the start colour and the end colour.
    w.u8(0x00).rgba(0x11111111).rgba(0x22222222);
    w.u8(0x12).matrix(SwfMatrix{}).matrix(scaleAndMove(65536 * 2, 0, 0));
    // Every stop holds start position, start colour, end position, end colour. Stop 1 is thus 255
    // with 03030303 for the start gradient and 200 with 04040404 for the end gradient, and both
    // gradients share one stop count.
    w.u8(2).u8(0).rgba(0x01010101).u8(10).rgba(0x02020202);
    w.u8(255).rgba(0x03030303).u8(200).rgba(0x04040404);
    // A line style puts both widths first and then both colours, not one complete style after the
    // other.
    w.styleCount(1).u16(20).u16(40).rgba(0x55555555).rgba(0x66666666);
    TestStream s(w);
    yxShape *start = yxShape_new();
    yxShape *end = yxShape_new();
    // One pass fills both shapes, so the two fill arrays keep the same length and the same index
    // means the same fill.
    readFillStyleArray(yxInputStream_getMovie(s), s, BLOCK_DEFINEMORPHSHAPE, start, end);
    ASSERT_EQ(yxShape_getFillCount(start), 2);
    ASSERT_EQ(yxShape_getFillCount(end), 2);
    EXPECT_EQ(start->fills[0].data.colour, 0x11111111u);
    EXPECT_EQ(end->fills[0].data.colour, 0x22222222u);
    EXPECT_EQ(start->fills[1].type, FILL_RADIAL);
    EXPECT_EQ(end->fills[1].type, FILL_RADIAL);
    EXPECT_EQ(start->fills[1].styleMatrix.a, 13159);
    // The end matrix has scale 2.0, which is 2048 in yxFixed before the gradient factor is
    // applied.
    EXPECT_EQ(end->fills[1].styleMatrix.a, yxFixed_mul(2048, 13159));
    yxGradient *g0 = start->fills[1].data.gradient;
    yxGradient *g1 = end->fills[1].data.gradient;
    ASSERT_EQ(g0->nStops, 2);
    ASSERT_EQ(g1->nStops, 2);
    EXPECT_EQ(g0->stops[1].position, 255 * 256);
    EXPECT_EQ(g0->stops[1].red, 3);
    EXPECT_EQ(g1->stops[0].position, 10 * 256);
    EXPECT_EQ(g1->stops[1].alpha, 4);
    std::vector<yxLineStyle> lines, endLines;
    readLineStyleArray(s, BLOCK_DEFINEMORPHSHAPE, &lines, &endLines);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(endLines.size(), 1u);
    EXPECT_EQ(lines[0].width, 20);
    EXPECT_EQ(lines[0].colour, 0x55555555u);
    EXPECT_EQ(endLines[0].width, 40);
    EXPECT_EQ(endLines[0].colour, 0x66666666u);
    yxShape_destroy(start);
    yxShape_destroy(end);
}

TEST(MorphStyles, BitmapFillReadsTheEndMatrix) {
    SwfWriter w;
    // Type and bitmap id are written once and hold for both ends; only the matrix comes twice.
    // Scales 20 and 40, divided by 20, give 1024 and 2048.
    w.u8(0x40)
        .u16(9)
        .matrix(scaleAndMove(65536 * 20, 0, 0))
        .matrix(scaleAndMove(65536 * 40, 20, 0));
    w.u8(0x77);
    TestStream s(w);
    yxMovie *movie = yxInputStream_getMovie(s);
    addBitmap(movie, 9);
    yxFill fill = {}, endFill = {};
    readFillStyle(movie, s, BLOCK_DEFINEMORPHSHAPE, &fill, &endFill);
    EXPECT_EQ(fill.type, FILL_BITMAP_REPEAT);
    EXPECT_EQ(endFill.type, FILL_BITMAP_REPEAT);
    EXPECT_EQ(fill.styleMatrix.a, 1024);
    EXPECT_EQ(endFill.styleMatrix.a, 2048);
    EXPECT_EQ(endFill.styleMatrix.tx, 1024);
    // Would fail if the end matrix were left unread.
    EXPECT_EQ(yxInputStream_readUInt8(s), 0x77);
}
