// Readers of DefineShape, DefineShape2 and DefineShape3 and of the style arrays, gradients and
// shape records they contain. The style readers are shared with morph shapes, which pass the
// DefineMorphShape code to read start and end styles together.
#pragma once

#include "yx_fill.h"

#include <cstdint>
#include <vector>

struct yxInputStream;
struct yxMovie;
struct yxShape;

// One entry of a line-style array: width in twips and packed colour.
struct yxLineStyle {
    int width;
    uint32_t colour;
};

// An edge record after its type bit, in twips: the pen moves to (x, y), over the control point
// for a curve (equal to (x, y) for a straight edge).
struct yxEdgeRecord {
    bool curved;
    int32_t controlX, controlY;
    int32_t x, y;
};

// Block codes 2, 22 and 32: stores a shape character under the block's id.
void readDefineShape(yxMovie *movie, yxInputStream *stream, int length, int code);

// One shape record: 0 after the end record, 1 after any other. A record with new styles
// updates the fill and line bits, the fill base and the line styles.
int readShapeRecord(yxInputStream *stream, yxShape *shape, int *fillBits, int *lineBits, int code,
                    int *fillBase, std::vector<yxLineStyle> *lineStyles);

// Reads the edge record whose type bit (1) has just been read, moving the pen.
void readEdgeRecord(yxInputStream *stream, yxEdgeRecord *edge);
// Reads the edge record whose type bit has just been read and draws it into the shape.
void readEdge(yxInputStream *stream, yxShape *shape);
// The move-to of a style-change record: the pen (twips) becomes its absolute point.
void readMoveTo(yxInputStream *stream);

// Appends the fills of a fill-style array to the shape (and the end fills to endShape for the
// morph code 46).
void readFillStyleArray(yxMovie *movie, yxInputStream *stream, int code, yxShape *shape,
                        yxShape *endShape);
// Reads one fill style into fill (and endFill for code 46). The fills own what they hold.
void readFillStyle(yxMovie *movie, yxInputStream *stream, int code, yxFill *fill, yxFill *endFill);
// Replaces styles (and endStyles for code 46) with the array read.
void readLineStyleArray(yxInputStream *stream, int code, std::vector<yxLineStyle> *styles,
                        std::vector<yxLineStyle> *endStyles);
yxGradient *readGradient(yxInputStream *stream, int code);
void readMorphGradient(yxInputStream *stream, yxGradient **startGradient, yxGradient **endGradient);
