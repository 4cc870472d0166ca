// The operations every drawable shares: the wrappers around its own operations, its placement
// and its flags.
#include "yx_drawable.h"

#include "yx_display_list.h"
#include "yx_movie_clip.h"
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

namespace {

// A clip whose transform a script has changed no longer follows its timeline.
bool movedByScript(const yxDrawable *drawable) {
    return drawable->type == DRAWABLE_MOVIECLIP &&
           !(static_cast<const yxMovieClip *>(drawable)->clipFlags & CLIP_FOLLOWS_TIMELINE);
}

} // namespace

void yxDrawable_setMatrix(yxDrawable *drawable, yxMatrix matrix) {
    if (movedByScript(drawable)) return;
    drawable->matrix = matrix;
    if (drawable->type == DRAWABLE_MOVIECLIP)
        yxMovieClip_updateTransform(static_cast<yxMovieClip *>(drawable));
}

void yxDrawable_setCXform(yxDrawable *drawable, yxCXform cxform, int fromTimeline) {
    if (fromTimeline && movedByScript(drawable)) return;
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
    case DRAWABLE_MOVIECLIP: {
        const auto *clip = static_cast<const yxMovieClip *>(drawable);
        return clip->displayList ? yxDisplayList_hitTest(clip->displayList, x, y) : 0;
    }
    default: // buttons and texts hit through their own lists once they exist
        return 0;
    }
}
