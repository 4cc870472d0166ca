// Shape definitions: fills, the vertex list and the bounds grown while building.
#include "yx_shape.h"

#include "yx_arith.h"

namespace {

// Every command takes the same five words; those a type doesn't use stay zero, so a reader must
// check the type before using the values.
void append(yxShape *shape, int32_t type, int32_t x = 0, int32_t y = 0, int32_t ax = 0,
            int32_t ay = 0) {
    shape->vertices.push_back(yxVertex{type, x, y, ax, ay});
}

// Grows the bounds by the point widened by half the current line width on every side.
void includeWidened(yxShape *shape, int32_t x, int32_t y) {
    // The width is the one in force now, so a line style must be set before the points it widens;
    // a later one doesn't reach back. Halving drops the odd unit: width 25 gives w = 12, and the
    // point (100, 50) grows the bounds to cover (88, 38) to (112, 62).
    int32_t w = shape->lineWidth / 2;
    shape->bounds =
        yxRect_includePoint(shape->bounds, yx_wrap32(int64_t{x} - w), yx_wrap32(int64_t{y} - w));
    shape->bounds =
        yxRect_includePoint(shape->bounds, yx_wrap32(int64_t{x} + w), yx_wrap32(int64_t{y} + w));
}

// Style numbers count from 1 within their table, and base is where that table starts in fills:
// base 3, index 2 gives 4.
int32_t fillIndex(int base, int index) {
    return index == 0 ? -1 : yx_wrap32(int64_t{base} + index - 1);
}

} // namespace

yxShape *yxShape_new() { return new yxShape; }

void yxShape_destroy(yxShape *shape) {
    if (!shape) return;
    for (yxFill &fill : shape->fills)
        yxFill_free(&fill);
    delete shape;
}

yxShape *yxShape_copy(const yxShape *shape) {
    yxShape *copy = new yxShape;
    // Each fill goes through yxFill_copy, because both shapes later pass their own fills to
    // yxFill_free.
    copy->fills.reserve(shape->fills.size());
    for (const yxFill &fill : shape->fills)
        copy->fills.push_back(yxFill_copy(&fill));
    copy->vertices = shape->vertices;
    copy->lineWidth = shape->lineWidth;
    copy->bounds = shape->bounds;
    copy->hasCurves = shape->hasCurves;
    copy->nonZero = shape->nonZero;
    return copy;
}

int yxShape_addFill(yxShape *shape, const yxFill *fill) {
    shape->fills.push_back(yxFill_copy(fill));
    return static_cast<int>(shape->fills.size()) - 1;
}

int yxShape_getFillCount(const yxShape *shape) { return static_cast<int>(shape->fills.size()); }

int yxShape_getVertexCount(const yxShape *shape) {
    return static_cast<int>(shape->vertices.size());
}

void yxShape_moveTo(yxShape *shape, int32_t x, int32_t y) {
    append(shape, VERTEX_MOVE, x, y);
    includeWidened(shape, x, y);
}

void yxShape_lineTo(yxShape *shape, int32_t x, int32_t y) {
    append(shape, VERTEX_LINE, x, y);
    includeWidened(shape, x, y);
}

void yxShape_curveTo(yxShape *shape, int32_t cx, int32_t cy, int32_t ax, int32_t ay) {
    append(shape, VERTEX_CURVE, cx, cy, ax, ay);
    // A quadratic curve stays within the triangle of its start, control and end points, so
    // including the control point covers it without solving for its extremes. The box may be
    // loose: from (0, 0) over (50, 100) to (100, 0) the curve peaks at y = 50, but the bounds
    // reach 100.
    includeWidened(shape, cx, cy);
    includeWidened(shape, ax, ay);
    shape->hasCurves = 1;
}

void yxShape_setFill0(yxShape *shape, int base, int index) {
    append(shape, VERTEX_FILL0, fillIndex(base, index));
}

void yxShape_setFill1(yxShape *shape, int base, int index) {
    append(shape, VERTEX_FILL1, fillIndex(base, index));
}

void yxShape_setLineStyle(yxShape *shape, int width, uint32_t colour) {
    // The colour keeps its 32 bits in the signed y word; cast it back to unsigned to read it.
    append(shape, VERTEX_LINESTYLE, width, static_cast<int32_t>(colour));
    shape->lineWidth = width;
}

void yxShape_newLayer(yxShape *shape) { append(shape, VERTEX_NEWLAYER); }

void yxShape_end(yxShape *shape) {
    // The empty test must come first, as back() on an empty vector is undefined.
    if (shape->vertices.empty() || shape->vertices.back().type != VERTEX_END)
        append(shape, VERTEX_END);
}

void yxShape_setBounds(yxShape *shape, yxRect bounds) { shape->bounds = bounds; }
