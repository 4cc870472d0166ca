// The two drawing qualities on generated movies: line widths (the ink across a line), round joins
// and caps, a line in a clip scaled by 4, hairlines, and the regions of self-intersecting and
// overlapping outlines, each drawn in low quality (the engine's own drawing) and high quality.
#include "play_test_support.h"

#include "yx_image.h"
#include "yx_player.h"
#include "yx_quality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

constexpr uint32_t BLACK = 0x000000FF;
constexpr uint32_t RED = 0xFF0000FF;
constexpr uint32_t WHITE = 0xFFFFFFFF;

using Points = std::vector<std::pair<double, double>>; // pixels

// DefineShape3 of one polyline (pixels) stroked with a line style of the width (twips) and
// colour, no fill.
SwfWriter lineShape(int id, const Points &points, uint32_t widthTwips, uint32_t colour) {
    SwfWriter body;
    body.u16(id).rect(0, px(400), 0, px(400));
    body.styleCount(0).styleCount(1).lineStyle(widthTwips, colour, true);
    body.ub(4, 0).ub(4, 1);
    SwfStyleChange start;
    start.moveX = px(points[0].first);
    start.moveY = px(points[0].second);
    start.line = 1;
    body.styleChange(start, 0, 1);
    for (size_t i = 1; i < points.size(); i++)
        body.generalEdge(px(points[i].first) - px(points[i - 1].first),
                         px(points[i].second) - px(points[i - 1].second));
    body.endShape();
    return SwfWriter().block(SWF_DEFINESHAPE3, body);
}

// DefineShape3 whose closed paths (pixels) all have fill style 1 (solid colour) on the right.
SwfWriter pathsShape(int id, const std::vector<Points> &paths, uint32_t colour) {
    SwfWriter body;
    body.u16(id).rect(0, px(400), 0, px(400));
    body.styleCount(1).solidFill(colour, true).styleCount(0);
    body.ub(4, 1).ub(4, 0);
    bool first = true;
    for (const Points &path : paths) {
        SwfStyleChange start;
        start.moveX = px(path[0].first);
        start.moveY = px(path[0].second);
        if (first) start.fill1 = 1;
        first = false;
        body.styleChange(start, 1, 0);
        for (size_t i = 1; i <= path.size(); i++) {
            const auto &from = path[i - 1];
            const auto &to = path[i % path.size()];
            body.generalEdge(px(to.first) - px(from.first), px(to.second) - px(from.second));
        }
    }
    body.endShape();
    return SwfWriter().block(SWF_DEFINESHAPE3, body);
}

// A player over the movie drawing in the quality, one frame played.
struct Played {
    TestPlayer player;
    Played(const std::vector<uint8_t> &bytes, int w, int h, yxQuality quality)
        : player(bytes, w, h) {
        yxPlayer_setQuality(player.player(), quality);
        player.cycle();
    }
    // How dark the pixel is, 0 (white) to 1 (black), from its red channel.
    double ink(int x, int y) const { return (255 - (player.pixel(x, y) >> 24)) / 255.0; }
    double inkAcrossRow(int y, int x0, int x1) const {
        double sum = 0;
        for (int x = x0; x < x1; x++)
            sum += ink(x, y);
        return sum;
    }
    double inkAcrossColumn(int x, int y0, int y1) const {
        double sum = 0;
        for (int y = y0; y < y1; y++)
            sum += ink(x, y);
        return sum;
    }
};

std::vector<uint8_t> oneShapeMovie(const SwfWriter &shape, int w = 200, int h = 120) {
    SwfWriter blocks;
    blocks.raw(background(0xFFFFFF)).raw(shape).raw(place(1, 1)).raw(showFrame());
    return movie(w, h, 1, blocks);
}

TEST(QualityPixels, LinesHaveTheirWidthInHighQualityAndOnePixelInLow) {
    struct Case {
        double widthPx;
        bool diagonal; // else vertical
    } cases[] = {{1, false}, {2, false}, {5, false}, {20, false}, {5, true}, {2.5, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.widthPx << " px, diagonal " << c.diagonal);
        // A vertical line at x = 100.3, or one at 45 degrees through (100, 60).
        const Points points =
            c.diagonal ? Points{{60, 20}, {140, 100}} : Points{{100.3, 10}, {100.3, 110}};
        const auto bytes = oneShapeMovie(lineShape(1, points, px(c.widthPx), BLACK));
        // The ink across a horizontal row: the width over the cosine of the line's slope.
        const double across = c.diagonal ? std::sqrt(2.0) : 1.0;
        Played high(bytes, 200, 120, YX_QUALITY_HIGH);
        EXPECT_NEAR(high.inkAcrossRow(60, 0, 200), c.widthPx * across, 0.5 * across);
        Played low(bytes, 200, 120, YX_QUALITY_LOW);
        EXPECT_NEAR(low.inkAcrossRow(60, 0, 200), 1.0 * across, 0.5 * across);
    }
}

