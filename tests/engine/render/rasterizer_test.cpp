// The scanline rasteriser: exact coverage values at edges and inside, both fill-side
// conventions and mirrored transforms drawing alike, layer order, clipping and the row buffer
// limits, masks and the coverage bookkeeping.
#include "raster_test_support.h"
#include "yx_edge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// A colour as painted with coverage alpha e (bits 12 to 19 of the coverage sum).
uint32_t painted(uint32_t colour, uint32_t e) { return yxColor_scale(colour, e); }

const Points QUAD = {{1.5, 0.5}, {20.5, 2.5}, {18.3, 7.7}, {0.6, 5.2}};

ShapePtr polygonShape(const Points &points, int fill0, int fill1) {
    ShapePtr shape = shapeWithFills({RED});
    addPolygon(shape.get(), points, fill0, fill1);
    yxShape_end(shape.get());
    return shape;
}

TEST(Rasterizer, VerticalEdgeAtAQuarterPixelGivesTheRightFill191AndTheLeftFill63) {
    // Red left of the edge at x = 5.25, blue right of it; the edge carries both fills.
    ShapePtr shape = shapeWithFills({RED, BLUE});
    yxShape *s = shape.get();
    yxShape_setFill0(s, 0, 1);
    yxShape_setFill1(s, 0, 0);
    yxShape_moveTo(s, px(5.25), px(0));
    yxShape_lineTo(s, px(2), px(0));
    yxShape_lineTo(s, px(2), px(8));
    yxShape_lineTo(s, px(5.25), px(8));
    yxShape_setFill1(s, 0, 2);
    yxShape_lineTo(s, px(5.25), px(0));
    yxShape_setFill0(s, 0, 0);
    yxShape_lineTo(s, px(10), px(0));
    yxShape_lineTo(s, px(10), px(8));
    yxShape_lineTo(s, px(5.25), px(8));
    yxShape_end(s);
    ImagePtr image = render(s, 12, 9);
    for (int y = 1; y < 8; y++) {
        const uint32_t p = pixelAt(image.get(), 5, y);
        EXPECT_EQ(p >> 24, painted(RED, 63) >> 24) << "row " << y;
        EXPECT_EQ((p >> 8) & 0xff, (painted(BLUE, 191) >> 8) & 0xff) << "row " << y;
        for (int x = 2; x < 5; x++)
            EXPECT_EQ(pixelAt(image.get(), x, y), RED) << x << ", " << y;
        for (int x = 6; x < 10; x++)
            EXPECT_EQ(pixelAt(image.get(), x, y), BLUE) << x << ", " << y;
        EXPECT_EQ(pixelAt(image.get(), 1, y), 0u);
        EXPECT_EQ(pixelAt(image.get(), 10, y), 0u);
    }
}

TEST(Rasterizer, InteriorIsOpaqueAndAVerticalEdgeAtAQuarterPixelIs191) {
    ImagePtr image =
        render(polygonShape({{5.25, 0}, {10, 0}, {10, 8}, {5.25, 8}}, -1, 0).get(), 12, 9);
    for (int y = 1; y < 8; y++) {
        EXPECT_EQ(pixelAt(image.get(), 5, y), painted(RED, 191)) << "row " << y;
        for (int x = 6; x < 10; x++)
            EXPECT_EQ(pixelAt(image.get(), x, y), RED);
        EXPECT_EQ(pixelAt(image.get(), 4, y), 0u);
        EXPECT_EQ(pixelAt(image.get(), 10, y), 0u);
    }
    for (int x = 0; x < 12; x++)
        EXPECT_EQ(pixelAt(image.get(), x, 8), 0u);
}

// The fill left of a vertical edge on a pixel boundary gets nothing in the edge's column, even
// where the shape's rows reach further right.
TEST(Rasterizer, VerticalEdgeOnAPixelBoundaryLeavesTheNextColumnEmpty) {
    ImagePtr image = render(
        polygonShape({{2, 0}, {6, 0}, {6, 4}, {10, 4}, {10, 8}, {2, 8}}, -1, 0).get(), 12, 9);
    for (int y = 1; y < 4; y++) {
        for (int x = 2; x < 6; x++)
            EXPECT_EQ(pixelAt(image.get(), x, y), RED) << x << ", " << y;
        for (int x = 6; x < 12; x++)
            EXPECT_EQ(pixelAt(image.get(), x, y), 0u) << x << ", " << y;
    }
    for (int y = 5; y < 8; y++)
        for (int x = 2; x < 10; x++)
            EXPECT_EQ(pixelAt(image.get(), x, y), RED) << x << ", " << y;
}

