// Integers, colours, strings and the RECT, MATRIX and CXFORM records, with their conversions
// into engine units.
#include "load_test_support.h"

#include "yx_units.h"

#include <gtest/gtest.h>

// Feeds written bytes to the record readers of yxInputStream and compares the results in engine
// units. Lengths in twips are multiplied by 1024 and divided by 20, and 16.16 matrix terms are
// divided by 64, so 20 twips and a factor of 1.0 both become 1024. Colour terms are taken over
// unscaled, with 256 as the neutral factor. Most conversions run from value tables, and an extra
// byte or a few bits behind a record show that its reader consumed exactly the record.
struct TwipsCase {
    int32_t twips;
    int32_t units;
};

class TwipsConversion : public ::testing::TestWithParam<TwipsCase> {};

// The product is formed first and the division cuts toward zero: -30 * 1024 / 20 is -1536, and -1
// gives -51.2, which becomes -51 and not -52.
TEST_P(TwipsConversion, TruncatesTowardZeroInWrapping32BitArithmetic) {
    EXPECT_EQ(yx_twipsToUnits(GetParam().twips), GetParam().units);
}

// The extremes show the wrapping: INT32_MAX * 1024 leaves -1024 in 32 bits, which gives -51, and
// INT32_MIN * 1024 leaves 0.
INSTANTIATE_TEST_SUITE_P(
    Table, TwipsConversion,
    ::testing::Values(TwipsCase{0, 0}, TwipsCase{20, 1024}, TwipsCase{-30, -1536}, TwipsCase{1, 51},
                      TwipsCase{-1, -51}, TwipsCase{19, 972}, TwipsCase{-19, -972},
                      // 2^21 - 1 twips is the largest value whose product fits in 32 bits.
                      TwipsCase{2097151, 107374131},
                      // 2^21 * 1024 wraps to -2^31.
                      TwipsCase{2097152, -107374182}, TwipsCase{-2097152, -107374182},
                      TwipsCase{INT32_MAX, -51}, TwipsCase{INT32_MIN, 0}));

struct FixedCase {
    int32_t value;
    int32_t units;
};

class MatrixTermConversion : public ::testing::TestWithParam<FixedCase> {};

// Halves go up, toward positive infinity: 32 / 64 = 0.5 gives 1, but -32 / 64 = -0.5 gives 0. -33
// is just past the half and gives -1.
TEST_P(MatrixTermConversion, Is16Dot16DividedBy64RoundedHalfUp) {
    EXPECT_EQ(yx_fixed16ToCoefficient(GetParam().value), GetParam().units);
}

INSTANTIATE_TEST_SUITE_P(Table, MatrixTermConversion,
                         ::testing::Values(FixedCase{65536, 1024}, FixedCase{-65536, -1024},
                                           FixedCase{0, 0}, FixedCase{32, 1}, FixedCase{31, 0},
                                           FixedCase{-32, 0}, FixedCase{-33, -1}, FixedCase{96, 2},
                                           // Single precision: 1073741856 becomes 1073741824 before
                                           // the division, so the exact 16777216.5 is not reached.
                                           FixedCase{1073741856, 16777216}));

TEST(IntegerReaders, LittleEndianAndSignExtended) {
    TestStream s(std::vector<uint8_t>{0x34, 0x12, 0xFF, 0xFF, 0x00, 0x80, 0x78, 0x56, 0x34, 0x12,
                                      0xFF, 0xFF, 0xFF, 0xFF, 0x80});
    EXPECT_EQ(yxInputStream_readUInt16(s), 0x1234);
    EXPECT_EQ(yxInputStream_readSInt16(s), -1);
    // The bytes 0x00, 0x80 form 0x8000, the lowest signed 16-bit value.
    EXPECT_EQ(yxInputStream_readSInt16(s), -32768);
    EXPECT_EQ(yxInputStream_readUInt32(s), 0x12345678u);
    EXPECT_EQ(yxInputStream_readUInt32(s), 0xFFFFFFFFu);
    EXPECT_EQ(yxInputStream_readSInt8(s), -128);
    EXPECT_EQ(yxInputStream_readUInt8(s), -1); // the end of the source
    // For a signed byte -1 is also what 0xFF reads as, so this result alone does not tell the end
    // from data.
    EXPECT_EQ(yxInputStream_readSInt8(s), -1);
}

TEST(IntegerReaders, ByteReadsDiscardPendingBits) {
    TestStream s(std::vector<uint8_t>{0xFF, 0x01, 0x00});
    // Leaves seven bits of 0xFF pending. The integer read drops them and starts at the next whole
    // byte, giving 0x0001.
    yxInputStream_readBits(s, 1);
    EXPECT_EQ(yxInputStream_readUInt16(s), 1);
}

