// The reader of DefineMorphShape: two shapes whose vertex lists correspond entry by entry, the
// start outline with its styles read into both, then the end outline's coordinates written over
// the end shape's copy of it.
#pragma once

#include "yx_shape_reader.h"

#include <vector>

struct yxInputStream;
struct yxMovie;
struct yxShape;

// Block code 46: stores a morph character under the block's id; nothing when the start or the
// end bounds are all zero.
void readDefineMorphShape(yxMovie *movie, yxInputStream *stream, int length);

// One record of the start outline, applied to both shapes: edges and moves with the same
// coordinates, each shape its own line styles, the fill sides swapped (the record's FillStyle0
// becomes VERTEX_FILL1 and FillStyle1 VERTEX_FILL0). 0 after an end record, 1 otherwise.
int readMorphShapeRecord(yxInputStream *stream, yxShape *startShape, yxShape *endShape,
                         int *fillBits, int *lineBits, int *fillBase,
                         std::vector<yxLineStyle> *startStyles,
                         std::vector<yxLineStyle> *endStyles);

// One record of the end outline: its point is written into the end shape's next drawing vertex
// from *vertexIndex on, which then moves past it. Where the record and the vertex differ in
// kind (a straight edge against a curve), the straight one becomes a curve with its control
// point halfway, in the start shape too when it is the start's. 0 after an end record, 1 after
// another, -1 after style records, which an end outline cannot have: they are reported through
// yx_fatal and the reading of the end outline must stop, since their fields were not read.
int readMorphEndRecord(yxInputStream *stream, yxShape *startShape, yxShape *endShape,
                       int *vertexIndex);
