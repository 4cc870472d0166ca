// Axis-aligned rectangles in render units. Empty means xMin == YX_RECT_EMPTY; nothing else is
// looked at to decide emptiness. Sums that could leave the int32 range wrap as 32-bit values.
#include "yx_arith.h"
#include "yx_geometry.h"

#include <algorithm>

yxRect yxRect_empty() { return yxRect{YX_RECT_EMPTY, 0, 0, 0}; }

bool yxRect_isEmpty(yxRect r) { return r.xMin == YX_RECT_EMPTY; }

yxRect yxRect_set(int32_t x0, int32_t x1, int32_t y0, int32_t y1) { return yxRect{x0, x1, y0, y1}; }

int32_t yxRect_width(yxRect r) {
    if (yxRect_isEmpty(r)) return 0;
    return yx_wrap32(int64_t{r.xMax} - r.xMin);
}

int32_t yxRect_height(yxRect r) {
    if (yxRect_isEmpty(r)) return 0;
    return yx_wrap32(int64_t{r.yMax} - r.yMin);
}

yxRect yxRect_includePoint(yxRect r, int32_t x, int32_t y) {
    if (yxRect_isEmpty(r)) return yxRect{x, x, y, y};
    return yxRect{std::min(r.xMin, x), std::max(r.xMax, x), std::min(r.yMin, y),
                  std::max(r.yMax, y)};
}

bool yxRect_containsPoint(yxRect r, int32_t x, int32_t y) {
    if (yxRect_isEmpty(r)) return false;
    return r.xMin <= x && x <= r.xMax && r.yMin <= y && y <= r.yMax;
}

bool yxRect_intersects(yxRect r, yxRect s) {
    if (yxRect_isEmpty(r) || yxRect_isEmpty(s)) return false;
    return !(s.xMax < r.xMin || r.xMax < s.xMin || s.yMax < r.yMin || r.yMax < s.yMin);
}

yxRect yxRect_intersection(yxRect r, yxRect s) {
    if (yxRect_isEmpty(r)) return r;
    if (yxRect_isEmpty(s)) return s;
    if (!yxRect_intersects(r, s)) return yxRect_empty();
    return yxRect{std::max(r.xMin, s.xMin), std::min(r.xMax, s.xMax), std::max(r.yMin, s.yMin),
                  std::min(r.yMax, s.yMax)};
}

yxRect yxRect_union(yxRect r, yxRect s) {
    if (yxRect_isEmpty(r)) return s;
    if (yxRect_isEmpty(s)) return r;
    return yxRect{std::min(r.xMin, s.xMin), std::max(r.xMax, s.xMax), std::min(r.yMin, s.yMin),
                  std::max(r.yMax, s.yMax)};
}

// An empty rectangle stays empty: rounding its marker would turn it into a real rectangle.
yxRect yxRect_alignToPixels(yxRect r) {
    if (yxRect_isEmpty(r)) return r;
    return yxRect{r.xMin & ~1023, yx_wrap32(int64_t{r.xMax} + 1023) & ~1023, r.yMin & ~1023,
                  yx_wrap32(int64_t{r.yMax} + 1023) & ~1023};
}

void yxRect_clampPoint(yxRect r, int32_t *x, int32_t *y) {
    if (yxRect_isEmpty(r)) return;
    *x = std::min(std::max(*x, r.xMin), r.xMax);
    *y = std::min(std::max(*y, r.yMin), r.yMax);
}

// An empty rectangle stays empty: moving its marker would turn it into a real rectangle.
yxRect yxRect_offset(yxRect r, int32_t dx, int32_t dy) {
    if (yxRect_isEmpty(r)) return r;
    return yxRect{yx_wrap32(int64_t{r.xMin} + dx), yx_wrap32(int64_t{r.xMax} + dx),
                  yx_wrap32(int64_t{r.yMin} + dy), yx_wrap32(int64_t{r.yMax} + dy)};
}
