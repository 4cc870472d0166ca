// Shape instances: creation from a definition, the per-frame update that moves or rebuilds the
// edges, hit testing and rendering (strokes first, then the filled rows).
#include "yx_shape_instance.h"

#include "yx_arith.h"
#include "yx_diagnostics.h"
#include "yx_image.h"
#include "yx_shape.h"
#include "yx_update_list.h"

#include <algorithm>

yxShapeInstance *yxShapeInstance_new(const yxShape *shape) {
    auto *instance = new yxShapeInstance{};
    instance->shape = shape;
    instance->bounds = yxRect_empty();
    instance->mask = nullptr;
    instance->lastMatrix = yxMatrix{0, 0, 0, 0, 0, 0};
    instance->layers = nullptr;
    instance->fills.resize(shape->fills.size());
    for (size_t i = 0; i < shape->fills.size(); i++)
        yxFill_init(&instance->fills[i], &shape->fills[i]);
    instance->nFills = static_cast<int>(instance->fills.size());
    return instance;
}

void yxShapeInstance_free(yxShapeInstance *instance) {
    if (!instance) return;
    yxEdgeLayer_free(instance->layers);
    for (yxFill &fill : instance->fills)
        yxFill_destroy(&fill);
    delete instance;
}

void yxShapeInstance_setGlyphFill(yxShapeInstance *instance, uint32_t colour) {
    if (instance->nFills > 0) {
        yx_warning("glyph shape instance already has fill!");
        return;
    }
    yxFill style{};
    yxFill_initSolid(&style, colour);
    instance->fills.resize(1);
    yxFill_init(&instance->fills[0], &style);
    instance->nFills = 1;
}

void yxShapeInstance_setMask(yxShapeInstance *instance, yxShapeInstance *mask) {
    instance->mask = mask;
}

int yxShapeInstance_update(yxShapeInstance *instance, yxUpdateList *list, yxMatrix matrix) {
    int change = yxMatrix_compare(&instance->lastMatrix, &matrix);
    if (change == MATRIX_SCALED || change == MATRIX_STRETCHED) change = MATRIX_CHANGED;
    if (change == MATRIX_SAME) return 0;
    const yxRect oldBounds = instance->bounds;
    for (yxFill &fill : instance->fills)
        yxFill_updatePaintMatrix(&fill, matrix);
    if (change == MATRIX_MOVED) {
        const int32_t dx = yx_wrap32(int64_t{matrix.tx} - instance->lastMatrix.tx);
        const int32_t dy = yx_wrap32(int64_t{matrix.ty} - instance->lastMatrix.ty);
        yxEdgeLayer_translate(instance->layers, dx, dy);
        instance->bounds = yxRect_offset(instance->bounds, dx, dy);
    } else {
        yxEdgeLayer_free(instance->layers);
        instance->layers = nullptr;
        instance->layers = yxTessellate(instance, matrix);
    }
    instance->lastMatrix = matrix;
    if (list) {
        yxUpdateList_add(list, oldBounds);
        yxUpdateList_add(list, instance->bounds);
    }
    return 1;
}

yxRect yxShapeInstance_getBounds(const yxShapeInstance *instance) { return instance->bounds; }

namespace {

int layerHit(const yxEdgeLayer *layer, int32_t x, int32_t y) {
    if (!yxRect_containsPoint(layer->bounds, x, y)) return 0;
    const yxEdge *best = nullptr;
    int64_t bestX = -1;
    for (const yxEdge *e : layer->sorted) {
        if (e->y0 > y) break;
        if (y >= e->y1) continue;
        const int64_t ex =
            e->x0 + (int64_t{y} - e->y0) * (int64_t{e->x1} - e->x0) / (int64_t{e->y1} - e->y0);
        if (ex >= 0 && ex < x && ex > bestX) {
            bestX = ex;
            best = e;
        }
    }
    return best && yxEdgeLayer_rightFill(layer, best) ? 1 : 0;
}

} // namespace

int yxShapeInstance_hitTest(const yxShapeInstance *instance, int32_t x, int32_t y) {
    if (instance->mask && !yxShapeInstance_hitTest(instance->mask, x, y)) return 0;
    if (!yxRect_containsPoint(instance->bounds, x, y)) return 0;
    std::vector<const yxEdgeLayer *> layers;
    for (const yxEdgeLayer *layer = instance->layers; layer; layer = layer->next)
        layers.push_back(layer);
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        if (layerHit(*it, x, y)) return 1;
    return 0;
}

void yxShapeInstance_render(yxShapeInstance *instance, yxImage *image, yxCXform cxform,
                            yxRect clip) {
    if (!instance->layers || !image) return;
    const yxRect r = yxRect_intersection(instance->bounds, clip);
    if (yxRect_isEmpty(r)) return;
    const int width = yxImage_getWidth(image);
    const int height = yxImage_getHeight(image);
    if ((r.yMin >> 10) >= height || r.yMax < 0 || (r.xMin >> 10) >= width || r.xMax < 0) return;
    yxEdgeLayer_drawLines(instance->layers, image, cxform, clip);
    const int last = std::min(height - 1, static_cast<int>((int64_t{r.yMax} - 1) >> 10));
    for (int y = std::max(0, r.yMin >> 10); y <= last; y++)
        yxEdgeLayer_rasterizeRow(instance->layers, y, r.xMin, r.xMax, image, cxform, nullptr);
    yxEdgeLayer_reset(instance->layers);
}
