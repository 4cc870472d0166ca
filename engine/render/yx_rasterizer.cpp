// The scanline rasteriser: the fills of a shape's edge layers, one pixel row at a time, with
// exact-area anti-aliasing in integer arithmetic (positions in render units, 1/1024 pixel).
//
// Cells and coverage. A cell is one pixel of the row being drawn, 1024 x 1024 render units. Each
// fill of the instance holds one int32 per pixel column (yxFill::coverage, a row borrowed from the
// pool of coverage rows on its first write of a row pass and given back cleared once painted):
// the sum of the areas (in square render units) it was given in that cell, and the range
// [minX, maxX) it touched. A
// whole cell is COVERAGE_FULL, 0xfffff; the paint reads alpha = (sum >> 12) & 255. Unlike
// rasterisers that keep a (cover, area) pair per cell and sum the covers along the row, nothing
// is accumulated along the row: each edge writes its two fills' shares into the cells it
// crosses, and each span between two neighbouring edges writes whole cells for its fill.
//
// Per edge: x is its x at the top of the current row (its line extended up when it starts inside
// the row); an edge that goes on leaves its row with x at the next row's top (x + dxdy, dxdy
// being the advance per row). cover is the height below the row top (negative above it) where
// the edge meets a column side: set on entering a row (coverStart in its first row, else
// coverFromX: the side of x's column the edge comes from), it grows by dydx, the y advance per
// column, from one column side to the next.
//
// One row of one layer (rasterizeLayerRow):
//   1. The next edges of sorted (by y0) that begin above the row bottom join the active list,
//      unless already over: those ending in this row first, the others by x at the next row.
//      The list is never re-sorted, so edges that cross inside one layer keep their order.
//   2. Each active edge splits each cell it crosses between its left and right fill (Row::split:
//      one side gets its area, held to [0, 0xfffff], the other 0xfffff minus that).
//   3. Edges ending in this row are retired. Each neighbour pair (e, next) then gives the fill
//      right of e a whole cell in columns [e.x >> 10, next.x >> 10) within the clip
//      (yxFill_fillSpan), with the x at the row bottom.
//   4. Each touched fill (the last touched first) is scaled by the mask row, if any, painted into
//      the row buffer (where an edge cell's two fills add up) and cleared; the buffer is laid
//      beneath the image and cleared in the columns painted, so it is zero between rows. A
//      chain's later layers do their row first, so front ones hide.
//
//              col c          col c+1        col c+2        e runs right and down:
//   row top  +-----x--------+--------------+--------------+ R (its right fill) is above it,
//            |   L  \    R  |      R       |      R       | L (its left fill) below it.
//            |        \     |              |              | c: R gets the triangle between
//            |          \   |              |              |    x, the column side and cover;
//            |            \ |              |              | c+1: L gets (1024 - cover) * g / 2,
//            |             \|<- cover      |              |    g = (x + dxdy) & 1023.
//            |              |\             |              | R's span starts at c+1, the span
//   row bot  +--------------+-\------------+--------------+ of the edge left of e (filling L)
//                             x + dxdy                      ends there. Cell sums:
//               L: share + 0xfffff,   share,             nothing
//               R: share,             share + 0xfffff,   0xfffff
//
// Why modulo 2^20. 0xfffff is 2^20 - 1, so a whole cell is -1 modulo 2^20, and only bits 0 to 19
// of a sum reach alpha. Where a span and an edge both give a fill a cell, the sum is share - 1
// modulo 2^20: the span drops out, so spans need not know which cells the edges split (a span
// from the column of e.x at the row bottom covers every cell e crossed when e runs left, only
// its end column when it runs right). The rest a side gets, 0xfffff - a, is likewise -a - 1, so
// several edges of one fill in one cell add up, modulo one pixel, to the part of the cell between
// them (a sliver given 0.8 and 0.6 of a pixel reads 0.4). The minus ones are a few 2^-20 of a
// pixel and can lower alpha by one: a vertical edge at x = 5.25 gives 0xc0000 + 0xfffff =
// 0x1bffff, read as 0xbffff, alpha 191. Wrapping is safe because the low 20 bits of a sum depend
// only on the low 20 bits of its terms: every add is formed in 64 bits and cut to 32 (yx_wrap32,
// never a signed overflow), the paint looks at nothing above bit 19, and the mask scaling first
// reduces a sum with & 0xfffff. (A negative share would read as almost a whole pixel.)
//
// How an edge shares its cells (edgeCoverage; f = x & 1023, col = x >> 10, or x0 >> 10 for an
// edge starting in the row; "below" is left of an edge running right, right of one running left):
//   - Vertical (dxdy 0): from the row after its start, the right fill gets (1024 - f) * 1024 of
//     its column and the left the rest; in its first row nothing (the span from its column gives
//     the right fill the whole cell).
//   - Inside one cell (it starts and ends in the row, in one column): the fill below gets the
//     trapezoid between the segment and the row bottom, |x1 - x0| * (1024 - (y0f + y1f) / 2).
//     An edge from above ending in its column gives the fill below the part of the cell on that
//     side of the edge and of the vertical under its end point.
//   - In one column for the whole row (x + dxdy stays in col): an edge from above gives the left
//     fill the trapezoid left of it, (f + dxdy / 2) * 1024; one starting in the row gives the
//     fill below the triangle between it, the row bottom and the vertical through its start.
//   - Crossing columns (crossing): the first column gives the fill above the edge its triangle
//     (for an edge starting in the row, the fill below its trapezoid); each column between gives
//     the fill above the strip (cover + dydx / 2) * 1024; the end column gives the fill below its
//     triangle up to x at the row bottom or, when the edge ends in the row, the trapezoid under
//     it between the column side and its end point. Entering the end column below the row
//     (cover > 1023, by rounding) gives the fill above the whole cell.
//   - Leaving the clip: a share for a column outside [clipStart, clipEnd) is not stored; it only
//     stretches the fill's [minX, maxX) to the clip side (yxFill_addCoverage). A run of crossed
//     columns beyond the clip is passed in one step (cover += n * dydx). Spans are cut to the
//     clip; rows outside it are never drawn, and an edge that began above the first row drawn
//     starts from its x at that row's top (yxEdgeLayer_advance).
//
// Fill sides, not a winding rule. Nothing here counts crossings (no even-odd, no non-zero): each
// edge names the fill on each side. fillA and fillB are fixed sides of the stored downward edge:
// an edge drawn upward takes fillA from the path's fill-0 style and fillB from fill-1, one drawn
// downward the other way round, and a mirroring matrix exchanges them again. swapSides
// (yxEdgeLayer_finish) makes the right fill the side that the first edge in sorted order with a
// fill has set (fillA when both are): the topmost, leftmost edge of a layer has its region on its
// right, whichever side convention the authoring tool used. The region between two active edges
// belongs to the right fill of the left one; a null fill (style -1) gets and paints nothing.
#include "yx_arith.h"
#include "yx_coverage_rows.h"
#include "yx_diagnostics.h"
#include "yx_edge.h"
#include "yx_image.h"

