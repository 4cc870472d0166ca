// Shape instances: fills made from the definition, the update that moves or rebuilds edges and
// reports the changed areas, glyph fills and hit testing.
#include "raster_test_support.h"
#include "yx_edge.h"
#include "yx_update_list.h"

#include <gtest/gtest.h>

namespace {

// The triangle gives straight edges and the stroked curve gives a flattened chain, so comparisons
// made on this shape cover both ways of producing edges. The fractional corner (3.5, 8.25) keeps
// the slopes from being round numbers.
ShapePtr triangleShape() {
    ShapePtr shape = shapeWithFills({RED});
    addPolygon(shape.get(), {{1, 1}, {9, 3}, {3.5, 8.25}}, 0, -1);
    yxShape_setLineStyle(shape.get(), 40, BLUE);
    yxShape_moveTo(shape.get(), px(1), px(9));
    yxShape_curveTo(shape.get(), px(5), px(5), px(9), px(9));
    yxShape_end(shape.get());
    return shape;
}

// Fill pointers are left out of the comparison because each instance's edges point into its own
// fills array, so they differ even when the geometry is identical.
void expectSameEdges(const yxEdgeLayer *a, const yxEdgeLayer *b) {
    for (; a && b; a = a->next, b = b->next) {
        // Equal counts are required before b is indexed with a's count. A failed ASSERT returns
        // from this helper alone; the calling test carries on.
        ASSERT_EQ(a->nEdges, b->nEdges);
        EXPECT_EQ(a->bounds, b->bounds);
        for (int i = 0; i < a->nEdges; i++) {
            const yxEdge &e = a->edges[static_cast<size_t>(i)];
            const yxEdge &f = b->edges[static_cast<size_t>(i)];
            EXPECT_EQ(e.x0, f.x0);
            EXPECT_EQ(e.y0, f.y0);
            EXPECT_EQ(e.x1, f.x1);
            EXPECT_EQ(e.y1, f.y1);
            EXPECT_EQ(e.dxdy, f.dxdy);
            EXPECT_EQ(e.dydx, f.dydx);
            // xRowStart and coverStart depend on where the end point lies inside its pixel, so a
            // move by a fraction of a pixel has to renew them and cannot just add the offset.
            EXPECT_EQ(e.xRowStart, f.xRowStart);
            EXPECT_EQ(e.coverStart, f.coverStart);
        }
    }
    // The loop stops at the shorter list. Requiring both pointers to be null here turns a
    // differing number of layers into a failure.
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
}

TEST(ShapeInstance, NewInstanceHasOneRenderFillPerStyleAndNoEdges) {
    // No update has run in this test, so the fills come from the definition alone, while edges and
    // bounds still wait for a matrix.
    ShapePtr shape = shapeWithFills({RED, BLUE});
    InstancePtr instance(yxShapeInstance_new(shape.get()));
    ASSERT_EQ(instance->nFills, 2);
    EXPECT_EQ(instance->fills[1].type, FILL_SOLID);
    EXPECT_EQ(instance->fills[1].data.colour, BLUE);
    EXPECT_NE(instance->fills[1].coverage, nullptr);
    EXPECT_EQ(instance->layers, nullptr);
    EXPECT_TRUE(yxRect_isEmpty(yxShapeInstance_getBounds(instance.get())));
}

TEST(ShapeInstance, MoveShiftsTheEdgesExactlyAsARebuildWouldPlaceThem) {
    ShapePtr shape = triangleShape();
    const yxMatrix first = yxMatrix_init(1024, 0, 0, 1024, 100, 200);
    // 3333 units are 3 pixels and 261 units, and -777 is less than a pixel. Neither is a multiple
    // of 1024, so the position inside the pixel changes on both axes, which a whole-pixel move
    // would not exercise.
    const yxMatrix moved = yxMatrix_init(1024, 0, 0, 1024, 100 + 3333, 200 - 777);
    InstancePtr instance = instanceFor(shape.get(), first);
    // Kept to tell a move from a rebuild: the layer pointer must be the same after the update. The
    // bounds are copied because the update overwrites them.
    const yxEdgeLayer *before = instance->layers;
    const yxRect oldBounds = instance->bounds;
    yxUpdateList *list = yxUpdateList_new();
    EXPECT_EQ(yxShapeInstance_update(instance.get(), list, moved), 1);
    EXPECT_EQ(instance->layers, before); // the same edges, moved
    EXPECT_EQ(instance->bounds, yxRect_offset(oldBounds, 3333, -777));
    // The reference result: the same shape tessellated from scratch under the moved matrix.
    InstancePtr fresh = instanceFor(shape.get(), moved);
    expectSameEdges(instance->layers, fresh->layers);
    EXPECT_EQ(instance->bounds, fresh->bounds);
    // The old and the new area are both dirty.
    yxRect *rects = nullptr;
    int count = 0;
    yxUpdateList_getRects(list, &rects, &count);
    // The shape is about 8 pixels wide and moves a little over 3, so its old and new bounds
    // overlap and are held as one rectangle, their union.
    ASSERT_EQ(count, 1);
    EXPECT_EQ(rects[0], yxRect_union(oldBounds, instance->bounds));
    yxUpdateList_free(list);
}

TEST(ShapeInstance, SameMatrixChangesNothingAndOtherChangesRebuild) {
    ShapePtr shape = triangleShape();
    const yxMatrix first = yxMatrix_init(1024, 0, 0, 1024, 0, 0);
    InstancePtr instance = instanceFor(shape.get(), first);
    yxUpdateList *list = yxUpdateList_new();
    // An unchanged matrix must return 0 and leave the list empty; otherwise shapes that stand
    // still would be reported as dirty.
    EXPECT_EQ(yxShapeInstance_update(instance.get(), list, first), 0);
    EXPECT_EQ(list->nRects, 0);
    // Each matrix changes the linear part, which shifting edges cannot reproduce. In the rotation,
    // 724 is 1024 times the cosine of 45 degrees. The cases run in sequence on one instance, so
    // anything left over from the previous matrix would show up against the fresh one.
    const yxMatrix changes[] = {
        yxMatrix_init(2048, 0, 0, 2048, 0, 0),    // scaled
        yxMatrix_init(2048, 0, 0, 1024, 0, 0),    // stretched
        yxMatrix_init(724, 724, -724, 724, 0, 0), // rotated
    };
    for (const yxMatrix &m : changes) {
        EXPECT_EQ(yxShapeInstance_update(instance.get(), list, m), 1);
        InstancePtr fresh = instanceFor(shape.get(), m);
        expectSameEdges(instance->layers, fresh->layers);
        EXPECT_EQ(instance->bounds, fresh->bounds);
        EXPECT_EQ(instance->lastMatrix, m);
    }
    yxUpdateList_free(list);
}

TEST(ShapeInstance, EveryUpdateRecomputesThePaintMatrices) {
    ShapePtr shape = shapeWithFills({});
    // With 1024 standing for 1, this style doubles x, halves y and shifts x by 100 units. Unequal
    // scales make a wrong multiplication order visible once the third matrix rotates.
    const yxMatrix style = yxMatrix_init(2048, 0, 0, 512, 100, 0);
    yxFill gradient{};
    yxFill_initGradient(&gradient, FILL_LINEAR, yxGradient_new(), style);
    yxShape_addFill(shape.get(), &gradient);
    yxFill_free(&gradient);
    addPolygon(shape.get(), {{1, 1}, {5, 1}, {5, 5}}, 0, -1);
    yxShape_end(shape.get());
    InstancePtr instance(yxShapeInstance_new(shape.get()));
    // The second matrix differs from the first in translation alone, the case in which edges are
    // shifted instead of rebuilt. The paint matrix has to follow there too, or the gradient would
    // stay behind the moved shape.
    const yxMatrix matrices[] = {
        yxMatrix_init(1024, 0, 0, 1024, 0, 0),
        yxMatrix_init(1024, 0, 0, 1024, 5000, 7000), // moved only
        yxMatrix_init(0, 1024, -1024, 0, 5000, 7000),
    };
    for (const yxMatrix &m : matrices) {
        // A null list is accepted when the changed areas are of no interest.
        yxShapeInstance_update(instance.get(), nullptr, m);
        EXPECT_EQ(instance->fills[0].paintMatrix, yxMatrix_invert(yxMatrix_multiply(m, style)));
    }
}

TEST(ShapeInstance, GlyphInstanceTakesOneFillOnly) {
    CapturedMessages messages;
    // A glyph shape brings no fill styles, so its instance starts with none and setGlyphFill
    // supplies the single one. A second call warns and leaves the first colour in place.
    ShapePtr glyph = shapeWithFills({});
    InstancePtr instance(yxShapeInstance_new(glyph.get()));
    yxShapeInstance_setGlyphFill(instance.get(), RED);
    ASSERT_EQ(instance->nFills, 1);
    EXPECT_TRUE(CapturedMessages::warnings().empty());
    yxShapeInstance_setGlyphFill(instance.get(), BLUE);
    EXPECT_EQ(instance->nFills, 1);
    EXPECT_EQ(instance->fills[0].data.colour, RED);
    ASSERT_EQ(CapturedMessages::warnings().size(), 1u);
    EXPECT_EQ(CapturedMessages::warnings()[0], "glyph shape instance already has fill!");
}

TEST(ShapeInstance, HitTestIsInsideFilledAreasOnlyAndStrictOnEdges) {
    ShapePtr shape = shapeWithFills({RED});
    // Both squares run the same way round but name the fill on opposite sides, and each has its
    // own layer. The hit test must therefore apply the side decision layer by layer.
    addPolygon(shape.get(), {{2, 2}, {6, 2}, {6, 6}, {2, 6}}, -1, 0);
    yxShape_newLayer(shape.get());
    addPolygon(shape.get(), {{10, 2}, {14, 2}, {14, 6}, {10, 6}}, 0, -1);
    yxShape_end(shape.get());
    InstancePtr instance = instanceFor(shape.get());
    struct Case {
        double x, y;
        int hit;
    };
    // Coordinates are in pixels. 2.001 becomes 2049 units, one past the left edge at 2048, so the
    // strict comparison is checked at the smallest possible step.
    const Case cases[] = {
        {4, 4, 1},     {3, 5.5, 1}, {12, 3, 1}, // inside either layer, either fill side
        {8, 4, 0},     {1, 4, 0},   {4, 7, 0},  // between, left of and below the squares
        {2, 4, 0},                              // exactly on the left edge: not inside by it
        {2.001, 4, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(yxShapeInstance_hitTest(instance.get(), px(c.x), px(c.y)), c.hit)
            << c.x << ", " << c.y;
}

TEST(ShapeInstance, HitTestFailsOutsideTheMask) {
    ShapePtr shape = shapeWithFills({RED});
    addPolygon(shape.get(), {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, -1, 0);
    yxShape_end(shape.get());
    ShapePtr maskShape = shapeWithFills({RED});
    // The mask covers the top left quarter of the shape. (2, 2) lies in both; (7, 7) lies in the
    // shape but outside the mask, so it must miss.
    addPolygon(maskShape.get(), {{0, 0}, {5, 0}, {5, 5}, {0, 5}}, -1, 0);
    yxShape_end(maskShape.get());
    InstancePtr instance = instanceFor(shape.get());
    InstancePtr mask = instanceFor(maskShape.get());
    yxShapeInstance_setMask(instance.get(), mask.get());
    EXPECT_EQ(yxShapeInstance_hitTest(instance.get(), px(2), px(2)), 1);
    EXPECT_EQ(yxShapeInstance_hitTest(instance.get(), px(7), px(7)), 0);
}

} // namespace
