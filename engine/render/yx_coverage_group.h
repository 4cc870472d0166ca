// A region drawn in high quality: the directed edges of one fill style (or of one line style's
// stroke outline) and the rule that says which points are inside, rasterised one pixel row at a
// time into a fill's coverage row.
//
// Each pixel row is sampled on 16 sub-rows at their centres; on a sub-row the crossings of the
// edges are sorted by x and the spans where the rule holds are added with exact horizontal
// coverage (partial end cells), so a full cell sums to 16 x 64 x 1024 units, held to
// COVERAGE_FULL.
#pragma once

#include "yx_geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct yxFill;

struct yxWindingEdge {
    int32_t x0, y0;  // upper end point, render units
    int32_t x1, y1;  // lower end point, y0 < y1
    int32_t winding; // +1 when the path ran downward, -1 upward
};

struct yxCoverageGroup {
    yxFill *fill = nullptr; // a fill of the instance; null for a stroke outline
    uint32_t lineColor = 0; // stroke outlines: 0xRRGGBBAA, not premultiplied
    int16_t lineWidth = 0;  // stroke outlines: the line style's width in twips
    bool nonZero = false;   // inside where the winding number is not 0; else odd crossings
    yxRect bounds = {YX_RECT_EMPTY, 0, 0, 0};
    std::vector<yxWindingEdge> edges; // sorted by y0 once finished
    // Rasteriser state during one render pass (rows in increasing order).
    size_t nextEdge = 0;
    std::vector<uint32_t> active; // indices of edges reaching the current row
};

// Adds the segment from (a, b) to (c, d) in path order, with its winding taken from the
// direction times sign (+1 or -1). Horizontal segments cross no sub-row and are dropped, but
// still widen the bounds.
void yxCoverageGroup_addEdge(yxCoverageGroup *group, int32_t a, int32_t b, int32_t c, int32_t d,
                             int sign);
// Sorts the edges for rasterising.
void yxCoverageGroup_finish(yxCoverageGroup *group);
void yxCoverageGroup_translate(yxCoverageGroup *group, int32_t dx, int32_t dy);
// Ends a render pass: the next row may be any row.
void yxCoverageGroup_reset(yxCoverageGroup *group);
// The group's coverage of pixel row y in columns [clipStart, clipEnd) (clipEnd at most
// RASTER_ROW_SIZE) written into coverage (0 to COVERAGE_FULL per column); other columns are left
// alone. Returns false when nothing is covered, else sets [*from, *to) to the columns written.
// Rows of one pass must come in increasing order.
bool yxCoverageGroup_coverRow(yxCoverageGroup *group, int y, int clipStart, int clipEnd,
                              int32_t *coverage, int *from, int *to);
