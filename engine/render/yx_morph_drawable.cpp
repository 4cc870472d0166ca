// The morph drawable: interpolation of the working shape at a ratio with 10-bit weights, and
// the drawable operations, which act as a shape's on the instance of the current ratio.
#include "yx_morph_drawable.h"

#include "yx_arith.h"
#include "yx_diagnostics.h"
#include "yx_shape.h"
#include "yx_shape_instance.h"
#include "yx_update_list.h"

#include <algorithm>

namespace {

// (w1 * s + w2 * e) >> 10, the weights summing to 1024 at most.
int32_t mix(int32_t s, int32_t e, int64_t w1, int64_t w2) {
    return yx_wrap32((w1 * s + w2 * e) >> 10);
}

// The start colour scaled by (65536 - ratio) >> 8 plus the end colour scaled by ratio >> 8
// (yxColor_scale: each byte times the weight / 256, a weight of 255 leaving it unchanged). The
// weights sum to 256 at most and never pair 255 with more than 1, so no byte carries.
uint32_t mixColour(uint32_t start, uint32_t end, uint32_t ratio) {
    return yxColor_scale(start, (65536 - ratio) >> 8) + yxColor_scale(end, ratio >> 8);
}

void interpolateFill(yxMorphDrawable *morph, int32_t index, uint32_t ratio) {
    if (index < 0) return;
    const size_t f = static_cast<size_t>(index);
    if (f >= morph->shape->fills.size() || f >= morph->startShape->fills.size() ||
        f >= morph->endShape->fills.size())
        return;
    yxFill_interpolate(&morph->shape->fills[f], &morph->startShape->fills[f],
                       &morph->endShape->fills[f], ratio);
}

// Rewrites the working shape for the ratio. Vertices the two shapes do not share (a count or
// a type that differs, which the reader never makes) keep the start shape's values.
void interpolate(yxMorphDrawable *morph, uint32_t ratio) {
    const int64_t w1 = (65536 - ratio) >> 6;
    const int64_t w2 = ratio >> 6;
    std::vector<yxVertex> &out = morph->shape->vertices;
    const std::vector<yxVertex> &start = morph->startShape->vertices;
    const std::vector<yxVertex> &end = morph->endShape->vertices;
    const size_t n = std::min({out.size(), start.size(), end.size()});
    for (size_t i = 0; i < n; i++) {
        const yxVertex &s = start[i];
        const yxVertex &e = end[i];
        yxVertex &v = out[i];
        if (s.type != e.type) continue;
        switch (s.type) {
        case VERTEX_CURVE:
            v.ax = mix(s.ax, e.ax, w1, w2);
            v.ay = mix(s.ay, e.ay, w1, w2);
            [[fallthrough]];
        case VERTEX_MOVE:
        case VERTEX_LINE:
            v.x = mix(s.x, e.x, w1, w2);
            v.y = mix(s.y, e.y, w1, w2);
            break;
        case VERTEX_FILL0:
        case VERTEX_FILL1:
            interpolateFill(morph, s.x, ratio);
            break;
        case VERTEX_LINESTYLE:
            v.x = mix(s.x, e.x, w1, w2);
            v.y = static_cast<int32_t>(
                mixColour(static_cast<uint32_t>(s.y), static_cast<uint32_t>(e.y), ratio));
            break;
        case VERTEX_END:
        case VERTEX_NEWLAYER:
            break;
        default:
            yx_fatal("Unknown shaperecord type: %i", s.type);
            break;
        }
    }
    morph->shape->bounds.xMin = YX_RECT_EMPTY; // the instance's edges give the bounds
}

void morphUpdateBounds(yxDrawable *drawable, yxUpdateList *list, yxMatrix parent) {
    auto *morph = static_cast<yxMorphDrawable *>(drawable);
    if (!morph->instance) {
        drawable->bounds = yxRect_empty();
        return;
    }
    const yxRect old = drawable->bounds;
    // A new instance (the ratio changed) starts without bounds: the area the last one covered
    // is added here, so that it is redrawn too.
    if (yxShapeInstance_update(morph->instance, list,
                               yxMatrix_multiply(parent, drawable->matrix)) &&
        list)
        yxUpdateList_add(list, old);
    drawable->bounds = yxShapeInstance_getBounds(morph->instance);
}

void morphRender(yxDrawable *drawable, yxImage *image, yxUpdateList *list, yxMatrix parent,
                 yxCXform cxform, yxRect clip) {
    auto *morph = static_cast<yxMorphDrawable *>(drawable);
    if (!morph->instance) return;
    // Inside an update pass only the dirty rectangles are drawn; a render without a list (not
    // the player's) draws the morph as a shape would be drawn.
    if (list && !yxUpdateList_intersects(list, drawable->bounds)) return;
    yxShapeInstance_update(morph->instance, nullptr, yxMatrix_multiply(parent, drawable->matrix));
    yxShapeInstance_render(morph->instance, image, yxCXform_concat(cxform, drawable->cxform), clip);
}

void morphDestroy(yxDrawable *drawable) {
    auto *morph = static_cast<yxMorphDrawable *>(drawable);
    yxShapeInstance_free(morph->instance);
    yxShape_destroy(morph->shape);
    delete morph;
}

} // namespace

yxDrawable *yxMorphDrawable_new(const yxShape *startShape, const yxShape *endShape) {
    if (!startShape || !endShape) return nullptr;
    auto *morph = new yxMorphDrawable{};
    morph->type = DRAWABLE_MORPHSHAPE;
    morph->updateBounds = morphUpdateBounds;
    morph->render = morphRender;
    morph->destroy = morphDestroy;
    morph->shape = yxShape_copy(startShape);
    morph->startShape = startShape;
    morph->endShape = endShape;
    return morph;
}

void yxMorph_setRatio(yxDrawable *drawable, int ratio) {
    if (!drawable || drawable->type != DRAWABLE_MORPHSHAPE) return;
    auto *morph = static_cast<yxMorphDrawable *>(drawable);
    ratio = std::clamp(ratio, 0, 65535);
    if (ratio == morph->ratio) return;
    morph->ratio = ratio;
    interpolate(morph, static_cast<uint32_t>(ratio));
    yxShapeInstance *mask = morph->instance ? morph->instance->mask : nullptr;
    yxShapeInstance_free(morph->instance);
    morph->instance = yxShapeInstance_new(morph->shape);
    yxShapeInstance_setMask(morph->instance, mask);
}
