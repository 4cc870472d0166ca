// The paint operations on hand-filled coverage rows: solid fills with their alpha limit, linear
// and radial gradients and clipped and repeating bitmaps, each writing only columns
// [minX, maxX) of the row buffer.
#include "render_test_support.h"
#include "yx_fill.h"
#include "yx_image.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

// Checks the paint functions that turn one row of coverage into pixels. A test builds a fill from
// a style, writes coverage and its column range, then paints into a row preset to UNTOUCHED, so a
// write outside the range is visible. Coverage holds an alpha in bits 12 to 19: full coverage
// replaces the pixel, partial coverage adds the scaled colour to it. Colours pass through the
// colour transform first and are then premultiplied. Painting leaves the coverage in place, and
// several tests paint the same fill twice.
constexpr uint32_t UNTOUCHED = 0x5a5a5a5a;
// All 20 low bits are set, so bits 12 to 19 read as 255.
constexpr int32_t FULL = 0xfffff;

int32_t alpha(int e) { return e << 12; }

// A render-side fill over a style, destroyed with the test.
class RenderFill {
public:
    explicit RenderFill(const yxFill &style, yxMatrix paint = yxMatrix_identity) {
        // The paint matrix is set after the initialisation, so that nothing done there can replace
        // it.
        yxFill_init(&fill, &style);
        fill.paintMatrix = paint;
    }
    ~RenderFill() { yxFill_destroy(&fill); }
    // The destructor destroys the fill, so a copy would destroy the same contents twice.
    RenderFill(const RenderFill &) = delete;
    RenderFill &operator=(const RenderFill &) = delete;

    // Coverage for columns from, from + 1, ...; the touched range is exactly those columns.
    void cover(int from, const std::vector<int32_t> &values) {
        // Columns outside the given ones keep their earlier coverage; just the range set below
        // keeps them from being painted. The values must fit into FILL_COVERAGE_SIZE columns
        // counted from the first one.
        for (size_t i = 0; i < values.size(); i++)
            fill.coverage[from + static_cast<int>(i)] = values[i];
        fill.minX = from;
        fill.maxX = from + static_cast<int>(values.size());
    }
    // Full coverage over [from, to).
    void coverFully(int from, int to) { cover(from, std::vector<int32_t>(to - from, FULL)); }

    // Paints row y into a row buffer of FILL_COVERAGE_SIZE pixels starting as given.
    std::vector<uint32_t> paint(int y, yxCXform cxform = yxCXform_identity,
                                std::vector<uint32_t> row = {}) {
        // An empty row means the caller has no background of its own.
        if (row.empty()) row.assign(FILL_COVERAGE_SIZE, UNTOUCHED);
        yxPaintFunc op = yxFill_getPaint(&fill);
        // An ASSERT would need a function returning void, so a missing paint function is reported
        // here and the call is skipped.
        EXPECT_NE(op, nullptr);
        if (op) op(row.data(), &fill, y, cxform);
        return row;
    }

    yxFill fill;
};

yxFill solidStyle(uint32_t colour) {
    yxFill style;
    yxFill_initSolid(&style, colour);
    return style;
}

// A definition-side gradient fill owning its ramp.
struct GradientStyle {
    // The ramp is handed to the style, which is freed in the destructor. Tests declare this object
    // before the RenderFill built on it, so it is destroyed after that fill.
    GradientStyle(int type, const std::vector<std::pair<uint32_t, int>> &stops) {
        yxGradient *gradient = yxGradient_new();
        for (const auto &[colour, ratio] : stops)
            yxGradient_addStop(gradient, colour, ratio);
        yxFill_initGradient(&style, type, gradient, yxMatrix_identity);
    }
    ~GradientStyle() { yxFill_free(&style); }
    GradientStyle(const GradientStyle &) = delete;
    GradientStyle &operator=(const GradientStyle &) = delete;
    yxFill style;
};