TEST(Rasterizer, ShapesSmallerThanAPixelGivePartialAlphaWhereTheyAre) {
    struct Case {
        Points points;
        int x, y;
        uint32_t alpha;
    };
    const Case cases[] = {
        // A quarter pixel (64 by area; the halvings truncate).
        {{{3.25, 3.25}, {3.75, 3.25}, {3.75, 3.75}, {3.25, 3.75}}, 3, 3, 63},
        // A small triangle.
        {{{2.2, 1.2}, {2.8, 1.3}, {2.4, 1.9}}, 2, 1, 0},
    };
    for (const Case &c : cases) {
        ImagePtr image = render(polygonShape(c.points, 0, -1).get(), 6, 6);
        for (int y = 0; y < 6; y++) {
            for (int x = 0; x < 6; x++) {
                const uint32_t a = alphaAt(image.get(), x, y);
                if (x != c.x || y != c.y) {
                    EXPECT_EQ(a, 0u) << x << ", " << y;
                } else if (c.alpha) {
                    EXPECT_EQ(pixelAt(image.get(), x, y), painted(RED, c.alpha));
                } else {
                    EXPECT_GT(a, 0u);
                    EXPECT_LT(a, 128u);
                }
            }
        }
    }
}

// Each pixel's alpha against its area inside the polygon, measured on a 32 x 32 grid.
TEST(Rasterizer, SlantedEdgesCoverPixelsByTheirArea) {
    const Points &poly = QUAD;
    ImagePtr image = render(polygonShape(poly, 0, -1).get(), 22, 9);
    auto inside = [&](double x, double y) {
        bool in = false;
        for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
            const auto &a = poly[i];
            const auto &b = poly[j];
            if ((a.second > y) != (b.second > y) &&
                x < (b.first - a.first) * (y - a.second) / (b.second - a.second) + a.first)
                in = !in;
        }
        return in;
    };
    int far = 0;
    for (int y = 0; y < 9; y++) {
        for (int x = 0; x < 22; x++) {
            int n = 0;
            for (int sy = 0; sy < 32; sy++)
                for (int sx = 0; sx < 32; sx++)
                    n += inside(x + (sx + 0.5) / 32, y + (sy + 0.5) / 32);
            const int expected = n * 255 / 1024;
            const int actual = static_cast<int>(alphaAt(image.get(), x, y));
            if (std::abs(actual - expected) > 12) far++;
            EXPECT_LE(std::abs(actual - expected), 40) << x << ", " << y;
        }
    }
    EXPECT_LE(far, 4); // only pixels at the corners are rough
}

TEST(Rasterizer, AnEdgeReachingAColumnSideAtTheRowBottomKeepsItsShare) {
    // The triangle's apex (3.5, 0.5) lies in pixel (3, 0); its right edge leaves that row
    // exactly at the column side x = 4, its left edge at x = 3. The pixel holds a quarter of a
    // pixel of the triangle (alpha 63), as does the triangle moved right by 1/1024 pixel.
    const double unit = 1.0 / 1024;
    for (double dx : {0.0, unit}) {
        ImagePtr image = render(
            polygonShape({{3.5 + dx, 0.5}, {4.5 + dx, 1.5}, {2.5 + dx, 1.5}}, 0, -1).get(), 8, 3);
        EXPECT_NEAR(static_cast<int>(alphaAt(image.get(), 3, 0)), 63, 1) << "moved by " << dx;
        EXPECT_EQ(alphaAt(image.get(), 2, 0), 0u);
        EXPECT_EQ(alphaAt(image.get(), 4, 0), 0u);
    }
}