#include <algorithm>
#include <cstring>

namespace {

// The first word of a fill's data (a solid fill's colour), as the span log shows it.
uint32_t firstDataWord(const yxFill *fill) {
    uint32_t word = 0;
    std::memcpy(&word, &fill->data, sizeof word);
    return word;
}

uint32_t rowBuffer[RASTER_ROW_SIZE];

// The fills of one row pass of one layer and the clip columns [clipStart, clipEnd).
struct Row {
    yxEdgeLayer *layer;
    int64_t top;
    int64_t bottom;
    int clipStart;
    int clipEnd;

    yxFill *right(const yxEdge *e) const { return layer->swapSides ? e->fillA : e->fillB; }
    yxFill *left(const yxEdge *e) const { return layer->swapSides ? e->fillB : e->fillA; }

    void add(yxFill *fill, int64_t column, int64_t amount) const {
        const int c = static_cast<int>(std::clamp<int64_t>(column, -1, RASTER_ROW_SIZE + 1));
        yxFill_addCoverage(fill, c, clipStart, clipEnd, yx_wrap32(amount));
    }
    // One fill gets amount of the cell, the other the rest. A share is an area inside the
    // cell: held to [0, a whole pixel], so that neither side gets a negative share, which the
    // modular sum would read as full alpha (a vertical edge on a pixel boundary would otherwise
    // paint the column beyond it).
    void split(yxFill *gets, yxFill *rest, int64_t column, int64_t amount) const {
        amount = std::clamp<int64_t>(amount, 0, COVERAGE_FULL);
        add(gets, column, amount);
        add(rest, column, COVERAGE_FULL - amount);
    }
};

int32_t wrapAdd(int32_t a, int64_t b) { return yx_wrap32(a + b); }

// The first and one past the last column of a clip (render units [clipX0, clipX1)) on an image
// of the width, inside the row buffer.
int rowStart(int32_t clipX0, int width) {
    return static_cast<int>(std::clamp<int64_t>(clipX0 >> 10, 0, std::min(width, RASTER_ROW_SIZE)));
}
int rowEnd(int32_t clipX0, int32_t clipX1, int width) {
    return static_cast<int>(std::clamp<int64_t>(((int64_t{clipX1} - 1) >> 10) + 1,
                                                rowStart(clipX0, width),
                                                std::min(width, RASTER_ROW_SIZE)));
}

// The cover term at the top of a row from the edge's x there: the height, relative to the row
// top, where the edge's line crosses the boundary of x's column it comes from.
int32_t coverFromX(const yxEdge *e) {
    const int64_t f = e->x & 1023;
    if (e->dxdy <= 0) return yx_wrap32((f - 1024) * e->dydx / 1024);
    return yx_wrap32(-f * e->dydx / 1024);
}

// The columns after the first one of an edge crossing several cells of the row, up to the end
// column. dir is 1 for an edge running right (the side above is its right fill), -1 running
// left.
void crossing(const Row &row, yxEdge *e, int64_t col, int dir) {
    yxFill *above = dir > 0 ? row.right(e) : row.left(e);
    yxFill *below = dir > 0 ? row.left(e) : row.right(e);
    const int64_t next = int64_t{e->x} + e->dxdy;
    const int64_t endX = dir > 0 ? std::min<int64_t>(e->x1, next) : std::max<int64_t>(e->x1, next);
    const int64_t endCol = endX >> 10;
    int64_t c = col + dir;
    int64_t remaining = dir > 0 ? endCol - c : c - endCol;
    // Columns beyond the clip only mark the fills as reaching the clip edge, so a run of them
    // is handled at once.
    auto skip = [&](int64_t n) {
        if (n <= 0) return;
        row.add(above, c, COVERAGE_FULL);
        row.add(below, c, COVERAGE_FULL);
        e->cover = yx_wrap32(e->cover + n * e->dydx);
        c += dir * n;
        remaining -= n;
    };
    skip(std::min(remaining, dir > 0 ? row.clipStart - c : c - (row.clipEnd - 1)));
    while (remaining > 0 && c >= row.clipStart && c < row.clipEnd) {
        row.split(above, below, c, (int64_t{e->cover} + e->dydx / 2) * 1024);
        e->cover = wrapAdd(e->cover, e->dydx);
        c += dir;
        remaining--;
    }
    skip(remaining);
    e->x = yx_wrap32(next);
    const int64_t cover = e->cover;
    const int64_t x1f = e->x1 & 1023;
    const int64_t y1f = e->y1 & 1023;
    const bool shortOfEnd = dir > 0 ? e->x < e->x1 : e->x > e->x1;
    if (shortOfEnd || e->y1 == row.bottom) {
        if (cover > 1023 && e->y1 != row.bottom) {
            row.add(above, endCol, COVERAGE_FULL);
            return;
        }
        const int64_t g = dir > 0 ? (e->x & 1023) : 1024 - (e->x & 1023);
        row.split(below, above, endCol, (1024 - cover) * g / 2);
    } else if (dir > 0) {
        row.split(row.left(e), row.right(e), endCol, x1f * (1024 - (y1f + cover) / 2));
    } else {
        row.split(row.right(e), row.left(e), endCol, (1024 - x1f) * (1024 - (y1f + cover) / 2));
    }
}

// The edge's share of the cells it crosses in this row; advances x to the next row.
void edgeCoverage(const Row &row, yxEdge *e) {
    const bool startsAbove = e->y0 < row.top;
    const bool endsHere = e->y1 < row.bottom;
    const int64_t f = e->x & 1023;
    const int64_t col = startsAbove ? (e->x >> 10) : (e->x0 >> 10);
    const int64_t x0f = e->x0 & 1023;
    const int64_t y0f = e->y0 & 1023;
    const int64_t x1f = e->x1 & 1023;
    const int64_t y1f = e->y1 & 1023;
    const int64_t dxdy = e->dxdy;
    yxFill *left = row.left(e);
    yxFill *right = row.right(e);
    if (dxdy == 0) {
        if (startsAbove) row.split(right, left, col, (1024 - f) * 1024);
        return;
    }
    if (dxdy > 0) {
        if (startsAbove) {
            if (endsHere && e->x1 < (col + 1) * 1024) {
                row.split(left, right, col, x1f * 1024 - ((x1f - f) * y1f) / 2);
            } else if (f + dxdy <= 1023) {
                row.split(left, right, col, (f + dxdy / 2) * 1024);
                e->x = yx_wrap32(e->x + dxdy);
            } else {
                e->cover = wrapAdd(e->cover, e->dydx);
                row.split(left, right, col, COVERAGE_FULL - int64_t{e->cover} * (1024 - f) / 2);
                crossing(row, e, col, 1);
            }
        } else if (endsHere && e->x1 < (col + 1) * 1024) {
            row.split(left, right, col, (int64_t{e->x1} - e->x0) * (1024 - (y0f + y1f) / 2));
        } else if (e->x + dxdy > (col + 1) * 1024) {
            e->cover = wrapAdd(e->cover, e->dydx);
            row.split(left, right, col, (1024 - x0f) * (1024 - (y0f + e->cover) / 2));
            crossing(row, e, col, 1);
        } else {
            // x at the row bottom may lie on the column's right side: measured from the
            // column's left side it is then 1024, not 0.
            e->x = yx_wrap32(e->x + dxdy);
            row.split(left, right, col, (int64_t{e->x} - col * 1024 - x0f) * (1024 - y0f) / 2);
        }
        return;
    }
    if (startsAbove) {
        if (endsHere && e->x1 >= col * 1024) {
            row.split(right, left, col, 0x100000 - x1f * 1024 - ((f - x1f) * y1f) / 2);
        } else if (f + dxdy > 0) {
            row.split(left, right, col, (f + dxdy / 2) * 1024);
            e->x = yx_wrap32(e->x + dxdy);
        } else {
            e->cover = wrapAdd(e->cover, e->dydx);
            row.split(left, right, col, f * e->cover / 2);
            crossing(row, e, col, -1);
        }
    } else if (endsHere && e->x1 > col * 1024) {
        row.split(right, left, col, (int64_t{e->x0} - e->x1) * (1024 - (y0f + y1f) / 2));
    } else if (e->x + dxdy < col * 1024) {
        e->cover = wrapAdd(e->cover, e->dydx);
        row.split(left, right, col, COVERAGE_FULL - x0f * (1024 - (y0f + e->cover) / 2));
        crossing(row, e, col, -1);
    } else {
        e->x = yx_wrap32(e->x + dxdy);
        row.split(right, left, col, (x0f - (e->x & 1023)) * (1024 - y0f) / 2);
    }
}

// E goes before P on the active list: edges ending in this row first, the others by their x at
// the next row.
bool goesBefore(const yxEdge *e, const yxEdge *p, int64_t bottom) {
    if (e->y1 < bottom) return true;
    if (p->y1 < bottom) return false;
    return int64_t{e->x} + e->dxdy < int64_t{p->x} + p->dxdy;
}

void insertActive(yxEdgeLayer *layer, yxEdge *e, int64_t bottom) {
    e->next = nullptr;
    e->prev = nullptr;
    if (!layer->active) {
        yx_log("adding edge %p to empty list", static_cast<void *>(e));
        layer->active = e;
        return;
    }
    if (goesBefore(e, layer->active, bottom)) {
        yx_log("adding edge %p before %p", static_cast<void *>(e),
               static_cast<void *>(layer->active));
        yxEdge_linkBefore(e, layer->active);
        layer->active = e;
        return;
    }
    yxEdge *r = layer->active;
    while (r->next && !goesBefore(e, r->next, bottom))
        r = r->next;
    yx_log("adding edge %p after %p", static_cast<void *>(e), static_cast<void *>(r));
    yxEdge_linkAfter(r, e);
}

void touch(yxFill *fill, yxFill **head) {
    if (!fill || fill->touched) return;
    fill->touched = 1;
    fill->nextTouched = *head;
    *head = fill;
}

// The clip columns of a row pass over an image of the width.
Row rowFor(yxEdgeLayer *layer, int y, int32_t clipX0, int32_t clipX1, int width) {
    Row row{layer, int64_t{y} * 1024, int64_t{y} * 1024 + 1024, 0, 0};
    row.clipStart = rowStart(clipX0, width);
    row.clipEnd = rowEnd(clipX0, clipX1, width);
    return row;
}

// Steps 1 to 3 of a row of one layer: activation, edge coverage, retiring and spans. Returns the
// fills touched, the last touched first.
yxFill *coverRow(const Row &row, int y) {
    yxEdgeLayer *layer = row.layer;
    yxEdgeLayer_advance(layer, y);
    yx_log("rasterizing line at y = %i", y);
    yxFill *touched = nullptr;
    for (yxEdge *e = layer->active; e; e = e->next) {
        edgeCoverage(row, e);
        if (y < (e->y1 >> 10)) e->cover = coverFromX(e);
        touch(e->fillB, &touched);
        touch(e->fillA, &touched);
    }
    yxEdgeLayer_retire(layer, y + 1);
    for (yxEdge *e = layer->active; e && e->next; e = e->next)
        yxFill_fillSpan(layer, e, e->next, row.clipStart, row.clipEnd);
    return touched;
}

// A touched fill's coverage cleared, its range reset and off the touched list.
void releaseFill(yxFill *fill, int width) {
    yxFill_clearCoverage(fill, fill->minX, fill->maxX);
    fill->minX = width;
    fill->maxX = -1;
    fill->touched = 0;
    fill->nextTouched = nullptr;
}

// Row y of one layer (the later layers of the chain are done by the caller first).
void rasterizeLayerRow(yxEdgeLayer *layer, int y, int32_t clipX0, int32_t clipX1, yxImage *image,
                       yxCXform cxform, const uint8_t *maskRow) {
    const int width = yxImage_getWidth(image);
    const Row row = rowFor(layer, y, clipX0, clipX1, width);
    yxFill *touched = coverRow(row, y);

    // rowBuffer is all zero between rows: each row clears the columns its paints reached.
    int rowMin = width;
    int rowMax = -1;
    int paintedFrom = RASTER_ROW_SIZE;
    int paintedTo = 0;
    for (yxFill *fill = touched; fill;) {
        yxFill *next = fill->nextTouched;
        if (fill->minX < 0 || fill->maxX > width) yx_log("bad fill bounds");
        const int from = std::max(fill->minX, 0);
        const int to = std::min(fill->maxX, fill->coverageSize);
        // A fill still on the empty row holds zeros, which the mask leaves as they are.
        if (maskRow && fill->coverage != yxCoverageRows_empty()) {
            for (int x = from; x < to; x++) {
                const int32_t m = maskRow[x];
                if (m == 255) continue;
                // The modular sum is reduced to the pixel's area before it is scaled.
                fill->coverage[x] = m == 0 ? 0 : m * (fill->coverage[x] & COVERAGE_FULL) / 255;
            }
        }
        if (yxPaintFunc paint = yxFill_getPaint(fill)) {
            paint(rowBuffer, fill, y, cxform);
            if (fill->coverage && from < to) {
                paintedFrom = std::min(paintedFrom, from);
                paintedTo = std::max(paintedTo, to);
            }
        }
        rowMin = std::min(rowMin, fill->minX);
        rowMax = std::max(rowMax, fill->maxX);
        releaseFill(fill, width);
        fill = next;
    }
    rowMin = std::max(rowMin, row.clipStart);
    rowMax = std::min(rowMax, row.clipEnd);
    if (y >= 0 && y < yxImage_getHeight(image) && rowMin < rowMax)
        yxImage_blendSpan(image, rowBuffer, y, rowMin, rowMax);
    if (paintedFrom < paintedTo) std::fill(rowBuffer + paintedFrom, rowBuffer + paintedTo, 0u);
}

} // namespace

