// setInterval and clearInterval on the player's virtual clock (12 frames a second, so the
// clock reads 0, 83, 166, 250, ... ms at the end of frame steps 1, 2, 3, 4, ...): which steps
// call an interval, the arguments and this of both forms, clearing from inside a call, and
// the bounds on live intervals and on calls per step.
#include "script_calls.h"
#include "script_test_support.h"

#include "yx_action.h"
#include "yx_action_object.h"
#include "yx_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace calls;

namespace {

// Plays a one-frame movie whose script ends with stop() for that many steps on the virtual
// clock; the steps (from 1) at whose end each trace appeared.
struct Played {
    std::vector<int> steps;
    std::vector<std::string> traces;
    std::vector<std::string> warnings;
    double n = 0; // the root's variable n at the end
};

Played play(const ActionWriter &script, int steps) {
    ActionWriter all;
    all.raw(script).op(ACTION_STOP);
    ScriptPlayer p(scriptMovie(all));
    Played out;
    if (!p.prepared()) return out;
    yxPlayer_useVirtualClock(p.player(), true);
    for (int step = 1; step <= steps; step++) {
        const size_t before = p.traces().size();
        p.cycle();
        for (size_t i = before; i < p.traces().size(); i++)
            out.steps.push_back(step);
    }
    out.traces = p.traces();
    out.warnings = p.warnings();
    if (yxActionObject *root = p.rootObject())
        out.n = yxActionValue_toNumber(yxPropertyTable_find(&root->properties, "n"));
    return out;
}

// function (a) { trace(a); }
ActionWriter tracer() {
    ActionWriter body;
    body.raw(trace(variable("a")));
    return function({"a"}, body);
}

// n = n + 1 as a statement.
ActionWriter countUp() {
    ActionWriter a;
    a.raw(setVariable("n", ActionWriter().raw(variable("n")).pushInt(1).op(ACTION_ADD2)));
    return a;
}

TEST(Intervals, FireAtTheFrameStepsTheirPeriodsReach) {
    struct Case {
        double period;
        std::vector<int> steps;
    } cases[] = {
        {250, {4, 7, 10}},
        {100, {3, 4, 5, 6, 7, 9, 10, 11, 12}},
        {0, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        // Faster than the frames: once a step, never more.
        {40, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {1000, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.period);
        ActionWriter s;
        s.raw(pop(call("setInterval", {tracer(), ActionWriter().pushDouble(c.period), text("t")})));
        const Played p = play(s, 12);
        EXPECT_EQ(p.steps, c.steps);
        for (const std::string &t : p.traces)
            EXPECT_EQ(t, "t");
    }
}

TEST(Intervals, GiveIdsAboveZeroAndPassEveryArgument) {
    ActionWriter body;
    body.raw(trace(concat(concat(variable("a"), variable("b")), variable("c"))));
    ActionWriter s;
    s.raw(setVariable("id1", call("setInterval", {function({"a", "b", "c"}, body), integer(250),
                                                  integer(1), text("x"), text("y")})));
    s.raw(setVariable("id2", call("setInterval", {tracer(), integer(5000)})));
    s.raw(trace(variable("id1"))).raw(trace(variable("id2")));
    s.raw(trace(call("setInterval", {text("nothing"), integer(10)})));
    const Played p = play(s, 4);
    EXPECT_EQ(p.traces, (std::vector<std::string>{"1", "2", "undefined", "1xy"}));
}

TEST(Intervals, ObjectAndMethodFormCallsTheMethodWithThisTheObject) {
    ActionWriter body;
    body.raw(trace(concat(concat(member(variable("this"), "tag"), variable("a")), variable("b"))));
    ActionWriter s;
    s.raw(setVariable("o", construct("Object")));
    s.raw(setMember(variable("o"), "tag", text("T")));
    s.raw(setMember(variable("o"), "m", function({"a", "b"}, body)));
    s.raw(
        pop(call("setInterval", {variable("o"), text("m"), integer(250), integer(1), text("2")})));
    // A method the object does not have: nothing runs, nothing breaks.
    s.raw(pop(call("setInterval", {variable("o"), text("missing"), integer(0)})));
    const Played p = play(s, 7);
    EXPECT_EQ(p.traces, (std::vector<std::string>{"T12", "T12"}));
    EXPECT_EQ(p.steps, (std::vector<int>{4, 7}));
}

TEST(Intervals, ClearFromInsideItsOwnCallOrAnothers) {
    // function () { trace("once"); clearInterval(id); }
    ActionWriter self;
    self.raw(trace(text("once"))).raw(pop(call("clearInterval", {variable("id")})));
    // The first interval clears the second before its turn in the same step.
    ActionWriter first;
    first.raw(trace(text("first"))).raw(pop(call("clearInterval", {variable("second")})));
    ActionWriter s;
    s.raw(setVariable("id", call("setInterval", {function({}, self), integer(0)})));
    s.raw(pop(call("setInterval", {function({}, first), integer(0)})));
    s.raw(setVariable("second", call("setInterval", {tracer(), integer(0), text("second")})));
    // Clearing what is no interval does nothing.
    s.raw(pop(call("clearInterval", {integer(99)}))).raw(pop(call("clearInterval", {})));
    const Played p = play(s, 4);
    EXPECT_EQ(p.traces, (std::vector<std::string>{"once", "first", "first", "first"}));
}

TEST(Intervals, LiveIntervalsAndCallsPerStepAreBounded) {
    // while (i < 2000) { setInterval(function () { n = n + 1; }, 0); i = i + 1; }
    ActionWriter loopBody;
    loopBody.raw(pop(call("setInterval", {function({}, countUp()), integer(0)})));
    loopBody.raw(setVariable("i", ActionWriter().raw(variable("i")).pushInt(1).op(ACTION_ADD2)));
    ActionWriter test;
    test.raw(variable("i")).pushInt(2000).op(ACTION_LESS2).op(ACTION_NOT);
    const int back = static_cast<int>(test.size() + 5 + loopBody.size() + 5);
    ActionWriter s;
    s.raw(setVariable("n", integer(0))).raw(setVariable("i", integer(0)));
    s.raw(test).ifTrue(static_cast<int16_t>(loopBody.size() + 5)).raw(loopBody);
    s.jump(static_cast<int16_t>(-back));
    const Played p = play(s, 5);
    // 1024 live intervals at most; 256 calls in each of steps 2 to 5.
    EXPECT_EQ(p.n, 1024);
    int refusals = 0, waits = 0;
    for (const std::string &w : p.warnings) {
        if (w.find("too many intervals") != std::string::npos) refusals++;
        if (w.find("interval calls in one frame") != std::string::npos) waits++;
    }
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(waits, 1);
}

} // namespace
