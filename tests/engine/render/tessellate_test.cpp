// Tessellation of shape paths into layers of downward edges: direction and fill sides, curve
// flattening, layers, the fill-side decision and unknown commands.
#include "raster_test_support.h"
#include "yx_edge.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Layers come out in list order. The pointers belong to the instance, so they must not be used
// after it is destroyed or its edges are rebuilt.
std::vector<const yxEdgeLayer *> layersOf(const yxShapeInstance *instance) {
    std::vector<const yxEdgeLayer *> layers;
    for (const yxEdgeLayer *l = instance->layers; l; l = l->next)
        layers.push_back(l);
    return layers;
}

TEST(Tessellate, EdgesRunDownwardWithSlopesAndSidesFromThePathDirection) {
    ShapePtr shape = shapeWithFills({RED, BLUE});
    // One segment down-right, one back up: fill 0 on side 0, fill 1 on side 1.
    addPolygon(shape.get(), {{1, 1}, {3, 5}}, 0, 1);
    yxShape_end(shape.get());
    InstancePtr instance = instanceFor(shape.get());
    ASSERT_EQ(layersOf(instance.get()).size(), 1u);
    const yxEdgeLayer *layer = instance->layers;
    ASSERT_EQ(layer->nEdges, 2);
    // Edges refer to the instance's own fills by address, so the checks below compare pointers and
    // not colours.
    yxFill *red = &instance->fills[0];
    yxFill *blue = &instance->fills[1];
    const yxEdge &down = layer->edges[0];
    EXPECT_EQ(down.x0, px(1));
    EXPECT_EQ(down.y0, px(1));
    EXPECT_EQ(down.x1, px(3));
    EXPECT_EQ(down.y1, px(5));
    EXPECT_EQ(down.reversed, 0);
    // 2 pixels across over 4 down is 2 * 1024 / 4 = 512, and the inverse slope is 4 * 1024 / 2 =
    // 2048.
    EXPECT_EQ(down.dxdy, 512);  // half a pixel per row
    EXPECT_EQ(down.dydx, 2048); // two rows per column
    // On a segment drawn downward, fillA takes style 1 and fillB takes style 0. On the reversed
    // one they trade places, because turning the edge round also exchanges its sides.
    EXPECT_EQ(down.fillA, blue);
    EXPECT_EQ(down.fillB, red);
    const yxEdge &up = layer->edges[1];
    // The path goes from (3, 5) back to (1, 1). Its end points are swapped so that y0 is the top,
    // and reversed records that this was done.
    EXPECT_EQ(up.x0, px(1));
    EXPECT_EQ(up.y0, px(1));
    EXPECT_EQ(up.x1, px(3));
    EXPECT_EQ(up.y1, px(5));
    EXPECT_EQ(up.reversed, 1);
    EXPECT_EQ(up.fillA, red);
    EXPECT_EQ(up.fillB, blue);
}

TEST(Tessellate, HorizontalSegmentBecomesOneUnitHighAndRowStartTermsFollowTheEndPoint) {
    ShapePtr shape = shapeWithFills({RED});
    yxShape_moveTo(shape.get(), px(1.5), px(2.25));
    yxShape_lineTo(shape.get(), px(4), px(2.25));
    yxShape_lineTo(shape.get(), px(5), px(4.25));
    yxShape_end(shape.get());
    InstancePtr instance = instanceFor(shape.get());
    const yxEdgeLayer *layer = instance->layers;
    ASSERT_EQ(layer->nEdges, 2);
    const yxEdge &flat = layer->edges[0];
    // A height of zero would make the slope a division by zero. With one unit of height, dxdy is
    // the whole width, 2560 units, times 1024.
    EXPECT_EQ(flat.y1 - flat.y0, 1);
    EXPECT_EQ(flat.dxdy, px(2.5) * 1024);
    const yxEdge &steep = layer->edges[1];
    EXPECT_EQ(steep.dxdy, 512);
    // The line crosses the top of row 2 a quarter row earlier: 512 * 256 / 1024 to the left.
    EXPECT_EQ(steep.xRowStart, px(4) - 128);
    EXPECT_EQ(steep.coverStart, 256); // y0 fraction 256, x0 fraction 0
    EXPECT_EQ(instance->bounds, yxRect_set(px(1.5), px(5), px(2.25), px(4.25)));
}