void yxFill_addCoverage(yxFill *fill, int column, int clipStart, int clipEnd, int32_t amount) {
    if (!fill || amount == 0) return;
    if (column < clipStart) {
        fill->minX = std::min(fill->minX, clipStart);
        return;
    }
    if (column >= clipEnd) {
        fill->maxX = std::max(fill->maxX, clipEnd);
        return;
    }
    // Inside the clip but outside the row buffer: only a clip wider than the buffer gets here.
    if (column < 0 || column > RASTER_ROW_SIZE) {
        yx_log("bad x!");
        if (column > RASTER_ROW_SIZE) yx_log("x too big! %i", column);
    }
    if (column < 0 || column >= fill->coverageSize || !fill->coverage) return;
    int32_t *coverage = yxFill_writableCoverage(fill);
    coverage[column] = wrapAdd(coverage[column], amount);
    fill->minX = std::min(fill->minX, column);
    fill->maxX = std::max(fill->maxX, column + 1);
}

void yxFill_fillSpan(yxEdgeLayer *layer, yxEdge *edge, yxEdge *nextEdge, int clipStart,
                     int clipEnd) {
    yxFill *fill = yxEdgeLayer_rightFill(layer, edge);
    if (!fill) return;
    const int32_t from = edge->x >> 10;
    const int32_t to = nextEdge->x >> 10;
    yx_log("filling %p (#%X) from %i to %i", static_cast<void *>(fill), firstDataWord(fill), from,
           to);
    const int start = std::max({from, clipStart, 0});
    const int end = std::min({to, clipEnd, fill->coverageSize});
    if (start >= end || !fill->coverage) return;
    int32_t *coverage = yxFill_writableCoverage(fill);
    for (int x = start; x < end; x++)
        coverage[x] = wrapAdd(coverage[x], COVERAGE_FULL);
    fill->minX = std::min(fill->minX, start);
    fill->maxX = std::max(fill->maxX, end);
}