TEST(SolidPaintTest, CoverageToPixels) {
    const uint32_t c = 0x336699ff;
    RenderFill f(solidStyle(c));
    // One column for each case, starting at column 10. In the fifth case the pixel has alpha 200
    // (0xc8), which leaves 255 - 200 = 55 of the 100 to add. In the last, 0xfff lies entirely
    // below bit 12 and counts as alpha 0.
    struct {
        const char *name;
        int32_t coverage;
        uint32_t before, after;
    } cases[] = {
        {"full coverage replaces", FULL, 0x12345678, c},
        {"-1 is full too (bits 12-19)", -1, 0, c},
        {"sums work modulo 2^20", 0x100000 + alpha(100), 0, yxColor_scale(c, 100)},
        {"partial adds the scaled colour", alpha(100), 0x10101000,
         0x10101000 + yxColor_scale(c, 100)},
        {"alpha limit: 200 + 100 adds only 55", alpha(100), 0x101010c8,
         0x101010c8 + yxColor_scale(c, 55)},
        {"an opaque pixel takes nothing more", alpha(100), 0x000000ff, 0x000000ff},
        {"alpha 155 + 100 fits exactly", alpha(100), 0x0000009b,
         0x0000009b + yxColor_scale(c, 100)},
        {"no coverage", 0, 0x12345678, 0x12345678},
        {"below one alpha step", 0xfff, 0x12345678, 0x12345678},
    };
    std::vector<int32_t> coverage;
    std::vector<uint32_t> row(FILL_COVERAGE_SIZE, UNTOUCHED);
    for (size_t i = 0; i < std::size(cases); i++) {
        coverage.push_back(cases[i].coverage);
        row[10 + i] = cases[i].before;
    }
    f.cover(10, coverage);
    row = f.paint(0, yxCXform_identity, row);
    for (size_t i = 0; i < std::size(cases); i++)
        EXPECT_EQ(row[10 + i], cases[i].after) << cases[i].name;
    // The columns on either side of the cases must not be written.
    EXPECT_EQ(row[9], UNTOUCHED);
    EXPECT_EQ(row[10 + std::size(cases)], UNTOUCHED);
}

TEST(SolidPaintTest, OnlyColumnsFromMinXToMaxX) {
    RenderFill f(solidStyle(0x000000ff));
    // Coverage is full well beyond the range, so minX and maxX alone decide what is painted; maxX
    // itself is excluded.
    for (int x = 0; x < 20; x++)
        f.fill.coverage[x] = FULL;
    f.fill.minX = 5;
    f.fill.maxX = 8;
    const std::vector<uint32_t> row = f.paint(3);
    for (int x = 0; x < 20; x++)
        EXPECT_EQ(row[x], x >= 5 && x < 8 ? 0x000000ffu : UNTOUCHED) << x;
}

TEST(SolidPaintTest, TransformedThenPremultiplied) {
    RenderFill f(solidStyle(0xff0000ff));
    f.coverFully(0, 2);
    // A factor of 256 is 1.0, so 128 halves the alpha: 255 becomes 127. Premultiplying then gives
    // 255 * 127 >> 8 = 126, or 0x7e, in the alpha byte as well as in red. The row began as
    // UNTOUCHED, so the exact value also shows that full coverage replaces the pixel even when the
    // colour is translucent.
    const yxCXform halfAlpha = yxCXform_init(256, 256, 256, 128, 0, 0, 0, 0);
    EXPECT_EQ(f.paint(0, halfAlpha)[0], 0x7e00007eu); // alpha 127, then premultiplied
    RenderFill g(solidStyle(0xff000080));
    g.coverFully(0, 1);
    // The same without a transform: 255 * 128 >> 8 = 127, or 0x7f.
    EXPECT_EQ(g.paint(0)[0], 0x7f00007fu);
}

TEST(SolidPaintTest, BadBoundsStayInsideTheCoverageArray) {
    RenderFill f(solidStyle(0x00ff00ff));
    for (int x = 0; x < FILL_COVERAGE_SIZE; x++)
        f.fill.coverage[x] = FULL;
    // The range is cut to the coverage array at both ends, so the first and the last pixel are
    // painted and nothing beyond them.
    f.fill.minX = -7;
    f.fill.maxX = 5000;
    const std::vector<uint32_t> row = f.paint(0);
    EXPECT_EQ(row.front(), 0x00ff00ffu);
    EXPECT_EQ(row.back(), 0x00ff00ffu);
    // Nothing touched: minX past maxX.
    f.fill.minX = 2048;
    // The coverage is still full from above, so the unchanged row shows that an empty range paints
    // nothing.
    f.fill.maxX = -1;
    EXPECT_EQ(f.paint(0), std::vector<uint32_t>(FILL_COVERAGE_SIZE, UNTOUCHED));
}

// Black to white over the gradient square, 16 pixels wide: column x starts at fill x
// 8160 * x - 65280, so the ramp position is 4080 * x.
const yxMatrix SIXTEEN_PIXELS = {8160, 0, 0, 0, -65280, 0};

