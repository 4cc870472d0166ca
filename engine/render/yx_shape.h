// A shape definition: its fill styles and a flat list of path commands (vertices) in engine
// units, with the shape's bounds. Glyphs and morph shapes use the same form.
#pragma once

#include "yx_fill.h"
#include "yx_geometry.h"

#include <cstdint>
#include <vector>

enum {
    VERTEX_END = 0,       // terminates the list
    VERTEX_MOVE = 1,      // x, y
    VERTEX_FILL0 = 2,     // x: absolute index into fills, or -1 for none
    VERTEX_FILL1 = 3,     // x: absolute index into fills, or -1 for none
    VERTEX_LINESTYLE = 4, // x: line width in twips (0 = no line), y: packed colour
    VERTEX_NEWLAYER = 5,  // the following edges form a new set drawn above the previous ones
    VERTEX_LINE = 8,      // x, y of the end point
    VERTEX_CURVE = 9,     // x, y: control point; ax, ay: anchor (quadratic)
};

// Five 32-bit words: the type, then values whose meaning depends on the type. Coordinates are
// absolute, in engine units.
struct yxVertex {
    int32_t type;
    int32_t x;
    int32_t y;
    int32_t ax;
    int32_t ay;
};

struct yxShape {
    std::vector<yxFill> fills; // owned: freed with yxFill_free
    std::vector<yxVertex> vertices;
    int lineWidth = 0; // width of the line style most recently set (used for bounds)
    yxRect bounds = {YX_RECT_EMPTY, 0, 0, 0};
    int hasCurves = 0;
    // High quality: regions by the non-zero winding rule (outlines from TrueType fonts) rather
    // than by odd crossings (SWF shapes).
    bool nonZero = false;
};

yxShape *yxShape_new();
void yxShape_destroy(yxShape *shape);
yxShape *yxShape_copy(const yxShape *shape);
// Appends a copy of the fill (yxFill_copy) and returns its index.
int yxShape_addFill(yxShape *shape, const yxFill *fill);
int yxShape_getFillCount(const yxShape *shape);
int yxShape_getVertexCount(const yxShape *shape);
// moveTo and lineTo grow the bounds by (x - w, y - w) and (x + w, y + w), w = lineWidth / 2.
void yxShape_moveTo(yxShape *shape, int32_t x, int32_t y);
void yxShape_lineTo(yxShape *shape, int32_t x, int32_t y);
// Grows the bounds by both points, widened the same way, and sets hasCurves.
void yxShape_curveTo(yxShape *shape, int32_t cx, int32_t cy, int32_t ax, int32_t ay);
// Fill index 0 is none (-1); otherwise base + index - 1.
void yxShape_setFill0(yxShape *shape, int base, int index);
void yxShape_setFill1(yxShape *shape, int base, int index);
void yxShape_setLineStyle(yxShape *shape, int width, uint32_t colour);
void yxShape_newLayer(yxShape *shape);
// Appends VERTEX_END unless the list already ends with one.
void yxShape_end(yxShape *shape);
void yxShape_setBounds(yxShape *shape, yxRect bounds);