void yxEdgeLayer_advance(yxEdgeLayer *layer, int y) {
    yx_log("advancing to scanline %i", y);
    const int64_t top = int64_t{y} * 1024;
    const int64_t bottom = top + 1024;
    while (layer->nextEdge < static_cast<int>(layer->sorted.size()) &&
           layer->sorted[static_cast<size_t>(layer->nextEdge)]->y0 < bottom) {
        const int index = layer->nextEdge++;
        yxEdge *e = layer->sorted[static_cast<size_t>(index)];
        const bool endsHere = e->y1 < bottom;
        if (endsHere)
            yx_log("edge %i (%p): (%i.%i, %i) -> (%i.%i, %i)", index, static_cast<void *>(e),
                   e->x0 >> 10, e->x0 & 1023, static_cast<int>(e->y0 - top), e->x1 >> 10,
                   e->x1 & 1023, static_cast<int>(e->y1 - top));
        if (e->y1 < top) continue; // over before this row
        if (e->y0 > top) {
            e->x = e->xRowStart;
            e->cover = e->coverStart;
        } else {
            e->x = yx_wrap32((int64_t{y} - (e->y0 >> 10)) * e->dxdy + e->xRowStart);
            e->cover = coverFromX(e);
        }
        if (!endsHere) {
            const int32_t xb = yx_wrap32(int64_t{e->x} + e->dxdy);
            yx_log("edge %i (%p): (%i.%i, %i) -> %i.%i", index, static_cast<void *>(e), e->x0 >> 10,
                   e->x0 & 1023, static_cast<int>(e->y0 - top), xb >> 10, xb & 1023);
        } else {
            yx_log("edge %p ends this line", static_cast<void *>(e));
        }
        insertActive(layer, e, bottom);
    }
}

