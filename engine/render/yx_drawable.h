// Drawables: every placed instance of a definition. A drawable carries its placement (matrix,
// colour transform, depth, mask depth) and three operations filled in by its constructor: update
// its device bounds and report dirty areas, render itself, destroy itself. Each kind extends the
// common head with its own fields.
#pragma once

#include "yx_geometry.h"

struct yxCharacter;
struct yxDrawable;
struct yxImage;
struct yxPlayer;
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

struct yxDrawable {
    int type = DRAWABLE_SHAPE;
    yxCharacter *character = nullptr; // the definition, set when placed; not owned
    yxDrawableUpdateBoundsFunc updateBounds = nullptr;
    yxDrawableRenderFunc render = nullptr;
    yxDrawableDestroyFunc destroy = nullptr;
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
// A movie clip moved by a script ignores it; otherwise a clip recomputes its world transform.
void yxDrawable_setMatrix(yxDrawable *drawable, yxMatrix matrix);
// Stores a different colour transform and sets the changed flag; an equal one changes nothing.
// fromTimeline tells a change applied by a frame from one made by a script: a movie clip moved
// by a script ignores the former.
void yxDrawable_setCXform(yxDrawable *drawable, yxCXform cxform, int fromTimeline);
yxMatrix yxDrawable_getMatrix(const yxDrawable *drawable);
yxCXform yxDrawable_getCXform(const yxDrawable *drawable);
yxRect yxDrawable_getBounds(const yxDrawable *drawable);
int yxDrawable_getDepth(const yxDrawable *drawable);
void yxDrawable_markKept(yxDrawable *drawable);
void yxDrawable_markChanged(yxDrawable *drawable);
// 1 when the device point (render units) hits the drawable. Kinds without a hit test yet
// (morph shapes, buttons, texts) report no hit.
int yxDrawable_hitTest(const yxDrawable *drawable, int32_t x, int32_t y);

// The shape drawable: a shape instance of the definition, owned.
struct yxShapeDrawable : yxDrawable {
    yxShapeInstance *instance = nullptr;
};

// The shape character's instantiate operation: a shape drawable over a new instance of the
// character's shape; null for a character that is not a shape or has no shape.
yxDrawable *yxShapeDrawable_instantiate(yxPlayer *player, yxCharacter *character);
