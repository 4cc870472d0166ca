// The shape drawable: a shape instance kept up to date with the combined matrix, rendered with
// the combined colour transform.
#include "yx_drawable.h"

#include "yx_shape.h"
#include "yx_shape_instance.h"

namespace {

// The parent's matrix is combined with the drawable's own before the instance sees it. The bounds
// are read only after the update, which may have moved or rebuilt the edges.
void shapeUpdateBounds(yxDrawable *drawable, yxUpdateList *list, yxMatrix parent) {
    auto *shape = static_cast<yxShapeDrawable *>(drawable);
    yxShapeInstance_update(shape->instance, list, yxMatrix_multiply(parent, drawable->matrix));
    drawable->bounds = yxShapeInstance_getBounds(shape->instance);
}

void shapeRender(yxDrawable *drawable, yxImage *image, yxUpdateList *list, yxMatrix parent,
                 yxCXform cxform, yxRect clip) {
    (void)list;
    auto *shape = static_cast<yxShapeDrawable *>(drawable);
    // Rendering outside an update pass still draws the shape where the matrices put it.
    yxShapeInstance_update(shape->instance, nullptr, yxMatrix_multiply(parent, drawable->matrix));
    // The update above gets no list, so it marks no area as changed, and it returns at once when
    // matrix and quality are the same as last time.
    yxShapeInstance_render(shape->instance, image, yxCXform_concat(cxform, drawable->cxform), clip);
}

void shapeDestroy(yxDrawable *drawable) {
    auto *shape = static_cast<yxShapeDrawable *>(drawable);
    // The instance goes first: freeing it also undoes its mask links in both directions.
    yxShapeInstance_free(shape->instance);
    delete shape;
}

int shapeHitTest(const yxDrawable *drawable, int32_t x, int32_t y) {
    const auto *shape = static_cast<const yxShapeDrawable *>(drawable);
    return shape->instance ? yxShapeInstance_hitTest(shape->instance, x, y) : 0;
}

} // namespace

// The instance keeps a pointer to the definition without owning it, so the definition must outlive
// the drawable. A null definition gives a null drawable.
yxDrawable *yxShapeDrawable_new(const yxShape *definition) {
    if (!definition) return nullptr;
    auto *shape = new yxShapeDrawable{};
    shape->type = DRAWABLE_SHAPE;
    shape->updateBounds = shapeUpdateBounds;
    shape->render = shapeRender;
    shape->destroy = shapeDestroy;
    shape->hitTest = shapeHitTest;
    shape->instance = yxShapeInstance_new(definition);
    return shape;
}

yxShapeInstance *yxShapeDrawable_getInstance(const yxDrawable *drawable) {
    // The destroy pointer serves as the type check: shapeDestroy is private to this code and set
    // only in yxShapeDrawable_new, so a match makes the downcast below valid.
    if (!drawable || drawable->destroy != shapeDestroy) return nullptr;
    return static_cast<const yxShapeDrawable *>(drawable)->instance;
}
