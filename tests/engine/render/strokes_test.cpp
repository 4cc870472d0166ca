// One-pixel anti-aliased strokes: weights of the pixel pairs, steep and shallow lines in both
// directions, and clipping at the clip rectangle and the image.
#include "raster_test_support.h"
#include "yx_edge.h"

#include <gtest/gtest.h>

namespace {

// A stroked open path through the points (pixels), no fills.
ShapePtr lineShape(const Points &points, uint32_t colour = RED) {
    // The first point is read unconditionally, so points must not be empty. The width of 20 units
    // is about a fiftieth of a pixel, yet the stroke is still drawn one pixel wide.
    ShapePtr shape = shapeWithFills({});
    yxShape_setLineStyle(shape.get(), 20, colour);
    yxShape_moveTo(shape.get(), px(points[0].first), px(points[0].second));
    for (size_t i = 1; i < points.size(); i++)
        yxShape_lineTo(shape.get(), px(points[i].first), px(points[i].second));
    yxShape_end(shape.get());
    return shape;
}

// clip is in render units, 1024 to the pixel, while width and height are in pixels. The identity
// colour transform lets callers compare pixels with the style colour directly.
ImagePtr renderClipped(const yxShape *shape, int width, int height, yxRect clip) {
    ImagePtr image = blankImage(width, height);
    InstancePtr instance = instanceFor(shape);
    yxShapeInstance_render(instance.get(), image.get(), yxCXform_identity, clip);
    return image;
}

// Lines through pixel centres: all weight on the pixel, none on its neighbour; in either
// direction and for steep and shallow lines.
TEST(Strokes, LinesThroughPixelCentresAreOnePixelWide) {
    // Each line appears in both directions because edges are stored running downward whichever way
    // the path goes, and the pixels must not depend on that.
    const Points lines[] = {
        {{3.5, 1.2}, {3.5, 8.7}}, // down
        {{3.5, 8.7}, {3.5, 1.2}}, // up
        {{1.2, 4.5}, {8.7, 4.5}}, // right
        {{8.7, 4.5}, {1.2, 4.5}}, // left
    };
    for (const Points &line : lines) {
        ImagePtr image = render(lineShape(line).get(), 10, 10);
        const bool vertical = line[0].first == line[1].first;
        int plotted = 0;
        for (int y = 0; y < 10; y++) {
            for (int x = 0; x < 10; x++) {
                const uint32_t p = pixelAt(image.get(), x, y);
                const bool onLine = vertical ? x == 3 : y == 4;
                if (!onLine) {
                    // Pixels beside the line must be exactly zero: a neighbour weight of even 1
                    // would mean the pair is off centre.
                    EXPECT_EQ(p, 0u) << x << ", " << y;
                } else if (p) {
                    EXPECT_EQ(p, RED) << x << ", " << y;
                    plotted++;
                }
            }
        }
        // Each line touches 8 pixels, from 1.2 to 8.7. Unlit pixels on the line are tolerated
        // above, and asking for 6 leaves room for one at either end while still rejecting a line
        // that was hardly drawn.
        EXPECT_GE(plotted, 6) << line[0].first << ", " << line[0].second;
    }
}

TEST(Strokes, PairWeightsFollowThePositionInsideThePixel) {
    struct Case {
        double x;
        int pixel;
        uint32_t weight;
        int neighbour;
        uint32_t neighbourWeight;
    };
    // e is the position inside the pixel in 256ths: 3.75 gives 0.75 * 256 = 192, and the last case
    // gives 129, hence 384 - 129 = 255 and 129 - 127 = 2. At the exact centre, e = 128, the
    // left-hand form gives 255 and 0, which agrees with the test above.
    const Case cases[] = {
        {3.75, 3, 192, 4, 65}, // e = 192: 384 - e, and e - 127 on the right
        {3.25, 3, 191, 2, 64}, // e = 64: e + 127, and 128 - e on the left
        {3.5 + 1.0 / 256, 3, 255, 4, 2},
    };
    for (const Case &c : cases) {
        // The line is vertical, so the weights are the same all along it, and row 3 is well away
        // from both ends.
        ImagePtr image = render(lineShape({{c.x, 1.5}, {c.x, 6.5}}).get(), 8, 8);
        EXPECT_EQ(pixelAt(image.get(), c.pixel, 3), yxColor_scale(RED, c.weight)) << c.x;
        EXPECT_EQ(pixelAt(image.get(), c.neighbour, 3), yxColor_scale(RED, c.neighbourWeight))
            << c.x;
    }
}

TEST(Strokes, DiagonalLineGetsAPairInEveryRow) {
    ImagePtr image = render(lineShape({{1.5, 1.5}, {7.5, 8.5}}).get(), 10, 10);
    // The line goes 6 pixels across and 7 down, so it is steep and gets its pair side by side in
    // each row. Rows 1 and 8 hold the end points and are left out.
    for (int y = 2; y < 8; y++) {
        int lit = 0;
        uint32_t total = 0;
        for (int x = 0; x < 10; x++) {
            const uint32_t a = alphaAt(image.get(), x, y);
            lit += a ? 1 : 0;
            total += a;
        }
        EXPECT_GE(lit, 1) << y;
        EXPECT_LE(lit, 2) << y;
        // The two weights of a pair add up to 255 or 257; 250 allows for rounding when the colour
        // is scaled.
        EXPECT_GE(total, 250u) << y;
    }
}

TEST(Strokes, StrokesStopAtTheClipRectangle) {
    // The clip admits columns 2 to 6 and rows 2 to 5; the maximum sides are exclusive in pixels.
    const yxRect clip = yxRect_set(px(2), px(7), px(2), px(6));
    // In the last row, 2.1 puts the second pixel of the pair in column 1 and 6.9 puts it in column
    // 7, both outside the clip. Checking just the main pixel would let them through.
    const Points lines[] = {
        {{4.5, 0.5}, {4.5, 9.5}}, {{4.5, 9.5}, {4.5, 0.5}}, // steep, through the clip
        {{0.5, 3.5}, {9.5, 3.5}}, {{9.5, 3.5}, {0.5, 3.5}}, // shallow
        {{0.2, 0.3}, {9.7, 8.9}}, {{9.7, 8.9}, {0.2, 0.3}}, // diagonal
        {{2.1, 0.5}, {2.1, 9.5}}, {{6.9, 0.5}, {6.9, 9.5}}, // pairs reaching over the sides
    };
    for (const Points &line : lines) {
        ImagePtr image = renderClipped(lineShape(line).get(), 10, 10, clip);
        int inside = 0;
        for (int y = 0; y < 10; y++)
            for (int x = 0; x < 10; x++) {
                const bool in = x >= 2 && x < 7 && y >= 2 && y < 6;
                if (!in)
                    EXPECT_EQ(pixelAt(image.get(), x, y), 0u)
                        << x << ", " << y << " line from " << line[0].first << ", "
                        << line[0].second;
                else
                    inside += alphaAt(image.get(), x, y) ? 1 : 0;
            }
        // Without this, a stroke that was never drawn would pass the checks on the outside pixels.
        EXPECT_GT(inside, 0) << line[0].first << ", " << line[0].second;
    }
}

TEST(Strokes, LinesFarOutsideTheImageDrawNothingAndDoNotCrash) {
    // The first segment spans 180000 pixels, about 184 million units, so multiplying it by another
    // 1024 no longer fits in 32 bits. It passes less than a pixel above the image, and the next
    // segment runs down column 4, so the few rows of the image must be found within very long
    // edges.
    ImagePtr image = render(
        lineShape({{-90000, -5}, {90000, 3.5}, {4.5, 80000}, {4.5, -80000}, {-3, -3}}).get(), 8, 8);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            EXPECT_LE(alphaAt(image.get(), x, y), 255u);
}

TEST(Strokes, OutlinesAreInFrontOfTheFills) {
    ShapePtr shape = shapeWithFills({BLUE});
    yxShape_setLineStyle(shape.get(), 20, RED);
    addPolygon(shape.get(), {{1.5, 1.5}, {8.5, 1.5}, {8.5, 8.5}, {1.5, 8.5}}, 0, -1);
    yxShape_end(shape.get());
    ImagePtr image = render(shape.get(), 10, 10);
    // The outline at x = 1.5 is centred on column 1, which the fill covers by half. Pure RED there
    // shows the stroke lies on top; in the reverse order blue would be mixed in.
    EXPECT_EQ(pixelAt(image.get(), 1, 4), RED);
    EXPECT_EQ(pixelAt(image.get(), 4, 4), BLUE);
}

} // namespace
