// A clip turned by a script and scaled unevenly: what the player draws, what hitTest (against
// the shape and against the bounds) finds, getBounds, and the pointer read through _xmouse and
// _ymouse all use one transform, the shape scaled along its own axes and then turned.
#include "action_writer.h"
#include "play_test_support.h"

#include "yx_action.h"
#include "yx_action_object.h"
#include "yx_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t RED = 0xFF0000FF;
constexpr double BOX_W = 20, BOX_H = 10; // the sprite's rectangle, pixels, from its origin
constexpr double AT_X = 60, AT_Y = 60;   // where the sprite is placed
constexpr int STAGE = 160;
// Probes lie this many drawn pixels inside or outside an edge: further than a pixel's
// diagonal, so the pixel holding the probe is wholly covered or wholly clear.
constexpr double MARGIN = 2.5;

struct Point {
    double x, y;
};

struct Case {
    double rotation; // degrees, as scripts write _rotation
    double xScale;   // percent
    double yScale;
};

void PrintTo(const Case &c, std::ostream *out) {
    *out << "_rotation " << c.rotation << ", _xscale " << c.xScale << ", _yscale " << c.yScale;
}

// The expected drawn position of a point of the clip: scaled along the clip's axes, turned
// (clockwise on the y-down stage for a positive angle), then placed.
Point toStage(const Case &c, Point local) {
    const double t = c.rotation * M_PI / 180;
    const double x = local.x * c.xScale / 100, y = local.y * c.yScale / 100;
    return {AT_X + x * std::cos(t) - y * std::sin(t), AT_Y + x * std::sin(t) + y * std::cos(t)};
}

Point toLocal(const Case &c, Point stage) {
    const double t = c.rotation * M_PI / 180;
    const double x = stage.x - AT_X, y = stage.y - AT_Y;
    return {(x * std::cos(t) + y * std::sin(t)) * 100 / c.xScale,
            (-x * std::sin(t) + y * std::cos(t)) * 100 / c.yScale};
}

// Points of the clip inside its rectangle near three corners, and beyond the middle of each
// edge, MARGIN drawn pixels from the edges.
std::vector<Point> insideProbes(const Case &c) {
    const double mx = MARGIN * 100 / c.xScale, my = MARGIN * 100 / c.yScale;
    return {{BOX_W - mx, BOX_H - my}, {mx, BOX_H - my}, {BOX_W - mx, my}};
}

std::vector<Point> outsideProbes(const Case &c) {
    const double mx = MARGIN * 100 / c.xScale, my = MARGIN * 100 / c.yScale;
    return {{BOX_W + mx, BOX_H / 2}, {-mx, BOX_H / 2}, {BOX_W / 2, BOX_H + my}, {BOX_W / 2, -my}};
}

// The drawn rectangle's axis-aligned bounds on the stage: xMin, xMax, yMin, yMax.
std::vector<double> stageBox(const Case &c) {
    std::vector<double> xs, ys;
    for (Point corner : {Point{0, 0}, Point{BOX_W, 0}, Point{0, BOX_H}, Point{BOX_W, BOX_H}}) {
        const Point s = toStage(c, corner);
        xs.push_back(s.x);
        ys.push_back(s.y);
    }
    return {*std::min_element(xs.begin(), xs.end()), *std::max_element(xs.begin(), xs.end()),
            *std::min_element(ys.begin(), ys.end()), *std::max_element(ys.begin(), ys.end())};
}

ActionWriter boxMember(const std::string &name) {
    ActionWriter a;
    a.pushString("box").op(ACTION_GETVARIABLE).pushString(name);
    return a;
}

// box.<name> = value;
ActionWriter setBox(const std::string &name, double value) {
    ActionWriter a = boxMember(name);
    a.pushDouble(value).op(ACTION_SETMEMBER);
    return a;
}

// trace(box.hitTest(x, y, shape));
ActionWriter traceHitTest(Point local, bool shape) {
    ActionWriter a;
    if (shape) a.pushBool(true);
    a.pushDouble(local.y).pushDouble(local.x).pushInt(shape ? 3 : 2);
    a.pushString("box").op(ACTION_GETVARIABLE).pushString("hitTest").op(ACTION_CALLMETHOD);
    a.op(ACTION_TRACE);
    return a;
}

// trace(box.<name>);
ActionWriter traceBox(const std::string &name) {
    ActionWriter a = boxMember(name);
    a.op(ACTION_GETMEMBER).op(ACTION_TRACE);
    return a;
}

// trace(b.xMin); ... for b = box.getBounds();
ActionWriter traceBounds() {
    ActionWriter a;
    for (const char *field : {"xMin", "xMax", "yMin", "yMax"}) {
        a.pushInt(0).pushString("box").op(ACTION_GETVARIABLE).pushString("getBounds");
        a.op(ACTION_CALLMETHOD).pushString(field).op(ACTION_GETMEMBER).op(ACTION_TRACE);
    }
    return a;
}

