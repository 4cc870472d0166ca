// Masks at the shape instance level: the mask row made from a mask shape's coverage (hard-edged:
// every pixel the mask touches is fully shown), masked rendering, masked hit tests, and the links
// between a mask and what it masks, which never outlive either instance and never loop.
#include "raster_test_support.h"
#include "yx_drawable.h"
#include "yx_edge.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// A shape with one polygon of one solid colour.
ShapePtr polygonShape(uint32_t colour, const Points &points) {
    ShapePtr shape = shapeWithFills({colour});
    addPolygon(shape.get(), points, 0, -1);
    yxShape_end(shape.get());
    return shape;
}

ShapePtr squareShape(uint32_t colour, double x0, double y0, double x1, double y1) {
    return polygonShape(colour, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

uint32_t pixel(const yxImage *image, int x, int y) { return yxImage_getRow(image, y)[x]; }

// The mask row of pixel row y of the instance, over the whole image.
std::vector<int> maskRowOf(yxShapeInstance *mask, const yxImage *image, int y) {
    std::array<uint8_t, RASTER_ROW_SIZE> row{};
    const yxRect whole = wholeImage(image);
    yxEdgeLayer_rasterizeMaskRow(mask->layers, y, whole.xMin, whole.xMax, image, row.data());
    yxEdgeLayer_reset(mask->layers);
    return std::vector<int>(row.begin(), row.begin() + yxImage_getWidth(image));
}

TEST(MaskRow, EveryPixelTheMaskShapeTouchesIsFullyShown) {
    struct Case {
        const char *name;
        Points mask;
        int row;
        std::vector<int> expected; // mask bytes of columns 0..7
    };
    const std::vector<Case> cases = {
        {"whole pixels", {{2, 1}, {5, 1}, {5, 4}, {2, 4}}, 2, {0, 0, 255, 255, 255, 0, 0, 0}},
        // Borders a quarter and three quarters into their pixels: those pixels are shown whole.
        {"partial columns",
         {{1.75, 1}, {5.25, 1}, {5.25, 4}, {1.75, 4}},
         2,
         {0, 255, 255, 255, 255, 255, 0, 0}},
        // The top border a tenth of a pixel above row 2: row 1 is touched, row 0 not.
        {"partial row",
         {{1, 1.9}, {6, 1.9}, {6, 4}, {1, 4}},
         1,
         {0, 255, 255, 255, 255, 255, 0, 0}},
        {"row above", {{1, 1.9}, {6, 1.9}, {6, 4}, {1, 4}}, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"sliver of a pixel",
         {{3.4, 1}, {3.5, 1}, {3.5, 4}, {3.4, 4}},
         2,
         {0, 0, 0, 255, 0, 0, 0, 0}},
        {"slanted border", {{1, 0}, {7, 0}, {7, 8}}, 4, {0, 0, 0, 0, 255, 255, 255, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ShapePtr shape = polygonShape(RED, c.mask);
        InstancePtr mask = instanceFor(shape.get());
        ImagePtr image = blankImage(8, 8);
        EXPECT_EQ(maskRowOf(mask.get(), image.get(), c.row), c.expected);
    }
}

TEST(MaskRow, FillColoursPlayNoPartAndCoverageIsClearedAfterwards) {
    // A transparent mask shape masks like an opaque one; the same row done twice gives the same
    // bytes (nothing left behind in the fills).
    ShapePtr shape = squareShape(0x00000000, 2, 1, 5, 4);
    InstancePtr mask = instanceFor(shape.get());
    ImagePtr image = blankImage(8, 8);
    const std::vector<int> expected = {0, 0, 255, 255, 255, 0, 0, 0};
    EXPECT_EQ(maskRowOf(mask.get(), image.get(), 2), expected);
    EXPECT_EQ(maskRowOf(mask.get(), image.get(), 2), expected);
}

TEST(MaskedRender, ContentShowsOnlyWhereTheMaskIsAndKeepsItsOwnEdges) {
    // Red square 0..8 masked by 2..5.5 x 3..6: inside the mask the red is exact, the column the
    // mask covers by half is shown whole; outside nothing. A content edge inside the mask (blue
    // 0..3.5) keeps its anti-aliasing.
    ImagePtr image = blankImage(8, 8);
    ShapePtr maskShape = squareShape(RED, 2, 3, 5.5, 6);
    InstancePtr mask = instanceFor(maskShape.get());
    ShapePtr redShape = squareShape(RED, 0, 0, 8, 8);
    InstancePtr red = instanceFor(redShape.get());
    yxShapeInstance_setMask(red.get(), mask.get());
    yxShapeInstance_render(red.get(), image.get(), yxCXform_identity, wholeImage(image.get()));
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            const bool inside = x >= 2 && x < 6 && y >= 3 && y < 6;
            EXPECT_EQ(pixel(image.get(), x, y), inside ? RED : 0u) << x << ", " << y;
        }

    ShapePtr blueShape = squareShape(BLUE, 0, 0, 3.5, 8);
    InstancePtr blue = instanceFor(blueShape.get());
    ImagePtr unmasked = blankImage(8, 8);
    yxShapeInstance_render(blue.get(), unmasked.get(), yxCXform_identity,
                           wholeImage(unmasked.get()));
    ImagePtr second = blankImage(8, 8);
    yxShapeInstance_setMask(blue.get(), mask.get());
    yxShapeInstance_render(blue.get(), second.get(), yxCXform_identity, wholeImage(second.get()));
    EXPECT_EQ(pixel(second.get(), 2, 4), BLUE);
    EXPECT_EQ(pixel(second.get(), 3, 4), pixel(unmasked.get(), 3, 4)) << "half-covered edge";
    EXPECT_GT(pixel(second.get(), 3, 4) & 0xff, 100u);
    EXPECT_LT(pixel(second.get(), 3, 4) & 0xff, 150u);
    EXPECT_EQ(pixel(second.get(), 4, 4), 0u);
    EXPECT_EQ(pixel(second.get(), 1, 4), 0u);
    EXPECT_EQ(pixel(second.get(), 2, 2), 0u);
}

TEST(MaskedRender, MaskOutsideTheClipOrTheContentDrawsNothing) {
    ShapePtr maskShape = squareShape(RED, 10, 10, 12, 12);
    InstancePtr mask = instanceFor(maskShape.get());
    ShapePtr contentShape = squareShape(BLUE, 0, 0, 6, 6);
    InstancePtr content = instanceFor(contentShape.get());
    yxShapeInstance_setMask(content.get(), mask.get());
    ImagePtr image = blankImage(16, 16);
    yxShapeInstance_render(content.get(), image.get(), yxCXform_identity, wholeImage(image.get()));
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            EXPECT_EQ(pixel(image.get(), x, y), 0u) << x << ", " << y;
}

TEST(MaskedHitTest, HitsOnlyWhereContentAndEveryMaskOfTheChainAre) {
    ShapePtr contentShape = squareShape(RED, 0, 0, 10, 10);
    ShapePtr maskShape = squareShape(RED, 2, 2, 8, 8);
    ShapePtr outerShape = squareShape(RED, 0, 0, 5, 10);
    InstancePtr content = instanceFor(contentShape.get());
    InstancePtr mask = instanceFor(maskShape.get());
    InstancePtr outer = instanceFor(outerShape.get());
    yxShapeInstance_setMask(content.get(), mask.get());
    yxShapeInstance_setMask(mask.get(), outer.get());
    struct Case {
        double x, y;
        int hit;
    };
    for (const Case &c : std::vector<Case>{{3, 3, 1}, {1, 1, 0}, {6, 3, 0}, {9, 9, 0}})
        EXPECT_EQ(yxShapeInstance_hitTest(content.get(), px(c.x), px(c.y)), c.hit)
            << c.x << ", " << c.y;
}

TEST(MaskLinks, FreeingEitherSideFirstLeavesNoLink) {
    ShapePtr shape = squareShape(RED, 0, 0, 4, 4);
    for (bool maskFirst : {true, false}) {
        SCOPED_TRACE(maskFirst ? "mask freed first" : "masked freed first");
        yxShapeInstance *mask = yxShapeInstance_new(shape.get());
        yxShapeInstance *a = yxShapeInstance_new(shape.get());
        yxShapeInstance *b = yxShapeInstance_new(shape.get());
        yxShapeInstance *c = yxShapeInstance_new(shape.get());
        for (yxShapeInstance *masked : {a, b, c})
            yxShapeInstance_setMask(masked, mask);
        if (maskFirst) {
            yxShapeInstance_free(mask);
            EXPECT_EQ(a->mask, nullptr);
            EXPECT_EQ(b->mask, nullptr);
            EXPECT_EQ(c->mask, nullptr);
            for (yxShapeInstance *masked : {b, a, c})
                yxShapeInstance_free(masked);
        } else {
            // The middle one, then the others: the mask's list stays whole (ASan would see a
            // freed instance being walked when the mask goes).
            yxShapeInstance_free(b);
            yxShapeInstance_free(c);
            EXPECT_EQ(mask->maskedFirst, a);
            yxShapeInstance_free(a);
            EXPECT_EQ(mask->maskedFirst, nullptr);
            yxShapeInstance_free(mask);
        }
    }
}

TEST(MaskLinks, RemaskingAndUnmaskingMoveTheLink) {
    ShapePtr shape = squareShape(RED, 0, 0, 4, 4);
    InstancePtr first = instanceFor(shape.get());
    InstancePtr second = instanceFor(shape.get());
    InstancePtr content = instanceFor(shape.get());
    yxShapeInstance_setMask(content.get(), first.get());
    yxShapeInstance_setMask(content.get(), second.get());
    EXPECT_EQ(content->mask, second.get());
    EXPECT_EQ(first->maskedFirst, nullptr);
    EXPECT_EQ(second->maskedFirst, content.get());
    yxShapeInstance_setMask(content.get(), nullptr);
    EXPECT_EQ(content->mask, nullptr);
    EXPECT_EQ(second->maskedFirst, nullptr);
}

TEST(MaskLinks, AMaskThatWouldLoopIsRefused) {
    ShapePtr shape = squareShape(RED, 0, 0, 4, 4);
    InstancePtr a = instanceFor(shape.get());
    InstancePtr b = instanceFor(shape.get());
    InstancePtr c = instanceFor(shape.get());
    yxShapeInstance_setMask(a.get(), a.get());
    EXPECT_EQ(a->mask, nullptr);
    yxShapeInstance_setMask(a.get(), b.get());
    yxShapeInstance_setMask(b.get(), c.get());
    yxShapeInstance_setMask(c.get(), a.get()); // c -> a -> b -> c
    EXPECT_EQ(c->mask, nullptr);
    EXPECT_EQ(yxShapeInstance_hitTest(a.get(), px(1), px(1)), 1);
}

} // namespace
