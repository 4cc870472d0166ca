// The operation set: what each op pops and pushes (a table per family), the actions that only
// report themselves, branches, and the frame, clip and call ops run through a player.
#include "ops_test_support.h"
#include "script_state.h"

#include "yx_action_object.h"
#include "yx_action_state.h"
#include "yx_array_object.h"
#include "yx_display_list.h"
#include "yx_interpreter.h"
#include "yx_limits.h"
#include "yx_movie_clip.h"
#include "yx_player.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// One op run on a given stack. Results are compared as texts that include the type, so "int 5" and
// "double 5" are different results. A case that lists no warnings must give none.
struct StackCase {
    const char *what;
    std::vector<yxActionValue> before; // bottom first; the top is the op's A
    yxActionOp op;
    Strings after; // bottom first
    Strings warnings = {};
};

void checkStackCases(const std::vector<StackCase> &cases) {
    // One player serves the whole table, so what a case stores there can still be present in a
    // later one. Cases must not count on a fresh player.
    ScriptState state;
    for (const StackCase &c : cases) {
        SCOPED_TRACE(c.what);
        const OpResult r = runOp(state.player(), c.before, c.op);
        // The marker is checked apart from the stack: an op that popped one value too many and
        // pushed its result could otherwise leave a stack that looks right.
        EXPECT_TRUE(r.markerKept) << "popped more than its operands";
        EXPECT_EQ(r.stack, c.after);
        EXPECT_EQ(r.warnings, c.warnings);
    }
}

// --- Arithmetic, comparison, logic, bit and string ops -----------------------------------

TEST(ArithOps, PopTheirOperandsInOrderAndPushTheResult) {
    // In a two-operand op, A is popped first and B is the one beneath, so {5, 7} subtracts to -2.
    // The types are part of the rule: Add gives a double even for two integers, and so does Add2,
    // but Add2 of undefined and 5 hands back the integer 5. Modulo keeps the sign of B, so -7 % 3
    // is -1. INT_MIN % -1 has its own case because the quotient does not fit an int, which C++
    // leaves undefined; the expected result is 0.
    checkStackCases({
        {"Add gives a double", {I(2), I(3)}, makeOp(ACTION_ADD), {"double 5"}},
        {"Subtract: B - A", {I(5), I(7)}, makeOp(ACTION_SUBTRACT), {"double -2"}},
        {"Multiply", {D(1.5), I(4)}, makeOp(ACTION_MULTIPLY), {"double 6"}},
        {"Divide: B / A", {I(1), I(4)}, makeOp(ACTION_DIVIDE), {"double 0.25"}},
        {"Divide by zero", {I(1), I(0)}, makeOp(ACTION_DIVIDE), {"double inf"}},
        {"Equals compares numbers", {S("1"), D(1.0)}, makeOp(ACTION_EQUALS), {"bool true"}},
        {"Less: B < A", {I(1), I(2)}, makeOp(ACTION_LESS), {"bool true"}},
        {"Less the other way", {I(2), I(1)}, makeOp(ACTION_LESS), {"bool false"}},
        {"And", {I(1), I(0)}, makeOp(ACTION_AND), {"bool false"}},
        {"Or", {I(0), S("x")}, makeOp(ACTION_OR), {"bool true"}},
        {"Not", {I(0)}, makeOp(ACTION_NOT), {"bool true"}},
        {"StringEquals", {I(1), S("1")}, makeOp(ACTION_STRINGEQUALS), {"bool true"}},
        {"StringLess: B before A", {S("a"), S("b")}, makeOp(ACTION_STRINGLESS), {"bool true"}},
        {"StringLess the other way", {S("b"), S("a")}, makeOp(ACTION_STRINGLESS), {"bool false"}},
        {"StringAdd: B then A", {S("a"), I(1)}, makeOp(ACTION_STRINGADD), {"string \"a1\""}},
        {"ToInteger floors", {D(-1.5)}, makeOp(ACTION_TOINTEGER), {"int -2"}},
        {"Modulo: B % A", {I(7), I(3)}, makeOp(ACTION_MODULO), {"int 1"}},
        {"Modulo keeps B's sign", {I(-7), I(3)}, makeOp(ACTION_MODULO), {"int -1"}},
        {"Modulo by zero", {I(7), I(0)}, makeOp(ACTION_MODULO), {"double NaN"}},
        {"Modulo INT_MIN % -1", {I(INT_MIN), I(-1)}, makeOp(ACTION_MODULO), {"int 0"}},
        {"Add2 of undefined and 5", {U(), I(5)}, makeOp(ACTION_ADD2), {"int 5"}},
        {"Add2 concatenates B then A", {S("a"), I(1)}, makeOp(ACTION_ADD2), {"string \"a1\""}},
        {"Add2 of two integers", {I(1), I(2)}, makeOp(ACTION_ADD2), {"double 3"}},
        {"Less2 of texts", {S("a"), S("b")}, makeOp(ACTION_LESS2), {"bool true"}},
        {"Less2 with NaN", {I(1), S("x")}, makeOp(ACTION_LESS2), {"undefined"}},
        {"Greater: B > A", {I(2), I(1)}, makeOp(ACTION_GREATER), {"bool true"}},
        {"Equals2 of undefined and null", {U(), N()}, makeOp(ACTION_EQUALS2), {"bool false"}},
        {"StrictEquals of 1 and \"1\"",
         {I(1), S("1")},
         makeOp(ACTION_STRICTEQUALS),
         {"bool false"}},
        {"ToNumber keeps an integer", {I(3)}, makeOp(ACTION_TONUMBER), {"int 3"}},
        {"ToNumber of a text", {S("2.5")}, makeOp(ACTION_TONUMBER), {"double 2.5"}},
        {"ToString", {D(2.5)}, makeOp(ACTION_TOSTRING), {"string \"2.5\""}},
        {"Increment wraps", {I(INT_MAX)}, makeOp(ACTION_INCREMENT), {"int -2147483648"}},
        {"Decrement of a double", {D(1.5)}, makeOp(ACTION_DECREMENT), {"double 0.5"}},
        {"BitAnd", {I(6), I(3)}, makeOp(ACTION_BITAND), {"int 2"}},
        {"BitOr", {I(6), I(3)}, makeOp(ACTION_BITOR), {"int 7"}},
        {"BitXor", {I(6), I(3)}, makeOp(ACTION_BITXOR), {"int 5"}},
        {"BitLShift: B by A", {I(1), I(4)}, makeOp(ACTION_BITLSHIFT), {"int 16"}},
        {"BitRShift fills the sign", {I(-8), I(1)}, makeOp(ACTION_BITRSHIFT), {"int -4"}},
        {"BitURShift gives a double",
         {I(-1), I(0)},
         makeOp(ACTION_BITURSHIFT),
         {"double 4294967295"}},
    });
}

