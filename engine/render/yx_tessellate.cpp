// Tessellation: a shape's path commands, transformed to device space, become layers of
// downward edges; curves are flattened until their control polygon is at most a pixel long. In
// high quality each layer also gets a coverage group per fill style (its region's edges) and
// per line style (the outline of its strokes, as wide as the transform makes them).
#include "yx_arith.h"
#include "yx_diagnostics.h"
#include "yx_limits.h"
#include "yx_quality.h"
#include "yx_shape.h"
#include "yx_shape_instance.h"
#include "yx_stroke_outline.h"
#include "yx_units.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Device area that can ever be drawn, with a margin of two pixels for anti-aliased strokes:
// columns 0..2047 of the row buffers, rows 0..65535 of the largest image.
constexpr int64_t DRAWN_X0 = -2 * YX_UNITS_PER_PIXEL;
constexpr int64_t DRAWN_X1 = int64_t{YX_MAX_COLUMNS + 2} * YX_UNITS_PER_PIXEL;
constexpr int64_t DRAWN_Y0 = -2 * YX_UNITS_PER_PIXEL;
constexpr int64_t DRAWN_Y1 = int64_t{65536 + 2} * YX_UNITS_PER_PIXEL;

struct PathBuilder {
    PathBuilder(yxShapeInstance *owner, bool isMirrored) : instance(owner), mirrored(isMirrored) {}

    yxShapeInstance *instance;
    bool mirrored;
    // High quality: the groups of the layer being built.
    bool high = false;
    double strokeScale = 0; // device render units per twip of line width
    std::vector<yxCoverageGroup> fillGroups;
    std::vector<int> groupOfFill; // per fill of the instance: its index in fillGroups, or -1
    std::vector<yxCoverageGroup> strokeGroups;
    // The polyline being stroked and its line style.
    std::vector<yxStrokePoint> polyline;
    int16_t polylineWidth = 0;
    uint32_t polylineColor = 0;
    int64_t outlineEdges = 0; // of every layer built so far
    int32_t penX = 0;
    int32_t penY = 0;
    yxFill *fillA = nullptr;
    yxFill *fillB = nullptr;
    int16_t lineWidth = 0;
    uint32_t lineColor = 0;
    std::vector<yxEdge> edges;
    yxRect bounds = yxRect_empty();
    yxEdgeLayer *first = nullptr;
    yxEdgeLayer *last = nullptr;

    // The instance's fill of a style index; null for -1 and for an index it does not have.
    yxFill *fillOf(int32_t index) const {
        if (index < 0 || index >= instance->nFills) return nullptr;
        return &instance->fills[static_cast<size_t>(index)];
    }

    void grow(int32_t x, int32_t y, int32_t w) {
        bounds = yxRect_includePoint(bounds, yx_wrap32(int64_t{x} - w), yx_wrap32(int64_t{y} - w));
        bounds = yxRect_includePoint(bounds, yx_wrap32(int64_t{x} + w), yx_wrap32(int64_t{y} + w));
    }

    void addEdge(int32_t a, int32_t b, int32_t c, int32_t d) {
        grow(a, b, lineWidth);
        grow(c, d, lineWidth);
        edges.push_back(yxEdge_make(a, b, c, d, fillA, fillB, mirrored, lineWidth, lineColor));
        if (!high) return;
        // A segment with the same style on both sides bounds neither region.
        if (fillA != fillB) {
            addFillEdge(fillA, a, b, c, d, 1);
            addFillEdge(fillB, a, b, c, d, -1);
        }
        if (lineWidth == 0) {
            flushStroke();
            return;
        }
        const bool continues = !polyline.empty() && polylineWidth == lineWidth &&
                               polylineColor == lineColor && polyline.back().x == a &&
                               polyline.back().y == b;
        if (!continues) {
            flushStroke();
            polyline.push_back(yxStrokePoint{a, b});
            polylineWidth = lineWidth;
            polylineColor = lineColor;
        }
        polyline.push_back(yxStrokePoint{c, d});
    }

