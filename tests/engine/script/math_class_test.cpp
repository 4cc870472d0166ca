// The Math object (functions, max and min, round, random, constants). The Date class has its
// own tests (date_class_test.cpp).
#include "ops_test_support.h"
#include "script_state.h"

#include "yx_action_object.h"
#include "yx_interpreter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// NaN compares unequal to everything, itself included, so the tables below check it through
// describe() text rather than by value.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// A native entry called directly over a marker: the arguments are pushed last first above it
// and the entry is told how many there are. What it returns, and whether exactly the marker is
// left (the entry popped its own arguments, no more and no fewer).
struct DirectCall {
    yxActionValue result;
    // Stays false when callEntry gives up early, so a missing entry also fails the callers' stack
    // check.
    bool onlyMarkerLeft = false;
};

// Goes around the interpreter: the entry is looked up on owner, and owner is also passed to it as
// its this object.
DirectCall callEntry(ScriptState &state, yxActionObject *owner, const char *name,
                     const std::vector<yxActionValue> &args) {
    DirectCall call;
    yxActionValue member = yxActionObject_getMember(nullptr, owner, name);
    // A member of another type and a function object of another class both become null here, and a
    // function without a native entry is caught by the next test.
    auto *fn =
        member.type == VALUE_FUNCTION ? dynamic_cast<yxFunctionObject *>(member.object) : nullptr;
    if (!fn || !fn->native) {
        // Unlike an ASSERT, this can be used in a function that returns a value; the test is
        // marked failed and goes on.
        ADD_FAILURE() << name << " is not a native";
        return call;
    }
    ContextHolder context(state.player(), nullptr);
    yx_push(context.get(), S("marker"));
    // The index is tested before it is decremented, so the unsigned count stops at 0 without
    // wrapping. For {2, 10} this pushes 10, then 2, leaving the first argument on top.
    for (size_t i = args.size(); i-- > 0;)
        yx_push(context.get(), args[i]);
    call.result = fn->native(owner, context.get(), static_cast<int>(args.size()));
    auto &stack = context.get()->stack;
    // Size alone would not do: an entry that popped the marker and left a value of its own would
    // also leave one item.
    call.onlyMarkerLeft = stack.size() == 1 && describe(stack.back()) == "string \"marker\"";
    stack.clear();
    return call;
}

class MathObject : public ::testing::Test {
protected:
    MathObject() : math(state.globalMember("Math")) {}
    DirectCall call(const char *name, const std::vector<yxActionValue> &args) {
        return callEntry(state, math.object, name, args);
    }
    // Must stay declared before math, whose initializer reads it: members are initialized in
    // declaration order.
    ScriptState state;
    WarningLog log;
    yxActionValue math;
};

TEST_F(MathObject, FunctionsGiveDoublesAndTakeTheirArguments) {
    // Fatal, because every call below goes through math.object.
    ASSERT_EQ(math.type, VALUE_OBJECT);
    const struct {
        const char *name;
        std::vector<yxActionValue> args;
        double expected;
    } cases[] = {
        {"abs", {I(-3)}, 3},
        {"abs", {S("-4.5")}, 4.5}, // toNumber of the argument
        {"acos", {I(1)}, 0},
        {"asin", {I(1)}, std::numbers::pi / 2},
        {"atan", {I(1)}, std::numbers::pi / 4},
        {"atan2", {I(1), I(0)}, std::numbers::pi / 2}, // the first argument is y
        {"atan2", {I(0), I(-1)}, std::numbers::pi},
        {"ceil", {D(1.2)}, 2},
        {"cos", {I(0)}, 1},
        {"exp", {I(1)}, std::numbers::e},
        {"floor", {D(-1.5)}, -2},
        {"log", {D(std::numbers::e)}, 1},
        {"pow", {I(2), I(10)}, 1024}, // x to the power y, not y to the x
        {"pow", {I(10), I(2)}, 100},
        {"round", {D(-2.5)}, -2}, // floor(x + 0.5): halves go up
        {"round", {D(2.5)}, 3},
        {"round", {D(-2.6)}, -3},
        {"sin", {D(std::numbers::pi / 2)}, 1},
        {"sqrt", {I(16)}, 4},
        {"tan", {I(0)}, 0},
    };
    for (const auto &c : cases) {
        // Reads args[0], so each row of this table needs at least one argument.
        SCOPED_TRACE(c.name + (" " + describe(c.args[0])));
        DirectCall r = call(c.name, c.args);
        EXPECT_TRUE(r.onlyMarkerLeft);
        // Integer arguments must give doubles too, and number is read only once the type is known.
        ASSERT_EQ(r.result.type, VALUE_DOUBLE);
        // A tolerance, because inputs such as pi / 2 and e are themselves rounded.
        EXPECT_NEAR(r.result.number, c.expected, 1e-12);
    }
    EXPECT_TRUE(log.texts().empty());
}

