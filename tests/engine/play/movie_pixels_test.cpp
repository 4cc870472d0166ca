// Small generated movies played through the player, with results known by construction: exact
// pixels of a solid rectangle, gradient ramps, the rectangles a frame hands out, depth order,
// a sprite playing inside the root, removal, scripts changing a clip's alpha and visibility, and
// fitting into a smaller image.
#include "action_writer.h"
#include "play_test_support.h"

#include "yx_action.h"
#include "yx_action_object.h"
#include "yx_player.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t RED = 0xFF0000FF;
constexpr uint32_t BLUE = 0x0000FFFF;

uint8_t channel(uint32_t pixel, int shift) { return static_cast<uint8_t>(pixel >> shift); }

TEST(MoviePixels, SolidRectangleHasExactInteriorAndEdgePixels) {
    // Red rectangle from (10.25, 10.5) to (50, 30.75) pixels on white: the left column is
    // covered 3/4, the top row 1/2, the bottom row 3/4, the top left corner 3/8.
    SwfWriter blocks;
    blocks.raw(background(0xFFFFFF)).raw(rectShape(1, 205, 210, 1000, 615, RED));
    blocks.raw(place(1, 1)).raw(showFrame());
    TestPlayer p(movie(100, 80, 1, blocks), 100, 80);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.pixel(20, 20), RED);
    EXPECT_EQ(p.pixel(49, 29), RED);
    EXPECT_EQ(p.pixel(5, 5), WHITE);
    EXPECT_EQ(p.pixel(50, 20), WHITE);
    EXPECT_EQ(p.pixel(20, 31), WHITE);
    struct Edge {
        int x, y;
        double coverage;
    } edges[] = {{10, 20, 0.75}, {20, 10, 0.5}, {20, 30, 0.75}, {10, 10, 0.375}};
    for (const Edge &e : edges) {
        const uint32_t pixel = p.pixel(e.x, e.y);
        SCOPED_TRACE(testing::Message()
                     << "pixel " << e.x << "," << e.y << " = " << std::hex << pixel);
        // Red over white: red stays full, green and blue keep the uncovered share of white
        // (within the one step that compositing with 8-bit factors may lose).
        const double uncovered = 255 * (1 - e.coverage);
        EXPECT_NEAR(channel(pixel, 24), 255, 1.0);
        EXPECT_NEAR(channel(pixel, 16), uncovered, 1.0);
        EXPECT_NEAR(channel(pixel, 8), uncovered, 1.0);
        EXPECT_NEAR(channel(pixel, 0), 255, 1.0);
    }
}

TEST(MoviePixels, LinearGradientRampsAcrossTheRectangle) {
    // Black to white over 0..200 pixels: the grey level follows the x position.
    SwfWriter blocks;
    blocks.raw(gradientRectShape(1, SWF_FILL_LINEAR, 0, 0, px(200), px(40),
                                 {{0, 0x000000FF}, {255, 0xFFFFFFFF}}));
    blocks.raw(place(1, 1)).raw(showFrame());
    TestPlayer p(movie(200, 40, 1, blocks), 200, 40);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    for (int x : {0, 25, 50, 100, 150, 199}) {
        const uint32_t pixel = p.pixel(x, 20);
        const double expected = (x + 0.5) / 200 * 255;
        SCOPED_TRACE(testing::Message() << "x " << x << " = " << std::hex << pixel);
        EXPECT_NEAR(channel(pixel, 24), expected, 3.0);
        EXPECT_EQ(channel(pixel, 24), channel(pixel, 16));
        EXPECT_EQ(channel(pixel, 0), 255);
    }
}

TEST(MoviePixels, RadialGradientRampsFromTheCentre) {
    // White at the centre of a 200x200 square to black at radius 100 and beyond.
    SwfWriter blocks;
    blocks.raw(gradientRectShape(1, SWF_FILL_RADIAL, 0, 0, px(200), px(200),
                                 {{0, 0xFFFFFFFF}, {255, 0x000000FF}}));
    blocks.raw(place(1, 1)).raw(showFrame());
    TestPlayer p(movie(200, 200, 1, blocks), 200, 200);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    struct Probe {
        int x, y;
        double radius; // of the pixel centre, over 100
    } probes[] = {{100, 100, 0.007}, {150, 100, 0.505}, {100, 25, 0.745}, {5, 5, 1.0}};
    for (const Probe &probe : probes) {
        const uint32_t pixel = p.pixel(probe.x, probe.y);
        SCOPED_TRACE(testing::Message() << probe.x << "," << probe.y << " = " << std::hex << pixel);
        EXPECT_NEAR(channel(pixel, 24), 255 * (1 - std::min(probe.radius, 1.0)), 3.0);
    }
}