// A red 20 x 10 rectangle in sprite 2, placed as "box" at (60, 60) on a white 160 x 160 stage;
// frame 1 sets its scales and rotation, frame 2 traces the hit tests, the bounds and the
// pointer in the clip's space.
std::vector<uint8_t> turnedBoxMovie(const Case &c, const ActionWriter &queries) {
    SwfWriter inner;
    inner.raw(place(1, 1)).raw(showFrame());
    SwfWriter blocks;
    blocks.raw(background(0xFFFFFF)).raw(rectShape(1, 0, 0, px(BOX_W), px(BOX_H), RED));
    blocks.raw(sprite(2, 1, inner));
    SwfWriter placeBox;
    SwfMatrix at;
    at.translateX = px(AT_X);
    at.translateY = px(AT_Y);
    placeBox.u8(PO2_CHARACTER | PO2_MATRIX | PO2_NAME).u16(1).u16(2).matrix(at).str("box");
    blocks.block(SWF_PLACEOBJECT2, placeBox);
    ActionWriter set;
    set.raw(setBox("_xscale", c.xScale)).raw(setBox("_yscale", c.yScale));
    set.raw(setBox("_rotation", c.rotation));
    blocks.raw(doAction(set.bytes())).raw(showFrame());
    blocks.raw(doAction(queries.bytes())).raw(showFrame());
    return movie(STAGE, STAGE, 2, blocks);
}

class TurnedUnevenClip : public testing::TestWithParam<Case> {};

TEST_P(TurnedUnevenClip, HitTestsBoundsAndPointerAgreeWithWhatIsDrawn) {
    const Case c = GetParam();
    const std::vector<Point> inside = insideProbes(c), outside = outsideProbes(c);
    const std::vector<double> box = stageBox(c);
    // Beyond the right and the bottom of the drawn bounds, at their middle.
    const std::vector<Point> outsideBounds = {toLocal(c, {box[1] + MARGIN, (box[2] + box[3]) / 2}),
                                              toLocal(c, {(box[0] + box[1]) / 2, box[3] + MARGIN})};
    const Point pointer = toStage(c, inside[0]);

    ActionWriter queries;
    for (Point p : inside)
        queries.raw(traceHitTest(p, true)).raw(traceHitTest(p, false));
    for (Point p : outside)
        queries.raw(traceHitTest(p, true));
    for (Point p : outsideBounds)
        queries.raw(traceHitTest(p, false));
    queries.raw(traceBounds()).raw(traceBox("_xmouse")).raw(traceBox("_ymouse"));

    TestPlayer player(turnedBoxMovie(c, queries), STAGE, STAGE);
    ASSERT_TRUE(player.prepared());
    std::vector<std::string> traced;
    yx_setTraceHandler(
        player.player(),
        [](const char *text, void *data) {
            static_cast<std::vector<std::string> *>(data)->push_back(text);
        },
        &traced);
    player.cycle();

    // What is drawn: red at the inside probes, white beyond every edge.
    for (Point p : inside) {
        const Point s = toStage(c, p);
        const uint32_t pixel = player.pixel(static_cast<int>(s.x), static_cast<int>(s.y));
        EXPECT_EQ(pixel, RED) << "inside probe at stage " << s.x << "," << s.y;
    }
    for (Point p : outside) {
        const Point s = toStage(c, p);
        const uint32_t pixel = player.pixel(static_cast<int>(s.x), static_cast<int>(s.y));
        EXPECT_EQ(pixel, WHITE) << "outside probe at stage " << s.x << "," << s.y;
    }

    player.player()->mouseX = static_cast<int32_t>(std::lround(pointer.x * 1024));
    player.player()->mouseY = static_cast<int32_t>(std::lround(pointer.y * 1024));
    player.cycle();

    std::vector<std::string> expected;
    for (size_t i = 0; i < inside.size(); i++) {
        expected.push_back("true"); // the shape
        expected.push_back("true"); // the bounds
    }
    for (size_t i = 0; i < outside.size(); i++)
        expected.push_back("false");
    for (size_t i = 0; i < outsideBounds.size(); i++)
        expected.push_back("false");
    ASSERT_EQ(traced.size(), expected.size() + 6);
    for (size_t i = 0; i < expected.size(); i++)
        EXPECT_EQ(traced[i], expected[i]) << "hit test " << i;

    // getBounds: the drawn rectangle's bounds (the rasteriser's edges are exact to well
    // within a pixel).
    for (size_t i = 0; i < 4; i++)
        EXPECT_NEAR(std::stod(traced[expected.size() + i]), box[i], 0.5) << "bounds field " << i;
    // The pointer over the first inside probe reads back as that point of the clip, to within
    // what the fixed-point inverse keeps (a fraction of a drawn pixel).
    const Point read = {std::stod(traced[expected.size() + 4]),
                        std::stod(traced[expected.size() + 5])};
    const Point back = toStage(c, read);
    EXPECT_NEAR(back.x, pointer.x, 0.25) << "_xmouse " << read.x << ", _ymouse " << read.y;
    EXPECT_NEAR(back.y, pointer.y, 0.25) << "_xmouse " << read.x << ", _ymouse " << read.y;
}

INSTANTIATE_TEST_SUITE_P(Cases, TurnedUnevenClip,
                         testing::Values(Case{90, 200, 100}, Case{30, 300, 80}, Case{-60, 50, 250},
                                         Case{135, 150, 60}));

} // namespace