TEST(LinearPaintTest, RampAcrossARow) {
    GradientStyle s(FILL_LINEAR, {{0x000000ff, 0}, {0xffffffff, 255}});
    RenderFill f(s.style, SIXTEEN_PIXELS);
    f.coverFully(0, 21);
    const std::vector<uint32_t> row = f.paint(0);
    struct {
        int x;
        uint32_t grey;
    } cases[] = {{0, 0}, {1, 15}, {8, 127}, {15, 239}, {16, 255}, {20, 255}};
    // The upper eight bits of the ramp position pick the colour: column 1 is at 4080, and 4080 /
    // 256 gives 15; column 8 is at 32640, which gives 127. Column 16 reaches 65280, entry 255, and
    // columns past it stay there.
    for (const auto &c : cases)
        EXPECT_EQ(row[c.x], c.grey * 0x01010100u + 0xff) << c.x;
    EXPECT_EQ(row[21], UNTOUCHED);
}

TEST(LinearPaintTest, BeyondEitherEndTheEndColoursRepeat) {
    GradientStyle s(FILL_LINEAR, {{0xff0000ff, 0}, {0x0000ffff, 255}});
    // Each column moves half the square: columns 0 to 9 lie left of it, 11 to 20 right.
    RenderFill f(s.style, {65280, 0, 0, 0, -65280 * 10, 0});
    f.coverFully(0, 21);
    const std::vector<uint32_t> row = f.paint(0);
    // Column x lies at 65280 * (x - 10), so column 8 is at -130560, beyond the left end at -65280.
    // Column 11 is exactly on the right end. Column 10 is the centre, where the colours mix, and
    // is not checked.
    for (int x = 0; x <= 8; x++)
        EXPECT_EQ(row[x], 0xff0000ffu) << x;
    for (int x = 11; x <= 20; x++)
        EXPECT_EQ(row[x], 0x0000ffffu) << x;
}

TEST(LinearPaintTest, StartsAtTheTopLeftCornerOfMinX) {
    GradientStyle s(FILL_LINEAR, {{0x000000ff, 0}, {0xffffffff, 255}});
    RenderFill whole(s.style, SIXTEEN_PIXELS);
    whole.coverFully(0, 16);
    RenderFill part(s.style, SIXTEEN_PIXELS);
    // The walk along the ramp must begin at column 5's own position, 4080 * 5 = 20400, and not at
    // the start of the ramp, or the colours would slide with the edge of the shape.
    part.coverFully(5, 16);
    const std::vector<uint32_t> a = whole.paint(0);
    const std::vector<uint32_t> b = part.paint(0);
    for (int x = 5; x < 16; x++)
        EXPECT_EQ(b[x], a[x]) << x;
    EXPECT_EQ(b[4], UNTOUCHED);
}

TEST(LinearPaintTest, RowEntersThroughThePaintMatrix) {
    // b = 8160: one row down moves as far along the ramp as one column right.
    GradientStyle s(FILL_LINEAR, {{0x000000ff, 0}, {0xffffffff, 255}});
    RenderFill f(s.style, {8160, 8160, 0, 0, -65280, 0});
    f.coverFully(0, 8);
    const std::vector<uint32_t> row0 = f.paint(0);
    const std::vector<uint32_t> row3 = f.paint(3);
    // Row 3 is three columns ahead, so column x there matches column x + 3 of row 0. With eight
    // columns covered, x stops at 4.
    for (int x = 0; x < 5; x++)
        EXPECT_EQ(row3[x], row0[x + 3]) << x;
}

TEST(LinearPaintTest, PartialCoverageAddsWithoutAlphaLimit) {
    GradientStyle s(FILL_LINEAR, {{0xffffffff, 0}, {0xffffffff, 255}});
    RenderFill f(s.style, SIXTEEN_PIXELS);
    f.cover(0, {alpha(100), alpha(200), 0});
    std::vector<uint32_t> row(FILL_COVERAGE_SIZE, 0x00000064);
    row = f.paint(0, yxCXform_identity, row);
    EXPECT_EQ(row[0], 0x00000064u + yxColor_scale(0xffffffff, 100));
    // The expected value is the plain 32-bit sum. Unlike the solid fill, this one does not cut the
    // added part to the alpha still free, so 100 plus 200 runs past the alpha byte.
    EXPECT_EQ(row[1], 0x00000064u + yxColor_scale(0xffffffff, 200)); // alpha passes 255
    EXPECT_EQ(row[2], 0x00000064u);
}

TEST(LinearPaintTest, TransformedThenPremultiplied) {
    GradientStyle s(FILL_LINEAR, {{0xffffff80, 0}, {0xffffff80, 255}});
    RenderFill f(s.style, SIXTEEN_PIXELS);
    f.coverFully(0, 1);
    EXPECT_EQ(f.paint(0)[0], 0x7f7f7f7fu);
    // Alpha 128 doubled is 256, which is held at 255; the colour is then opaque and premultiplying
    // leaves green and blue at 0xff.
    const yxCXform noRed = yxCXform_init(0, 256, 256, 512, 0, 0, 0, 0);
    EXPECT_EQ(f.paint(0, noRed)[0], 0x00ffffffu);
}

