// The operations every drawable shares: the wrappers around its own operations, its placement
// and its flags.
#include "yx_drawable.h"

#include "yx_diagnostics.h"
#include "yx_shape_instance.h"
#include "yx_update_list.h"

// updateBounds runs first because it refreshes the bounds added below, and a changed flag it sets
// itself still counts in this pass.
void yxDrawable_update(yxDrawable *drawable, yxUpdateList *list, yxMatrix parent) {
    drawable->updateBounds(drawable, list, parent);
    if ((drawable->flags & DRAWABLE_CHANGED) && list) yxUpdateList_add(list, drawable->bounds);
    // Drops the kept mark along with the changed one. This happens without a list too, so a change
    // consumed by such a pass is not added by a later one.
    drawable->flags = 0;
}

void yxDrawable_render(yxDrawable *drawable, yxImage *image, yxUpdateList *list, yxMatrix matrix,
                       yxCXform cxform, yxRect clip) {
    drawable->render(drawable, image, list, matrix, cxform, clip);
}

void yxDrawable_destroy(yxDrawable *drawable) { drawable->destroy(drawable); }

void yxDrawable_setMatrix(yxDrawable *drawable, yxMatrix matrix) {
    if (drawable->setMatrix)
        drawable->setMatrix(drawable, matrix);
    else
        drawable->matrix = matrix;
}

void yxDrawable_setCXform(yxDrawable *drawable, yxCXform cxform, int fromTimeline) {
    // The operation replaces the store entirely. One that wants the plain store calls
    // yxDrawable_storeCXform, since calling this function again would recurse without end.
    if (drawable->setCXform)
        drawable->setCXform(drawable, cxform, fromTimeline);
    else
        yxDrawable_storeCXform(drawable, cxform);
}

void yxDrawable_storeCXform(yxDrawable *drawable, yxCXform cxform) {
    // Returning before the flag is set keeps a frame that repeats the same transform from causing
    // a redraw.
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
    return drawable->hitTest ? drawable->hitTest(drawable, x, y) : 0;
}

void yxDrawable_setMask(yxDrawable *target, yxDrawable *mask) {
    if (!target) return;
    if (mask && mask->type != DRAWABLE_SHAPE) {
        yx_warning("Unsupported mask type: %i", mask->type);
        return;
    }
    // A drawable that only claims to be a shape (made by hand, not by yxShapeDrawable_new) has no
    // instance to give or take a mask.
    yxShapeInstance *maskInstance = mask ? yxShapeDrawable_getInstance(mask) : nullptr;
    // Stops here because a null maskInstance passed on below would mean unmasking, and the target
    // would lose the mask it has.
    if (mask && !maskInstance) return;
    // Tested before the type, so a target with its own operation never reaches the cases below. It
    // gets the drawable, not the instance.
    if (target->setMask) {
        target->setMask(target, mask);
        return;
    }
    if (target->type == DRAWABLE_SHAPE) {
        if (yxShapeInstance *instance = yxShapeDrawable_getInstance(target))
            yxShapeInstance_setMask(instance, maskInstance);
        return;
    }
    // Unmasking a button (type 3) ends here silently, while giving it a shape as mask goes on to
    // warn with 3.
    if (target->type == DRAWABLE_MORPHSHAPE || !mask) return;
    yx_warning("Unsupported mask target: %i", target->type);
}
