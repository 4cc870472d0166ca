// The Array class: push, pop, reverse and toString (also on long arrays without elements and on
// arrays that hold themselves), and `this` that is no array. The other methods are tested in
// array_methods_test.cpp.
#include "script_state.h"
#include "script_test_support.h"

#include "yx_action.h"
#include "yx_action_object.h"
#include "yx_array_object.h"
#include "yx_interpreter.h"
#include "yx_limits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using Values = std::vector<yxActionValue>;

yxActionValue integer(int32_t i) { return yxActionValue_integer(i); }
yxActionValue str(const std::string &s) { return yxActionValue_string(s); }

class ArrayMethods : public ::testing::Test {
protected:
    ScriptState state;
    ContextHolder context{state.player(), state.global()};

    yxActionValue callOn(yxActionObject *self, const char *method, const Values &args = {},
                         size_t *left = nullptr) {
        yxActionValue fn =
            yxActionObject_getMember(nullptr, yx_arrayPrototype(state.script()), method);
        EXPECT_EQ(fn.type, VALUE_FUNCTION) << method;
        return callNative(context.get(), fn, self, args, left);
    }
    std::string text(yxActionObject *array) {
        yxActionValue v = callOn(array, "toString");
        EXPECT_EQ(v.type, VALUE_STRING);
        return v.type == VALUE_STRING ? v.string : "";
    }
    // An array holding the values at 0, 1, ...
    yxArrayObject *arrayOf(const Values &values) {
        yxArrayObject *a = yxArray_new(state.script(), 0);
        for (size_t i = 0; i < values.size(); i++)
            yxArray_set(a, static_cast<int>(i), values[i]);
        return a;
    }
};

TEST_F(ArrayMethods, PushPopReverseAndToString) {
    yxArrayObject *sized = yxArray_new(state.script(), 3);
    EXPECT_EQ(text(sized), "undefined,undefined,undefined");
    yxArrayObject *empty = yxArray_new(state.script(), 0);
    EXPECT_EQ(text(empty), "");

    yxArrayObject *a = yxArray_new(state.script(), 0);
    size_t left = 99;
    EXPECT_EQ(callOn(a, "push", {integer(1), str("x")}, &left).type, VALUE_NULL);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(text(a), "1,x");
    EXPECT_EQ(callOn(a, "pop", {str("ignored")}, &left).type, VALUE_NULL);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(yxArray_length(a), 2);
    EXPECT_EQ(text(a), "1,undefined");
    // The length stays, so pop removes the same (now missing) element again.
    callOn(a, "pop");
    EXPECT_EQ(text(a), "1,undefined");
    callOn(empty, "pop");
    EXPECT_EQ(yxArray_length(empty), 0);

    yxArrayObject *values = arrayOf({integer(1), str("two"), yxActionValue_null(), integer(4)});
    EXPECT_EQ(callOn(values, "reverse", {}).type, VALUE_NULL);
    EXPECT_EQ(text(values), "4,null,two,1");
    yxArrayObject *odd = arrayOf({integer(1), integer(2), integer(3)});
    callOn(odd, "reverse");
    EXPECT_EQ(text(odd), "3,2,1");
    // A missing element stays missing at its mirrored place.
    yxArrayObject *gaps = yxArray_new(state.script(), 3);
    yxArray_set(gaps, 0, str("a"));
    callOn(gaps, "reverse");
    EXPECT_EQ(text(gaps), "undefined,undefined,a");
    EXPECT_EQ(yxArray_length(gaps), 3);

    for (yxActionObject *o :
         {static_cast<yxActionObject *>(sized), static_cast<yxActionObject *>(empty),
          static_cast<yxActionObject *>(a), static_cast<yxActionObject *>(values),
          static_cast<yxActionObject *>(odd), static_cast<yxActionObject *>(gaps)})
        yxActionObject_release(o);
}

TEST_F(ArrayMethods, ReverseMovesElementsKeptAsProperties) {
    // Elements written far apart are kept as properties; reversing carries them along.
    yxArrayObject *a = yxArray_new(state.script(), 100000);
    yxActionObject_setMember(nullptr, a, "5", str("five"));
    yxActionObject_setMember(nullptr, a, "99990", str("near end"));
    yxArray_set(a, 0, str("first"));
    callOn(a, "reverse");
    EXPECT_STREQ(yxArray_get(a, 99999).string, "first");
    EXPECT_STREQ(yxArray_get(a, 99994).string, "five");
    EXPECT_STREQ(yxArray_get(a, 9).string, "near end");
    EXPECT_EQ(yxArray_get(a, 0).type, VALUE_UNDEFINED);
    EXPECT_EQ(yxArray_get(a, 5).type, VALUE_UNDEFINED);
    EXPECT_EQ(yxArray_length(a), 100000);
    yxActionObject_release(a);
}

