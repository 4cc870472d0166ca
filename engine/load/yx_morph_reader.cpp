// DefineMorphShape: the start and end styles read together, the start outline applied to both
// shapes, the end outline written over the end shape's coordinates.
#include "yx_morph_reader.h"

#include "yx_arith.h"
#include "yx_block_parser.h"
#include "yx_diagnostics.h"
#include "yx_input_stream.h"
#include "yx_morph_character.h"
#include "yx_movie.h"
#include "yx_shape.h"
#include "yx_units.h"

#include <algorithm>

namespace {

// A 1-based style index read from a record, or 0 (none) when it names no existing style.
int checkedIndex(uint32_t index, int64_t base, int64_t available) {
    if (index == 0 || base + index - 1 >= available) return 0;
    return static_cast<int>(index);
}

bool isZero(yxRect r) { return r.xMin == 0 && r.xMax == 0 && r.yMin == 0 && r.yMax == 0; }

bool isDrawing(int type) {
    return type == VERTEX_MOVE || type == VERTEX_LINE || type == VERTEX_CURVE || type == VERTEX_END;
}

int32_t midpoint(int32_t a, int32_t b) {
    return static_cast<int32_t>((int64_t{a} + b) / 2); // always within the int32 range
}

// Where the path stands before vertex k: the end point of the last drawing vertex before it.
void pointBefore(const std::vector<yxVertex> &vertices, size_t k, int32_t *x, int32_t *y) {
    *x = 0;
    *y = 0;
    for (size_t i = k; i-- > 0;) {
        const yxVertex &v = vertices[i];
        if (v.type == VERTEX_MOVE || v.type == VERTEX_LINE) {
            *x = v.x;
            *y = v.y;
            return;
        }
        if (v.type == VERTEX_CURVE) {
            *x = v.ax;
            *y = v.ay;
            return;
        }
    }
}

// A straight edge as the curve that draws it: the control point halfway along.
void lineToCurve(yxShape *shape, size_t k) {
    int32_t x0, y0;
    pointBefore(shape->vertices, k, &x0, &y0);
    yxVertex &v = shape->vertices[k];
    v = yxVertex{VERTEX_CURVE, midpoint(x0, v.x), midpoint(y0, v.y), v.x, v.y};
    shape->hasCurves = 1;
}

// Writes the end edge (twips; from is where the end pen stood) into end vertex k.
void writeEndEdge(yxShape *startShape, yxShape *endShape, size_t k, int32_t fromX, int32_t fromY,
                  const yxEdgeRecord &edge) {
    yxVertex &v = endShape->vertices[k];
    const int32_t x = yx_twipsToUnits(edge.x);
    const int32_t y = yx_twipsToUnits(edge.y);
    if (edge.curved && v.type == VERTEX_LINE && k < startShape->vertices.size() &&
        startShape->vertices[k].type == VERTEX_LINE) {
        lineToCurve(startShape, k);
        v.type = VERTEX_CURVE;
        endShape->hasCurves = 1;
    }
    if (v.type != VERTEX_CURVE) {
        v.x = x;
        v.y = y;
        return;
    }
    if (edge.curved) {
        v.x = yx_twipsToUnits(edge.controlX);
        v.y = yx_twipsToUnits(edge.controlY);
    } else {
        v.x = midpoint(yx_twipsToUnits(fromX), x);
        v.y = midpoint(yx_twipsToUnits(fromY), y);
    }
    v.ax = x;
    v.ay = y;
}

} // namespace

int readMorphShapeRecord(yxInputStream *s, yxShape *startShape, yxShape *endShape, int *fillBits,
                         int *lineBits, int *fillBase, std::vector<yxLineStyle> *startStyles,
                         std::vector<yxLineStyle> *endStyles) {
    if (yxInputStream_readBits(s, 1)) {
        yxEdgeRecord edge;
        readEdgeRecord(s, &edge);
        for (yxShape *shape : {startShape, endShape}) {
            if (edge.curved)
                yxShape_curveTo(shape, yx_twipsToUnits(edge.controlX),
                                yx_twipsToUnits(edge.controlY), yx_twipsToUnits(edge.x),
                                yx_twipsToUnits(edge.y));
            else
                yxShape_lineTo(shape, yx_twipsToUnits(edge.x), yx_twipsToUnits(edge.y));
        }
        return 1;
    }
    uint32_t flags = yxInputStream_readBits(s, 5);
    if (flags == 0) return 0; // end record
    if (flags & 0x01) {
        readMoveTo(s);
        yxShape_moveTo(startShape, yx_twipsToUnits(s->penX), yx_twipsToUnits(s->penY));
        yxShape_moveTo(endShape, yx_twipsToUnits(s->penX), yx_twipsToUnits(s->penY));
    }
    // The fields come in file order, FillStyle0 then FillStyle1; a morph outline has its fill
    // sides the other way round from an ordinary shape's.
    const int fillCount = yxShape_getFillCount(startShape);
    if (flags & 0x02) {
        uint32_t index = yxInputStream_readBits(s, *fillBits);
        int checked = checkedIndex(index, *fillBase, fillCount);
        yxShape_setFill1(startShape, *fillBase, checked);
        yxShape_setFill1(endShape, *fillBase, checked);
    }
    if (flags & 0x04) {
        uint32_t index = yxInputStream_readBits(s, *fillBits);
        int checked = checkedIndex(index, *fillBase, fillCount);
        yxShape_setFill0(startShape, *fillBase, checked);
        yxShape_setFill0(endShape, *fillBase, checked);
    }
    if (flags & 0x08) {
        uint32_t index = yxInputStream_readBits(s, *lineBits);
        int entry = checkedIndex(index, 0, static_cast<int64_t>(startStyles->size()));
        if (entry == 0 || static_cast<size_t>(entry) > endStyles->size()) {
            yxShape_setLineStyle(startShape, 0, 0);
            yxShape_setLineStyle(endShape, 0, 0);
        } else {
            const yxLineStyle &start = (*startStyles)[entry - 1];
            const yxLineStyle &end = (*endStyles)[entry - 1];
            yxShape_setLineStyle(startShape, start.width, start.colour);
            yxShape_setLineStyle(endShape, end.width, end.colour);
        }
    }
    if (flags & 0x10) {
        *fillBase = yxShape_getFillCount(startShape);
        readFillStyleArray(s->movie, s, BLOCK_DEFINEMORPHSHAPE, startShape, endShape);
        readLineStyleArray(s, BLOCK_DEFINEMORPHSHAPE, startStyles, endStyles);
        *fillBits = static_cast<int>(yxInputStream_readBits(s, 4));
        *lineBits = static_cast<int>(yxInputStream_readBits(s, 4));
    }
    return 1;
}