TEST(ArithOps, StringOpsCountBytesFromZero) {
    // A negative index is moved to 0 without shortening the count: from -2 with count 3 the result
    // is "hel", not "h". A count is cut to what is left, so 3 with 10 gives "lo", and the INT_MAX
    // case must do this without forming 2 + INT_MAX, which would overflow. An extract of no bytes
    // gives null, not a text. The accented letter takes two bytes in UTF-8, which makes the first
    // length 3. AsciiToChar keeps 321 - 256 = 65, an "A".
    checkStackCases({
        {"StringLength counts bytes", {S("h\xc3\xa9")}, makeOp(ACTION_STRINGLENGTH), {"int 3"}},
        {"StringLength of a number's text", {D(2.5)}, makeOp(ACTION_STRINGLENGTH), {"int 3"}},
        // substring("hello", index, count), the index counted from 0.
        {"StringExtract",
         {S("hello"), I(1), I(3)},
         makeOp(ACTION_STRINGEXTRACT),
         {"string \"ell\""}},
        {"StringExtract from a negative index",
         {S("hello"), I(-2), I(3)},
         makeOp(ACTION_STRINGEXTRACT),
         {"string \"hel\""}},
        {"StringExtract cut at the end",
         {S("hello"), I(3), I(10)},
         makeOp(ACTION_STRINGEXTRACT),
         {"string \"lo\""}},
        {"StringExtract of the largest count",
         {S("hello"), I(2), I(INT_MAX)},
         makeOp(ACTION_STRINGEXTRACT),
         {"string \"llo\""}},
        {"StringExtract of no bytes",
         {S("hello"), I(1), I(0)},
         makeOp(ACTION_STRINGEXTRACT),
         {"null"}},
        {"StringExtract at the end",
         {S("hello"), I(5), I(1)},
         makeOp(ACTION_STRINGEXTRACT),
         {"null"}},
        {"CharToAscii", {S("Ab")}, makeOp(ACTION_CHARTOASCII), {"int 65"}},
        {"CharToAscii of a high byte", {S("\xe9")}, makeOp(ACTION_CHARTOASCII), {"int 233"}},
        {"CharToAscii of the empty text", {S("")}, makeOp(ACTION_CHARTOASCII), {"int 0"}},
        {"AsciiToChar", {I(65)}, makeOp(ACTION_ASCIITOCHAR), {"string \"A\""}},
        {"AsciiToChar of 0", {I(0)}, makeOp(ACTION_ASCIITOCHAR), {"string \"\""}},
        {"AsciiToChar takes the low byte", {I(321)}, makeOp(ACTION_ASCIITOCHAR), {"string \"A\""}},
    });
}

