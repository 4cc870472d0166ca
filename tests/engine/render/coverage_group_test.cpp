// High-quality coverage groups and stroke outlines: exact horizontal and sub-row vertical
// coverage, the two winding rules, the clip, and the area a round pen sweeps.
#include "render_test_support.h"
#include "yx_coverage_group.h"
#include "yx_edge.h"
#include "yx_limits.h"
#include "yx_quality.h"
#include "yx_shape.h"
#include "yx_shape_instance.h"
#include "yx_stroke_outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int32_t U = 1024; // render units per pixel

// A closed polygon (pixels) added to the group, winding given by its point order.
void addPolygon(yxCoverageGroup *g, const std::vector<std::pair<double, double>> &points) {
    for (size_t i = 0; i < points.size(); i++) {
        const auto &p = points[i];
        const auto &q = points[(i + 1) % points.size()];
        yxCoverageGroup_addEdge(g, int32_t(p.first * U), int32_t(p.second * U),
                                int32_t(q.first * U), int32_t(q.second * U), 1);
    }
}

// Coverage of every pixel of rows [0, height) and columns [0, width) as fractions of a pixel.
std::vector<std::vector<double>> coverageOf(yxCoverageGroup *g, int width, int height,
                                            int clipStart = 0, int clipEnd = -1) {
    if (clipEnd < 0) clipEnd = width;
    yxCoverageGroup_finish(g);
    std::vector<std::vector<double>> rows(height, std::vector<double>(width, 0));
    std::vector<int32_t> coverage(RASTER_ROW_SIZE, 0);
    for (int y = 0; y < height; y++) {
        int from = 0, to = 0;
        if (!yxCoverageGroup_coverRow(g, y, clipStart, clipEnd, coverage.data(), &from, &to))
            continue;
        EXPECT_GE(from, clipStart);
        EXPECT_LE(to, clipEnd);
        for (int x = from; x < to; x++) {
            rows[y][x] = coverage[x] / double(COVERAGE_FULL);
            coverage[x] = 0;
        }
    }
    yxCoverageGroup_reset(g);
    return rows;
}

TEST(CoverageGroup, RectangleEdgesAreCoveredByTheirShare) {
    // (10.25, 10.5) to (50, 30.75): left column 3/4, top row 1/2, bottom row 3/4 (16 sub-rows
    // hit those fractions exactly), top left corner 3/8.
    yxCoverageGroup g;
    addPolygon(&g, {{10.25, 10.5}, {50, 10.5}, {50, 30.75}, {10.25, 30.75}});
    const auto c = coverageOf(&g, 60, 40);
    EXPECT_DOUBLE_EQ(c[20][20], 1.0);
    EXPECT_NEAR(c[20][10], 0.75, 1e-5);
    EXPECT_NEAR(c[10][20], 0.5, 1e-5);
    EXPECT_NEAR(c[30][20], 0.75, 1e-5);
    EXPECT_NEAR(c[10][10], 0.375, 1e-5);
    EXPECT_EQ(c[20][50], 0.0);
    EXPECT_EQ(c[31][20], 0.0);
    EXPECT_EQ(c[20][9], 0.0);
}

TEST(CoverageGroup, WindingRulesDecideOverlaps) {
    // Two squares overlapping in [20, 30) x [20, 30), the second drawn the same way round or
    // the other way round.
    const std::vector<std::pair<double, double>> a{{10, 10}, {30, 10}, {30, 30}, {10, 30}};
    const std::vector<std::pair<double, double>> same{{20, 20}, {40, 20}, {40, 40}, {20, 40}};
    const std::vector<std::pair<double, double>> reversed{{20, 20}, {20, 40}, {40, 40}, {40, 20}};
    struct Case {
        bool nonZero;
        bool sameWay;
        double overlap;
    } cases[] = {{false, true, 0}, {false, false, 0}, {true, true, 1}, {true, false, 0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "non-zero " << k.nonZero << ", same way " << k.sameWay);
        yxCoverageGroup g;
        g.nonZero = k.nonZero;
        addPolygon(&g, a);
        addPolygon(&g, k.sameWay ? same : reversed);
        const auto c = coverageOf(&g, 50, 50);
        EXPECT_EQ(c[25][25], k.overlap);
        EXPECT_EQ(c[15][15], 1.0);
        EXPECT_EQ(c[35][35], 1.0);
        EXPECT_EQ(c[15][35], 0.0);
    }
}