void yxEdgeLayer_retire(yxEdgeLayer *layer, int y) {
    const int64_t limit = int64_t{y} * 1024;
    for (; layer; layer = layer->next) {
        for (yxEdge *e = layer->active; e;) {
            yxEdge *next = e->next;
            if (e->y1 < limit) {
                if (layer->active == e) layer->active = next;
                yxEdge_unlink(e);
            }
            e = next;
        }
    }
}

void yxEdgeLayer_reset(yxEdgeLayer *layer) {
    for (; layer; layer = layer->next) {
        for (yxEdge *e = layer->active; e;) {
            yxEdge *next = e->next;
            e->next = nullptr;
            e->prev = nullptr;
            e = next;
        }
        layer->active = nullptr;
        layer->nextEdge = 0;
        for (yxCoverageGroup &group : layer->fillGroups)
            yxCoverageGroup_reset(&group);
        for (yxCoverageGroup &group : layer->strokeGroups)
            yxCoverageGroup_reset(&group);
    }
}

namespace {

// Row y of one layer of a mask: each touched fill's coverage added into the mask row.
void maskLayerRow(yxEdgeLayer *layer, int y, int32_t clipX0, int32_t clipX1, int width,
                  uint8_t *maskRow) {
    const Row row = rowFor(layer, y, clipX0, clipX1, width);
    yxFill *touched = coverRow(row, y);
    // The running range of the fills met so far; the columns of a fill outside its own range
    // hold no coverage and add nothing.
    int mn = width;
    int mx = -1;
    for (yxFill *fill = touched; fill;) {
        yxFill *next = fill->nextTouched;
        mn = std::min(mn, fill->minX);
        mx = std::max(mx, fill->maxX);
        const int from = std::max(mn, 0);
        const int to = std::min({mx, fill->coverageSize, RASTER_ROW_SIZE});
        for (int x = from; x < to && fill->coverage; x++) {
            // The coverage as an unsigned value: a modular sum that went below zero reads as a
            // large coverage (formed in 64 bits, so the sum itself cannot wrap).
            const uint64_t sum = uint64_t{maskRow[x]} + static_cast<uint32_t>(fill->coverage[x]);
            maskRow[x] = sum < 256 ? static_cast<uint8_t>(sum) : 255;
        }
        releaseFill(fill, width);
        fill = next;
    }
}

// Calls visit on each layer of the chain, the last first (it is in front). A list rather than
// recursion, so that long chains cannot exhaust the stack; held on the stack for the usual short
// chains, so that a row needs no allocation.
template <typename Visit> void frontFirst(yxEdgeLayer *layer, Visit visit) {
    constexpr size_t SHORT_CHAIN = 16;
    yxEdgeLayer *local[SHORT_CHAIN];
    std::vector<yxEdgeLayer *> longChain;
    size_t n = 0;
    for (; layer; layer = layer->next) {
        if (n < SHORT_CHAIN) {
            local[n++] = layer;
            continue;
        }
        if (longChain.empty()) longChain.assign(local, local + n);
        longChain.push_back(layer);
    }
    if (!longChain.empty()) {
        for (auto it = longChain.rbegin(); it != longChain.rend(); ++it)
            visit(*it);
        return;
    }
    while (n > 0)
        visit(local[--n]);
}

} // namespace