// s + s repeated would double without end: a concatenation is cut at the longest string.
TEST(ArithOps, StringAddIsHeldToTheLongestString) {
    ScriptState state;
    const std::string longest(MAX_STRING_LENGTH, 'a');
    // The first text already fills the limit, so none of the "b" fits. The result is that text
    // unchanged, and the one warning tells that something was cut.
    const OpResult r =
        runOp(state.player(), {S(longest.c_str()), S("b")}, makeOp(ACTION_STRINGADD));
    ASSERT_EQ(r.stack.size(), 1u);
    EXPECT_EQ(r.stack[0], "string \"" + longest + "\"");
    EXPECT_EQ(r.warnings.size(), 1u);
}

TEST(ArithOps, StringLengthOfAStringObjectIsItsLength) {
    ScriptState state;
    const yxActionValue text = S("four");
    // adoptObject passes this reference on to the value, so no release follows. With
    // yxActionValue_object, used in the enumeration test, the test releases its own reference
    // itself.
    yxActionObject *object = yxActionValue_asObject(state.script(), text); // a String object
    const OpResult r =
        runOp(state.player(), {yxActionValue_adoptObject(object)}, makeOp(ACTION_STRINGLENGTH));
    EXPECT_EQ(r.stack, Strings{"int 4"});
}

TEST(ArithOps, FusedOpsPopOneValueAndUseTheirConstant) {
    // The constant takes the place of A, so SUBTRACT_I with 7 on a 5 gives 5 - 7 = -2. The integer
    // forms can stay with integers where the plain ops do not: ADD2_I of 2 and 3 is int 5, though
    // Add2 of two integers is a double. DIVIDE_I gives an int when the division is exact (6 / 3 =
    // 2) and a double otherwise (7 / 2 = 3.5), and MODULO_I by zero gives NaN as Modulo does.
    checkStackCases({
        {"EQUALS2_I of null", {N()}, makeOp(ACTION_EQUALS2_I, nullptr, I(0)), {"bool false"}},
        {"EQUALS2_D", {I(2)}, makeOp(ACTION_EQUALS2_D, nullptr, D(2.0)), {"bool true"}},
        {"EQUALS2_S", {S("a")}, makeOp(ACTION_EQUALS2_S, nullptr, S("a")), {"bool true"}},
        {"LESS2_I: x < K", {I(1)}, makeOp(ACTION_LESS2_I, nullptr, I(2)), {"bool true"}},
        {"LESS2_D", {I(3)}, makeOp(ACTION_LESS2_D, nullptr, D(2.5)), {"bool false"}},
        {"LESS2_S: x before S", {S("a")}, makeOp(ACTION_LESS2_S, nullptr, S("b")), {"bool true"}},
        {"GREATER_I", {I(3)}, makeOp(ACTION_GREATER_I, nullptr, I(2)), {"bool true"}},
        {"GREATER_D of NaN", {S("x")}, makeOp(ACTION_GREATER_D, nullptr, D(1.5)), {"undefined"}},
        {"GREATER_S", {S("b")}, makeOp(ACTION_GREATER_S, nullptr, S("a")), {"bool true"}},
        {"ADD2_I of an integer", {I(2)}, makeOp(ACTION_ADD2_I, nullptr, I(3)), {"int 5"}},
        {"ADD2_I of a text",
         {S("Score:")},
         makeOp(ACTION_ADD2_I, nullptr, I(1)),
         {"string \"Score:1\""}},
        {"ADD2_D", {I(1)}, makeOp(ACTION_ADD2_D, nullptr, D(0.5)), {"double 1.5"}},
        {"ADD2_S: x then S", {I(1)}, makeOp(ACTION_ADD2_S, nullptr, S("x")), {"string \"1x\""}},
        {"ADD2_S of undefined: S", {U()}, makeOp(ACTION_ADD2_S, nullptr, S("x")), {"string \"x\""}},
        {"SUBTRACT_I: x - K", {I(5)}, makeOp(ACTION_SUBTRACT_I, nullptr, I(7)), {"int -2"}},
        {"SUBTRACT_D", {I(5)}, makeOp(ACTION_SUBTRACT_D, nullptr, D(0.5)), {"double 4.5"}},
        {"MULTIPLY_I", {I(5)}, makeOp(ACTION_MULTIPLY_I, nullptr, I(3)), {"int 15"}},
        {"MULTIPLY_D", {I(5)}, makeOp(ACTION_MULTIPLY_D, nullptr, D(0.5)), {"double 2.5"}},
        {"DIVIDE_I exact", {I(6)}, makeOp(ACTION_DIVIDE_I, nullptr, I(3)), {"int 2"}},
        {"DIVIDE_I inexact", {I(7)}, makeOp(ACTION_DIVIDE_I, nullptr, I(2)), {"double 3.5"}},
        {"DIVIDE_D", {I(1)}, makeOp(ACTION_DIVIDE_D, nullptr, D(4.0)), {"double 0.25"}},
        {"MODULO_I", {I(7)}, makeOp(ACTION_MODULO_I, nullptr, I(4)), {"int 3"}},
        {"MODULO_I by zero", {I(7)}, makeOp(ACTION_MODULO_I, nullptr, I(0)), {"double NaN"}},
        {"BITLSHIFT_I", {I(1)}, makeOp(ACTION_BITLSHIFT_I, nullptr, I(3)), {"int 8"}},
        {"BITRSHIFT_I", {I(-16)}, makeOp(ACTION_BITRSHIFT_I, nullptr, I(2)), {"int -4"}},
    });
}