TEST(ColourReaders, RgbGetsOpaqueAlphaRgbaKeepsItsOwn) {
    TestStream s(std::vector<uint8_t>{0x12, 0x34, 0x56, 0x12, 0x34, 0x56, 0x78});
    // Three bytes are consumed here and four below; both results have red in the top byte and
    // alpha in the lowest.
    EXPECT_EQ(yxInputStream_readRGB(s), 0x123456FFu);
    EXPECT_EQ(yxInputStream_readRGBA(s), 0x12345678u);
}

TEST(StringReader, EscapesTabLineFeedAndCarriageReturn) {
    SwfWriter w;
    w.str("a\tb\nc\rd").u8('x');
    TestStream s(w);
    // Each control character becomes two characters, a backslash and a letter. The 'x' read next
    // shows that the terminator was consumed too.
    EXPECT_EQ(yxInputStream_readString(s), "a\\tb\\nc\\rd");
    EXPECT_EQ(yxInputStream_readUInt8(s), 'x');
}

TEST(StringReader, StopsAtTheEndOfTheSourceAndKeepsLongStrings) {
    std::string text(1000, 'q');
    text += "\n";
    TestStream s(std::vector<uint8_t>(text.begin(), text.end())); // no terminator
    std::string read = yxInputStream_readString(s);
    // 1000 letters and the escaped line feed make 1002 characters, none of them lost. A further
    // read at the end gives an empty string.
    EXPECT_EQ(read, std::string(1000, 'q') + "\\n");
    EXPECT_EQ(yxInputStream_readString(s), "");
}

TEST(RectReader, ConvertsTwipsInFileOrder) {
    SwfWriter w;
    // The order is xMin, xMax, yMin, yMax. For example, 4800 twips become 4800 * 1024 / 20 =
    // 245760 units.
    w.rect(-20, 4800, 40, 6400);
    TestStream s(w);
    yxRect r = yxInputStream_readRect(s);
    EXPECT_EQ(r.xMin, -1024);
    EXPECT_EQ(r.xMax, 245760);
    EXPECT_EQ(r.yMin, 2048);
    EXPECT_EQ(r.yMax, 327680);
}

TEST(RectReader, ZeroBitsGiveAZeroRectAndConsumeFiveBits) {
    SwfWriter w;
    // A size field of 0 gives the four values no bits at all, so the record is just these five
    // bits. The three bits behind it must stay pending: the reader does not align after the
    // record.
    w.ub(5, 0).ub(3, 0b101);
    TestStream s(w);
    yxRect r = yxInputStream_readRect(s);
    EXPECT_EQ(r.xMin, 0);
    EXPECT_EQ(r.xMax, 0);
    EXPECT_EQ(r.yMin, 0);
    EXPECT_EQ(r.yMax, 0);
    EXPECT_EQ(s->bitsLeft, 3);
    EXPECT_EQ(yxInputStream_readBits(s, 3), 0b101u);
}

TEST(RectReader, StartsByteAligned) {
    SwfWriter w;
    w.ub(1, 1).align().rect(0, 20, 0, 40);
    TestStream s(w);
    // Seven bits are still pending here. The rectangle starts on the next byte, so readRect has to
    // drop them before it reads its size field.
    yxInputStream_readBits(s, 1);
    yxRect r = yxInputStream_readRect(s);
    EXPECT_EQ(r.xMax, 1024);
    EXPECT_EQ(r.yMax, 2048);
}

struct MatrixCase {
    const char *name;
    SwfMatrix m;
    yxMatrix expected;
};

class MatrixReader : public ::testing::TestWithParam<MatrixCase> {};

// The second term, b, comes from rotateSkew1 and the third, c, from rotateSkew0, the reverse of
// their numbering. Swapping them would turn rotations the other way.
TEST_P(MatrixReader, BuildsScaleXRotateSkew1RotateSkew0ScaleYTranslation) {
    SwfWriter w;
    w.matrix(GetParam().m).u8(0x77);
    TestStream s(w);
    yxMatrix m = yxInputStream_readMatrix(s);
    const yxMatrix &e = GetParam().expected;
    EXPECT_EQ(m.a, e.a);
    EXPECT_EQ(m.b, e.b);
    EXPECT_EQ(m.c, e.c);
    EXPECT_EQ(m.d, e.d);
    EXPECT_EQ(m.tx, e.tx);
    EXPECT_EQ(m.ty, e.ty);
    EXPECT_EQ(yxInputStream_readUInt8(s), 0x77); // the record ends on its own bytes
}

// Values are 16.16 fixed point: 131072 is 2.0 and becomes 2048, 32768 is 0.5 and becomes 512.
static SwfMatrix scaled(int32_t sx, int32_t sy) {
    SwfMatrix m;
    m.hasScale = true;
    m.scaleX = sx;
    m.scaleY = sy;
    return m;
}