void yxEdgeLayer_rasterizeMaskRow(yxEdgeLayer *layer, int y, int32_t clipX0, int32_t clipX1,
                                  const yxImage *image, uint8_t *maskRow) {
    if (!layer || !image || !maskRow) return;
    const int width = yxImage_getWidth(image);
    frontFirst(layer, [&](yxEdgeLayer *l) {
        if (l->highQuality)
            yxEdgeLayer_highMaskRow(l, y, rowStart(clipX0, width), rowEnd(clipX0, clipX1, width),
                                    maskRow);
        else
            maskLayerRow(l, y, clipX0, clipX1, width, maskRow);
    });
}

void yxEdgeLayer_rasterizeRow(yxEdgeLayer *layer, int y, int32_t clipX0, int32_t clipX1,
                              yxImage *image, yxCXform cxform, const uint8_t *maskRow) {
    if (!layer || !image) return;
    // The last layer goes first: it is in front and the compositing is beneath.
    const int width = yxImage_getWidth(image);
    frontFirst(layer, [&](yxEdgeLayer *l) {
        if (l->highQuality)
            yxEdgeLayer_highRow(l, y, rowStart(clipX0, width), rowEnd(clipX0, clipX1, width), image,
                                cxform, maskRow);
        else
            rasterizeLayerRow(l, y, clipX0, clipX1, image, cxform, maskRow);
    });
}