    void addFillEdge(yxFill *fill, int32_t a, int32_t b, int32_t c, int32_t d, int sign) {
        if (!fill) return;
        const size_t index = static_cast<size_t>(fill - instance->fills.data());
        if (groupOfFill.size() < instance->fills.size())
            groupOfFill.resize(instance->fills.size(), -1);
        if (groupOfFill[index] < 0) {
            groupOfFill[index] = static_cast<int>(fillGroups.size());
            yxCoverageGroup group;
            group.fill = fill;
            group.nonZero = instance->shape->nonZero;
            fillGroups.push_back(std::move(group));
        }
        yxCoverageGroup_addEdge(&fillGroups[static_cast<size_t>(groupOfFill[index])], a, b, c, d,
                                sign);
    }

    // The polyline so far becomes part of its line style's outline, never thinner than a pixel.
    void flushStroke() {
        if (polyline.empty()) return;
        if (outlineEdges >= MAX_OUTLINE_EDGES) {
            if (!instance->outlinesCut)
                yx_warning("Stroke outlines past %lld edges: the rest of the lines not drawn",
                           static_cast<long long>(MAX_OUTLINE_EDGES));
            instance->outlinesCut = true;
            polyline.clear();
            return;
        }
        auto it = std::find_if(strokeGroups.begin(), strokeGroups.end(), [&](const auto &g) {
            return g.lineWidth == polylineWidth && g.lineColor == polylineColor;
        });
        if (it == strokeGroups.end()) {
            yxCoverageGroup group;
            group.lineWidth = polylineWidth;
            group.lineColor = polylineColor;
            group.nonZero = true;
            strokeGroups.push_back(std::move(group));
            it = strokeGroups.end() - 1;
        }
        // The width is the file's unsigned 16-bit value (kept in 16 bits, as the edges keep it).
        const double twips = static_cast<uint16_t>(polylineWidth);
        const double width = std::max(twips * strokeScale, double(YX_UNITS_PER_PIXEL));
        const size_t before = it->edges.size();
        yxStroke_addOutline(&*it, polyline, width / 2);
        outlineEdges += static_cast<int64_t>(it->edges.size() - before);
        polyline.clear();
    }

    void addCurve(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int depth) {
        const int64_t length = std::llabs(int64_t{c} - a) + std::llabs(int64_t{d} - b) +
                               std::llabs(int64_t{e} - c) + std::llabs(int64_t{f} - d);
        // Halving stops at one-pixel control polygons, or after CURVE_MAX_DEPTH levels (see
        // there). Curves wholly outside what can be drawn are not split at all.
        if (length <= YX_UNITS_PER_PIXEL || depth >= CURVE_MAX_DEPTH ||
            yxTessellate_curveOutsideDrawnArea(a, b, c, d, e, f)) {
            addEdge(a, b, e, f);
            return;
        }
        const int32_t q0x = static_cast<int32_t>((int64_t{a} + c) / 2);
        const int32_t q0y = static_cast<int32_t>((int64_t{b} + d) / 2);
        const int32_t q2x = static_cast<int32_t>((int64_t{c} + e) / 2);
        const int32_t q2y = static_cast<int32_t>((int64_t{d} + f) / 2);
        const int32_t mx = static_cast<int32_t>((int64_t{q0x} + q2x) / 2);
        const int32_t my = static_cast<int32_t>((int64_t{q0y} + q2y) / 2);
        addCurve(a, b, q0x, q0y, mx, my, depth + 1);
        addCurve(mx, my, q2x, q2y, e, f, depth + 1);
    }

    void finishLayer() {
        auto *layer = new yxEdgeLayer{};
        layer->edges = std::move(edges);
        layer->bounds = bounds;
        yxEdgeLayer_finish(layer);
        if (high) {
            flushStroke();
            // Fill regions in style order; the rasteriser gives shared pixels to the highest.
            std::sort(fillGroups.begin(), fillGroups.end(),
                      [](const auto &g, const auto &h) { return g.fill < h.fill; });
            for (yxCoverageGroup &group : fillGroups)
                yxCoverageGroup_finish(&group);
            for (yxCoverageGroup &group : strokeGroups) {
                yxCoverageGroup_finish(&group);
                layer->bounds = yxRect_union(layer->bounds, group.bounds);
            }
            layer->highQuality = true;
            layer->fillGroups = std::move(fillGroups);
            layer->strokeGroups = std::move(strokeGroups);
            fillGroups.clear();
            strokeGroups.clear();
            groupOfFill.assign(groupOfFill.size(), -1);
        }
        instance->bounds = yxRect_union(instance->bounds, layer->bounds);
        if (last)
            last->next = layer;
        else
            first = layer;
        last = layer;
        edges.clear();
        bounds = yxRect_empty();
    }
};

} // namespace