TEST_F(ArrayMethods, LongArraysWithoutElementsStaySmallAndPrintCut) {
    WarningLog log;
    yxArrayObject *a = yxArray_new(state.script(), MAX_ARRAY_LENGTH);
    yxArray_set(a, 0, str("a"));
    callOn(a, "reverse");
    // Reversing a long array without elements must not make room for all of them.
    EXPECT_LT(a->elements.size(), 100u);
    EXPECT_STREQ(yxArray_get(a, MAX_ARRAY_LENGTH - 1).string, "a");
    // "undefined," a million times is ten megabytes: the text stops at the longest string.
    const std::string t = text(a);
    EXPECT_EQ(t.size(), MAX_STRING_LENGTH);
    EXPECT_EQ(t.substr(0, 20), "undefined,undefined,");
    EXPECT_EQ(log.count("Array.toString cut to 1048576 bytes"), 1);
    yxActionObject_release(a);
}

TEST_F(ArrayMethods, PushStopsAtTheLongestArray) {
    WarningLog log;
    yxArrayObject *a = yxArray_new(state.script(), MAX_ARRAY_LENGTH - 1);
    size_t left = 99;
    callOn(a, "push", {integer(1), integer(2), integer(3)}, &left);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(yxArray_length(a), MAX_ARRAY_LENGTH);
    EXPECT_EQ(yxArray_get(a, MAX_ARRAY_LENGTH - 1).integer, 1);
    EXPECT_EQ(log.texts().size(), 1u); // one refusal, not one per argument
    yxActionObject_release(a);
}

TEST_F(ArrayMethods, ElementsThatAreObjectsPrintThroughTheirToString) {
    yxArrayObject *inner = arrayOf({integer(1), integer(2)});
    yxArrayObject *outer = arrayOf({yxActionValue_object(inner), integer(3)});
    EXPECT_EQ(text(outer), "1,2,3");
    // An array that holds itself: the nested toString calls end at the nesting bound.
    yxArrayObject *self = arrayOf({integer(1)});
    yxArray_set(self, 1, yxActionValue_object(self));
    const std::string t = text(self);
    EXPECT_EQ(t.substr(0, 4), "1,1,");
    EXPECT_LE(t.size(), MAX_STRING_LENGTH);
    yxArray_remove(self, 1); // the cycle would otherwise be left to the heap
    for (yxActionObject *o :
         {static_cast<yxActionObject *>(inner), static_cast<yxActionObject *>(outer),
          static_cast<yxActionObject *>(self)})
        yxActionObject_release(o);
}

TEST_F(ArrayMethods, OnAnotherThisGiveUndefinedAndTakeTheirArguments) {
    yxActionObject *plain = yxActionObject_new(state.script());
    // On the chain of the Array prototype but no array: no length, no elements.
    yxActionObject *derived = yxActionObject_new(state.script());
    yxActionObject_setMember(nullptr, derived, "__proto__",
                             yxActionValue_object(yx_arrayPrototype(state.script())));
    for (yxActionObject *self : {plain, derived, static_cast<yxActionObject *>(nullptr)}) {
        for (const char *method : {"push", "pop", "reverse", "toString"}) {
            size_t left = 99;
            EXPECT_EQ(callOn(self, method, {integer(1), integer(2)}, &left).type, VALUE_UNDEFINED)
                << method;
            EXPECT_EQ(left, 0u) << method;
        }
    }
    yxActionObject_release(plain);
    yxActionObject_release(derived);
}

TEST(ArrayClass, MethodsInAScript) {
    ActionWriter a;
    // a = []; a.push(1, "x"); trace(a); a.pop(); trace(a.length); a[10] = 5; trace(a.length);
    // b = new Array(3); trace(b); b.reverse(); trace(b.length);
    a.pushString("a").pushInt(0).op(ACTION_INITARRAY).op(ACTION_SETVARIABLE);
    a.pushString("x").pushInt(1).pushInt(2).pushString("a").op(ACTION_GETVARIABLE);
    a.pushString("push").op(ACTION_CALLMETHOD).op(ACTION_POP);
    a.raw(traceVariable("a"));
    a.pushInt(0).pushString("a").op(ACTION_GETVARIABLE).pushString("pop");
    a.op(ACTION_CALLMETHOD).op(ACTION_POP);
    a.raw(traceMember("a", "length"));
    a.pushString("a").op(ACTION_GETVARIABLE).pushString("10").pushInt(5).op(ACTION_SETMEMBER);
    a.raw(traceMember("a", "length"));
    a.pushString("b").pushInt(3).pushInt(1).pushString("Array").op(ACTION_NEWOBJECT);
    a.op(ACTION_SETVARIABLE).raw(traceVariable("b"));
    a.pushInt(0).pushString("b").op(ACTION_GETVARIABLE).pushString("reverse");
    a.op(ACTION_CALLMETHOD).op(ACTION_POP);
    a.raw(traceMember("b", "length")).end();
    EXPECT_EQ(tracesOf(a), (Strings{"1,x", "2", "2", "undefined,undefined,undefined", "3"}));
}

} // namespace
