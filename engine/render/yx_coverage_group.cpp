// High-quality coverage of a region by its winding rule: 16 sub-rows per pixel row, exact
// horizontal coverage of each span.
#include "yx_coverage_group.h"

#include "yx_arith.h"
#include "yx_edge.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int SUB_ROWS = 16;
constexpr int SUB_ROW_HEIGHT = 1024 / SUB_ROWS;

// Per-column differences of one row's coverage: the running sum over columns is the coverage.
// Two columns past the row buffer take the steps at the clip's right side.
int32_t steps[RASTER_ROW_SIZE + 2];

struct Crossing {
    double x;
    int32_t winding;
};

struct Reach {
    double x;   // at the centre of the first sub-row reached
    double dx;  // per sub-row
    int k0, k1; // the sub-rows [k0, k1) whose centres lie within the edge
    int32_t winding;
};

// Crossings come nearly in order (their edges sorted by x at the row top), which insertion sort
// puts right in about one pass.
void insertionSort(std::vector<Crossing> &v) {
    for (size_t i = 1; i < v.size(); i++) {
        const Crossing c = v[i];
        size_t j = i;
        for (; j > 0 && c.x < v[j - 1].x; j--)
            v[j] = v[j - 1];
        v[j] = c;
    }
}

// The least whole number at or above n / d, for d > 0.
int64_t ceilDiv(int64_t n, int64_t d) { return n >= 0 ? (n + d - 1) / d : -((-n) / d); }

bool edgeAbove(const yxWindingEdge &e, const yxWindingEdge &f) {
    if (e.y0 != f.y0) return e.y0 < f.y0;
    return e.x0 < f.x0;
}

// The coverage of a sub-row span from x onward (render units inside the clip), as steps: the
// cell holding x gets the part right of x, every later cell a whole one.
void stepAt(int64_t x, int32_t sign, int *lo, int *hi) {
    const int c = static_cast<int>(x >> 10);
    const int32_t f = static_cast<int32_t>(x & 1023);
    steps[c] += sign * (1024 - f) * SUB_ROW_HEIGHT;
    steps[c + 1] += sign * f * SUB_ROW_HEIGHT;
    *lo = std::min(*lo, c);
    *hi = std::max(*hi, c + 2);
}

} // namespace

void yxCoverageGroup_addEdge(yxCoverageGroup *group, int32_t a, int32_t b, int32_t c, int32_t d,
                             int sign) {
    group->bounds = yxRect_includePoint(group->bounds, a, b);
    group->bounds = yxRect_includePoint(group->bounds, c, d);
    if (b == d) return;
    if (b < d)
        group->edges.push_back(yxWindingEdge{a, b, c, d, sign});
    else
        group->edges.push_back(yxWindingEdge{c, d, a, b, -sign});
}

void yxCoverageGroup_finish(yxCoverageGroup *group) {
    std::sort(group->edges.begin(), group->edges.end(), edgeAbove);
    yxCoverageGroup_reset(group);
}

void yxCoverageGroup_translate(yxCoverageGroup *group, int32_t dx, int32_t dy) {
    for (yxWindingEdge &e : group->edges) {
        e.x0 = yx_wrap32(int64_t{e.x0} + dx);
        e.x1 = yx_wrap32(int64_t{e.x1} + dx);
        e.y0 = yx_wrap32(int64_t{e.y0} + dy);
        e.y1 = yx_wrap32(int64_t{e.y1} + dy);
    }
    // Wrapping can change the order of edges pushed past the int32 range.
    std::sort(group->edges.begin(), group->edges.end(), edgeAbove);
    group->bounds = yxRect_offset(group->bounds, dx, dy);
    yxCoverageGroup_reset(group);
}

void yxCoverageGroup_reset(yxCoverageGroup *group) {
    group->nextEdge = 0;
    group->active.clear();
}

