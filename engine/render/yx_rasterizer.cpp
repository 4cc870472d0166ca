// The scanline rasteriser: per pixel row, each active edge splits the cells it crosses between
// the fills on its two sides (exact areas in 1/1024-pixel units), spans between neighbouring
// edges give whole cells to the fill between them, and each touched fill paints its row into
// the row buffer, which is laid beneath the image.
//
// Coverage sums work modulo 2^20 (alpha is bits 12 to 19): a cell that gets a whole pixel from a
// span and a share from an edge ends up with the share.
#include "yx_arith.h"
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
            e->x = yx_wrap32(e->x + dxdy);
            row.split(left, right, col, ((e->x & 1023) - x0f) * (1024 - y0f) / 2);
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

// Row y of one layer (the later layers of the chain are done by the caller first).
void rasterizeLayerRow(yxEdgeLayer *layer, int y, int32_t clipX0, int32_t clipX1, yxImage *image,
                       yxCXform cxform, const uint8_t *maskRow) {
    const int width = yxImage_getWidth(image);
    const int limit = std::min(width, RASTER_ROW_SIZE);
    Row row{layer, int64_t{y} * 1024, int64_t{y} * 1024 + 1024, 0, 0};
    row.clipStart = static_cast<int>(std::clamp<int64_t>(clipX0 >> 10, 0, limit));
    row.clipEnd = static_cast<int>(
        std::clamp<int64_t>(((int64_t{clipX1} - 1) >> 10) + 1, row.clipStart, limit));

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

    std::memset(rowBuffer, 0, sizeof rowBuffer);
    int rowMin = width;
    int rowMax = -1;
    for (yxFill *fill = touched; fill;) {
        yxFill *next = fill->nextTouched;
        if (fill->minX < 0 || fill->maxX > width) yx_log("bad fill bounds");
        const int from = std::max(fill->minX, 0);
        const int to = std::min(fill->maxX, fill->coverageSize);
        if (maskRow) {
            for (int x = from; x < to; x++) {
                const int32_t m = maskRow[x];
                if (m == 255) continue;
                // The modular sum is reduced to the pixel's area before it is scaled.
                fill->coverage[x] = m == 0 ? 0 : m * (fill->coverage[x] & COVERAGE_FULL) / 255;
            }
        }
        if (yxPaintFunc paint = yxFill_getPaint(fill)) paint(rowBuffer, fill, y, cxform);
        rowMin = std::min(rowMin, fill->minX);
        rowMax = std::max(rowMax, fill->maxX);
        for (int x = from; x < to; x++)
            fill->coverage[x] = 0;
        fill->minX = width;
        fill->maxX = -1;
        fill->touched = 0;
        fill->nextTouched = nullptr;
        fill = next;
    }
    rowMin = std::max(rowMin, row.clipStart);
    rowMax = std::min(rowMax, row.clipEnd);
    if (y >= 0 && y < yxImage_getHeight(image) && rowMin < rowMax)
        yxImage_blendSpan(image, rowBuffer, y, rowMin, rowMax);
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
    fill->coverage[column] = wrapAdd(fill->coverage[column], amount);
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
    for (int x = start; x < end; x++)
        fill->coverage[x] = wrapAdd(fill->coverage[x], COVERAGE_FULL);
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
    }
}

void yxEdgeLayer_rasterizeRow(yxEdgeLayer *layer, int y, int32_t clipX0, int32_t clipX1,
                              yxImage *image, yxCXform cxform, const uint8_t *maskRow) {
    if (!layer || !image) return;
    // The last layer goes first (it is in front and the compositing is beneath); walked from a
    // list rather than by recursion so that long chains cannot exhaust the stack.
    std::vector<yxEdgeLayer *> chain;
    for (; layer; layer = layer->next)
        chain.push_back(layer);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        rasterizeLayerRow(*it, y, clipX0, clipX1, image, cxform, maskRow);
}
