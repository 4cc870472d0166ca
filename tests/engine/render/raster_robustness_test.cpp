// Shapes of arbitrary commands and coordinates, under arbitrary transforms and clips: rendering
// never writes outside the clip rectangle (nor, under the sanitizers, outside any buffer), and
// every row leaves the fills' coverage clear for the next.
#include "raster_test_support.h"
#include "yx_edge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

// Renders 300 random shapes, each through a random matrix into a 64 x 48 image with a random
// whole-pixel clip, then checks the pixels outside the clip and the state left in the instance.
// One generator with a constant seed passes by reference through the helpers, so adding or
// removing a draw anywhere changes the rounds after it. The background is SENTINEL with its low
// byte, the alpha, cleared: 0x12345600.
constexpr uint32_t SENTINEL = 0x12345678;

// Half the draws fall from 0 to just under 70 pixels (1024 units each), near enough to the image
// to draw something. A quarter span -50 to just under 150 pixels, and a quarter are any 32-bit
// value.
int32_t coordinate(std::mt19937 &random) {
    switch (random() % 4) {
    case 0:
        return static_cast<int32_t>(random()); // anywhere in the 32-bit range
    case 1:
        return static_cast<int32_t>(random() % (200 * 1024)) - 50 * 1024;
    default:
        return static_cast<int32_t>(random() % (70 * 1024));
    }
}

// Nothing forces a moveTo first or closes the outline, so a shape may open with a line or hold no
// drawing at all.
ShapePtr randomShape(std::mt19937 &random) {
    ShapePtr shape = shapeWithFills({RED, BLUE, 0x00ff0080});
    const int n = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < n; i++) {
        const int32_t x = coordinate(random);
        const int32_t y = coordinate(random);
        switch (random() % 10) {
        case 0:
            yxShape_moveTo(shape.get(), x, y);
            break;
        case 1:
            // Index 0 means no fill and i + 1 means fill i, so with three fills added, 4 lies one
            // past the last.
            yxShape_setFill0(shape.get(), 0, static_cast<int>(random() % 5));
            break;
        case 2:
            yxShape_setFill1(shape.get(), 0, static_cast<int>(random() % 5));
            break;
        case 3:
            yxShape_setLineStyle(shape.get(), static_cast<int>(random() % 3) * 40, BLUE);
            break;
        case 4:
            yxShape_newLayer(shape.get());
            break;
        case 5:
        case 6:
            yxShape_curveTo(shape.get(), x, y, coordinate(random), coordinate(random));
            break;
        default:
            yxShape_lineTo(shape.get(), x, y);
            break;
        }
    }
    yxShape_end(shape.get());
    return shape;
}

// Terms run from -4096 to 4096, a factor of -4 to 4, so mirrored and degenerate matrices occur.
yxMatrix randomMatrix(std::mt19937 &random) {
    if (random() % 2) return yxMatrix_identity;
    auto term = [&] { return static_cast<int32_t>(random() % 8193) - 4096; };
    return yxMatrix_init(term(), term(), term(), term(), coordinate(random), coordinate(random));
}

TEST(RasterRobustness, ArbitraryShapesDrawOnlyInsideTheClip) {
    std::mt19937 random(20261220);
    const int width = 64;
    const int height = 48;
    for (int round = 0; round < 300; round++) {
        ShapePtr shape = randomShape(random);
        InstancePtr instance(yxShapeInstance_new(shape.get()));
        yxShapeInstance_update(instance.get(), nullptr, randomMatrix(random));
        // Half the rounds update again, over the edges built for an earlier matrix.
        if (random() % 2) yxShapeInstance_update(instance.get(), nullptr, randomMatrix(random));
        ImagePtr image = makeImage(
            width, height, std::vector<uint32_t>(size_t{width} * height, SENTINEL & ~0xffu));
        const int x0 = static_cast<int>(random() % width);
        // The clip is at least one pixel wide and stays in the image: x0 = 63 can only give x1 =
        // 64.
        const int x1 = x0 + 1 + static_cast<int>(random() % (width - x0));
        const int y0 = static_cast<int>(random() % height);
        const int y1 = y0 + 1 + static_cast<int>(random() % (height - y0));
        const yxRect clip = yxRect_set(x0 * 1024, x1 * 1024, y0 * 1024, y1 * 1024);
        yxShapeInstance_render(instance.get(), image.get(), yxCXform_identity, clip);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                if (x < x0 || x >= x1 || y < y0 || y >= y1) {
                    ASSERT_EQ(pixelAt(image.get(), x, y), SENTINEL & ~0xffu)
                        << "round " << round << " at " << x << ", " << y;
                }
        for (const yxFill &fill : instance->fills) {
            EXPECT_EQ(fill.touched, 0);
            for (int x = 0; x < fill.coverageSize; x++)
                ASSERT_EQ(fill.coverage[x], 0) << "round " << round;
        }
        for (const yxEdgeLayer *layer = instance->layers; layer; layer = layer->next) {
            EXPECT_EQ(layer->active, nullptr);
            EXPECT_EQ(layer->nextEdge, 0);
        }
        // The result is ignored; the call only has to cope with arbitrary points.
        yxShapeInstance_hitTest(instance.get(), coordinate(random), coordinate(random));
    }
}

} // namespace