TEST(Tessellate, SortedByTopThenLeftThenSlope) {
    ShapePtr shape = shapeWithFills({RED});
    // Two edges start at the top vertex (4, 1): one to (1, 3) with slope -1536 and one to (6, 6)
    // with slope about 409. Position cannot separate them, so the slope must. The third starts
    // lower, at (1, 3), and comes last although it is further left.
    addPolygon(shape.get(), {{4, 1}, {6, 6}, {1, 3}}, 0, -1);
    yxShape_end(shape.get());
    InstancePtr instance = instanceFor(shape.get());
    // sorted is a separate list of pointers, so the edges themselves can stay in path order, which
    // other tests here rely on.
    const std::vector<yxEdge *> &sorted = instance->layers->sorted;
    ASSERT_EQ(sorted.size(), 3u);
    for (size_t i = 1; i < sorted.size(); i++) {
        const yxEdge *a = sorted[i - 1];
        const yxEdge *b = sorted[i];
        EXPECT_TRUE(a->y0 < b->y0 || (a->y0 == b->y0 && a->x0 < b->x0) ||
                    (a->y0 == b->y0 && a->x0 == b->x0 && a->dxdy <= b->dxdy));
    }
    EXPECT_EQ(sorted[0]->x1, px(1)); // from the top vertex, the one going left comes first
    EXPECT_EQ(sorted[1]->x1, px(6));
}

TEST(Tessellate, CurveWithinOnePixelGivesOneEdgeLargerCurvesAChainToTheAnchor) {
    ShapePtr small = shapeWithFills({RED});
    // The curve stays within half a pixel on both axes, so its chord to the anchor is enough.
    yxShape_moveTo(small.get(), px(1), px(1));
    yxShape_curveTo(small.get(), px(1.25), px(1.5), px(1.5), px(1.5));
    yxShape_end(small.get());
    InstancePtr one = instanceFor(small.get());
    ASSERT_EQ(one->layers->nEdges, 1);
    EXPECT_EQ(one->layers->edges[0].x1, px(1.5));

    ShapePtr big = shapeWithFills({RED});
    yxShape_moveTo(big.get(), px(0), px(0));
    yxShape_curveTo(big.get(), px(20), px(0), px(20), px(20));
    yxShape_end(big.get());
    InstancePtr many = instanceFor(big.get());
    const yxEdgeLayer *layer = many->layers;
    ASSERT_GT(layer->nEdges, 8);
    // Consecutive edges meet; the chain starts at the pen and ends at the anchor.
    int32_t x = 0;
    int32_t y = 0;
    // A reversed edge is read from bottom to top, which restores the direction of the path and
    // lets each start be compared with the previous end.
    for (const yxEdge &e : layer->edges) {
        const int32_t sx = e.reversed ? e.x1 : e.x0;
        const int32_t sy = e.reversed ? e.y1 : e.y0;
        EXPECT_EQ(sx, x);
        // A flat piece is given one unit of height, so its y may differ by one from its neighbour.
        // x has no such allowance and must meet exactly.
        EXPECT_TRUE(sy == y || sy + 1 == y || sy == y + 1);
        x = e.reversed ? e.x0 : e.x1;
        y = e.reversed ? e.y0 : e.y1;
        // Flattening stops once a piece measures at most one pixel across and down together; the
        // extra 1 is the unit given to flat pieces.
        EXPECT_LE(std::abs(e.x1 - e.x0) + std::abs(e.y1 - e.y0), 1024 + 1);
    }
    EXPECT_EQ(x, px(20));
    EXPECT_EQ(y, px(20));
}