// Traced for max of 2, 7, 5: 7 replaces 2, then 5 fails to replace 7. Even a lone integer or a
// numeric string comes back as a double, while no arguments give null.
TEST_F(MathObject, MaxAndMinKeepTheFirstUnlessALaterOneWins) {
    const struct {
        const char *name;
        std::vector<yxActionValue> args;
        const char *expected;
    } cases[] = {
        {"max", {}, "null"},
        {"min", {}, "null"},
        {"max", {I(1), D(NaN), I(3)}, "double 3"}, // a NaN later argument is never taken
        {"min", {I(1), D(NaN), I(0)}, "double 0"},
        {"max", {D(NaN), I(1)}, "double NaN"}, // nothing beats a NaN first argument
        {"max", {I(2), I(7), I(5)}, "double 7"},
        {"min", {I(2), I(-7), I(5)}, "double -7"},
        {"max", {S("5"), I(2)}, "double 5"},
        {"max", {I(4)}, "double 4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.args.size()));
        DirectCall r = call(c.name, c.args);
        EXPECT_TRUE(r.onlyMarkerLeft);
        // Compared as text so that one column can hold null, numbers and NaN.
        EXPECT_EQ(describe(r.result), c.expected);
    }
}

// The upper end is excluded, so a script's Math.floor(Math.random() * 6) yields 0 to 5 and not 6.
TEST_F(MathObject, RandomStaysInTheUnitInterval) {
    for (int i = 0; i < 200; i++) {
        DirectCall r = call("random", {});
        EXPECT_TRUE(r.onlyMarkerLeft);
        ASSERT_EQ(r.result.type, VALUE_DOUBLE);
        EXPECT_GE(r.result.number, 0.0);
        EXPECT_LT(r.result.number, 1.0);
    }
}

// Constants are enumerable (flags 0); methods are not.
TEST_F(MathObject, ConstantsAreTheNearestDoublesAndEnumerable) {
    const struct {
        const char *name;
        double value;
    } cases[] = {
        {"E", std::numbers::e},
        {"LN10", std::numbers::ln10},
        {"LN2", std::numbers::ln2},
        {"LOG10E", std::numbers::log10e},
        {"LOG2E", std::numbers::log2e},
        {"PI", std::numbers::pi},
        {"SQRT1_2", 0.70710678118654752440},
        {"SQRT2", std::numbers::sqrt2},
    };
    const Strings names = yxActionObject_enumerableNames(math.object);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const yxActionValue v = yxActionObject_getMember(nullptr, math.object, c.name);
        ASSERT_EQ(v.type, VALUE_DOUBLE);
        // Exact equality, unlike the function results: a constant one bit off fails. The SQRT1_2
        // literal has more digits than a double holds and is rounded to the nearest one.
        EXPECT_EQ(v.number, c.value);
        EXPECT_NE(std::find(names.begin(), names.end(), c.name), names.end());
    }
    // With every row found in names, an equal count shows that nothing else is listed; an
    // enumerable method such as abs would make it larger.
    EXPECT_EQ(names.size(), std::size(cases));
}

// trace(Math.pow(2, 10)); trace(Math.max()); trace(Math.round(-2.5));
TEST(MathScript, CallsThroughTheInterpreter) {
    ActionWriter a;
    // Pushed in the order a method call needs: arguments last first (10, then 2), the argument
    // count 2, the object, then the method name. The call is therefore pow(2, 10).
    a.pushInt(10).pushInt(2).pushInt(2).pushString("Math").op(ACTION_GETVARIABLE);
    a.pushString("pow").op(ACTION_CALLMETHOD).op(ACTION_TRACE);
    // With no arguments the count 0 must still be pushed.
    a.pushInt(0).pushString("Math").op(ACTION_GETVARIABLE);
    a.pushString("max").op(ACTION_CALLMETHOD).op(ACTION_TRACE);
    a.pushDouble(-2.5).pushInt(1).pushString("Math").op(ACTION_GETVARIABLE);
    a.pushString("round").op(ACTION_CALLMETHOD).op(ACTION_TRACE);
    a.end();
    // Traced numbers print without a fraction when whole: 1024, where the direct calls above see a
    // double.
    EXPECT_EQ(tracesOf(a), (Strings{"1024", "null", "-2"}));
}

} // namespace
