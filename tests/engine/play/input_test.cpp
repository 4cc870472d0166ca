// Pointer and key input without buttons: which clip handlers each event runs, the keys scripts
// see (Key.getCode, Key.isDown), the 16-bit key code, and dragging (unconstrained, held by a
// constraint, with the centre locked, and stopped).
#include "action_writer.h"
#include "play_test_support.h"

#include "yx_action.h"
#include "yx_action_object.h"
#include "yx_display_list.h"
#include "yx_movie_clip.h"
#include "yx_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace actions;

enum {
    EVENT_MOUSEMOVE = 0x08,
    EVENT_MOUSEDOWN = 0x10,
    EVENT_MOUSEUP = 0x20,
    EVENT_KEYDOWN = 0x40,
    EVENT_KEYUP = 0x80,
};

// PlaceObject2 placing a sprite with clip actions (version 6: 32-bit event flags).
SwfWriter placeWithHandlers(int id, int depth, const std::string &name,
                            const std::vector<std::pair<uint32_t, ActionWriter>> &handlers) {
    SwfWriter body;
    body.u8(PO2_CHARACTER | PO2_NAME | 0x80).u16(depth).u16(id).str(name).u16(0);
    uint32_t all = 0;
    for (const auto &h : handlers)
        all |= h.first;
    body.u32(all);
    for (const auto &h : handlers) {
        ActionWriter code = h.second;
        code.end();
        body.u32(h.first).u32(static_cast<uint32_t>(code.size())).raw(code.bytes());
    }
    body.u32(0);
    return SwfWriter().block(SWF_PLACEOBJECT2, body);
}

ActionWriter traceText(const std::string &text) { return seq({str(text), op(ACTION_TRACE)}); }

// trace(Key.<method>(args...)).
ActionWriter traceKey(const std::string &method, std::vector<int> args = {}) {
    ActionWriter a;
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        a.raw(num(*it));
    a.raw(seq({num(static_cast<int32_t>(args.size())), str("Key"), op(ACTION_GETVARIABLE),
               str(method), op(ACTION_CALLMETHOD), op(ACTION_TRACE)}));
    return a;
}

// A sprite "c" with a handler for each pointer and key event.
std::vector<uint8_t> handlersMovie() {
    SwfWriter blocks;
    blocks.raw(sprite(1, 1, SwfWriter().raw(showFrame())));
    blocks.raw(placeWithHandlers(
        1, 1, "c",
        {{EVENT_MOUSEMOVE, traceText("move")},
         {EVENT_MOUSEDOWN, traceText("down")},
         {EVENT_MOUSEUP, traceText("up")},
         {EVENT_KEYDOWN, seq({traceText("key down"), traceKey("getCode"), traceKey("isDown", {37}),
                              traceKey("isDown", {38})})},
         {EVENT_KEYUP, seq({traceText("key up"), traceKey("isDown", {37})})}}));
    blocks.raw(showFrame());
    return movie(100, 100, 1, blocks);
}

TEST(PointerInput, EachEventRunsItsHandlersAndReleasesWithoutAButtonRunNone) {
    TestPlayer p(handlersMovie(), 100, 100);
    ASSERT_TRUE(p.prepared());
    Traces traces(p.player());
    p.cycle();
    yxPlayer *player = p.player();
    EXPECT_EQ(yxPlayer_mouseMove(player, 10, 20), 0);
    EXPECT_EQ(player->mouseX, 10 * 1024);
    EXPECT_EQ(player->mouseY, 20 * 1024);
    yxPlayer_mouseDown(player);
    yxPlayer_mouseMove(player, 30, 20); // down, no active button: no handlers
    yxPlayer_mouseUp(player, 30, 20);   // no active button: no handlers
    EXPECT_EQ(player->mouseIsDown, 0);
    yxPlayer_mouseMove(player, 40, 20);
    EXPECT_EQ(traces.lines, (std::vector<std::string>{"move", "down", "move"}));
}

TEST(KeyInput, KeysReachTheHandlersAndTheKeyClass) {
    TestPlayer p(handlersMovie(), 100, 100);
    ASSERT_TRUE(p.prepared());
    Traces traces(p.player());
    p.cycle();
    yxPlayer_keyDown(p.player(), 37); // Key.LEFT
    yxPlayer_keyUp(p.player(), 37);
    EXPECT_EQ(traces.lines,
              (std::vector<std::string>{"key down", "37", "true", "false", "key up", "false"}));
    yxPlayer_keyDown(p.player(), 0x12345);
    EXPECT_EQ(p.player()->lastKey, 0x2345); // kept to 16 bits
}