TEST(CoverageGroup, OnlyTheClipColumnsAreWritten) {
    // A square from x = 5 to 45 drawn with the clip [10, 20): a span reaching in from the left
    // covers from the clip on, and nothing is written beyond it.
    yxCoverageGroup g;
    addPolygon(&g, {{5, 5}, {45, 5}, {45, 15}, {5, 15}});
    const auto c = coverageOf(&g, 50, 20, 10, 20);
    EXPECT_EQ(c[10][10], 1.0);
    EXPECT_EQ(c[10][19], 1.0);
    EXPECT_EQ(c[10][9], 0.0);
    EXPECT_EQ(c[10][20], 0.0);
}

TEST(CoverageGroup, TranslatedGroupCoversTheMovedArea) {
    yxCoverageGroup g;
    addPolygon(&g, {{2, 2}, {6, 2}, {6, 6}, {2, 6}});
    yxCoverageGroup_finish(&g);
    yxCoverageGroup_translate(&g, 10 * U + U / 2, 3 * U);
    const auto c = coverageOf(&g, 30, 20);
    EXPECT_EQ(c[6][14], 1.0);
    EXPECT_NEAR(c[6][12], 0.5, 1e-5);
    EXPECT_EQ(c[4][14], 0.0);
    EXPECT_EQ(g.bounds.xMin, 12 * U + U / 2);
}

TEST(StrokeOutline, PenAreaMatchesTheRoundPen) {
    // A dot and a straight segment: the ink is the pen's area (a disc), and a stadium (a
    // rectangle with half discs at both ends), within what the pen's chords leave out.
    const double r = 6;
    struct Case {
        std::vector<yxStrokePoint> points;
        double area;
    } cases[] = {
        {{{40 * U, 40 * U}}, std::numbers::pi * r * r},
        {{{20 * U, 40 * U}, {60 * U, 40 * U}}, 40 * 2 * r + std::numbers::pi * r * r},
        {{{20 * U, 20 * U}, {60 * U, 50 * U}}, 50 * 2 * r + std::numbers::pi * r * r},
    };
    for (const Case &k : cases) {
        yxCoverageGroup g;
        g.nonZero = true;
        yxStroke_addOutline(&g, k.points, r * U);
        double ink = 0;
        for (const auto &row : coverageOf(&g, 100, 80))
            for (double v : row)
                ink += v;
        EXPECT_NEAR(ink, k.area, 0.01 * k.area);
    }
}

TEST(StrokeOutline, ClosedPolylineLeavesItsInsideEmpty) {
    // A square ring of half width 2 around (20, 20)-(60, 60): its middle is not covered, its
    // corners are rounded outside and sharp inside.
    yxCoverageGroup g;
    g.nonZero = true;
    yxStroke_addOutline(
        &g,
        {{20 * U, 20 * U}, {60 * U, 20 * U}, {60 * U, 60 * U}, {20 * U, 60 * U}, {20 * U, 20 * U}},
        2 * U);
    const auto c = coverageOf(&g, 80, 80);
    EXPECT_EQ(c[40][40], 0.0);
    EXPECT_EQ(c[40][20], 1.0);
    EXPECT_EQ(c[20][40], 1.0);
    EXPECT_EQ(c[20][20], 1.0);
    EXPECT_EQ(c[21][21], 1.0); // the inner corner
    EXPECT_EQ(c[17][17], 0.0); // beyond the rounded outer corner: 3.5 px diagonally
}

TEST(StrokeOutline, ManyWideLinesStopAtTheOutlineBound) {
    // 20000 separate short lines 1500 pixels wide, each end a whole pen of 172 corners: far past
    // the bound, so the rest are dropped with one warning, and the instance still builds.
    CapturedMessages messages;
    yxShape *shape = yxShape_new();
    yxShape_setLineStyle(shape, 30000, 0x000000FF);
    for (int i = 0; i < 20000; i++) {
        yxShape_moveTo(shape, (i % 100) * 1024, (i / 100) * 1024);
        yxShape_lineTo(shape, (i % 100) * 1024 + 512, (i / 100) * 1024);
    }
    yxShape_end(shape);
    yxShapeInstance *instance = yxShapeInstance_new(shape);
    {
        const yxQualityScope high(YX_QUALITY_HIGH);
        yxShapeInstance_update(instance, nullptr, yxMatrix_identity);
    }
    int64_t edges = 0;
    for (const yxEdgeLayer *layer = instance->layers; layer; layer = layer->next)
        for (const yxCoverageGroup &group : layer->strokeGroups)
            edges += static_cast<int64_t>(group.edges.size());
    EXPECT_GT(edges, MAX_OUTLINE_EDGES / 2);
    EXPECT_LE(edges, MAX_OUTLINE_EDGES + 1024);
    EXPECT_EQ(CapturedMessages::warnings().size(), 1u);
    yxShapeInstance_free(instance);
    yxShape_destroy(shape);
}

} // namespace
