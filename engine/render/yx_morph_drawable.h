// The morph drawable: a placed morph shape shown at a ratio between its start and end shapes.
// It owns a working copy of the start shape whose coordinates, fills and line styles are
// rewritten at every ratio change, and the shape instance tessellated from that copy, which is
// rebuilt only when the ratio changes.
#pragma once

#include "yx_drawable.h"

struct yxMorphDrawable : yxDrawable {
    yxShape *shape = nullptr;            // the interpolated copy of the start shape, owned
    yxShapeInstance *instance = nullptr; // for the current ratio, or null; owned
    int ratio = -1;                      // -1 until a ratio is set
    const yxShape *startShape = nullptr; // the definition's shapes, not owned: they must
    const yxShape *endShape = nullptr;   // outlive the drawable
};

// A morph drawable of the two shapes (vertex lists corresponding entry by entry) with ratio -1
// and no instance yet: empty bounds, nothing drawn until a ratio is set. Null when a shape is
// missing. The morph character's instantiate operation (in play) sets ratio 0 at once.
yxDrawable *yxMorphDrawable_new(const yxShape *startShape, const yxShape *endShape);

// Shows the morph at ratio (0 = the start shape, 65535 = 1023/1024 of the way to the end one;
// values outside are held to that range): the working shape is interpolated and tessellated
// anew. Nothing happens when the ratio is the current one, or for a drawable that is not a
// morph.
void yxMorph_setRatio(yxDrawable *drawable, int ratio);
