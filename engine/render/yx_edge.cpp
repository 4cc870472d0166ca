// Edge records and layers: building an edge from a path segment, the active list links, and the
// operations on a whole layer chain.
#include "yx_edge.h"

#include "yx_arith.h"
#include "yx_diagnostics.h"

#include <algorithm>
#include <cmath>

namespace {

// round(num / den * 1024) with the quotient of the values in pixels formed in single precision.
int32_t slope(int64_t num, int64_t den) {
    const float q = (static_cast<float>(num) / 1024.0f) / (static_cast<float>(den) / 1024.0f);
    return yx_roundToInt32(static_cast<double>(q * 1024.0f));
}

bool edgeOrder(const yxEdge *e, const yxEdge *f) {
    if (e->y0 != f->y0) return e->y0 < f->y0;
    if (e->x0 != f->x0) return e->x0 < f->x0;
    return e->dxdy < f->dxdy;
}

} // namespace

void yxEdge_computeRowStart(yxEdge *edge) {
    const int32_t y0f = edge->y0 & 1023;
    edge->xRowStart = yx_wrap32(int64_t{edge->x0} - yxFixed_mul(edge->dxdy, y0f));
    const int32_t f = edge->dxdy < 0 ? 1024 - (edge->x0 & 1023) : (edge->x0 & 1023);
    edge->coverStart = yx_wrap32(int64_t{y0f} - yxFixed_mul(edge->dydx, f));
}

yxEdge yxEdge_make(int32_t a, int32_t b, int32_t c, int32_t d, yxFill *fillA, yxFill *fillB,
                   bool mirrored, int16_t lineWidth, uint32_t lineColor) {
    yxEdge edge{};
    // A horizontal segment becomes one render unit high.
    if (b == d) d = yx_wrap32(int64_t{d} + 1);
    if (b < d) {
        edge.x0 = a;
        edge.y0 = b;
        edge.x1 = c;
        edge.y1 = d;
        edge.reversed = 0;
        edge.fillA = mirrored ? fillA : fillB;
        edge.fillB = mirrored ? fillB : fillA;
    } else {
        edge.x0 = c;
        edge.y0 = d;
        edge.x1 = a;
        edge.y1 = b;
        edge.reversed = 1;
        edge.fillA = mirrored ? fillB : fillA;
        edge.fillB = mirrored ? fillA : fillB;
    }
    const int64_t dx = int64_t{edge.x1} - edge.x0;
    const int64_t dy = int64_t{edge.y1} - edge.y0;
    edge.dxdy = slope(dx, dy);
    edge.dydx = dx == 0 ? 0 : slope(dy, dx < 0 ? -dx : dx);
    yxEdge_computeRowStart(&edge);
    edge.lineColor = lineColor;
    edge.lineWidth = lineWidth;
    return edge;
}

void yxEdge_linkBefore(yxEdge *edge, yxEdge *next) {
    if (!edge || !next) return;
    if (next == edge) yx_log("next == edge in yxEdge_linkBefore");
    edge->prev = next->prev;
    edge->next = next;
    if (next->prev) next->prev->next = edge;
    next->prev = edge;
}

void yxEdge_linkAfter(yxEdge *last, yxEdge *edge) {
    if (!last || !edge) return;
    if (last == edge) yx_log("last == edge in yxEdge_linkAfter");
    edge->next = last->next;
    edge->prev = last;
    if (last->next) last->next->prev = edge;
    last->next = edge;
}

void yxEdge_unlink(yxEdge *edge) {
    if (!edge) return;
    if (edge->prev) edge->prev->next = edge->next;
    if (edge->next) edge->next->prev = edge->prev;
    edge->next = nullptr;
    edge->prev = nullptr;
}

void yxEdgeLayer_free(yxEdgeLayer *layer) {
    while (layer) {
        yxEdgeLayer *next = layer->next;
        delete layer;
        layer = next;
    }
}

void yxEdgeLayer_translate(yxEdgeLayer *layer, int32_t dx, int32_t dy) {
    for (; layer; layer = layer->next) {
        for (yxEdge &e : layer->edges) {
            e.x0 = yx_wrap32(int64_t{e.x0} + dx);
            e.x1 = yx_wrap32(int64_t{e.x1} + dx);
            e.y0 = yx_wrap32(int64_t{e.y0} + dy);
            e.y1 = yx_wrap32(int64_t{e.y1} + dy);
            yxEdge_computeRowStart(&e);
        }
        for (yxCoverageGroup &group : layer->fillGroups)
            yxCoverageGroup_translate(&group, dx, dy);
        for (yxCoverageGroup &group : layer->strokeGroups)
            yxCoverageGroup_translate(&group, dx, dy);
        layer->bounds = yxRect_offset(layer->bounds, dx, dy);
    }
}

void yxEdgeLayer_finish(yxEdgeLayer *layer) {
    // The edges are final here: the slack their growth left is given back (before sorted
    // points into them), and sorted gets exactly one entry per edge.
    layer->edges.shrink_to_fit();
    layer->nEdges = static_cast<int>(layer->edges.size());
    layer->sorted.clear();
    layer->sorted.reserve(layer->edges.size());
    for (yxEdge &e : layer->edges)
        layer->sorted.push_back(&e);
    std::sort(layer->sorted.begin(), layer->sorted.end(), edgeOrder);
    // The first fill met from the left at the topmost edge is the fill right of edges, whichever
    // side the authoring tool put it on.
    layer->swapSides = 0;
    for (const yxEdge *e : layer->sorted) {
        if (e->fillA) {
            if (e->fillB) yx_log("first edge has both fills!");
            layer->swapSides = 1;
            break;
        }
        if (e->fillB) {
            layer->swapSides = 0;
            break;
        }
    }
    layer->nextEdge = 0;
    layer->active = nullptr;
}

yxFill *yxEdgeLayer_rightFill(const yxEdgeLayer *layer, const yxEdge *edge) {
    return layer->swapSides ? edge->fillA : edge->fillB;
}
