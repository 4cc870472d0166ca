/*
 * Checks yuv_to_pixel() on single colours and convert_frame() on whole frames, both smaller and
 * larger than the output. Planes builds a white source with a dark corner and one red block at a
 * chosen chroma sample, convert_frame() draws it into a buffer of kFrameBytes, and pixel_at()
 * reads single pixels back. Where source and output widths differ, a mistaken row length moves the
 * red block or spoils the black margin.
 */
#include "frame_file.h"
#include "y4m_parser.h"
#include "yuv_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct Colour {
    const char *name;
    uint8_t y, u, v;
    int r, g, b;
};

// Cases print as their names in failure messages.
void PrintTo(const Colour &c, std::ostream *os) { *os << c.name; }

class KnownColours : public testing::TestWithParam<Colour> {};

TEST_P(KnownColours, ConvertWithinTwo) {
    const Colour &c = GetParam();
    const uint32_t p = yuv_to_pixel(c.y, c.u, c.v);
    EXPECT_EQ(p >> 24, 0xffu);
    // The tolerance leaves room for rounding: grey works out at (126 - 16) * 255 / 219 = 128.08
    // per channel. In the clamp cases luma 0 gives about -18.6 and luma 255 about 278.3, which
    // would wrap if cut to 8 bits unclamped.
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xff), c.r, 2);
    EXPECT_NEAR(static_cast<int>((p >> 8) & 0xff), c.g, 2);
    EXPECT_NEAR(static_cast<int>(p & 0xff), c.b, 2);
}

// BT.601 limited-range values of the primaries.
INSTANTIATE_TEST_SUITE_P(
    BT601, KnownColours,
    testing::Values(Colour{"black", 16, 128, 128, 0, 0, 0},
                    Colour{"white", 235, 128, 128, 255, 255, 255},
                    Colour{"grey", 126, 128, 128, 128, 128, 128},
                    Colour{"red", 81, 90, 240, 255, 0, 0}, Colour{"green", 145, 54, 34, 0, 255, 0},
                    Colour{"blue", 41, 240, 110, 0, 0, 255},
                    Colour{"below_black_clamps", 0, 128, 128, 0, 0, 0},
                    Colour{"above_white_clamps", 255, 128, 128, 255, 255, 255}),
    [](const testing::TestParamInfo<Colour> &info) { return info.param.name; });

// Planes of a w x h frame: white (luma 235, neutral chroma), except that the 2 x 2 block under
// the chroma sample at chroma position (cx, cy) is pure red and the top-left pixel black.
struct Planes {
    std::vector<uint8_t> y, u, v;
    Y4mFrame frame;
    Planes(int w, int h, int cx, int cy) {
        const int cw = (w + 1) / 2;
        const int ch = (h + 1) / 2;
        y.assign(static_cast<size_t>(w) * h, 235);
        u.assign(static_cast<size_t>(cw) * ch, 128);
        v.assign(static_cast<size_t>(cw) * ch, 128);
        u[static_cast<size_t>(cy) * cw + cx] = 90;
        v[static_cast<size_t>(cy) * cw + cx] = 240;
        // Clipped to the frame: for 7 x 5 with cx = 3 the block would cover columns 6 and 7, but
        // only column 6 exists.
        for (int py = 2 * cy; py < std::min(h, 2 * cy + 2); ++py)
            for (int px = 2 * cx; px < std::min(w, 2 * cx + 2); ++px)
                y[static_cast<size_t>(py) * w + px] = 81;
        y[0] = 16; // the top-left pixel is black
        frame.width = w;
        frame.height = h;
        frame.chroma_width = cw;
        frame.chroma_height = ch;
        // These point into this object's own vectors, so `frame` is usable only while the Planes
        // lives, and the frame in a copy would still point at the original's samples.
        frame.y = y.data();
        frame.u = u.data();
        frame.v = v.data();
    }
};

