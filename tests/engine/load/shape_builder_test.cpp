// The shape building operations: vertices, fill indices and the bounds grown while building.
#include "load_test_support.h"
#include "yx_drawable.h"
#include "yx_instantiate.h"

#include <gtest/gtest.h>

// Calls the yxShape operations directly, without a movie. Moves, edges and style settings append
// vertices in call order, and coordinates widen the bounds as they arrive. Fills are stored apart
// from the vertices, which refer to them by index. A new shape has empty bounds and empty lists,
// and whoever creates one destroys it, unless a shape character has taken it over.
TEST(ShapeBuilder, NewShapeIsEmpty) {
    yxShape *shape = yxShape_new();
    EXPECT_TRUE(yxRect_isEmpty(shape->bounds));
    EXPECT_EQ(yxShape_getFillCount(shape), 0);
    EXPECT_EQ(yxShape_getVertexCount(shape), 0);
    EXPECT_EQ(shape->lineWidth, 0);
    EXPECT_EQ(shape->hasCurves, 0);
    yxShape_destroy(shape);
}

TEST(ShapeBuilder, BoundsGrowByHalfTheLineWidthTruncated) {
    yxShape *shape = yxShape_new();
    yxShape_moveTo(shape, 100, 200);
    EXPECT_EQ(shape->bounds.xMin, 100);
    EXPECT_EQ(shape->bounds.xMax, 100);
    yxShape_setLineStyle(shape, 41, 0xFF); // w = 20
    // The margin is 41 / 2 = 20 on each side, so xMax becomes 300 + 20 = 320 and yMin -50 - 20 =
    // -70. The earlier move had no line width and therefore no margin.
    yxShape_lineTo(shape, 300, -50);
    EXPECT_EQ(shape->bounds.xMin, 100);
    EXPECT_EQ(shape->bounds.xMax, 320);
    EXPECT_EQ(shape->bounds.yMin, -70);
    EXPECT_EQ(shape->bounds.yMax, 200);
    // The control point counts for the bounds as well as the anchor: -1000 - 20 gives xMin, 1000 +
    // 20 gives yMax.
    yxShape_curveTo(shape, -1000, 0, 0, 1000);
    EXPECT_EQ(shape->bounds.xMin, -1020);
    EXPECT_EQ(shape->bounds.yMax, 1020);
    EXPECT_EQ(shape->hasCurves, 1);
    EXPECT_EQ(shape->vertices, (std::vector<yxVertex>{vMove(100, 200), vLineStyle(41, 0xFF),
                                                      vLine(300, -50), vCurve(-1000, 0, 0, 1000)}));
    yxShape_destroy(shape);
}

TEST(ShapeBuilder, BoundsNearTheIntegerLimitsWrapWithoutOverflow) {
    yxShape *shape = yxShape_new();
    yxShape_setLineStyle(shape, 100, 0);
    // INT32_MAX + 50 and INT32_MIN - 50 do not fit in 32 bits, and signed overflow is undefined in
    // C++, so the margin needs wrapping arithmetic. Only the vertex count is checked.
    yxShape_lineTo(shape, INT32_MAX, INT32_MIN);
    EXPECT_EQ(yxShape_getVertexCount(shape), 2);
    yxShape_destroy(shape);
}

TEST(ShapeBuilder, FillIndicesAreAbsoluteAndZeroIsNone) {
    yxShape *shape = yxShape_new();
    yxShape_setFill0(shape, 0, 1);
    yxShape_setFill1(shape, 2, 1);
    yxShape_setFill0(shape, 2, 0);
    // The vertex index is base + index - 1, here 5 + 3 - 1 = 7. An index of 0 gives -1 whatever
    // the base.
    yxShape_setFill1(shape, 5, 3);
    EXPECT_EQ(shape->vertices,
              (std::vector<yxVertex>{vFill0(0), vFill1(2), vFill0(-1), vFill1(7)}));
    yxShape_destroy(shape);
}

TEST(ShapeBuilder, EndIsAppendedOnce) {
    yxShape *shape = yxShape_new();
    yxShape_end(shape);
    yxShape_end(shape);
    EXPECT_EQ(shape->vertices, (std::vector<yxVertex>{vEnd()}));
    // A repeated end directly after an end adds nothing, but after a new layer the list is open
    // again and takes another.
    yxShape_newLayer(shape);
    yxShape_end(shape);
    EXPECT_EQ(shape->vertices, (std::vector<yxVertex>{vEnd(), vNewLayer(), vEnd()}));
    yxShape_destroy(shape);
}

TEST(ShapeBuilder, AddFillStoresACopyAndCopyIsDeep) {
    yxShape *shape = yxShape_new();
    yxFill solid = {};
    yxFill_initSolid(&solid, 0x12345678);
    EXPECT_EQ(yxShape_addFill(shape, &solid), 0);
    yxGradient *g = yxGradient_new();
    yxGradient_addStop(g, 0xFF0000FF, 0);
    yxGradient_addStop(g, 0x0000FFFF, 255);
    yxFill gradient = {};
    yxFill_initGradient(&gradient, FILL_LINEAR, g, yxMatrix{1, 2, 3, 4, 5, 6});
    EXPECT_EQ(yxShape_addFill(shape, &gradient), 1);
    yxFill_free(&gradient); // the shape keeps its own gradient
    yxShape_moveTo(shape, 1, 2);
    yxShape_end(shape);

    yxShape *copy = yxShape_copy(shape);
    // The original goes before the checks, so the copy must own its fills, gradient stops and
    // vertices; a shared gradient would be gone by now.
    yxShape_destroy(shape);
    ASSERT_EQ(yxShape_getFillCount(copy), 2);
    EXPECT_EQ(copy->fills[0].data.colour, 0x12345678u);
    ASSERT_EQ(copy->fills[1].data.gradient->nStops, 2);
    EXPECT_EQ(copy->fills[1].styleMatrix.tx, 5);
    EXPECT_EQ(copy->vertices, (std::vector<yxVertex>{vMove(1, 2), vEnd()}));
    EXPECT_EQ(copy->bounds.xMin, 1);
    yxShape_destroy(copy);
}

// The character takes over the shape passed to it, so the test never destroys that shape itself.
// The instantiate function is looked up by character type, and the drawable is destroyed before
// the character it was made from.
TEST(ShapeBuilder, ShapeCharacterIsPlacedAsAShapeDrawableAndDestroysItsShape) {
    yxShapeCharacter *c = yxShapeCharacter_new(yxShape_new());
    EXPECT_EQ(c->type, CHARACTER_SHAPE);
    yxInstantiateFunc instantiate = yx_instantiateOperation(c->type);
    ASSERT_NE(instantiate, nullptr);
    yxDrawable *d = instantiate(nullptr, c);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, DRAWABLE_SHAPE);
    yxDrawable_destroy(d);
    c->destroy(c);
}