// --- Stack, register, variable, member and literal ops ----------------------------------

TEST(ValueOps, PopTheirOperandsInOrderAndPushTheResult) {
    // After the code, makeOp takes the op's name, its constant and a small number; ops that carry
    // a name or constant take fewer values from the stack. Misses differ by op: GetMember on a
    // number pushes null, while GetVariable of an unknown name pushes undefined. SetMember on a
    // number and SetProperty on a non-clip still pop all three operands, which keeps the stack in
    // step for the ops that follow. Delete2 pops its name too, although it reports itself as not
    // implemented.
    checkStackCases({
        {"Pop", {I(1), I(2)}, makeOp(ACTION_POP), {"int 1"}},
        {"PushDuplicate", {S("a")}, makeOp(ACTION_PUSHDUPLICATE), {"string \"a\"", "string \"a\""}},
        {"StackSwap", {I(1), I(2)}, makeOp(ACTION_STACKSWAP), {"int 2", "int 1"}},
        {"PushValue", {}, makeOp(ACTION_PUSHVALUE, nullptr, S("a")), {"string \"a\""}},
        {"TypeOf a number", {D(1)}, makeOp(ACTION_TYPEOF), {"string \"number\""}},
        {"TypeOf null", {N()}, makeOp(ACTION_TYPEOF), {"string \"null\""}},
        {"TypeOf undefined", {U()}, makeOp(ACTION_TYPEOF), {"string \"undefined\""}},
        {"TypeOf a boolean", {B(false)}, makeOp(ACTION_TYPEOF), {"string \"boolean\""}},
        {"TypeOf a text", {S("")}, makeOp(ACTION_TYPEOF), {"string \"string\""}},
        {"Enumerate2 of a number pushes only the end mark",
         {I(5)},
         makeOp(ACTION_ENUMERATE2),
         {"null"}},
        {"Enumerate2 of a text", {S("abc")}, makeOp(ACTION_ENUMERATE2), {"null"}},
        {"GetMember of a number", {I(5), S("x")}, makeOp(ACTION_GETMEMBER), {"null"}},
        {"GetMember of a text's length",
         {S("abc"), S("length")},
         makeOp(ACTION_GETMEMBER),
         {"int 3"}},
        {"GETMEMBER_N", {S("abcd")}, makeOp(ACTION_GETMEMBER_N, "length"), {"int 4"}},
        {"SetMember on a number pops three", {I(5), S("x"), I(1)}, makeOp(ACTION_SETMEMBER), {}},
        {"SETMEMBER_NC pops the object", {I(5)}, makeOp(ACTION_SETMEMBER_NC, "x", I(1)), {}},
        {"GetVariable of nothing", {S("nothing")}, makeOp(ACTION_GETVARIABLE), {"undefined"}},
        {"SetVariable pops two", {S("x"), I(1)}, makeOp(ACTION_SETVARIABLE), {}},
        {"DefineLocal pops two", {S("x"), I(1)}, makeOp(ACTION_DEFINELOCAL), {}},
        {"DefineLocal2 pops one", {S("x")}, makeOp(ACTION_DEFINELOCAL2), {}},
        {"Delete2 pops its name",
         {S("x")},
         makeOp(ACTION_DELETE2),
         {},
         {"delete action not implemented"}},
        {"DELETE2_N", {}, makeOp(ACTION_DELETE2_N, "x"), {}, {"delete action not implemented"}},
        {"GetProperty of an object that is no clip",
         {S(""), I(0)},
         makeOp(ACTION_GETPROPERTY),
         {"null"}},
        {"SetProperty of an object that is no clip pops three",
         {S(""), I(0), I(5)},
         makeOp(ACTION_SETPROPERTY),
         {}},
        {"InitArray of none", {I(0)}, makeOp(ACTION_INITARRAY), {"object"}},
        {"InitObject of none", {I(0)}, makeOp(ACTION_INITOBJECT), {"object"}},
        {"Random of 0", {I(0)}, makeOp(ACTION_RANDOMNUMBER), {"int 0"}},
        {"Random of a negative maximum", {I(-3)}, makeOp(ACTION_RANDOMNUMBER), {"int 0"}},
        {"Random of 1", {I(1)}, makeOp(ACTION_RANDOMNUMBER), {"int 0"}},
        // Into a browser window: refused (loads into levels and clips are the loading tests').
        {"GetURL2 into a window pops two and is refused",
         {S("http://x/"), S("_blank")},
         makeOp(ACTION_GETURL2, nullptr, {}, 1),
         {},
         {"getURL of \"http://x/\" into window \"_blank\" refused: there is no browser"}},
        {"GetURL into a window is refused",
         {},
         makeOp(ACTION_GETURL, "http://y/", S("_self")),
         {},
         {"getURL of \"http://y/\" into window \"_self\" refused: there is no browser"}},
    });
}

