// Shape instances: creation from a definition, the per-frame update that moves or rebuilds the
// edges, the links between masks and the instances they mask, hit testing and rendering
// (strokes first, then the filled rows, seen through the mask's coverage when masked).
#include "yx_shape_instance.h"

#include "yx_arith.h"
#include "yx_diagnostics.h"
#include "yx_image.h"
#include "yx_quality.h"
#include "yx_shape.h"
#include "yx_update_list.h"

#include <algorithm>
#include <cstring>

yxShapeInstance *yxShapeInstance_new(const yxShape *shape) {
    auto *instance = new yxShapeInstance{};
    instance->shape = shape;
    instance->bounds = yxRect_empty();
    instance->mask = nullptr;
    instance->lastMatrix = yxMatrix{0, 0, 0, 0, 0, 0};
    instance->layers = nullptr;
    // Render fills keep the order of the definition's fills, so a fill index in the vertex list
    // selects the matching entry here. The count is fixed now: fills added to the definition later
    // get no entry.
    instance->fills.resize(shape->fills.size());
    for (size_t i = 0; i < shape->fills.size(); i++)
        yxFill_initLent(&instance->fills[i], &shape->fills[i]);
    instance->nFills = static_cast<int>(instance->fills.size());
    return instance;
}

namespace {

// Takes the instance off its mask's list of masked instances.
void leaveMask(yxShapeInstance *instance) {
    yxShapeInstance *mask = instance->mask;
    if (!mask) return;
    // Without a maskedPrev the instance is the head of the list, so the mask's maskedFirst has to
    // move on instead.
    if (instance->maskedPrev)
        instance->maskedPrev->maskedNext = instance->maskedNext;
    else
        mask->maskedFirst = instance->maskedNext;
    if (instance->maskedNext) instance->maskedNext->maskedPrev = instance->maskedPrev;
    instance->maskedNext = nullptr;
    instance->maskedPrev = nullptr;
    instance->mask = nullptr;
}

} // namespace

void yxShapeInstance_free(yxShapeInstance *instance) {
    if (!instance) return;
    leaveMask(instance);
    // What this instance masks is unmasked: no link outlives it.
    while (instance->maskedFirst)
        leaveMask(instance->maskedFirst);
    yxEdgeLayer_free(instance->layers);
    for (yxFill &fill : instance->fills)
        yxFill_destroy(&fill);
    delete instance;
}

// This neither rebuilds the edges nor resets lastMatrix, so call it before the first update; a
// later update with the same matrix and quality would return early. The local style is only the
// source for the instance's own fill.
void yxShapeInstance_setGlyphFill(yxShapeInstance *instance, uint32_t colour) {
    if (instance->nFills > 0) {
        yx_warning("glyph shape instance already has fill!");
        return;
    }
    yxFill style{};
    yxFill_initSolid(&style, colour);
    instance->fills.resize(1);
    yxFill_initLent(&instance->fills[0], &style);
    instance->nFills = 1;
}

void yxShapeInstance_setMask(yxShapeInstance *instance, yxShapeInstance *mask) {
    if (!instance || instance->mask == mask) return;
    // The old link goes before the new mask is checked, which is why a refused mask leaves the
    // instance unmasked.
    leaveMask(instance);
    // The walk starts at the mask itself, so self-masking is caught at the first step. With A
    // masked by B, masking B with A walks A, then B, and stops there. It ends because existing
    // chains have no loops.
    for (const yxShapeInstance *m = mask; m; m = m->mask)
        if (m == instance) return;
    if (!mask) return;
    instance->mask = mask;
    instance->maskedPrev = nullptr;
    instance->maskedNext = mask->maskedFirst;
    if (mask->maskedFirst) mask->maskedFirst->maskedPrev = instance;
    mask->maskedFirst = instance;
}