// Red at the centre, blue at the edge of the circle.
const std::vector<std::pair<uint32_t, int>> RED_TO_BLUE = {{0xff0000ff, 0}, {0x0000ffff, 255}};

TEST(RadialPaintTest, DistanceFromTheCentre) {
    GradientStyle s(FILL_RADIAL, RED_TO_BLUE);
    RenderFill f(s.style, SIXTEEN_PIXELS);
    f.coverFully(0, 17);
    const std::vector<uint32_t> row = f.paint(0);
    // The distance itself is the ramp position here, so the ramp starts at the centre and runs
    // outward both ways, where a linear fill with this matrix starts it at column 0.
    EXPECT_EQ(row[8], 0xff0000ffu); // the centre: the first stop's colour
    EXPECT_EQ(row[0], 0x0000ffffu); // distance 65280: the last stop's
    EXPECT_EQ(row[16], 0x0000ffffu);
    EXPECT_EQ(row[4], 0x7f007fffu); // halfway (position 32640)
    EXPECT_EQ(row[12], row[4]);
}

TEST(RadialPaintTest, BothAxesCount) {
    GradientStyle s(FILL_RADIAL, RED_TO_BLUE);
    // (39168, 52224) is 65280 from the centre: 0.6 and 0.8 of the radius.
    RenderFill edge(s.style, {0, 0, 0, 0, 39168, 52224});
    edge.coverFully(0, 1);
    EXPECT_EQ(edge.paint(0)[0], 0x0000ffffu);
    // Half of both offsets is half the distance, 32640, the same position as column 4 in the test
    // above.
    RenderFill inside(s.style, {0, 0, 0, 0, 39168 / 2, 52224 / 2});
    inside.coverFully(0, 1);
    EXPECT_EQ(inside.paint(0)[0], 0x7f007fffu);
}

TEST(RadialPaintTest, FarOutsideKeepsTheLastColour) {
    // (2^30 >> 5)^2 is 2^50: wrapped to 32 bits it would read as the centre.
    GradientStyle s(FILL_RADIAL, RED_TO_BLUE);
    RenderFill f(s.style, {0, 0, 0, 0, 1 << 30, 0});
    f.coverFully(0, 1);
    EXPECT_EQ(f.paint(0)[0], 0x0000ffffu);
    // The largest offsets on both axes: each square is 2^52 and their sum 2^53, which still fits
    // into 64 bits.
    RenderFill g(s.style, {0, 0, 0, 0, INT32_MIN, INT32_MIN});
    g.coverFully(0, 1);
    EXPECT_EQ(g.paint(0)[0], 0x0000ffffu);
}

// A 4 x 2 bitmap: column x, row y holds colour 0x10 * (x + 1) in red and 0x40 * (y + 1) in green.
std::vector<uint32_t> fourByTwo() {
    std::vector<uint32_t> pixels;
    // Every pixel gets a different colour, so a wrong column or a wrong row is visible: column 3
    // of row 1 is 0x408000ff.
    for (uint32_t y = 0; y < 2; y++)
        for (uint32_t x = 0; x < 4; x++)
            pixels.push_back(0x10 * (x + 1) << 24 | 0x40 * (y + 1) << 16 | 0xff);
    return pixels;
}

uint32_t pixelOf(int x, int y) { return fourByTwo()[static_cast<size_t>(y * 4 + x)]; }

yxFill bitmapStyle(int type, yxImage *image) {
    yxFill style;
    yxFill_initBitmap(&style, type, image, yxMatrix_identity);
    return style;
}

// The offsets are in 1024ths of a bitmap pixel, so tx = -2048 moves two columns. Device column 0
// then reads column -2: clipped holds it at 0, repeating wraps it to 2. The wrap must take
// negatives upward, as a plain C++ remainder would give -2.
struct BitmapCase {
    const char *name;
    int type;
    int32_t tx, ty;
    int y;
    std::vector<int> columns; // bitmap column of each device column 0, 1, ...
    int row;                  // bitmap row
};