TEST(ValueOps, VariablesAndMembersRoundTrip) {
    ScriptState state;
    // The runs that store or read variables are given this same object, so one op can read what an
    // earlier one stored. The test holds its own reference and releases it at the end.
    yxActionObject *target = yxActionObject_new(state.script());
    runOp(state.player(), {S("score"), I(7)}, makeOp(ACTION_SETVARIABLE), target);
    EXPECT_EQ(runOp(state.player(), {S("score")}, makeOp(ACTION_GETVARIABLE), target).stack,
              Strings{"int 7"});
    runOp(state.player(), {}, makeOp(ACTION_SETVARIABLE_NC, "lives", I(3)), target);
    // Stored as "lives" and read as "LIVES": variable names match without regard to case.
    EXPECT_EQ(runOp(state.player(), {}, makeOp(ACTION_GETVARIABLE_N, "LIVES"), target).stack,
              Strings{"int 3"});
    // A top-level definition is a member write on the target.
    runOp(state.player(), {}, makeOp(ACTION_DEFINELOCAL_NC, "d", S("v")), target);
    runOp(state.player(), {}, makeOp(ACTION_DEFINELOCAL2_N, "e"), target);
    EXPECT_EQ(describe(yxActionObject_getMember(nullptr, target, "d")), "string \"v\"");
    // The entry is looked up rather than its value, since e was declared without one.
    EXPECT_NE(yxPropertyTable_lookup(&target->properties, "e"), nullptr);
    // o.x = 1 through SetMember and SETMEMBER_NC, read back with GetMember and GETMEMBER_N.
    const yxActionValue o = yxActionValue_adoptObject(yxActionObject_new(state.script()));
    // The runs get copies of the value o, but the copies refer to one object, so members set here
    // are seen by the later reads.
    runOp(state.player(), {o, S("x"), I(1)}, makeOp(ACTION_SETMEMBER), target);
    runOp(state.player(), {o}, makeOp(ACTION_SETMEMBER_NC, "y", S("two")), target);
    EXPECT_EQ(runOp(state.player(), {o, S("x")}, makeOp(ACTION_GETMEMBER)).stack, Strings{"int 1"});
    EXPECT_EQ(runOp(state.player(), {o}, makeOp(ACTION_GETMEMBER_N, "y")).stack,
              Strings{"string \"two\""});
    // function f() {} as a named definition: a member of the target's own table.
    yxFunctionObject *f =
        yxActionObject_newScriptFunction(state.script(), std::make_shared<yxAction>(), 0, {});
    // The function is built around an empty action because nothing here calls it; the definition
    // is what is tested. The value adopts f, so f needs no release.
    runOp(state.player(), {}, makeOp(ACTION_DEFINEFUNCTION, "f", yxActionValue_adoptObject(f)),
          target);
    EXPECT_EQ(describe(yxPropertyTable_find(&target->properties, "f")), "function");
    yxActionObject_release(target);
}

// Two stores in a row leave the stack as it was, and the register holds the top.
TEST(ValueOps, StoreRegisterPeeksTheTop) {
    ScriptState state;
    const yxActionOp store = makeOp(ACTION_STOREREGISTER, nullptr, {}, 200);
    // A context is held here instead of using runOp because the stack has to last from one op to
    // the next.
    ContextHolder holder(state.player(), state.global());
    yxActionContext *c = holder.get();
    yx_push(c, I(1));
    yx_push(c, S("top"));
    // The context is passed by address because an op can make another one current; the sweep over
    // every code below has to pop such contexts.
    yx_dispatchAction(state.player(), &c, store);
    yx_dispatchAction(state.player(), &c, store);
    ASSERT_EQ(c->stack.size(), 2u);
    EXPECT_EQ(describe(c->stack[0]), "int 1");
    EXPECT_EQ(describe(c->stack[1]), "string \"top\"");
    EXPECT_EQ(describe(state.player()->script->registers[200]), "string \"top\"");
    c->stack.clear();
    // This run has its own stack, so the register must live with the player's script and not with
    // the context that filled it.
    EXPECT_EQ(runOp(state.player(), {}, makeOp(ACTION_PUSHREGISTER, nullptr, {}, 200)).stack,
              Strings{"string \"top\""});
}