int yxShapeInstance_update(yxShapeInstance *instance, yxUpdateList *list, yxMatrix matrix) {
    int change = yxMatrix_compare(&instance->lastMatrix, &matrix);
    // Only a pure translation can reuse the edges; scaling and stretching are rebuilt like any
    // other change.
    if (change == MATRIX_SCALED || change == MATRIX_STRETCHED) change = MATRIX_CHANGED;
    const int quality = yxRender_getQuality();
    if (change == MATRIX_SAME && quality == instance->quality) return 0;
    // Overrides even a plain move, since the kept layers were built for another quality. The
    // initial quality of -1 thus forces a build on the first update, however the matrices compare.
    if (quality != instance->quality) change = MATRIX_CHANGED;
    // Saved before anything moves, so that the area the shape leaves can be added to the list
    // along with the one it enters.
    const yxRect oldBounds = instance->bounds;
    for (yxFill &fill : instance->fills)
        yxFill_updatePaintMatrix(&fill, matrix);
    if (change == MATRIX_MOVED) {
        // Subtracted in 64 bits and then wrapped, because the difference of two 32-bit offsets can
        // overflow. Moving tx from 300 to 812 shifts edges and bounds by 512, half a pixel.
        const int32_t dx = yx_wrap32(int64_t{matrix.tx} - instance->lastMatrix.tx);
        const int32_t dy = yx_wrap32(int64_t{matrix.ty} - instance->lastMatrix.ty);
        yxEdgeLayer_translate(instance->layers, dx, dy);
        instance->bounds = yxRect_offset(instance->bounds, dx, dy);
    } else {
        yxEdgeLayer_free(instance->layers);
        // Cleared so that the instance doesn't point at the freed chain while yxTessellate works
        // on it; that call also sets the new bounds.
        instance->layers = nullptr;
        instance->layers = yxTessellate(instance, matrix);
    }
    instance->lastMatrix = matrix;
    instance->quality = quality;
    if (list) {
        yxUpdateList_add(list, oldBounds);
        yxUpdateList_add(list, instance->bounds);
    }
    return 1;
}

yxRect yxShapeInstance_getBounds(const yxShapeInstance *instance) { return instance->bounds; }

namespace {

// Finds the nearest edge crossing to the left of the point on its row; the point is inside when
// that edge has a fill on its right.
int layerHit(const yxEdgeLayer *layer, int32_t x, int32_t y) {
    if (!yxRect_containsPoint(layer->bounds, x, y)) return 0;
    const yxEdge *best = nullptr;
    int64_t bestX = -1;
    for (const yxEdge *e : layer->sorted) {
        // Relies on sorted being in ascending y0: no later edge can reach this row.
        if (e->y0 > y) break;
        // An edge covers y0 up to but not including y1, so edges meeting end to end don't both
        // count at the shared y. Horizontal edges are skipped too, which keeps the division below
        // from dividing by zero.
        if (y >= e->y1) continue;
        // An edge from (0, 0) to (1024, 2048) crosses y = 512 at x = 256: a point at x = 300 sees
        // it, one at x = 256 doesn't.
        const int64_t ex =
            e->x0 + (int64_t{y} - e->y0) * (int64_t{e->x1} - e->x0) / (int64_t{e->y1} - e->y0);
        if (ex >= 0 && ex < x && ex > bestX) {
            bestX = ex;
            best = e;
        }
    }
    return best && yxEdgeLayer_rightFill(layer, best) ? 1 : 0;
}

// The instance's own filled area, its mask aside.
int ownHit(const yxShapeInstance *instance, int32_t x, int32_t y) {
    if (!yxRect_containsPoint(instance->bounds, x, y)) return 0;
    std::vector<const yxEdgeLayer *> layers;
    for (const yxEdgeLayer *layer = instance->layers; layer; layer = layer->next)
        layers.push_back(layer);
    // The chain links only forward, hence the vector to try the last layer first. One hit in any
    // layer is enough.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        if (layerHit(*it, x, y)) return 1;
    return 0;
}

} // namespace