// Output rows are kWidth pixels apart whatever the source's width. x and y are not checked, so
// they must lie inside the output.
uint32_t pixel_at(const std::vector<uint8_t> &out, int x, int y) {
    uint32_t p;
    std::memcpy(&p, out.data() + (static_cast<size_t>(y) * frame_file::kWidth + x) * 4, 4);
    return p;
}

struct SizeCase {
    const char *name;
    int w, h;
};

void PrintTo(const SizeCase &c, std::ostream *os) { *os << c.name; }

class FrameSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(FrameSizes, DrawnTopLeftClippedRestBlack) {
    const SizeCase &c = GetParam();
    // Red chroma at the last chroma column of the first chroma row: it covers pixel columns
    // 2*cx and 2*cx+1 (the second only where the width is even).
    const int cx = (c.w + 1) / 2 - 1;
    Planes planes(c.w, c.h, cx, 0);
    // The fill is neither black nor opaque, so a pixel that convert_frame() leaves unwritten fails
    // the checks below.
    std::vector<uint8_t> out(frame_file::kFrameBytes, 0x55);
    convert_frame(planes.frame, out.data());

    const uint32_t white = frame_file::pixel(255, 255, 255);
    const uint32_t black = frame_file::pixel(0, 0, 0);
    const int shown_w = std::min(c.w, frame_file::kWidth);
    const int shown_h = std::min(c.h, frame_file::kHeight);
    EXPECT_EQ(pixel_at(out, 0, 0), black);
    // Column 2 is clear of the black corner and of the red block, which starts at column 6 even in
    // the narrowest case, 7 x 5.
    if (shown_w > 2) {
        EXPECT_EQ(pixel_at(out, 2, std::min(2, shown_h - 1)) & 0xffffff, white & 0xffffff);
    }
    // Skipped where clipping removes the red block: it starts at column 318 for width 320 and at
    // column 640 for width 641.
    if (2 * cx < shown_w) {
        // Row 1 shares chroma row 0 with row 0, so this also checks that a chroma sample reaches
        // down to the second row.
        const uint32_t p = pixel_at(out, 2 * cx, 1 < shown_h ? 1 : 0);
        EXPECT_GE((p >> 16) & 0xff, 250u) << "red channel";
        EXPECT_LE(p & 0xff, 5u) << "blue channel";
    }
    for (int y = 0; y < frame_file::kHeight; ++y)
        for (int x = 0; x < frame_file::kWidth; ++x)
            if (x >= shown_w || y >= shown_h) {
                ASSERT_EQ(pixel_at(out, x, y), black) << x << "," << y;
            }
    for (size_t i = 3; i < out.size(); i += 4)
        ASSERT_EQ(out[i], 0xff) << "alpha byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Sizes, FrameSizes,
                         testing::Values(SizeCase{"exact", 240, 180}, SizeCase{"smaller", 100, 60},
                                         SizeCase{"odd", 7, 5}, SizeCase{"wider", 320, 100},
                                         SizeCase{"taller", 100, 240},
                                         SizeCase{"larger", 641, 481}),
                         [](const testing::TestParamInfo<SizeCase> &info) {
                             return info.param.name;
                         });

// The other tests read pixels as whole integers, which says nothing about the order of the bytes
// in memory; this one looks at the bytes themselves. The source is 2 pixels wide, so finding red
// at (0, 1) also shows that rows are placed kWidth pixels apart.
TEST(ConvertFrame, BytesAreBlueGreenRedAlpha) {
    Planes planes(2, 2, 0, 0); // all four pixels share the red chroma; (0,0) is black
    std::vector<uint8_t> out(frame_file::kFrameBytes, 0);
    convert_frame(planes.frame, out.data());
    const uint8_t *p = out.data() + 4;                          // pixel (1, 0): red
    EXPECT_LE(p[0], 2);                                         // blue
    EXPECT_LE(p[1], 2);                                         // green
    EXPECT_GE(p[2], 253);                                       // red
    EXPECT_EQ(p[3], 255);                                       // alpha
    const uint8_t *below = out.data() + frame_file::kWidth * 4; // pixel (0, 1): red too
    EXPECT_GE(below[2], 253);
}

} // namespace