// { a: 1, b: "two" }: each pair is popped value first, then name.
TEST(ValueOps, InitObjectWithCountTwoPopsFourValuesAndPushesOneObject) {
    ScriptState state;
    ContextHolder holder(state.player(), state.global());
    yxActionContext *c = holder.get();
    // The count 2 on top counts pairs, not values, so the four values under it go and "beneath"
    // stays.
    for (const yxActionValue &v : {S("beneath"), S("a"), I(1), S("b"), S("two"), I(2)})
        yx_push(c, v);
    yx_dispatchAction(state.player(), &c, makeOp(ACTION_INITOBJECT));
    ASSERT_EQ(c->stack.size(), 2u);
    EXPECT_EQ(describe(c->stack[0]), "string \"beneath\"");
    ASSERT_EQ(c->stack[1].type, VALUE_OBJECT);
    yxActionObject *object = c->stack[1].object;
    EXPECT_EQ(describe(yxActionObject_getMember(c, object, "a")), "int 1");
    EXPECT_EQ(describe(yxActionObject_getMember(c, object, "b")), "string \"two\"");
    // Exactly two entries: neither the count nor "beneath" was taken for a member.
    EXPECT_EQ(object->properties.nEntries, 2);
    c->stack.clear();
}

// [x, y, z]: the first value popped is element 0.
TEST(ValueOps, InitArrayTakesElementsFromTheTop) {
    ScriptState state;
    ContextHolder holder(state.player(), state.global());
    yxActionContext *c = holder.get();
    // Pushed last to first, with the count on top: once the 3 is popped, x comes next and z comes
    // last, as element 2.
    for (const yxActionValue &v : {S("z"), S("y"), S("x"), I(3)})
        yx_push(c, v);
    yx_dispatchAction(state.player(), &c, makeOp(ACTION_INITARRAY));
    ASSERT_EQ(c->stack.size(), 1u);
    yxActionObject *array = c->stack[0].object;
    ASSERT_NE(yxArray_cast(array), nullptr);
    EXPECT_EQ(yxArray_length(array), 3);
    EXPECT_EQ(describe(yxArray_get(array, 0)), "string \"x\"");
    EXPECT_EQ(describe(yxArray_get(array, 2)), "string \"z\"");
    c->stack.clear();
}

// A damaged count asks for more values than the stack holds: what is there is taken, with one
// "blown stack!" (as the first empty pop would report), and the op ends at once.
TEST(ValueOps, LiteralCountsBeyondTheStackStopAtTheFirstEmptyPop) {
    ScriptState state;
    for (int code : {ACTION_INITARRAY, ACTION_INITOBJECT}) {
        SCOPED_TRACE(code);
        ContextHolder holder(state.player(), state.global());
        yxActionContext *c = holder.get();
        yx_push(c, S("only"));
        // The count promises INT_MAX values and one is there. A loop that ran to the count would
        // go on for some two billion empty pops.
        yx_push(c, I(INT_MAX));
        WarningLog log;
        yx_dispatchAction(state.player(), &c, makeOp(code));
        EXPECT_EQ(log.texts(), Strings{"blown stack!"});
        ASSERT_EQ(c->stack.size(), 1u);
        EXPECT_EQ(c->stack[0].type, VALUE_OBJECT);
        if (code == ACTION_INITARRAY) {
            EXPECT_EQ(yxArray_length(c->stack[0].object), 2); // "only", then the empty pop's null
            EXPECT_EQ(describe(yxArray_get(c->stack[0].object, 0)), "string \"only\"");
        }
        c->stack.clear();
    }
}

TEST(ValueOps, EnumerateListsTheEnumerableNamesAfterTheEndMark) {
    ScriptState state;
    yxActionObject *target = yxActionObject_new(state.script());
    yxActionObject *o = yxActionObject_new(state.script());
    yxActionObject_setMember(nullptr, o, "a", I(1));
    yxActionObject_setMember(nullptr, o, "b", I(2));
    yxActionObject_addNative(o, "hidden", nullptr, 0); // a method: not listed
    // This value shares o, which the test still holds and releases at the end.
    yxActionObject_setMember(nullptr, target, "o", yxActionValue_object(o));
    const yxActionValue asValue = yxActionValue_object(o);
    // Enumerate gets a name and finds the object through the target; Enumerate2 gets the object
    // itself. From there on both must give the same stack, apart from the order of the names.
    for (const OpResult &r : {runOp(state.player(), {S("o")}, makeOp(ACTION_ENUMERATE), target),
                              runOp(state.player(), {asValue}, makeOp(ACTION_ENUMERATE2))}) {
        // The null end mark lies at the bottom, so a loop that pops names until it meets null ends
        // after the last name. Three entries are the mark, "a" and "b"; "hidden" would make a
        // fourth.
        ASSERT_EQ(r.stack.size(), 3u);
        EXPECT_EQ(r.stack[0], "null");
        const Strings names(r.stack.begin() + 1, r.stack.end());
        // Either order passes, as the order in which the table yields its names is not part of
        // what is tested.
        EXPECT_TRUE(names == (Strings{"string \"a\"", "string \"b\""}) ||
                    names == (Strings{"string \"b\"", "string \"a\""}));
    }
    // A function value is not enumerated by Enumerate.
    yxActionObject_setMember(
        nullptr, target, "f",
        yxActionValue_adoptObject(yxActionObject_newNativeFunction(state.script(), nullptr, 0)));
    EXPECT_EQ(runOp(state.player(), {S("f")}, makeOp(ACTION_ENUMERATE), target).stack,
              Strings{"null"});
    yxActionObject_release(o);
    yxActionObject_release(target);
}

