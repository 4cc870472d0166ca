// The operations every drawable shares: the wrappers around its own operations, its placement
// and its flags.
#include "yx_drawable.h"

#include "yx_shape_instance.h"
#include "yx_update_list.h"

void yxDrawable_update(yxDrawable *drawable, yxUpdateList *list, yxMatrix parent) {
    drawable->updateBounds(drawable, list, parent);
    if ((drawable->flags & DRAWABLE_CHANGED) && list) yxUpdateList_add(list, drawable->bounds);
    drawable->flags = 0;
}

void yxDrawable_render(yxDrawable *drawable, yxImage *image, yxUpdateList *list, yxMatrix matrix,
                       yxCXform cxform, yxRect clip) {
    drawable->render(drawable, image, list, matrix, cxform, clip);
}

void yxDrawable_destroy(yxDrawable *drawable) { drawable->destroy(drawable); }

// Movie clips will add their own rules here with the clip runtime: a clip moved by a script
// ignores the timeline's matrix and colour transform, and a stored matrix updates its world
// transform. Until then every kind is stored the same way.
void yxDrawable_setMatrix(yxDrawable *drawable, yxMatrix matrix) { drawable->matrix = matrix; }

void yxDrawable_setCXform(yxDrawable *drawable, yxCXform cxform, int fromTimeline) {
    (void)fromTimeline; // only movie clips moved by a script will tell the two apart
    if (yxCXform_equals(drawable->cxform, cxform)) return;
    drawable->cxform = cxform;
    drawable->flags |= DRAWABLE_CHANGED;
}

yxMatrix yxDrawable_getMatrix(const yxDrawable *drawable) { return drawable->matrix; }

yxCXform yxDrawable_getCXform(const yxDrawable *drawable) { return drawable->cxform; }

yxRect yxDrawable_getBounds(const yxDrawable *drawable) { return drawable->bounds; }

int yxDrawable_getDepth(const yxDrawable *drawable) { return drawable->depth; }

void yxDrawable_markKept(yxDrawable *drawable) { drawable->flags |= DRAWABLE_KEPT; }

void yxDrawable_markChanged(yxDrawable *drawable) { drawable->flags |= DRAWABLE_CHANGED; }

int yxDrawable_hitTest(const yxDrawable *drawable, int32_t x, int32_t y) {
    switch (drawable->type) {
    case DRAWABLE_SHAPE: {
        const auto *shape = static_cast<const yxShapeDrawable *>(drawable);
        return shape->instance ? yxShapeInstance_hitTest(shape->instance, x, y) : 0;
    }
    default: // buttons, texts and movie clips hit through their own lists once they exist
        return 0;
    }
}