TEST(Tessellate, CurvesWhollyOutsideTheDrawnAreaAreNotSplit) {
    // The same 4000-pixel curve placed where it can be drawn and beyond every edge of what can:
    // only the visible one is flattened (hundreds of edges); the others become their chord.
    struct Case {
        // Each hidden curve has its start, control point and anchor all beyond the same limit. For
        // instance, the one starting at -5000 reaches no further right than -1000.
        const char *where;
        double x, y;
        bool split;
    } cases[] = {
        {"over the image", 0, 0, true},
        {"left of column 0", -5000, 0, false},
        {"right of column 2047", 2100, 0, false},
        {"above row 0", 0, -5000, false},
        {"below the tallest image", 0, 70000, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        ShapePtr shape = shapeWithFills({RED});
        yxShape_moveTo(shape.get(), px(c.x), px(c.y));
        yxShape_curveTo(shape.get(), px(c.x + 4000), px(c.y), px(c.x + 4000), px(c.y + 4000));
        yxShape_end(shape.get());
        InstancePtr instance = instanceFor(shape.get());
        ASSERT_NE(instance->layers, nullptr);
        if (c.split)
            EXPECT_GT(instance->layers->nEdges, 1000);
        else
            EXPECT_EQ(instance->layers->nEdges, 1);
    }
}

TEST(Tessellate, NewLayerCommandStartsALayerAndMoveOnlyPathsGiveEmptyLayers) {
    ShapePtr shape = shapeWithFills({RED, BLUE});
    addPolygon(shape.get(), {{1, 1}, {5, 1}, {5, 5}}, 0, -1);
    yxShape_newLayer(shape.get());
    // A move draws nothing, yet the layer it stands in is kept with no edges, so layers go on
    // matching the commands that began them.
    yxShape_moveTo(shape.get(), px(7), px(7));
    yxShape_newLayer(shape.get());
    addPolygon(shape.get(), {{2, 2}, {8, 2}, {8, 9}}, 1, -1);
    yxShape_end(shape.get());
    InstancePtr instance = instanceFor(shape.get());
    const auto layers = layersOf(instance.get());
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0]->nEdges, 3);
    EXPECT_EQ(layers[1]->nEdges, 0);
    EXPECT_TRUE(yxRect_isEmpty(layers[1]->bounds));
    EXPECT_EQ(layers[2]->nEdges, 3);
    // The union of the first and last layers: columns 1 to 5 with 2 to 8, rows 1 to 5 with 2 to 9.
    // The empty layer adds nothing.
    EXPECT_EQ(instance->bounds, yxRect_set(px(1), px(8), px(1), px(9)));
}

TEST(Tessellate, LineWidthWidensTheBounds) {
    ShapePtr shape = shapeWithFills({});
    yxShape_setLineStyle(shape.get(), 100, RED);
    yxShape_moveTo(shape.get(), px(2), px(2));
    yxShape_lineTo(shape.get(), px(6), px(3));
    yxShape_end(shape.get());
    InstancePtr instance = instanceFor(shape.get());
    // The full line width, not half of it, is added on all four sides: xMin is 2048 - 100 = 1948
    // and xMax is 6144 + 100 = 6244.
    EXPECT_EQ(instance->bounds, yxRect_set(px(2) - 100, px(6) + 100, px(2) - 100, px(3) + 100));
    EXPECT_EQ(instance->layers->edges[0].lineWidth, 100);
    EXPECT_EQ(instance->layers->edges[0].lineColor, RED);
}