// A 20 x 20 px sprite "box" at (50, 50) on a 200 x 200 stage; frame 1's script starts dragging
// it with the arguments given (lock, then optionally left, top, right, bottom in pixels).
struct DragCase {
    const char *name;
    std::vector<int> startArgs;
    std::vector<std::pair<int, int>> moves; // pointer positions, pixels
    double x, y;                            // the box's position after the moves, pixels
};

class Drag : public testing::TestWithParam<DragCase> {};

TEST_P(Drag, TheClipFollowsThePointerAsTheDragSays) {
    const DragCase &c = GetParam();
    SwfWriter blocks;
    blocks.raw(rectShape(1, 0, 0, px(20), px(20), 0xFF0000FF));
    blocks.raw(sprite(2, 1, SwfWriter().raw(place(1, 1)).raw(showFrame())));
    SwfWriter placeBox;
    SwfMatrix at;
    at.translateX = px(50);
    at.translateY = px(50);
    placeBox.u8(PO2_CHARACTER | PO2_MATRIX | PO2_NAME).u16(1).u16(2).matrix(at).str("box");
    blocks.block(SWF_PLACEOBJECT2, placeBox);
    ActionWriter start;
    for (size_t i = c.startArgs.size(); i-- > 0;)
        start.raw(i == 0 ? ActionWriter().pushBool(c.startArgs[0] != 0) : num(c.startArgs[i]));
    start.raw(
        seq({num(static_cast<int32_t>(c.startArgs.size())), str("box"), op(ACTION_GETVARIABLE),
             str("startDrag"), op(ACTION_CALLMETHOD), op(ACTION_POP)}));
    blocks.raw(doAction(start.end().bytes())).raw(showFrame());
    TestPlayer p(movie(200, 200, 1, blocks), 200, 200);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    auto *box = reinterpret_cast<yxMovieClip *>(yxDisplayList_find(p.root()->displayList, 1));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(p.player()->dragTarget, box);
    for (auto [x, y] : c.moves) {
        if (x < 0) {
            yxPlayer_stopDrag(p.player());
            continue;
        }
        yxPlayer_mouseMove(p.player(), x, y);
    }
    EXPECT_DOUBLE_EQ(yxMovieClip_getX(box) / 1024, c.x);
    EXPECT_DOUBLE_EQ(yxMovieClip_getY(box) / 1024, c.y);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Drag,
    testing::Values(
        // The pointer starts at (0, 0): the box moves by what the pointer moves.
        DragCase{"Unconstrained", {0}, {{20, 30}, {25, 40}}, 75, 90},
        // Locked: the box's origin comes under the pointer at once, then follows it.
        DragCase{"LockedCentre", {1}, {}, 0, 0},
        DragCase{"LockedCentreThenMoves", {1}, {{15, 25}}, 15, 25},
        // Held by (0, 0)..(100, 60): past y 60 the box stops following downwards, and comes
        // back only as the clamped pointer moves back.
        DragCase{"Constrained", {0, 0, 0, 100, 60}, {{30, 100}}, 80, 110},
        DragCase{"ConstrainedStopsFollowing", {0, 0, 0, 100, 60}, {{30, 100}, {40, 300}}, 90, 110},
        DragCase{"ConstrainedComesBack", {0, 0, 0, 100, 60}, {{30, 100}, {30, 50}}, 80, 100},
        // After stopDrag (a move of -1) the pointer moves alone.
        DragCase{"Stopped", {0}, {{20, 30}, {-1, 0}, {90, 90}}, 70, 80}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// A clip removed by the timeline while it is dragged: the player lets go of it, and the moves
// that follow touch nothing freed (the sanitizer tree runs this).
TEST(Drag, ARemovedClipIsLetGo) {
    SwfWriter blocks;
    blocks.raw(rectShape(1, 0, 0, px(20), px(20), 0xFF0000FF));
    blocks.raw(sprite(2, 1, SwfWriter().raw(place(1, 1)).raw(showFrame())));
    blocks.raw(placeNamed(2, 1, "box"));
    blocks
        .raw(doAction(seq({num(0), str("box"), op(ACTION_GETVARIABLE), str("startDrag"),
                           op(ACTION_CALLMETHOD), op(ACTION_POP)})
                          .end()
                          .bytes()))
        .raw(showFrame());
    blocks.raw(removeAt(1)).raw(showFrame());
    blocks.raw(doAction(ActionWriter().op(ACTION_STOP).end().bytes())).raw(showFrame());
    TestPlayer p(movie(100, 100, 3, blocks), 100, 100);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    ASSERT_NE(p.player()->dragTarget, nullptr);
    yxPlayer_mouseMove(p.player(), 10, 10);
    p.cycle();
    EXPECT_EQ(p.player()->dragTarget, nullptr);
    yxPlayer_mouseMove(p.player(), 30, 30);
    p.cycle();
}

} // namespace