// Without a scale part the diagonal stays at 1024, the neutral factor, whatever the skew values
// are.
static SwfMatrix rotated(int32_t r0, int32_t r1) {
    SwfMatrix m;
    m.hasRotate = true;
    m.rotateSkew0 = r0;
    m.rotateSkew1 = r1;
    return m;
}

// Translation is in twips and goes through the twips conversion, so -30 becomes -1536; the matrix
// terms use the 16.16 one.
static SwfMatrix translated(int32_t tx, int32_t ty) {
    SwfMatrix m;
    m.translateX = tx;
    m.translateY = ty;
    return m;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MatrixReader,
    ::testing::Values(MatrixCase{"identity", SwfMatrix{}, {1024, 0, 0, 1024, 0, 0}},
                      MatrixCase{"scale", scaled(131072, 32768), {2048, 0, 0, 512, 0, 0}},
                      MatrixCase{"rotate", rotated(65536, -65536), {1024, -1024, 1024, 1024, 0, 0}},
                      MatrixCase{"translate", translated(-30, 20), {1024, 0, 0, 1024, -1536, 1024}},
                      MatrixCase{"all",
                                 [] {
                                     // Combines all parts with unequal values so that a mix-up
                                     // shows: rotateSkew0 = 32 rounds up to 1 in c, and
                                     // rotateSkew1 = 6553 gives 102.39, thus 102, in b.
                                     SwfMatrix m = scaled(-65536, 98304);
                                     m.hasRotate = true;
                                     m.rotateSkew0 = 32;
                                     m.rotateSkew1 = 6553;
                                     m.translateX = -1;
                                     m.translateY = 1;
                                     return m;
                                 }(),
                                 {-1024, 102, 1, 1536, -51, 51}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CXformReader, NeitherFlagConsumesSixBitsAndGivesTheIdentity) {
    SwfWriter w;
    // Two flag bits and a four-bit size make six bits, even when no terms follow. The remaining
    // two bits of the byte are not touched.
    w.ub(2, 0).ub(4, 0).ub(2, 0b11);
    TestStream s(w);
    yxCXform c = yxInputStream_readCXform(s, true);
    EXPECT_TRUE(yxCXform_equals(c, yxCXform{256, 256, 256, 256, 0, 0, 0, 0}));
    EXPECT_EQ(s->bitsLeft, 2);
}

struct CXformCase {
    const char *name;
    bool withAlpha;
    SwfCXform c;
    yxCXform expected;
};

class CXformReader : public ::testing::TestWithParam<CXformCase> {};

// The multiply terms precede the add terms in the record. An absent group keeps its neutral
// values, 256 for multiply and 0 for add.
TEST_P(CXformReader, ReadsMultiplyThenAddTerms) {
    SwfWriter w;
    w.cxform(GetParam().c, GetParam().withAlpha).u8(0x77);
    TestStream s(w);
    yxCXform c = yxInputStream_readCXform(s, GetParam().withAlpha);
    const yxCXform &e = GetParam().expected;
    EXPECT_EQ(c.rMult, e.rMult);
    EXPECT_EQ(c.gMult, e.gMult);
    EXPECT_EQ(c.bMult, e.bMult);
    EXPECT_EQ(c.aMult, e.aMult);
    EXPECT_EQ(c.rAdd, e.rAdd);
    EXPECT_EQ(c.gAdd, e.gAdd);
    EXPECT_EQ(c.bAdd, e.bAdd);
    EXPECT_EQ(c.aAdd, e.aAdd);
    EXPECT_EQ(yxInputStream_readUInt8(s), 0x77);
}

// Without alpha the fourth terms, 7 and 9, do not reach the result: aMult stays 256 and aAdd 0.
// The widest case spans what a signed 15-bit field can hold, -16384 to 16383.
INSTANTIATE_TEST_SUITE_P(
    Table, CXformReader,
    ::testing::Values(CXformCase{"multNoAlpha",
                                 false,
                                 SwfCXform{true, {128, -256, 512, 7}, false, {}, -1},
                                 {128, -256, 512, 256, 0, 0, 0, 0}},
                      CXformCase{"addNoAlpha",
                                 false,
                                 SwfCXform{false, {}, true, {-255, 0, 255, 9}, -1},
                                 {256, 256, 256, 256, -255, 0, 255, 0}},
                      CXformCase{"bothWithAlpha",
                                 true,
                                 SwfCXform{true, {1, 2, 3, 4}, true, {-1, -2, -3, -4}, -1},
                                 {1, 2, 3, 4, -1, -2, -3, -4}},
                      CXformCase{"widestTerms",
                                 true,
                                 SwfCXform{true, {-16384, 16383, 0, 0}, false, {}, 15},
                                 {-16384, 16383, 0, 0, 0, 0, 0, 0}}),
    [](const auto &info) { return std::string(info.param.name); });