int readMorphEndRecord(yxInputStream *s, yxShape *startShape, yxShape *endShape, int *vertexIndex) {
    const std::vector<yxVertex> &vertices = endShape->vertices;
    size_t k = static_cast<size_t>(std::max(*vertexIndex, 0));
    while (k < vertices.size() && !isDrawing(vertices[k].type))
        ++k;
    // Records beyond the last drawing vertex are read and ignored.
    const bool beyond = k >= vertices.size() || vertices[k].type == VERTEX_END;
    *vertexIndex = static_cast<int>(k);
    if (yxInputStream_readBits(s, 1)) {
        const int32_t fromX = s->penX;
        const int32_t fromY = s->penY;
        yxEdgeRecord edge;
        readEdgeRecord(s, &edge);
        if (beyond) return 1;
        writeEndEdge(startShape, endShape, k, fromX, fromY, edge);
        *vertexIndex = static_cast<int>(k + 1);
        return 1;
    }
    uint32_t flags = yxInputStream_readBits(s, 5);
    if (flags == 0) return 0; // end record
    if (flags & 0x01) {
        readMoveTo(s);
        if (!beyond) {
            endShape->vertices[k].x = yx_twipsToUnits(s->penX);
            endShape->vertices[k].y = yx_twipsToUnits(s->penY);
        }
    }
    if (flags & 0x1E) {
        yx_fatal("Unexpected records in morph end shape!");
        return -1;
    }
    if (!beyond) *vertexIndex = static_cast<int>(k + 1);
    return 1;
}

void readDefineMorphShape(yxMovie *movie, yxInputStream *s, int length) {
    const int64_t end = s->position + length;
    const int id = yxInputStream_readUInt16(s);
    const yxRect startBounds = yxInputStream_readRect(s);
    s->penX = 0;
    s->penY = 0;
    if (isZero(startBounds)) return;
    const yxRect endBounds = yxInputStream_readRect(s);
    if (isZero(endBounds)) return;
    const uint32_t offset = yxInputStream_readUInt32(s);
    const int64_t startEdgesEnd = s->position + offset;

    yxShape *startShape = yxShape_new();
    yxShape *endShape = yxShape_new();
    std::vector<yxLineStyle> startStyles;
    std::vector<yxLineStyle> endStyles;
    readFillStyleArray(movie, s, BLOCK_DEFINEMORPHSHAPE, startShape, endShape);
    readLineStyleArray(s, BLOCK_DEFINEMORPHSHAPE, &startStyles, &endStyles);
    yxInputStream_byteAlign(s);
    int fillBits = static_cast<int>(yxInputStream_readBits(s, 4));
    int lineBits = static_cast<int>(yxInputStream_readBits(s, 4));
    int fillBase = 0;
    // Both loops run on the position (an end record ends nothing); a source that ends early
    // stops them, as the position then stands still.
    while (s->position < startEdgesEnd && yxInputStream_inBlock(s))
        readMorphShapeRecord(s, startShape, endShape, &fillBits, &lineBits, &fillBase, &startStyles,
                             &endStyles);
    yxShape_end(startShape);
    yxShape_end(endShape);

    // The end outline is a shape record list of its own: its pen starts at the origin.
    yxInputStream_byteAlign(s);
    yxInputStream_readBits(s, 4); // fill and line bits of the end outline: it has no styles
    yxInputStream_readBits(s, 4);
    s->penX = 0;
    s->penY = 0;
    int vertexIndex = 0;
    while (s->position < end && yxInputStream_inBlock(s)) {
        if (readMorphEndRecord(s, startShape, endShape, &vertexIndex) < 0) break;
    }
    yxShape_setBounds(startShape, startBounds);
    yxShape_setBounds(endShape, endBounds);
    yxMovie_addCharacter(movie, id, yxMorphCharacter_new(startShape, endShape));
}