int yxShapeInstance_hitTest(const yxShapeInstance *instance, int32_t x, int32_t y) {
    // A masked instance is hit only where its mask is (and the mask's own mask, and so on: the
    // chain is walked rather than recursed, and never loops).
    for (const yxShapeInstance *m = instance->mask; m; m = m->mask)
        if (!ownHit(m, x, y)) return 0;
    return ownHit(instance, x, y);
}

namespace {

// r (render units) lies wholly outside the image, or is empty.
bool outsideImage(yxRect r, const yxImage *image) {
    // A pixel is 1024 units, so the shift gives the row or column: yMin = 20480 is row 20, already
    // below an image of 20 rows.
    return yxRect_isEmpty(r) || (r.yMin >> 10) >= yxImage_getHeight(image) || r.yMax < 0 ||
           (r.xMin >> 10) >= yxImage_getWidth(image) || r.xMax < 0;
}

} // namespace

void yxShapeInstance_render(yxShapeInstance *instance, yxImage *image, yxCXform cxform,
                            yxRect clip) {
    if (instance->mask) {
        yxShapeInstance_renderMasked(instance, image, cxform, clip);
        return;
    }
    if (!instance->layers || !image) return;
    const yxRect r = yxRect_intersection(instance->bounds, clip);
    if (outsideImage(r, image)) return;
    const int height = yxImage_getHeight(image);
    // Compositing goes beneath what is already there, so the lines must be drawn before the fills
    // to end up in front of them.
    yxEdgeLayer_drawLines(instance->layers, image, cxform, clip);
    // yMax is exclusive: 2048 makes row 1 the last, 2049 makes it row 2.
    const int last = std::min(height - 1, static_cast<int>((int64_t{r.yMax} - 1) >> 10));
    for (int y = std::max(0, r.yMin >> 10); y <= last; y++)
        yxEdgeLayer_rasterizeRow(instance->layers, y, r.xMin, r.xMax, image, cxform, nullptr);
    yxEdgeLayer_reset(instance->layers);
}

void yxShapeInstance_renderMasked(yxShapeInstance *instance, yxImage *image, yxCXform cxform,
                                  yxRect clip) {
    // Shared by all calls, so two masked renders must not run at the same time.
    static uint8_t maskRow[RASTER_ROW_SIZE];
    const yxShapeInstance *mask = instance->mask;
    if (!mask) {
        yxShapeInstance_render(instance, image, cxform, clip);
        return;
    }
    if (!instance->layers || !image) return;
    const yxRect r = yxRect_intersection(instance->bounds, clip);
    // Without overlap with the mask's bounds nothing is drawn, strokes included. With overlap,
    // strokes are drawn across the whole clip, and only the fills are limited to the shared area.
    if (!yxRect_intersects(r, mask->bounds) || outsideImage(r, image)) return;
    yxEdgeLayer_drawLines(instance->layers, image, cxform, clip);
    // Outside the mask's bounds its row is all hidden: only the rows and columns the two share
    // are rasterised, which draws the same pixels.
    const yxRect shared = yxRect_intersection(r, mask->bounds);
    if (mask->layers && !outsideImage(shared, image)) {
        const int last = std::min(yxImage_getHeight(image) - 1,
                                  static_cast<int>((int64_t{shared.yMax} - 1) >> 10));
        for (int y = std::max(0, shared.yMin >> 10); y <= last; y++) {
            // Mask coverage adds to what the row holds, so leftovers from the previous row would
            // let hidden pixels through. The mask's row must be complete before the instance's row
            // reads it.
            std::memset(maskRow, 0, sizeof maskRow);
            yxEdgeLayer_rasterizeMaskRow(mask->layers, y, shared.xMin, shared.xMax, image, maskRow);
            yxEdgeLayer_rasterizeRow(instance->layers, y, shared.xMin, shared.xMax, image, cxform,
                                     maskRow);
        }
        // The mask's layers are walked only in this branch, so they are reset here; the instance's
        // own layers are reset in either case.
        yxEdgeLayer_reset(mask->layers);
    }
    yxEdgeLayer_reset(instance->layers);
}
