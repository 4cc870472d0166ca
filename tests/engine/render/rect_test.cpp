// Rectangles: emptiness, inclusive edges, union and intersection, pixel alignment.
#include "render_test_support.h"
#include "yx_geometry.h"

#include <gtest/gtest.h>

namespace {

// Checks the yxRect functions against worked values, in tables or direct calls; the tests share
// only this constant. Braced rectangles list xMin, xMax, yMin, yMax. A rectangle of zero width is
// still a real one, holding the points on its edge; only the marker in xMin makes it empty.
const yxRect EMPTY = {YX_RECT_EMPTY, 0, 0, 0};

struct PairCase {
    const char *name;
    yxRect r;
    yxRect s;
    bool intersects;
    yxRect intersection;
};

TEST(RectTest, IntersectsAndIntersection) {
    // The overlap takes the larger minimum and the smaller maximum on each axis. Ranges 0 to 10
    // and 10 to 20 therefore meet in 10 to 10 and count as intersecting, while a start at 11
    // leaves them apart.
    const PairCase cases[] = {
        {"overlap", {0, 10, 0, 10}, {5, 20, 5, 20}, true, {5, 10, 5, 10}},
        {"contained", {0, 100, 0, 100}, {10, 20, 30, 40}, true, {10, 20, 30, 40}},
        {"shared edge gives zero width", {0, 10, 0, 10}, {10, 20, 0, 10}, true, {10, 10, 0, 10}},
        {"shared corner", {0, 10, 0, 10}, {10, 20, 10, 20}, true, {10, 10, 10, 10}},
        {"apart in x", {0, 10, 0, 10}, {11, 20, 0, 10}, false, EMPTY},
        {"apart in y", {0, 10, 0, 10}, {0, 10, -20, -1}, false, EMPTY},
        {"negative coordinates",
         {-30, -10, -30, -10},
         {-20, 0, -25, 5},
         true,
         {-20, -10, -25, -10}},
    };
    for (const PairCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(yxRect_intersects(c.r, c.s), c.intersects);
        EXPECT_EQ(yxRect_intersects(c.s, c.r), c.intersects);
        // The whole value is compared, so rectangles that are apart must give exactly EMPTY, zeros
        // included.
        EXPECT_EQ(yxRect_intersection(c.r, c.s), c.intersection);
    }
}

TEST(RectTest, EmptyOperands) {
    // Only xMin marks emptiness; an empty operand of intersection comes back as it was.
    const yxRect oddEmpty = {YX_RECT_EMPTY, 5, 6, 7};
    const yxRect r = {0, 10, 0, 10};
    EXPECT_FALSE(yxRect_intersects(oddEmpty, r));
    EXPECT_FALSE(yxRect_intersects(r, oddEmpty));
    EXPECT_EQ(yxRect_intersection(oddEmpty, r), oddEmpty);
    EXPECT_EQ(yxRect_intersection(r, oddEmpty), oddEmpty);
    // An empty operand adds nothing to a union, so its leftover 5, 6 and 7 must not widen the
    // result.
    EXPECT_EQ(yxRect_union(oddEmpty, r), r);
    EXPECT_EQ(yxRect_union(r, oddEmpty), r);
    EXPECT_TRUE(yxRect_isEmpty(yxRect_union(EMPTY, EMPTY)));
    EXPECT_EQ(yxRect_empty(), EMPTY);
    EXPECT_EQ(yxRect_width(oddEmpty), 0);
    EXPECT_EQ(yxRect_height(oddEmpty), 0);
    // The point matches the stored xMin and lies within y 6 to 7, yet an empty rectangle contains
    // nothing.
    EXPECT_FALSE(yxRect_containsPoint(oddEmpty, YX_RECT_EMPTY, 6));
}

TEST(RectTest, Union) {
    // The result also spans the gap from 10 to 20 that neither operand covers.
    EXPECT_EQ(yxRect_union({0, 10, 0, 10}, {20, 30, -5, 5}), (yxRect{0, 30, -5, 10}));
    EXPECT_EQ(yxRect_union({20, 30, -5, 5}, {0, 10, 0, 10}), (yxRect{0, 30, -5, 10}));
}

TEST(RectTest, IncludeAndContainPoints) {
    // The first point replaces all four fields. Had EMPTY's zeros taken part, yMax would be 0
    // instead of -3.
    const yxRect point = yxRect_includePoint(EMPTY, 7, -3);
    EXPECT_EQ(point, (yxRect{7, 7, -3, -3}));
    EXPECT_EQ(yxRect_width(point), 0);
    EXPECT_TRUE(yxRect_containsPoint(point, 7, -3));
    // The point (-1, 10) moves xMin and yMax; (3, 0) is already inside and changes nothing.
    const yxRect grown = yxRect_includePoint(yxRect_includePoint(point, -1, 10), 3, 0);
    EXPECT_EQ(grown, (yxRect{-1, 7, -3, 10}));

    const yxRect r = {0, 10, 0, 20};
    struct {
        int32_t x, y;
        bool inside;
    } points[] = {{0, 0, true},   {10, 20, true}, {5, 10, true}, {-1, 5, false},
                  {11, 5, false}, {5, -1, false}, {5, 21, false}};
    for (const auto &p : points)
        EXPECT_EQ(yxRect_containsPoint(r, p.x, p.y), p.inside) << p.x << ", " << p.y;
}

// Minimums round down and maximums round up to multiples of 1024, so the result covers the input.
// Rounding down goes towards minus infinity: a minimum of -1 becomes -1024, where truncating
// division would give 0. Values already on a multiple stay put.
TEST(RectTest, AlignToPixels) {
    struct {
        yxRect in, out;
    } cases[] = {
        {{1, 1023, 1025, 2048}, {0, 1024, 1024, 2048}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{-1, -1, -1025, -1024}, {-1024, 0, -2048, -1024}},
        {{3072, 3073, 5000, 5120}, {3072, 4096, 4096, 5120}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(yxRect_alignToPixels(c.in), c.out);
    // The empty marker is not rounded into a real rectangle.
    EXPECT_TRUE(yxRect_isEmpty(yxRect_alignToPixels(EMPTY)));
}

TEST(RectTest, WidthHeightClampAndOffset) {
    const yxRect r = {-10, 30, 5, 25};
    EXPECT_EQ(yxRect_width(r), 40);
    EXPECT_EQ(yxRect_height(r), 20);

    int32_t x = -100, y = 100;
    // Each coordinate is clamped on its own, in place: x rises to xMin and y drops to yMax.
    yxRect_clampPoint(r, &x, &y);
    EXPECT_EQ(x, -10);
    EXPECT_EQ(y, 25);
    x = 3, y = 7;
    yxRect_clampPoint(r, &x, &y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 7);
    x = -100, y = 100;
    // An empty rectangle has no edges to clamp to, so the point is left alone.
    yxRect_clampPoint(EMPTY, &x, &y);
    EXPECT_EQ(x, -100);
    EXPECT_EQ(y, 100);

    EXPECT_EQ(yxRect_offset(r, 10, -5), (yxRect{0, 40, 0, 20}));
    // An empty rectangle stays empty when moved.
    EXPECT_TRUE(yxRect_isEmpty(yxRect_offset(EMPTY, -1, 0)));
    // Far-out values wrap as 32-bit sums instead of overflowing.
    EXPECT_EQ(yxRect_offset({0, INT32_MAX, 0, 0}, 1, 0).xMax, INT32_MIN);
}

// Four different values reveal any swapped pair; both x edges come before the y edges.
TEST(RectTest, SetKeepsOrder) { EXPECT_EQ(yxRect_set(1, 2, 3, 4), (yxRect{1, 2, 3, 4})); }

} // namespace