TEST(Rasterizer, BothFillSideConventionsAndBothDirectionsRenderAlike) {
    const std::vector<uint32_t> reference =
        pixelsOf(render(polygonShape(QUAD, 0, -1).get(), 22, 9).get());
    ASSERT_EQ(reference[5 * 22 + 10], RED);
    struct Case {
        bool reversed;
        int fill0, fill1;
    };
    const Case cases[] = {{false, -1, 0}, {true, 0, -1}, {true, -1, 0}};
    for (const Case &c : cases) {
        const Points points = c.reversed ? reversedPoints(QUAD) : QUAD;
        EXPECT_EQ(pixelsOf(render(polygonShape(points, c.fill0, c.fill1).get(), 22, 9).get()),
                  reference)
            << "reversed " << c.reversed << " fill0 " << c.fill0;
    }
}

TEST(Rasterizer, MirroringTransformsKeepTheFillsOnTheirSides) {
    struct Case {
        const char *name;
        yxMatrix matrix;
        bool flipX, flipY;
    };
    const auto plain = pixelsOf(render(polygonShape(QUAD, 0, -1).get(), 22, 9).get());
    const auto opaque = std::count(plain.begin(), plain.end(), RED);
    ASSERT_GT(opaque, 50);
    const Case cases[] = {
        {"mirrored in x", yxMatrix_init(-1024, 0, 0, 1024, px(22), 0), true, false},
        {"mirrored in y", yxMatrix_init(1024, 0, 0, -1024, 0, px(9)), false, true},
        {"rotated half a turn", yxMatrix_init(-1024, 0, 0, -1024, px(22), px(9)), true, true},
    };
    for (const Case &c : cases) {
        Points flipped;
        for (const auto &[x, y] : QUAD)
            flipped.push_back({c.flipX ? 22 - x : x, c.flipY ? 9 - y : y});
        const auto expected = pixelsOf(render(polygonShape(flipped, 0, -1).get(), 22, 9).get());
        const auto actual =
            pixelsOf(render(polygonShape(QUAD, 0, -1).get(), 22, 9, c.matrix).get());
        EXPECT_EQ(actual, expected) << c.name;
        EXPECT_EQ(std::count(actual.begin(), actual.end(), RED), opaque) << c.name;
    }
}

TEST(Rasterizer, LaterLayersAreInFront) {
    ShapePtr shape = shapeWithFills({RED, BLUE});
    addPolygon(shape.get(), {{1, 1}, {6, 1}, {6, 6}, {1, 6}}, 0, -1);
    yxShape_newLayer(shape.get());
    addPolygon(shape.get(), {{3.5, 3.5}, {9, 3.5}, {9, 9}, {3.5, 9}}, 1, -1);
    yxShape_end(shape.get());
    ImagePtr image = render(shape.get(), 10, 10);
    EXPECT_EQ(pixelAt(image.get(), 2, 2), RED);
    EXPECT_EQ(pixelAt(image.get(), 5, 5), BLUE); // both layers opaque here: only the later one
    EXPECT_EQ(pixelAt(image.get(), 7, 7), BLUE);
    // On the later layer's half-covered edge column the earlier layer shows through beneath.
    const uint32_t edge = pixelAt(image.get(), 3, 5);
    EXPECT_GE(edge & 0xff, 254u);
    EXPECT_GT(edge >> 24, 0u);
    EXPECT_GT((edge >> 8) & 0xff, 0u);
}

TEST(Rasterizer, NothingIsDrawnOutsideTheClipRectangle) {
    ShapePtr shape = polygonShape(QUAD, 0, -1);
    const auto whole = pixelsOf(render(shape.get(), 22, 9).get());
    ImagePtr image = blankImage(22, 9);
    InstancePtr instance = instanceFor(shape.get());
    const yxRect clip = yxRect_set(px(4), px(12), px(2), px(6));
    yxShapeInstance_render(instance.get(), image.get(), yxCXform_identity, clip);
    for (int y = 0; y < 9; y++)
        for (int x = 0; x < 22; x++) {
            const bool in = x >= 4 && x < 12 && y >= 2 && y < 6;
            EXPECT_EQ(pixelAt(image.get(), x, y), in ? whole[static_cast<size_t>(y * 22 + x)] : 0u)
                << x << ", " << y;
        }
    // A second pass over the same instance draws the same again.
    ImagePtr again = blankImage(22, 9);
    yxShapeInstance_render(instance.get(), again.get(), yxCXform_identity, clip);
    EXPECT_EQ(pixelsOf(again.get()), pixelsOf(image.get()));
}