yxEdgeLayer *yxTessellate(yxShapeInstance *instance, yxMatrix matrix) {
    PathBuilder builder{instance, yxMatrix_isMirrored(matrix)};
    builder.high = yxRender_getQuality() == YX_QUALITY_HIGH;
    // Shape coordinates are render units, line widths twips; a stretched or skewed transform
    // widens lines by the square root of how much it scales areas.
    builder.strokeScale =
        std::sqrt(std::fabs(double(matrix.a) * matrix.d - double(matrix.b) * matrix.c)) /
        YX_FIXED_ONE * YX_UNITS_PER_PIXEL / YX_TWIPS_PER_PIXEL;
    // The pen starts at the shape's origin: a path whose first edge comes before any move
    // starts there, wherever the matrix puts it.
    yxMatrix_transformPoint(matrix, &builder.penX, &builder.penY);
    instance->bounds = yxRect_empty();
    const std::vector<yxVertex> &vertices = instance->shape->vertices;
    bool ended = false;
    for (size_t i = 0; i < vertices.size() && !ended; i++) {
        const yxVertex &v = vertices[i];
        int32_t x = v.x;
        int32_t y = v.y;
        switch (v.type) {
        case VERTEX_END:
            ended = true;
            break;
        case VERTEX_MOVE:
            yxMatrix_transformPoint(matrix, &x, &y);
            builder.penX = x;
            builder.penY = y;
            break;
        case VERTEX_FILL0:
            builder.fillA = builder.fillOf(v.x);
            break;
        case VERTEX_FILL1:
            builder.fillB = builder.fillOf(v.x);
            break;
        case VERTEX_LINESTYLE:
            builder.lineWidth = yx_wrap16(v.x);
            builder.lineColor = static_cast<uint32_t>(v.y);
            break;
        case VERTEX_NEWLAYER:
            builder.finishLayer();
            break;
        case VERTEX_LINE:
            yxMatrix_transformPoint(matrix, &x, &y);
            builder.addEdge(builder.penX, builder.penY, x, y);
            builder.penX = x;
            builder.penY = y;
            break;
        case VERTEX_CURVE: {
            int32_t ax = v.ax;
            int32_t ay = v.ay;
            yxMatrix_transformPoint(matrix, &x, &y);
            yxMatrix_transformPoint(matrix, &ax, &ay);
            builder.addCurve(builder.penX, builder.penY, x, y, ax, ay, 0);
            builder.penX = ax;
            builder.penY = ay;
            break;
        }
        default:
            yx_fatal("Unexpected vertex type: %i!", v.type);
            break;
        }
    }
    // A list without its end record ends where it stops.
    builder.finishLayer();
    return builder.first;
}

// The curve stays inside its control triangle, and so does its chord: left of the area an edge
// only counts as a crossing (spans start at the clip), right of it or above or below it nothing
// is drawn, so the chord gives exactly the same pixels as the flattened curve.
bool yxTessellate_curveOutsideDrawnArea(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                                        int32_t f) {
    const int64_t minX = std::min({int64_t{a}, int64_t{c}, int64_t{e}});
    const int64_t maxX = std::max({int64_t{a}, int64_t{c}, int64_t{e}});
    const int64_t minY = std::min({int64_t{b}, int64_t{d}, int64_t{f}});
    const int64_t maxY = std::max({int64_t{b}, int64_t{d}, int64_t{f}});
    return maxX < DRAWN_X0 || minX > DRAWN_X1 || maxY < DRAWN_Y0 || minY > DRAWN_Y1;
}