// --- Actions that only report themselves --------------------------------------------------

TEST(NotImplementedOps, EachReportsItsWarningAndTouchesNothing) {
    // The texts are compared letter for letter, so a change of wording in the engine has to be
    // made here too. Unknown codes are printed as two lower-case hex digits: 0x01 gives "01".
    const struct {
        int code;
        const char *warning;
    } cases[] = {
        {ACTION_TOGGLEQUALITY, "ToggleQuality action not implemented"},
        {ACTION_STOPSOUNDS, "StopSounds action not implemented"},
        {ACTION_WAITFORFRAME2, "waitForFrameExpression action not implemented"},
        {ACTION_CAST, "action ACTION_CAST not implemented"},
        {ACTION_IMPLEMENTS, "action ACTION_IMPLEMENTS not implemented"},
        {ACTION_MBSTRINGLENGTH, "mbLength ation not implemented"},
        {ACTION_MBSTRINGEXTRACT, "mbSubstring action not implemented"},
        {ACTION_MBCHARTOASCII, "mbOrd action not implemented"},
        {ACTION_MBASCIITOCHAR, "mbChr action not implemented"},
        {ACTION_INSTANCEOF, "action ACTION_INSTANCEOF not implemented"},
        {ACTION_STRINGGREATER, "action ACTION_STRINGGREATER not implemented"},
        {ACTION_EXTENDS, "action ACTION_EXTENDS not implemented"},
        {ACTION_CONSTANTPOOL, "unexpected declarenames op at runtime"},
        {ACTION_PUSHDATA, "unexpected PUSHDATA op at runtime"},
        {ACTION_DELETE, "unknown byte action: 3a"},
        {ACTION_TARGETPATH, "unknown byte action: 45"},
        {0x01, "unknown byte action: 01"},
        {0x80, "unknown byte action: 80"},
        {0xFF, "unknown byte action: ff"},
    };
    ScriptState state;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.warning);
        // Two integers are on the stack so that a pop or push by the op would show. Unlike
        // Delete2, which warns and still takes its operand, these ops must leave both.
        const OpResult r = runOp(state.player(), {I(1), I(2)}, makeOp(c.code));
        EXPECT_TRUE(r.markerKept);
        EXPECT_EQ(r.stack, (Strings{"int 1", "int 2"}));
        EXPECT_EQ(r.warnings, Strings{c.warning});
    }
}

// Every code, on an empty stack and on one of every kind of value, with whatever operand:
// nothing may crash, leak or read outside the block (the sanitizer runs check this).
TEST(AllOps, SurviveAnyStackAndOperand) {
    ScriptState state;
    auto action = std::make_shared<yxAction>();
    // Four empty ops and a pc of 2 give a branch room both ways. The operands -5 and 1 << 30 then
    // reach past the start and the end.
    action->ops.resize(4);
    const std::vector<yxActionValue> operands = {N(), I(-5), I(1 << 30), D(-1e300), S("/:x")};
    // The full stack has -1 on top, so an op that reads a count, depth or index from there gets a
    // negative one. Below it lie texts that look like a property and a path, null, undefined, and
    // minus infinity, which has no integer value.
    const std::vector<std::vector<yxActionValue>> stacks = {
        {},
        {I(1 << 30), S("../a:b"), D(-1.0 / 0.0), B(true), U(), N(), S("_x"), I(-1)},
    };
    for (int code = 0; code < 256; code++) {
        for (const yxActionValue &operand : operands) {
            for (const std::vector<yxActionValue> &stack : stacks) {
                yxActionObject *target = yxActionObject_new(state.script());
                yxActionContext *context = yxActionContext_new(state.player(), target);
                // The context keeps the target alive from here, so the test gives up its own
                // reference at once.
                yxActionObject_release(target);
                yxActionContext_setAction(context, action);
                context->pc = 2;
                for (const yxActionValue &v : stack)
                    yx_push(context, v);
                // The op may change which context is current, so it works on a second pointer
                // while context stays put for the clean-up and the checks.
                yxActionContext *current = context;
                {
                    WarningLog quiet;
                    yx_dispatchAction(state.player(), &current,
                                      makeOp(code, "a/b:c", operand, 0xFF));
                    // Contexts that the op made current are popped until the test's own is back.
                    // This happens while quiet is still in scope, so warnings given here go to it
                    // too.
                    while (current && current != context)
                        yxActionContext_pop(&current);
                }
                EXPECT_GE(context->pc, 0);
                // The pc may be 4, one past the last op, which is the end of the block.
                EXPECT_LE(context->pc, 4);
                context->stack.clear();
                yxActionContext_destroy(context);
            }
        }
    }
}

// --- Branches -----------------------------------------------------------------------------