TEST(Rasterizer, HugeAndFarShapesStayInsideTheImageAndTheRowBuffer) {
    // Far larger than the image on every side.
    ImagePtr big = render(
        polygonShape({{-300000, -200000}, {300000, -250000}, {200000, 300000}, {-250000, 200000}},
                     0, -1)
            .get(),
        16, 8);
    for (uint32_t p : pixelsOf(big.get()))
        EXPECT_EQ(p, RED);
    // Wholly outside: nothing.
    ImagePtr off = render(polygonShape({{30, 2}, {40, 2}, {40, 6}}, 0, -1).get(), 16, 8);
    for (uint32_t p : pixelsOf(off.get()))
        EXPECT_EQ(p, 0u);
    // Wider than the row buffers: columns from 2048 on are left alone.
    ImagePtr wide =
        render(polygonShape({{0, 0}, {2100, 0}, {2100, 2}, {0, 2}}, 0, -1).get(), 2100, 2);
    EXPECT_EQ(pixelAt(wide.get(), 2047, 1), RED);
    EXPECT_EQ(pixelAt(wide.get(), 2048, 1), 0u);
    EXPECT_EQ(pixelAt(wide.get(), 2099, 1), 0u);
}

TEST(Rasterizer, MaskRowScalesEachColumnsCoverage) {
    ShapePtr shape = polygonShape({{5.25, 0}, {10, 0}, {10, 8}, {5.25, 8}}, -1, 0);
    InstancePtr instance = instanceFor(shape.get());
    ImagePtr image = blankImage(12, 9);
    std::vector<uint8_t> mask(RASTER_ROW_SIZE, 128);
    mask[8] = 0;
    mask[9] = 255;
    const yxRect clip = wholeImage(image.get());
    for (int y = 0; y < 9; y++)
        yxEdgeLayer_rasterizeRow(instance->layers, y, clip.xMin, clip.xMax, image.get(),
                                 yxCXform_identity, mask.data());
    yxEdgeLayer_reset(instance->layers);
    // The edge column's sum (a whole pixel from the span plus 3/4 from the edge) is reduced to
    // its 3/4 before scaling: alpha 191 becomes 96, not 224.
    EXPECT_EQ(pixelAt(image.get(), 5, 3), painted(RED, 96));
    EXPECT_EQ(pixelAt(image.get(), 6, 3), painted(RED, 128));
    EXPECT_EQ(pixelAt(image.get(), 8, 3), 0u);
    EXPECT_EQ(pixelAt(image.get(), 9, 3), RED);
}

TEST(Rasterizer, AddCoverageStoresInsideTheClipAndOnlyMarksTheEdgesOutside) {
    yxFill style{};
    yxFill_initSolid(&style, RED);
    yxFill fill;
    yxFill_init(&fill, &style);
    struct Case {
        int column;
        int32_t amount;
        int stored; // column that holds the amount, or -1
        int minX, maxX;
    };
    const Case cases[] = {
        {5, 1000, 5, 5, 6},
        {2, 1000, -1, 3, -1},
        {9, 1000, -1, FILL_COVERAGE_SIZE, 9},
        {-4, 1000, -1, 3, -1},
        {5000, 1, -1, FILL_COVERAGE_SIZE, 9},
        {6, 0, -1, FILL_COVERAGE_SIZE, -1},
    };
    for (const Case &c : cases) {
        fill.minX = FILL_COVERAGE_SIZE;
        fill.maxX = -1;
        yxFill_addCoverage(&fill, c.column, 3, 9, c.amount);
        EXPECT_EQ(fill.minX, c.minX) << c.column;
        EXPECT_EQ(fill.maxX, c.maxX) << c.column;
        for (int x = 0; x < FILL_COVERAGE_SIZE; x++)
            ASSERT_EQ(fill.coverage[x], x == c.stored ? c.amount : 0) << c.column;
        if (c.stored >= 0) fill.coverage[c.stored] = 0;
    }
    yxFill_addCoverage(nullptr, 5, 3, 9, 1000); // nothing, no crash
    yxFill_destroy(&fill);
    yxFill_free(&style);
}

} // namespace