TEST(BitmapPaintTest, ClampingAndWrapping) {
    ImagePtr image = makeImage(4, 2, fourByTwo());
    const BitmapCase cases[] = {
        {"clipped", FILL_BITMAP_CLIPPED, 0, 0, 0, {0, 1, 2, 3, 3, 3, 3, 3}, 0},
        {"repeating", FILL_BITMAP_REPEAT, 0, 0, 0, {0, 1, 2, 3, 0, 1, 2, 3}, 0},
        {"clipped, shifted left", FILL_BITMAP_CLIPPED, -2048, 0, 0, {0, 0, 0, 1, 2, 3, 3, 3}, 0},
        {"repeating, shifted left", FILL_BITMAP_REPEAT, -2048, 0, 0, {2, 3, 0, 1, 2, 3, 0, 1}, 0},
        {"clipped, row below", FILL_BITMAP_CLIPPED, 0, 0, 3, {0, 1, 2, 3, 3, 3, 3, 3}, 1},
        {"repeating, row 3 is row 1", FILL_BITMAP_REPEAT, 0, 0, 3, {0, 1, 2, 3, 0, 1, 2, 3}, 1},
        {"repeating, row -1 is row 1",
         FILL_BITMAP_REPEAT,
         0,
         -1024,
         0,
         {0, 1, 2, 3, 0, 1, 2, 3},
         1},
        {"clipped, above the top", FILL_BITMAP_CLIPPED, 0, -5000, 0, {0, 1, 2, 3, 3, 3, 3, 3}, 0},
    };
    for (const BitmapCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The image is created before the fills that paint from it and so outlives them.
        RenderFill f(bitmapStyle(c.type, image.get()), {1024, 0, 0, 1024, c.tx, c.ty});
        f.coverFully(0, 8);
        const std::vector<uint32_t> row = f.paint(c.y);
        for (int x = 0; x < 8; x++)
            EXPECT_EQ(row[x], pixelOf(c.columns[static_cast<size_t>(x)], c.row)) << x;
        EXPECT_EQ(row[8], UNTOUCHED);
    }
}

TEST(BitmapPaintTest, HalfPixelOffsetBlendsNeighbours) {
    ImagePtr image = makeImage(2, 1, {0x000000ff, 0xff0000ff});
    RenderFill f(bitmapStyle(FILL_BITMAP_CLIPPED, image.get()), {1024, 0, 0, 1024, 512, 0});
    f.coverFully(0, 2);
    const std::vector<uint32_t> row = f.paint(0);
    // Column 0 samples halfway between black and red, giving 255 / 2 rounded down to 0x7f. Column
    // 1 samples between column 1 and a column past the end; the clipped fill repeats the last
    // column there, so the red stays pure.
    EXPECT_EQ(row[0], 0x7f0000ffu);
    EXPECT_EQ(row[1], 0xff0000ffu);
}

TEST(BitmapPaintTest, CoverageAndColourTransform) {
    ImagePtr image = makeImage(1, 1, {0x804020ff});
    RenderFill f(bitmapStyle(FILL_BITMAP_REPEAT, image.get()));
    f.cover(0, {FULL, alpha(128), 0});
    // The background is 1 instead of UNTOUCHED, so adding to it and leaving it alone are easy to
    // tell apart.
    const std::vector<uint32_t> row = f.paint(0, yxCXform_identity, std::vector<uint32_t>(2048, 1));
    EXPECT_EQ(row[0], 0x804020ffu);
    EXPECT_EQ(row[1], 1 + yxColor_scale(0x804020ff, 128));
    EXPECT_EQ(row[2], 1u);
    const yxCXform halfAlpha = yxCXform_init(256, 256, 256, 128, 0, 0, 0, 0);
    EXPECT_EQ(f.paint(0, halfAlpha)[0], yxCXform_applyPremultiplied(halfAlpha, 0x804020ff));
    // The literal pins the value independently of the library's own transform: alpha becomes 127,
    // and red is 0x80 * 127 >> 8 = 63, or 0x3f.
    EXPECT_EQ(f.paint(0, halfAlpha)[0], 0x3f1f0f7eu);
}

TEST(BitmapPaintTest, ImageWithoutPixelsPaintsTransparent) {
    ImagePtr empty(yxImage_new(0, 3));
    ASSERT_NE(empty, nullptr);
    RenderFill f(bitmapStyle(FILL_BITMAP_REPEAT, empty.get()));
    f.coverFully(0, 2);
    // 0 and not UNTOUCHED: with no pixels to sample, the covered columns are still written, as
    // transparent. A fill without an image does the same.
    EXPECT_EQ(f.paint(0)[0], 0u);
    RenderFill g(bitmapStyle(FILL_BITMAP_CLIPPED, nullptr));
    g.coverFully(0, 2);
    EXPECT_EQ(g.paint(0)[1], 0u);
}

} // namespace