TEST(ControlOps, BranchesMoveThePcWithinTheBlock) {
    // A branch counts from the pc after its own op: from 3, a jump of 4 lands on 7 and one of -3
    // on 0. Beyond the block it is held to the ends, so -50 gives 0 and 50 gives 10, one past the
    // last of the ten ops. A branch not taken leaves 3. The text "0" counts as true, unlike the
    // integer 0, so IfNot does not jump on it.
    const struct {
        const char *what;
        std::vector<yxActionValue> stack;
        yxActionOp op;
        int pc; // before: the op at 2 was taken, so pc is 3
    } cases[] = {
        {"Jump forward", {}, makeOp(ACTION_JUMP, nullptr, I(4)), 7},
        {"Jump back", {}, makeOp(ACTION_JUMP, nullptr, I(-3)), 0},
        {"Jump before the block stops at its start", {}, makeOp(ACTION_JUMP, nullptr, I(-50)), 0},
        {"Jump past the block stops at its end", {}, makeOp(ACTION_JUMP, nullptr, I(50)), 10},
        {"If true", {B(true)}, makeOp(ACTION_IF, nullptr, I(2)), 5},
        {"If false", {I(0)}, makeOp(ACTION_IF, nullptr, I(2)), 3},
        {"IfNot false", {S("")}, makeOp(ACTION_IFNOT, nullptr, I(2)), 5},
        {"IfNot true", {S("0")}, makeOp(ACTION_IFNOT, nullptr, I(2)), 3},
    };
    ScriptState state;
    auto action = std::make_shared<yxAction>();
    action->ops.resize(10);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ContextHolder holder(state.player(), state.global());
        yxActionContext *context = holder.get();
        yxActionContext_setAction(context, action);
        context->pc = 3;
        for (const yxActionValue &v : c.stack)
            yx_push(context, v);
        WarningLog log;
        yx_dispatchAction(state.player(), &context, c.op);
        EXPECT_EQ(context->pc, c.pc);
        // If and IfNot take their condition off the stack whether or not they branch.
        EXPECT_TRUE(context->stack.empty());
        EXPECT_TRUE(log.texts().empty());
    }
}

TEST(ControlOps, GetTimeCountsFromTheStart) {
    ScriptState state;
    const OpResult r = runOp(state.player(), {}, makeOp(ACTION_GETTIME));
    ASSERT_EQ(r.stack.size(), 1u);
    // The count depends on the clock, so the test checks the type at the front of the text and not
    // the number.
    EXPECT_EQ(r.stack[0].rfind("double ", 0), 0u);
    // The difference is unsigned: a start just before the clock wrapped still gives a small
    // count.
    state.player()->script->startTime = INT32_MAX;
    const OpResult wrapped = runOp(state.player(), {}, makeOp(ACTION_GETTIME));
    EXPECT_EQ(wrapped.stack[0].rfind("double ", 0), 0u);
    EXPECT_EQ(wrapped.stack[0].find('-'), std::string::npos);
}

TEST(ControlOps, RandomStaysBelowItsMaximum) {
    ScriptState state;
    ContextHolder holder(state.player(), state.global());
    yxActionContext *c = holder.get();
    // One draw could be in range by luck; two hundred make a stray 3 or a negative value likely to
    // show.
    for (int i = 0; i < 200; i++) {
        yx_push(c, I(3));
        yx_dispatchAction(state.player(), &c, makeOp(ACTION_RANDOMNUMBER));
        // yx_pop also takes the value off, so each turn starts with an empty stack.
        const yxActionValue v = yx_pop(c);
        ASSERT_EQ(v.type, VALUE_INTEGER);
        ASSERT_GE(v.integer, 0);
        ASSERT_LT(v.integer, 3);
    }
}

// Each player draws from its own generator: one start value repeats a player's numbers, and drawing
// in one player does not move another's.
TEST(ControlOps, RandomNumbersArePerPlayerAndRepeatFromOneStart) {
    ScriptState a;
    ScriptState b;
    auto draws = [](yxPlayer *player, int n) {
        std::vector<int32_t> out;
        for (int i = 0; i < n; i++)
            out.push_back(yx_nextRandom(player));
        return out;
    };
    yx_setRandomStart(a.player(), 42);
    yx_setRandomStart(b.player(), 42);
    const std::vector<int32_t> first = draws(a.player(), 5);
    draws(a.player(), 100); // a moves on; b is where a began
    // By now a has drawn 105 numbers and b none. b still gives the same first five, so the two
    // share no generator.
    EXPECT_EQ(first, draws(b.player(), 5));
    yx_setRandomStart(a.player(), 42);
    EXPECT_EQ(first, draws(a.player(), 5));
    for (int32_t v : first) {
        EXPECT_GE(v, 0);
        // The upper limit is INT32_MAX - 1, so INT32_MAX itself must not come out.
        EXPECT_LE(v, 2147483646);
    }
}

} // namespace
