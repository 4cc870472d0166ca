// The active edge list: links, activation order by x at the next row (edges ending in the row
// first), retirement and reset.
#include "raster_test_support.h"
#include "yx_edge.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<const yxEdge *> activeList(const yxEdgeLayer *layer) {
    std::vector<const yxEdge *> list;
    const yxEdge *prev = nullptr;
    for (const yxEdge *e = layer->active; e; e = e->next) {
        EXPECT_EQ(e->prev, prev);
        prev = e;
        list.push_back(e);
    }
    return list;
}

TEST(EdgeList, LinksKeepBothDirectionsAndIgnoreNullNeighbours) {
    yxEdge a{}, b{}, c{};
    yxEdge_linkAfter(&a, &c);
    yxEdge_linkBefore(&b, &c);
    EXPECT_EQ(a.next, &b);
    EXPECT_EQ(b.prev, &a);
    EXPECT_EQ(b.next, &c);
    EXPECT_EQ(c.prev, &b);
    yxEdge_unlink(&b);
    EXPECT_EQ(a.next, &c);
    EXPECT_EQ(c.prev, &a);
    EXPECT_EQ(b.next, nullptr);
    EXPECT_EQ(b.prev, nullptr);
    yxEdge_linkBefore(&b, nullptr);
    yxEdge_linkAfter(nullptr, &b);
    yxEdge_unlink(nullptr);
    EXPECT_EQ(b.next, nullptr);
    EXPECT_EQ(b.prev, nullptr);
}

TEST(EdgeList, ActivationOrdersByXAtTheNextRowAndRetiresEndedEdges) {
    // A short edge ending in row 2, a long one going right and one from further right going
    // left so fast that it is left of the other by the top of row 3.
    ShapePtr shape = shapeWithFills({RED});
    yxShape_moveTo(shape.get(), px(2), px(2.5));
    yxShape_lineTo(shape.get(), px(2.5), px(2.75)); // ends in row 2
    yxShape_moveTo(shape.get(), px(1), px(2.25));
    yxShape_lineTo(shape.get(), px(9), px(8)); // from the left, going right
    yxShape_moveTo(shape.get(), px(3), px(2.5));
    yxShape_lineTo(shape.get(), px(-3), px(4.5)); // from the right, going left fast
    yxShape_end(shape.get());
    InstancePtr instance = instanceFor(shape.get());
    yxEdgeLayer *layer = instance->layers;
    const yxEdge *shortEdge = &layer->edges[0];
    const yxEdge *rightward = &layer->edges[1];
    const yxEdge *leftward = &layer->edges[2];

    yxEdgeLayer_advance(layer, 1);
    EXPECT_TRUE(activeList(layer).empty());
    yxEdgeLayer_advance(layer, 2);
    EXPECT_EQ(layer->nextEdge, 3);
    // At the top of row 3 the leftward edge is already left of the rightward one.
    EXPECT_EQ(activeList(layer), (std::vector<const yxEdge *>{shortEdge, leftward, rightward}));
    yxEdgeLayer_retire(layer, 3);
    EXPECT_EQ(activeList(layer), (std::vector<const yxEdge *>{leftward, rightward}));
    yxEdgeLayer_reset(layer);
    EXPECT_EQ(layer->active, nullptr);
    EXPECT_EQ(layer->nextEdge, 0);
}

TEST(EdgeList, EdgesOverBeforeTheFirstRowOfAPassAreNotActivated) {
    ShapePtr shape = shapeWithFills({RED});
    yxShape_moveTo(shape.get(), px(1), px(0.5));
    yxShape_lineTo(shape.get(), px(2), px(1.5));
    yxShape_moveTo(shape.get(), px(1), px(0.5));
    yxShape_lineTo(shape.get(), px(3), px(6.5));
    yxShape_end(shape.get());
    InstancePtr instance = instanceFor(shape.get());
    yxEdgeLayer *layer = instance->layers;
    yxEdgeLayer_advance(layer, 4); // a clip starting at row 4
    const auto list = activeList(layer);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->y1, px(6.5));
    // Its x is that of its line at the top of row 4.
    EXPECT_EQ(list[0]->x, list[0]->xRowStart + 4 * list[0]->dxdy);
    yxEdgeLayer_reset(layer);
}

} // namespace
