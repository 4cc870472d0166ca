// Buttons driven by pointer events: the event sequences of the input side (as a table of
// pointer moves, presses and releases against the condition actions they run), DefineButton's
// release action, DefineButton2's conditions (several in one record, key bits that never
// match), the parent clip as the actions' target, the states drawn, and buttons that go while
// they are active or from their own action (run under the sanitizers in that tree).
#include "action_writer.h"
#include "play_test_support.h"
#include "swf_button_writer.h"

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

constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t RED = 0xFF0000FF;
constexpr uint32_t GREEN = 0x00FF00FF;
constexpr uint32_t BLUE = 0x0000FFFF;

std::vector<uint8_t> traceCode(const std::string &text) {
    return seq({str(text), op(ACTION_TRACE)}).end().bytes();
}

// A 20 x 20 px button at (40, 40) on a 100 x 100 stage: up red, over green, down blue, its hit
// area the square. Each condition action traces the event's name; they are put one to a record
// unless `together`, which gives one record for all.
std::vector<uint8_t> buttonMovie(int flags = 0, bool together = false) {
    SwfWriter blocks;
    blocks.raw(background(0xFFFFFF));
    blocks.raw(rectShape(1, 0, 0, px(20), px(20), RED));
    blocks.raw(rectShape(2, 0, 0, px(20), px(20), GREEN));
    blocks.raw(rectShape(3, 0, 0, px(20), px(20), BLUE));
    SwfButton button;
    button.id = 4;
    button.flags = flags;
    button.records = {{SWF_BUTTON_UP | SWF_BUTTON_HIT, 1, 1, {}, {}},
                      {SWF_BUTTON_OVER, 2, 1, {}, {}},
                      {SWF_BUTTON_DOWN, 3, 1, {}, {}}};
    const std::pair<int, const char *> events[] = {{SWF_COND_ROLL_OVER, "rollOver"},
                                                   {SWF_COND_ROLL_OUT, "rollOut"},
                                                   {SWF_COND_PRESS, "press"},
                                                   {SWF_COND_RELEASE, "release"},
                                                   {SWF_COND_DRAG_OUT, "dragOut"},
                                                   {SWF_COND_DRAG_OVER, "dragOver"},
                                                   {SWF_COND_RELEASE_OUTSIDE, "releaseOutside"}};
    if (together) {
        // One record for every condition: its code traces "event".
        int all = 0;
        for (auto [flag, name] : events)
            all |= flag;
        button.condActions.push_back({all, traceCode("event"), {}});
    } else {
        for (auto [flag, name] : events)
            button.condActions.push_back({flag, traceCode(name), {}});
    }
    blocks.block(SWF_DEFINEBUTTON2, swfButton2Body(button));
    blocks.raw(place(4, 1, px(40), px(40))).raw(showFrame());
    return movie(100, 100, 1, blocks);
}

// Pointer events as a script: 'm' x y moves, 'd' presses, 'u' x y releases.
struct Step {
    char kind;
    int x = 0, y = 0;
};

void feed(TestPlayer &p, const std::vector<Step> &steps) {
    for (const Step &s : steps) {
        if (s.kind == 'm') yxPlayer_mouseMove(p.player(), s.x, s.y);
        if (s.kind == 'd') yxPlayer_mouseDown(p.player());
        if (s.kind == 'u') yxPlayer_mouseUp(p.player(), s.x, s.y);
        yxPlayer_runActions(p.player(), 0);
    }
}

const Step IN = {'m', 50, 50}, IN2 = {'m', 55, 45}, OUT = {'m', 10, 10}, DOWN = {'d'},
           UP_IN = {'u', 50, 50}, UP_OUT = {'u', 10, 10};

struct SequenceCase {
    const char *name;
    std::vector<Step> steps;
    std::vector<std::string> events;
    int flags = 0;
};

class ButtonEvents : public testing::TestWithParam<SequenceCase> {};