bool yxCoverageGroup_coverRow(yxCoverageGroup *group, int y, int clipStart, int clipEnd,
                              int32_t *coverage, int *from, int *to) {
    const int64_t top = int64_t{y} * 1024;
    const int64_t bottom = top + 1024;
    // Edges that begin above the row bottom join; those over before the row top leave.
    while (group->nextEdge < group->edges.size() && group->edges[group->nextEdge].y0 < bottom)
        group->active.push_back(static_cast<uint32_t>(group->nextEdge++));
    std::erase_if(group->active, [&](uint32_t i) { return group->edges[i].y1 <= top; });
    clipEnd = std::min(clipEnd, RASTER_ROW_SIZE);
    if (group->active.empty() || clipStart >= clipEnd) return false;

    // Each active edge's reach in this row: the sub-rows whose centres it spans, its x at the
    // first of them and its step per sub-row. In order of x, so that the crossings of a sub-row
    // come nearly sorted.
    static std::vector<Reach> reach;
    reach.clear();
    const int64_t firstCentre = top + SUB_ROW_HEIGHT / 2;
    for (uint32_t i : group->active) {
        const yxWindingEdge &e = group->edges[i];
        const int64_t k0 =
            std::clamp<int64_t>(ceilDiv(int64_t{e.y0} - firstCentre, SUB_ROW_HEIGHT), 0, SUB_ROWS);
        const int64_t k1 =
            std::clamp<int64_t>(ceilDiv(int64_t{e.y1} - firstCentre, SUB_ROW_HEIGHT), 0, SUB_ROWS);
        if (k0 >= k1) continue;
        const double slope = (double(e.x1) - double(e.x0)) / (double(e.y1) - double(e.y0));
        const double x = double(e.x0) + double(firstCentre + k0 * SUB_ROW_HEIGHT - e.y0) * slope;
        reach.push_back(Reach{x, slope * SUB_ROW_HEIGHT, int(k0), int(k1), e.winding});
    }
    if (reach.size() < 2) return false;
    std::sort(reach.begin(), reach.end(), [](const Reach &p, const Reach &q) { return p.x < q.x; });

    const double left = double(clipStart) * 1024;
    const double right = double(clipEnd) * 1024;
    static std::vector<Crossing> crossings;
    int lo = clipEnd + 2;
    int hi = clipStart;
    for (int k = 0; k < SUB_ROWS; k++) {
        crossings.clear();
        for (const Reach &r : reach)
            if (r.k0 <= k && k < r.k1)
                crossings.push_back(Crossing{r.x + (k - r.k0) * r.dx, r.winding});
        if (crossings.size() < 2) continue;
        insertionSort(crossings);
        int32_t winding = 0;
        for (size_t j = 0; j + 1 < crossings.size(); j++) {
            winding += crossings[j].winding;
            const bool inside = group->nonZero ? winding != 0 : (winding & 1) != 0;
            if (!inside) continue;
            // A span, held to the clip (a span left of it starts at its left side); both ends
            // are then at least 0, so adding a half and truncating rounds them.
            const double x0 = std::clamp(crossings[j].x, left, right);
            const double x1 = std::clamp(crossings[j + 1].x, left, right);
            const auto a = static_cast<int64_t>(x0 + 0.5);
            const auto b = static_cast<int64_t>(x1 + 0.5);
            if (a >= b) continue;
            stepAt(a, 1, &lo, &hi);
            stepAt(b, -1, &lo, &hi);
        }
    }
    if (lo >= hi) return false;
    // The running sum, written for the clip's columns; the steps are cleared as they are read.
    const int end = std::min(hi, clipEnd);
    int32_t sum = 0;
    for (int c = lo; c < hi; c++) {
        sum += steps[c];
        steps[c] = 0;
        if (c < end) coverage[c] = std::clamp(sum, 0, COVERAGE_FULL);
    }
    if (lo >= end) return false;
    *from = lo;
    *to = end;
    return true;
}