TEST(MoviePixels, MovedShapeRedrawsOnlyItsOldAndNewAreas) {
    // A 10x10 rectangle at (10, 10) moves right by 40 pixels in frame 2; frame 3 changes nothing.
    SwfWriter blocks;
    blocks.raw(background(0xFFFFFF)).raw(rectShape(1, 0, 0, px(10), px(10), RED));
    blocks.raw(place(1, 1, px(10), px(10))).raw(showFrame());
    blocks.raw(moveTo(1, px(50), px(10))).raw(showFrame());
    blocks.raw(showFrame());
    TestPlayer p(movie(100, 100, 3, blocks), 100, 100);
    ASSERT_TRUE(p.prepared());
    const std::vector<yxRect> first = p.cycle();
    EXPECT_TRUE(covers(first, 15, 15));
    EXPECT_EQ(p.pixel(15, 15), RED);

    const std::vector<yxRect> second = p.cycle();
    EXPECT_TRUE(covers(second, 15, 15)) << "old area";
    EXPECT_TRUE(covers(second, 55, 15)) << "new area";
    EXPECT_FALSE(covers(second, 35, 15)) << "between them nothing changed";
    EXPECT_FALSE(covers(second, 15, 60));
    for (const yxRect &r : second) {
        EXPECT_GE(r.yMin, 9);
        EXPECT_LE(r.yMax, 21);
    }
    EXPECT_EQ(p.pixel(15, 15), WHITE);
    EXPECT_EQ(p.pixel(55, 15), RED);

    const uint32_t before = p.pixel(55, 15);
    EXPECT_TRUE(p.cycle().empty()) << "a frame without changes hands out no rectangles";
    EXPECT_EQ(p.pixel(55, 15), before);
}

TEST(MoviePixels, HigherDepthIsDrawnInFront) {
    // Blue at depth 2 is placed before red at depth 1; they overlap in the middle.
    SwfWriter blocks;
    blocks.raw(rectShape(1, 0, 0, px(60), px(20), RED));
    blocks.raw(rectShape(2, px(40), 0, px(100), px(20), BLUE));
    blocks.raw(place(2, 2)).raw(place(1, 1)).raw(showFrame());
    TestPlayer p(movie(100, 20, 1, blocks), 100, 20);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.pixel(20, 10), RED);
    EXPECT_EQ(p.pixel(50, 10), BLUE);
    EXPECT_EQ(p.pixel(80, 10), BLUE);
}

TEST(MoviePixels, SpritePlaysItsOwnFramesInsideTheRoot) {
    // The root has one frame holding a sprite whose two frames show red, then blue; the sprite
    // keeps looping after the root has stopped.
    SwfWriter inner;
    inner.raw(place(1, 1)).raw(showFrame()).raw(removeAt(1)).raw(place(2, 1)).raw(showFrame());
    SwfWriter blocks;
    blocks.raw(rectShape(1, 0, 0, px(20), px(20), RED));
    blocks.raw(rectShape(2, 0, 0, px(20), px(20), BLUE));
    blocks.raw(sprite(3, 2, inner)).raw(place(3, 1, px(10), px(10))).raw(showFrame());
    TestPlayer p(movie(40, 40, 1, blocks), 40, 40);
    ASSERT_TRUE(p.prepared());
    const uint32_t expected[] = {RED, BLUE, RED, BLUE};
    for (uint32_t colour : expected) {
        p.cycle();
        EXPECT_EQ(p.pixel(20, 20), colour);
        EXPECT_EQ(p.pixel(5, 5), 0u) << "outside the sprite: the movie's default background";
    }
}

TEST(MoviePixels, RemovedObjectsLeaveTheBackground) {
    // Frame 2 removes depth 1 with RemoveObject2 and depth 2 with RemoveObject.
    SwfWriter blocks;
    blocks.raw(background(0xFFFFFF)).raw(rectShape(1, 0, 0, px(10), px(10), RED));
    blocks.raw(rectShape(2, px(20), 0, px(30), px(10), BLUE));
    blocks.raw(place(1, 1)).raw(place(2, 2)).raw(showFrame());
    blocks.raw(removeAt(1)).raw(removeObject(2, 2)).raw(showFrame());
    TestPlayer p(movie(40, 10, 2, blocks), 40, 10);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.pixel(5, 5), RED);
    EXPECT_EQ(p.pixel(25, 5), BLUE);
    const std::vector<yxRect> rects = p.cycle();
    EXPECT_TRUE(covers(rects, 5, 5));
    EXPECT_TRUE(covers(rects, 25, 5));
    EXPECT_EQ(p.pixel(5, 5), WHITE);
    EXPECT_EQ(p.pixel(25, 5), WHITE);
}