// The fill met first at the top-left edge is made the fill right of edges, for either side.
TEST(Tessellate, SwapSidesFollowsTheSideTheFillWasAuthoredOn) {
    struct Case {
        int fill0, fill1;
        bool clockwise;
        int swapSides;
    };
    // Reversing the direction or moving the fill to the other side flips the answer; doing both
    // restores it. The four cases cover every combination.
    const Case cases[] = {{0, -1, true, 1}, {-1, 0, true, 0}, {0, -1, false, 0}, {-1, 0, false, 1}};
    const Points square = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
    for (const Case &c : cases) {
        ShapePtr shape = shapeWithFills({RED});
        addPolygon(shape.get(), c.clockwise ? square : reversedPoints(square), c.fill0, c.fill1);
        yxShape_end(shape.get());
        InstancePtr instance = instanceFor(shape.get());
        EXPECT_EQ(instance->layers->swapSides, c.swapSides)
            << "fill0 " << c.fill0 << " clockwise " << c.clockwise;
        for (const yxEdge *e : instance->layers->sorted) {
            // Just the vertical edge at x = 1 is examined. Its right-hand fill must be the style
            // in all four cases, whichever side it was authored on.
            if (e->x0 != px(1) || e->x1 != px(1)) continue;
            // The left side: the fill is to its right.
            EXPECT_EQ(yxEdgeLayer_rightFill(instance->layers, e), &instance->fills[0]);
        }
    }
}

TEST(Tessellate, FirstEdgeWithBothFillsIsLoggedAndDecidesSwapSidesOne) {
    ShapePtr shape = shapeWithFills({RED, BLUE});
    addPolygon(shape.get(), {{1, 1}, {5, 1}, {5, 5}, {1, 5}}, 0, 1);
    yxShape_end(shape.get());
    // The process id keeps test runs going on at the same time from sharing a log file.
    const std::string path = "/tmp/tessellate_test_" + std::to_string(getpid()) + ".log";
    ASSERT_EQ(yx_openLogAt(path.c_str()), 1);
    // Logging is switched on around the tessellation alone, so the file can be compared as a
    // whole. The log is closed before it is read, and the file is removed before the checks so
    // that a failure leaves nothing behind.
    yx_setLogging(true);
    InstancePtr instance = instanceFor(shape.get());
    yx_setLogging(false);
    yx_closeLog();
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    unlink(path.c_str());
    EXPECT_EQ(text.str(), "first edge has both fills!\n");
    EXPECT_EQ(instance->layers->swapSides, 1);
    // And it still renders: inside the square both fills paint.
    ImagePtr image = blankImage(6, 6);
    yxShapeInstance_render(instance.get(), image.get(), yxCXform_identity, wholeImage(image.get()));
    EXPECT_NE(pixelAt(image.get(), 3, 3), 0u);
}

TEST(Tessellate, UnknownCommandIsReportedAndSkipped) {
    // Needed for the test to survive: without the capturing handler the fatal message would end
    // the process.
    CapturedMessages messages;
    ShapePtr shape = shapeWithFills({RED});
    yxShape_moveTo(shape.get(), px(1), px(1));
    // The vertex is pushed directly into the shape because it stands for a command the tessellator
    // does not know. Skipping it must leave the pen at (1, 1), so the line that follows still
    // gives its one edge.
    shape->vertices.push_back(yxVertex{7, 0, 0, 0, 0});
    yxShape_lineTo(shape.get(), px(3), px(4));
    yxShape_end(shape.get());
    InstancePtr instance = instanceFor(shape.get());
    ASSERT_EQ(CapturedMessages::fatals().size(), 1u);
    EXPECT_EQ(CapturedMessages::fatals()[0], "Unexpected vertex type: 7!");
    EXPECT_EQ(instance->layers->nEdges, 1);
}

TEST(Tessellate, StyleIndicesTheInstanceLacksGiveNoFill) {
    ShapePtr shape = shapeWithFills({RED});
    yxShape_moveTo(shape.get(), px(1), px(1));
    // The instance has one fill, so index 5 is too large, and -7 is negative without being the
    // usual -1 for no fill. Both must end as null pointers and not as addresses outside the fills
    // array.
    shape->vertices.push_back(yxVertex{VERTEX_FILL0, 5, 0, 0, 0});
    shape->vertices.push_back(yxVertex{VERTEX_FILL1, -7, 0, 0, 0});
    yxShape_lineTo(shape.get(), px(3), px(4));
    yxShape_end(shape.get());
    InstancePtr instance = instanceFor(shape.get());
    EXPECT_EQ(instance->layers->edges[0].fillA, nullptr);
    EXPECT_EQ(instance->layers->edges[0].fillB, nullptr);
}

} // namespace
