// Strokes: every edge with a line width is drawn as a one-pixel anti-aliased line, one pixel pair
// per row (steep lines) or per column (shallow lines), beneath what the image holds. Nothing is
// plotted outside the clip rectangle or the image.
#include "yx_arith.h"
#include "yx_edge.h"
#include "yx_image.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// a * b / c, and a * b >> 10, without overflow for any 64-bit position and 32-bit slope, held to
// the 64-bit range.
int64_t held(__int128 v) {
    if (v > INT64_MAX) return INT64_MAX;
    if (v < INT64_MIN) return INT64_MIN;
    return static_cast<int64_t>(v);
}
int64_t mulDiv(int64_t a, int64_t b, int64_t c) { return held(__int128{a} * b / c); }
int64_t mulShift(int64_t a, int64_t b) { return held((__int128{a} * b) >> 10); }

// The pixels a stroke may touch: columns and rows of the clip, inside the image.
struct Target {
    yxImage *image;
    uint32_t colour; // premultiplied
    yxRect clip;
    int colFirst, colLast;
    int rowFirst, rowLast;

    void plot(int col, int row, uint32_t weight) const {
        if (col < colFirst || col > colLast || row < rowFirst || row > rowLast) return;
        uint32_t *pixel = &yxImage_getRow(image, row)[col];
        *pixel = yxColor_under(*pixel, yxColor_scale(colour, weight));
    }

    // Two pixels along one axis around position p (render units): the nearer one heavier, 128
    // (the pixel centre) putting everything on one pixel.
    void pair(int64_t p, int other, bool horizontal) const {
        const int i = static_cast<int>(p >> 10);
        const uint32_t e = static_cast<uint32_t>(p >> 2) & 255;
        const int first = horizontal ? colFirst : rowFirst;
        const int last = horizontal ? colLast : rowLast;
        auto put = [&](int at, uint32_t weight) {
            if (horizontal)
                plot(at, other, weight);
            else
                plot(other, at, weight);
        };
        if (e > 128) {
            put(i, 384 - e);
            if (i != last) put(i + 1, e - 127);
        } else {
            put(i, e + 127);
            if (i != first) put(i - 1, 128 - e);
        }
    }
};

// A line is drawn from its start, moved into the clip, until it leaves the clip. Moving the start
// to the centre of its first row or column can put that first pair just outside (a start on the
// clip's edge); that pair is skipped rather than ending the line.
void drawLine(const Target &t, const yxEdge *edge) {
    const yxRect &c = t.clip;
    int64_t sx = edge->reversed ? edge->x1 : edge->x0;
    int64_t sy = edge->reversed ? edge->y1 : edge->y0;
    const int64_t tx = edge->reversed ? edge->x0 : edge->x1;
    const int64_t ty = edge->reversed ? edge->y0 : edge->y1;
    const int64_t dx = int64_t{edge->x1} - edge->x0;
    const int64_t dy = int64_t{edge->y1} - edge->y0;
    auto beyond = [&] {
        return (sy < c.yMin && ty < c.yMin) || (sy > c.yMax && ty > c.yMax) ||
               (sx < c.xMin && tx < c.xMin) || (sx > c.xMax && tx > c.xMax);
    };
    if (beyond()) return;
    if (sy < c.yMin) {
        sx += mulShift(edge->dxdy, c.yMin - sy);
        sy = c.yMin;
    } else if (sy >= c.yMax) {
        sx -= mulShift(edge->dxdy, sy - c.yMax + 1);
        sy = int64_t{c.yMax} - 1;
    }
    if (beyond()) return;
    if ((sx < c.xMin || sx > c.xMax) && dx != 0) {
        const int64_t bx = sx < c.xMin ? c.xMin : c.xMax;
        sy += mulDiv(bx - sx, dy, dx);
        sx = bx;
    }
    if (std::llabs(ty - sy) > std::llabs(tx - sx)) {
        // Steep: one horizontal pair per row, at the row's vertical centre.
        sx += ((512 - (sy & 1023)) * edge->dxdy) / 1024;
        int64_t row = sy >> 10;
        if (!edge->reversed) {
            const int64_t end = std::min<int64_t>(ty >> 10, c.yMax >> 10);
            for (bool first = true; row < end && row <= t.rowLast;
                 row++, sx += edge->dxdy, first = false) {
                if (!(c.xMin < sx && sx < c.xMax)) {
                    if (first) continue;
                    break;
                }
                t.pair(sx, static_cast<int>(row), true);
            }
        } else {
            const int64_t end = std::max<int64_t>(ty >> 10, -1);
            for (bool first = true; row > end && row >= t.rowFirst;
                 row--, sx -= edge->dxdy, first = false) {
                if (!(c.xMin < sx && sx < c.xMax)) {
                    if (first) continue;
                    break;
                }
                t.pair(sx, static_cast<int>(row), true);
            }
        }
        return;
    }
    // Shallow: one vertical pair per column, at the column's horizontal centre.
    int64_t col = sx >> 10;
    const int64_t centre = col * 1024 + 512;
    if (dx != 0) sy += mulDiv(centre - sx, dy, dx);
    sx = centre;
    const int64_t step = edge->reversed ? -int64_t{edge->dydx} : edge->dydx;
    const bool right = edge->reversed ? dx < 0 : dx > 0;
    if (right) {
        const int64_t end = std::min<int64_t>(tx >> 10, (c.xMax >> 10) + 1);
        for (bool first = true; col < end && col <= t.colLast; col++, sy += step, first = false) {
            if (!(c.yMin < sy && sy < c.yMax)) {
                if (first) continue;
                break;
            }
            t.pair(sy, static_cast<int>(col), false);
        }
    } else {
        const int64_t end = std::max<int64_t>(tx >> 10, (c.xMin >> 10) - 1);
        for (bool first = true; col > end && col >= t.colFirst; col--, sy += step, first = false) {
            if (!(c.yMin < sy && sy < c.yMax)) {
                if (first) continue;
                break;
            }
            t.pair(sy, static_cast<int>(col), false);
        }
    }
}

} // namespace

void yxEdgeLayer_drawLines(yxEdgeLayer *layer, yxImage *image, yxCXform cxform, yxRect clip) {
    if (!image || yxRect_isEmpty(clip)) return;
    std::vector<yxEdgeLayer *> chain;
    for (; layer; layer = layer->next)
        chain.push_back(layer);
    Target t{image, 0, clip, 0, 0, 0, 0};
    t.colFirst = std::max(0, clip.xMin >> 10);
    t.colLast = static_cast<int>(
        std::min<int64_t>(yxImage_getWidth(image) - 1, (int64_t{clip.xMax} - 1) >> 10));
    t.rowFirst = std::max(0, clip.yMin >> 10);
    t.rowLast = static_cast<int>(
        std::min<int64_t>(yxImage_getHeight(image) - 1, (int64_t{clip.yMax} - 1) >> 10));
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->highQuality || !yxRect_intersects((*it)->bounds, clip)) continue;
        for (const yxEdge &edge : (*it)->edges) {
            if (edge.lineWidth == 0) continue;
            t.colour = yxCXform_apply(cxform, yxColor_premultiply(edge.lineColor));
            drawLine(t, &edge);
        }
    }
}