TEST(QualityPixels, HighQualityJoinsAndCapsAreRound) {
    // A 10-pixel line from (50, 40) right to (150, 40), then down to (150, 100).
    const auto bytes =
        oneShapeMovie(lineShape(1, {{50, 40}, {150, 40}, {150, 100}}, px(10), BLACK));
    Played high(bytes, 200, 120, YX_QUALITY_HIGH);
    struct Probe {
        int x, y;   // pixel; its centre is (x + 0.5, y + 0.5)
        bool inked; // fully inside (true) or fully outside (false) the round pen's area
    } probes[] = {
        {46, 40, true},   // the start cap, 3.5 px before the start
        {44, 34, false},  // the cap's corner square: 7.8 px from the start point
        {46, 37, true},   // inside the cap's circle (4.6 px)
        {150, 40, true},  // the joint
        {156, 34, false}, // beyond the round outer corner (8.5 px from the joint)
        {153, 37, true},  // inside the outer corner's circle (4.3 px)
        {146, 44, true},  // the inner corner
        {150, 103, true}, // the end cap (3.5 px below the end)
        {155, 105, false}, {100, 30, false}, // beside the line: 9.5 px above its middle
        {100, 36, true},
    };
    for (const Probe &p : probes) {
        SCOPED_TRACE(testing::Message() << "pixel " << p.x << "," << p.y);
        if (p.inked)
            EXPECT_GT(high.ink(p.x, p.y), 0.9);
        else
            EXPECT_LT(high.ink(p.x, p.y), 0.1);
    }
    // Low quality draws the centre line only.
    Played low(bytes, 200, 120, YX_QUALITY_LOW);
    EXPECT_LT(low.ink(46, 40), 0.1);
    EXPECT_LT(low.ink(153, 37), 0.1);
    EXPECT_NEAR(low.inkAcrossColumn(100, 0, 120), 1.0, 0.5);
}

TEST(QualityPixels, LineInAClipScaledByFourIsFourTimesAsWide) {
    // A 2-pixel vertical line inside a sprite placed at scale 4: 8 pixels in high quality.
    SwfWriter inner;
    inner.raw(place(1, 1)).raw(showFrame());
    SwfWriter blocks;
    blocks.raw(background(0xFFFFFF)).raw(lineShape(1, {{25.2, 2}, {25.2, 28}}, px(2), BLACK));
    blocks.raw(sprite(2, 1, inner)).raw(placeScaled(2, 1, 4 * 65536, 0, 0)).raw(showFrame());
    const auto bytes = movie(200, 120, 1, blocks);
    Played high(bytes, 200, 120, YX_QUALITY_HIGH);
    EXPECT_NEAR(high.inkAcrossRow(60, 0, 200), 8.0, 0.5);
    Played low(bytes, 200, 120, YX_QUALITY_LOW);
    EXPECT_NEAR(low.inkAcrossRow(60, 0, 200), 1.0, 0.5);
}

TEST(QualityPixels, HairlinesAreTheSameInBothQualities) {
    // Width 0: drawn alike in both qualities (the engine draws no line for it).
    const auto bytes = oneShapeMovie(lineShape(1, {{20, 20}, {180, 90}, {30, 100}}, 0, BLACK));
    Played high(bytes, 200, 120, YX_QUALITY_HIGH);
    Played low(bytes, 200, 120, YX_QUALITY_LOW);
    for (int y = 0; y < 120; y++)
        for (int x = 0; x < 200; x++)
            ASSERT_EQ(high.player.pixel(x, y), low.player.pixel(x, y)) << x << "," << y;
}

TEST(QualityPixels, HighQualityFillsSelfIntersectingAndNestedOutlinesByOddCrossings) {
    // A five-pointed star drawn as one self-intersecting path, and a square with a smaller
    // square inside it drawn the same way round, all with one fill style.
    const double cx = 60, cy = 60, r = 50;
    Points star;
    for (int i = 0; i < 5; i++) {
        const double a = -M_PI / 2 + i * 4 * M_PI / 5;
        star.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    const Points outer{{130, 20}, {190, 20}, {190, 100}, {130, 100}};
    const Points inner{{145, 40}, {175, 40}, {175, 80}, {145, 80}};
    const auto bytes = oneShapeMovie(pathsShape(1, {star, outer, inner}, RED));
    Played high(bytes, 200, 120, YX_QUALITY_HIGH);
    // Crossed once: filled. The star's centre pentagon and the inner square, crossed twice: not.
    EXPECT_EQ(high.player.pixel(60, 17), RED);    // the top point
    EXPECT_EQ(high.player.pixel(20, 46), RED);    // the left point
    EXPECT_EQ(high.player.pixel(60, 62), WHITE);  // the centre
    EXPECT_EQ(high.player.pixel(135, 60), RED);   // between the squares
    EXPECT_EQ(high.player.pixel(160, 60), WHITE); // inside the inner square
    EXPECT_EQ(high.player.pixel(5, 5), WHITE);

    // Low quality keeps the engine's fill by the sides each edge names: every edge here names
    // the style on its right only, and the rows of the star's centre and of the inner square
    // between such edges come out filled.
    Played low(bytes, 200, 120, YX_QUALITY_LOW);
    EXPECT_EQ(low.player.pixel(60, 17), RED);
    EXPECT_EQ(low.player.pixel(60, 62), RED);
    EXPECT_EQ(low.player.pixel(160, 60), RED);
}

} // namespace