TEST(MoviePixels, ScriptAlphaAndVisibilityRedrawTheClip) {
    // Clips a (red) and b (blue) hold one rectangle each; frame 2 runs
    //     a._alpha = 50; b._visible = false;     and frame 3: b._visible = true;
    // An untouched clip reads _alpha 100.
    SwfWriter inner1, inner2;
    inner1.raw(place(1, 1)).raw(showFrame());
    inner2.raw(place(2, 1)).raw(showFrame());
    SwfWriter blocks;
    blocks.raw(background(0xFFFFFF)).raw(rectShape(1, 0, 0, px(10), px(10), RED));
    blocks.raw(rectShape(2, px(20), 0, px(30), px(10), BLUE));
    blocks.raw(sprite(3, 1, inner1)).raw(sprite(4, 1, inner2));
    blocks.raw(placeNamed(3, 1, "a")).raw(placeNamed(4, 2, "b"));
    ActionWriter readAlpha; // trace(a._alpha);
    readAlpha.pushString("a").op(ACTION_GETVARIABLE).pushString("_alpha").op(ACTION_GETMEMBER);
    readAlpha.op(ACTION_TRACE);
    blocks.raw(doAction(readAlpha.bytes())).raw(showFrame());
    ActionWriter change;
    change.pushString("a").op(ACTION_GETVARIABLE).pushString("_alpha").pushInt(50);
    change.op(ACTION_SETMEMBER);
    change.pushString("b").op(ACTION_GETVARIABLE).pushString("_visible").pushBool(false);
    change.op(ACTION_SETMEMBER);
    blocks.raw(doAction(change.bytes())).raw(showFrame());
    ActionWriter show;
    show.pushString("b").op(ACTION_GETVARIABLE).pushString("_visible").pushBool(true);
    show.op(ACTION_SETMEMBER);
    blocks.raw(doAction(show.bytes())).raw(showFrame());
    TestPlayer p(movie(40, 10, 3, blocks), 40, 10);
    ASSERT_TRUE(p.prepared());
    std::vector<std::string> traced;
    yx_setTraceHandler(
        p.player(),
        [](const char *text, void *data) {
            static_cast<std::vector<std::string> *>(data)->push_back(text);
        },
        &traced);
    p.cycle();
    EXPECT_EQ(traced, std::vector<std::string>{"100"});
    EXPECT_EQ(p.pixel(5, 5), RED);
    EXPECT_EQ(p.pixel(25, 5), BLUE);

    const std::vector<yxRect> rects = p.cycle();
    EXPECT_TRUE(covers(rects, 5, 5)) << "the half-transparent clip is redrawn";
    EXPECT_TRUE(covers(rects, 25, 5)) << "the hidden clip's area is redrawn";
    const uint32_t half = p.pixel(5, 5);
    EXPECT_NE(half, RED);
    EXPECT_NE(half, WHITE);
    EXPECT_EQ(p.pixel(25, 5), WHITE);

    const std::vector<yxRect> again = p.cycle();
    EXPECT_TRUE(covers(again, 25, 5)) << "shown again";
    EXPECT_EQ(p.pixel(25, 5), BLUE);
    EXPECT_EQ(p.pixel(5, 5), half);
}

TEST(MoviePixels, LargeMovieIsFittedIntoTheTopLeftOfASmallImage) {
    // 550x400 into 240x180: scale 447/1024, so the movie covers about 240 x 174.6 pixels.
    SwfWriter blocks;
    blocks.raw(background(0xFFFFFF)).raw(rectShape(1, 0, 0, px(550), px(400), RED));
    blocks.raw(place(1, 1)).raw(showFrame());
    TestPlayer p(movie(550, 400, 1, blocks), 240, 180);
    ASSERT_TRUE(p.prepared());
    EXPECT_EQ(p.player()->fitMatrix.a, 447);
    EXPECT_EQ(p.player()->fitMatrix.d, 447);
    p.cycle();
    EXPECT_EQ(p.pixel(0, 0), RED);
    EXPECT_EQ(p.pixel(239, 173), RED);
    EXPECT_EQ(p.pixel(120, 176), WHITE) << "below the movie: the stage background";
}

} // namespace

namespace {

// PlaceObject2 of a character at a depth with a colour transform (with alpha).
SwfWriter placeWithCXform(int id, int depth, const SwfCXform &c) {
    SwfWriter body;
    body.u8(PO2_CHARACTER | PO2_CXFORM).u16(depth).u16(id).cxform(c, true);
    return SwfWriter().block(SWF_PLACEOBJECT2, body);
}

// A shape in a sprite whose place record sets its colour to (200, 100, 50) by addends, the
// sprite placed with half its colour by multipliers: the child's transform applies first, then
// the parent's, so what the child adds is halved too: (100, 50, 25).
TEST(MoviePixels, NestedColourTransformsApplyOneAfterTheOther) {
    SwfCXform child;
    child.hasMult = true;
    child.mult[0] = child.mult[1] = child.mult[2] = 0;
    child.hasAdd = true;
    child.add[0] = 200;
    child.add[1] = 100;
    child.add[2] = 50;
    SwfCXform parent;
    parent.hasMult = true;
    parent.mult[0] = parent.mult[1] = parent.mult[2] = 128;
    SwfWriter blocks;
    blocks.raw(background(0xFFFFFF)).raw(rectShape(1, 0, 0, px(20), px(20), 0x204060FF));
    blocks.raw(sprite(2, 1, SwfWriter().raw(placeWithCXform(1, 1, child)).raw(showFrame())));
    blocks.raw(placeWithCXform(2, 1, parent)).raw(showFrame());
    TestPlayer p(movie(40, 40, 1, blocks), 40, 40);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.pixel(10, 10), 0x643219FFu);
    EXPECT_EQ(p.pixel(30, 30), WHITE);
}

} // namespace