TEST_P(ButtonEvents, PointerStepsGiveTheseButtonEvents) {
    const SequenceCase &c = GetParam();
    TestPlayer p(buttonMovie(c.flags), 100, 100);
    ASSERT_TRUE(p.prepared());
    Traces traces(p.player());
    p.cycle();
    feed(p, c.steps);
    EXPECT_EQ(traces.lines, c.events);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ButtonEvents,
    testing::Values(
        SequenceCase{"RollOverThenRollOut", {OUT, IN, IN2, OUT}, {"rollOver", "rollOut"}},
        SequenceCase{"PressThenRelease", {IN, DOWN, UP_IN}, {"rollOver", "press", "release"}},
        SequenceCase{"PressDragOutDragOverRelease",
                     {IN, DOWN, OUT, IN, UP_IN},
                     {"rollOver", "press", "dragOut", "dragOver", "release"}},
        SequenceCase{"PressDragOutReleaseOutside",
                     {IN, DOWN, OUT, UP_OUT},
                     {"rollOver", "press", "dragOut", "releaseOutside"}},
        // TrackAsMenu is kept with the button but changes none of these events.
        SequenceCase{"TrackAsMenuPressDragOutReleaseOutside",
                     {IN, DOWN, OUT, UP_OUT},
                     {"rollOver", "press", "dragOut", "releaseOutside"},
                     SWF_BUTTON_TRACK_AS_MENU},
        // Pressing outside and moving in with the button down gives nothing.
        SequenceCase{"PressedOutsideMovesInSilently", {OUT, DOWN, IN, UP_IN}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ButtonConditions, OneRecordForSeveralConditionsRunsOnEachOfThem) {
    TestPlayer p(buttonMovie(0, true), 100, 100);
    ASSERT_TRUE(p.prepared());
    Traces traces(p.player());
    p.cycle();
    feed(p, {IN, DOWN, UP_IN, OUT});
    EXPECT_EQ(traces.lines, (std::vector<std::string>(4, "event")));
}

// DefineButton: its one action block runs on release only. DefineButton2: a record whose
// conditions are only a key press never runs from the pointer. The actions run on the object of
// the clip the button is in: here sprite "s", whose variable they trace.
TEST(ButtonConditions, ReleaseOnlyKeyBitsNeverMatchAndTheTargetIsTheParentClip) {
    SwfWriter blocks;
    blocks.raw(rectShape(1, 0, 0, px(20), px(20), RED));
    SwfButton plain;
    plain.id = 2;
    plain.records = {{SWF_BUTTON_ALL_STATES, 1, 1, {}, {}}};
    plain.actions = seq({str("who"), op(ACTION_GETVARIABLE), op(ACTION_TRACE)}).end().bytes();
    blocks.block(SWF_DEFINEBUTTON, swfButtonBody(plain));
    SwfButton keyed;
    keyed.id = 3;
    keyed.records = {{SWF_BUTTON_ALL_STATES, 1, 1, {}, {}}};
    keyed.condActions = {{swfKeyCondition(13), traceCode("key"), {}}};
    blocks.block(SWF_DEFINEBUTTON2, swfButton2Body(keyed));
    SwfWriter inner;
    inner.raw(doAction(seq({str("who"), str("inside s"), op(ACTION_SETVARIABLE)}).end().bytes()));
    inner.raw(place(2, 1)).raw(place(3, 2, px(40), 0)).raw(showFrame());
    blocks.raw(sprite(4, 1, inner));
    blocks.raw(doAction(seq({str("who"), str("root"), op(ACTION_SETVARIABLE)}).end().bytes()));
    blocks.raw(placeNamed(4, 1, "s")).raw(showFrame());
    TestPlayer p(movie(100, 100, 1, blocks), 100, 100);
    ASSERT_TRUE(p.prepared());
    Traces traces(p.player());
    p.cycle();
    // Every pointer event on the plain button, then on the keyed one.
    feed(p, {{'m', 10, 10}, DOWN, {'m', 90, 90}, {'m', 10, 10}, {'u', 10, 10}, {'m', 90, 90}});
    feed(p, {{'m', 50, 10}, DOWN, {'m', 90, 90}, {'m', 50, 10}, {'u', 50, 10}, {'m', 90, 90}});
    EXPECT_EQ(traces.lines, (std::vector<std::string>{"inside s"}));
}

TEST(ButtonPixels, OverAndDownStatesAreDrawnAfterTheirEvents) {
    TestPlayer p(buttonMovie(), 100, 100);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.pixel(50, 50), RED);
    yxPlayer_mouseMove(p.player(), 50, 50);
    p.cycle();
    EXPECT_EQ(p.pixel(50, 50), GREEN);
    yxPlayer_mouseDown(p.player());
    p.cycle();
    EXPECT_EQ(p.pixel(50, 50), BLUE);
    EXPECT_EQ(p.pixel(41, 41), BLUE);
    EXPECT_EQ(p.pixel(39, 50), WHITE);
    yxPlayer_mouseMove(p.player(), 10, 10); // dragOut: over
    p.cycle();
    EXPECT_EQ(p.pixel(50, 50), GREEN);
    yxPlayer_mouseUp(p.player(), 10, 10); // releaseOutside: up
    p.cycle();
    EXPECT_EQ(p.pixel(50, 50), RED);
}

// A button whose release action sends its clip to a frame without it; then the pointer goes on.
// The player must have forgotten it (the sanitizer tree catches a stale pointer).
TEST(ButtonLifetime, AButtonRemovedByItsOwnReleaseIsForgotten) {
    SwfWriter blocks;
    blocks.raw(rectShape(1, 0, 0, px(20), px(20), RED));
    SwfButton button;
    button.id = 2;
    button.records = {{SWF_BUTTON_ALL_STATES, 1, 1, {}, {}}};
    ActionWriter leave;
    leave.gotoFrame(1).op(ACTION_STOP);
    button.condActions = {{SWF_COND_RELEASE, leave.end().bytes(), {}}};
    blocks.block(SWF_DEFINEBUTTON2, swfButton2Body(button));
    blocks.raw(doAction(ActionWriter().op(ACTION_STOP).end().bytes()));
    blocks.raw(place(2, 1, px(40), px(40))).raw(showFrame());
    blocks.raw(removeAt(1)).raw(showFrame());
    TestPlayer p(movie(100, 100, 2, blocks), 100, 100);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    feed(p, {IN, DOWN, UP_IN});
    EXPECT_EQ(p.player()->activeButton, nullptr);
    p.cycle(); // the removed button is destroyed in this update pass
    feed(p, {IN, DOWN, {'m', 10, 10}, UP_OUT, IN});
    EXPECT_EQ(p.player()->activeButton, nullptr);
    EXPECT_EQ(yxPlayer_hitTest(p.player(), 50, 50), nullptr);
}

// The clip holding the active button is removed by the timeline while the pointer is down on
// the button; the clip goes at the end of the action run, and the player forgets the button.
TEST(ButtonLifetime, AClipRemovedWhileItsButtonIsPressedTakesTheButtonOut) {
    SwfWriter blocks;
    blocks.raw(rectShape(1, 0, 0, px(20), px(20), RED));
    SwfButton button;
    button.id = 2;
    button.records = {{SWF_BUTTON_ALL_STATES, 1, 1, {}, {}}};
    blocks.block(SWF_DEFINEBUTTON2, swfButton2Body(button));
    blocks.raw(sprite(3, 1, SwfWriter().raw(place(2, 1, px(40), px(40))).raw(showFrame())));
    blocks.raw(placeNamed(3, 1, "s")).raw(showFrame());
    blocks.raw(removeAt(1)).raw(showFrame());
    blocks.raw(doAction(ActionWriter().op(ACTION_STOP).end().bytes())).raw(showFrame());
    TestPlayer p(movie(100, 100, 3, blocks), 100, 100);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    feed(p, {IN, DOWN});
    ASSERT_NE(p.player()->activeButton, nullptr);
    p.cycle();
    EXPECT_EQ(p.player()->activeButton, nullptr);
    feed(p, {{'m', 10, 10}, UP_OUT, IN, DOWN, UP_IN});
    p.cycle();
}

} // namespace
