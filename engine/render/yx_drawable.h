// Drawables: every placed instance of a definition. A drawable carries its placement (matrix,
// colour transform, depth, mask depth) and the operations filled in by its constructor: update
// its device bounds and report dirty areas, render itself, destroy itself, and optionally take a
// new matrix or colour transform its own way and hit-test itself. Each kind extends the common
// head with its own fields. The optional operations let kinds defined in higher layers (movie
// clips, in play) act differently without this layer knowing them.
#pragma once

#include "yx_geometry.h"

struct yxCharacter;
struct yxDrawable;
struct yxImage;
struct yxShape;
struct yxShapeInstance;
struct yxUpdateList;

// Kinds of drawable: the character type of the definition they are made from.
enum {
    DRAWABLE_SHAPE = 0,
    DRAWABLE_MORPHSHAPE = 1,
    DRAWABLE_BUTTON = 3,
    DRAWABLE_TEXT = 4,
    DRAWABLE_MOVIECLIP = 6,
    DRAWABLE_EDITTEXT = 7,
};

// Flag bits; both last one update pass.
enum {
    DRAWABLE_KEPT = 1,    // placed or confirmed by the frame being applied
    DRAWABLE_CHANGED = 2, // its area must be redrawn
};

// Recomputes the device bounds under the parent matrix and adds dirty areas to list (when given).
typedef void (*yxDrawableUpdateBoundsFunc)(yxDrawable *drawable, yxUpdateList *list,
                                           yxMatrix parent);
// Draws the drawable beneath the image's pixels inside clip (render units).
typedef void (*yxDrawableRenderFunc)(yxDrawable *drawable, yxImage *image, yxUpdateList *list,
                                     yxMatrix parent, yxCXform cxform, yxRect clip);
// Frees the drawable and everything it owns.
typedef void (*yxDrawableDestroyFunc)(yxDrawable *drawable);
// Optional: takes the matrix (or colour transform) in place of yxDrawable_setMatrix's
// (yxDrawable_setCXform's) plain store.
typedef void (*yxDrawableSetMatrixFunc)(yxDrawable *drawable, yxMatrix matrix);
typedef void (*yxDrawableSetCXformFunc)(yxDrawable *drawable, yxCXform cxform, int fromTimeline);
// Optional: 1 when the device point (render units) hits the drawable; without it, no hit.
typedef int (*yxDrawableHitTestFunc)(const yxDrawable *drawable, int32_t x, int32_t y);
// Optional: masks the drawable's content with the mask drawable (a shape), or unmasks it (null),
// for a kind that holds other drawables (a movie clip passes it on to its display list).
typedef void (*yxDrawableSetMaskFunc)(yxDrawable *drawable, yxDrawable *mask);

struct yxDrawable {
    int type = DRAWABLE_SHAPE;
    yxCharacter *character = nullptr; // the definition, set when placed; not owned
    yxDrawableUpdateBoundsFunc updateBounds = nullptr;
    yxDrawableRenderFunc render = nullptr;
    yxDrawableDestroyFunc destroy = nullptr;
    yxDrawableSetMatrixFunc setMatrix = nullptr; // optional
    yxDrawableSetCXformFunc setCXform = nullptr; // optional
    yxDrawableHitTestFunc hitTest = nullptr;     // optional
    yxDrawableSetMaskFunc setMask = nullptr;     // optional
    int flags = 0;
    int depth = 0;
    int clipDepth = -1;         // -1, or the depth up to which this drawable masks those above it
    void *reserved = nullptr;   // always null
    yxDrawable *next = nullptr; // toward higher depth
    yxDrawable *prev = nullptr; // toward lower depth
    yxMatrix matrix = yxMatrix_identity;
    yxRect bounds = {YX_RECT_EMPTY, 0, 0, 0}; // device bounds from the last update
    yxCXform cxform = yxCXform_identity;
};

// Calls updateBounds; adds the bounds to list when the changed flag is set; clears all flags.
void yxDrawable_update(yxDrawable *drawable, yxUpdateList *list, yxMatrix parent);
void yxDrawable_render(yxDrawable *drawable, yxImage *image, yxUpdateList *list, yxMatrix matrix,
                       yxCXform cxform, yxRect clip);
void yxDrawable_destroy(yxDrawable *drawable);
// Stores the matrix without setting the changed flag: shapes notice the change in their update.
// A drawable with its own setMatrix operation is given the matrix instead (a movie clip moved
// by a script ignores it; otherwise a clip recomputes its world transform).
void yxDrawable_setMatrix(yxDrawable *drawable, yxMatrix matrix);
// Stores a different colour transform and sets the changed flag; an equal one changes nothing.
// fromTimeline tells a change applied by a frame from one made by a script; a drawable with its
// own setCXform operation is given both instead (a movie clip moved by a script ignores the
// former).
void yxDrawable_setCXform(yxDrawable *drawable, yxCXform cxform, int fromTimeline);
// The plain store of yxDrawable_setCXform, for setCXform operations.
void yxDrawable_storeCXform(yxDrawable *drawable, yxCXform cxform);
yxMatrix yxDrawable_getMatrix(const yxDrawable *drawable);
yxCXform yxDrawable_getCXform(const yxDrawable *drawable);
yxRect yxDrawable_getBounds(const yxDrawable *drawable);
int yxDrawable_getDepth(const yxDrawable *drawable);
void yxDrawable_markKept(yxDrawable *drawable);
void yxDrawable_markChanged(yxDrawable *drawable);
// Masks target with the mask drawable, or unmasks it (mask null). Only shapes mask: another kind
// of mask reports "Unsupported mask type: %i" and changes nothing. A shape target's instance is
// masked by the mask's instance; a kind with a setMask operation is given the mask instead; a
// morph shape is left as it is; any other kind reports "Unsupported mask target: %i" and stays
// unmasked. Unmasking clears a shape's link, is passed to a kind with the operation and leaves
// other kinds alone.
void yxDrawable_setMask(yxDrawable *target, yxDrawable *mask);
// 1 when the device point (render units) hits the drawable: its hitTest operation. Kinds without
// one yet (morph shapes, buttons, texts) report no hit.
int yxDrawable_hitTest(const yxDrawable *drawable, int32_t x, int32_t y);

// The shape drawable: a shape instance of the definition, owned.
struct yxShapeDrawable : yxDrawable {
    yxShapeInstance *instance = nullptr;
};

// A shape drawable over a new instance of the shape definition (not owned: it must outlive the
// drawable); null for no shape. The shape character's instantiate operation (in play) uses it.
yxDrawable *yxShapeDrawable_new(const yxShape *shape);
// The instance of a drawable made by yxShapeDrawable_new; null for any other drawable.
yxShapeInstance *yxShapeDrawable_getInstance(const yxDrawable *drawable);
