// The global functions scripts call by name: String, Number and Boolean over every kind of value
// (as conversions and as classes with toString and valueOf), isNaN and isFinite, parseInt with
// radixes and junk, parseFloat, escape and unescape, the globals NaN, Infinity and _global, and
// CallFunction finding them on the global object only after the target's own members.
#include "script_calls.h"
#include "script_test_support.h"

#include "yx_action.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using calls::Args;
using calls::call;
using calls::construct;
using calls::integer;
using calls::member;
using calls::method;
using calls::setVariable;
using calls::text;
using calls::trace;
using calls::variable;

ActionWriter number(double d) { return ActionWriter().pushDouble(d); }

ActionWriter typeOf(const ActionWriter &value) {
    return ActionWriter().raw(value).op(ACTION_TYPEOF);
}

// A function whose body returns the text.
ActionWriter functionReturning(const std::string &result) {
    ActionWriter body;
    body.pushString(result).op(ACTION_RETURN);
    return ActionWriter().defineFunction("", {}, body);
}

// Variables holding one value of each object kind: o a plain object, t an object whose
// toString gives "T", f a function, n = new Number(5), b = new Boolean(false) and
// s = new String("7"); _root is the clip the frame script runs on.
ActionWriter objectKinds() {
    ActionWriter a;
    a.raw(setVariable("o", construct("Object")));
    a.raw(setVariable("t", construct("Object")));
    a.raw(variable("t")).pushString("toString").raw(functionReturning("T")).op(ACTION_SETMEMBER);
    a.raw(setVariable("f", functionReturning("F")));
    a.raw(setVariable("n", construct("Number", {integer(5)})));
    a.raw(setVariable("b", construct("Boolean", {ActionWriter().pushBool(false)})));
    a.raw(setVariable("s", construct("String", {text("7")})));
    return a;
}

// A value of each kind, with the name a table row gives it.
struct Kind {
    const char *name;
    ActionWriter value;
};

std::vector<Kind> kinds() {
    return {
        {"undefined", ActionWriter().pushUndefined()},
        {"null", ActionWriter().pushNull()},
        {"true", ActionWriter().pushBool(true)},
        {"false", ActionWriter().pushBool(false)},
        {"0", integer(0)},
        {"-7", integer(-7)},
        {"2.5", number(2.5)},
        {"-0", number(-0.0)},
        {"NaN", number(NAN)},
        {"Infinity", number(INFINITY)},
        {"1e21", number(1e21)},
        {"''", text("")},
        {"'12'", text("12")},
        {"' 12'", text(" 12")},
        {"'12abc'", text("12abc")},
        {"'abc'", text("abc")},
        {"'0'", text("0")},
        {"object", variable("o")},
        {"object with toString", variable("t")},
        {"function", variable("f")},
        {"clip", variable("_root")},
        {"Number object", variable("n")},
        {"Boolean object", variable("b")},
        {"String object", variable("s")},
    };
}

// What fn traces for each kind, in the order of kinds().
Strings traceEachKind(const std::string &fn) {
    ActionWriter a = objectKinds();
    for (const Kind &k : kinds())
        a.raw(trace(call(fn, {k.value})));
    a.end();
    return tracesOf(a);
}

void expectPerKind(const std::string &fn, const Strings &expected) {
    const std::vector<Kind> all = kinds();
    ASSERT_EQ(expected.size(), all.size());
    const Strings got = traceEachKind(fn);
    ASSERT_EQ(got.size(), all.size()) << fn;
    for (size_t i = 0; i < all.size(); i++)
        EXPECT_EQ(got[i], expected[i]) << fn << "(" << all[i].name << ")";
}

TEST(GlobalConversions, StringOfEveryKind) {
    // Numbers keep the engine's number text ("%f" cut), so 1e21 is written out; objects
    // without a toString of their own read "[type Object]".
    expectPerKind("String", {"undefined",
                             "null",
                             "true",
                             "false",
                             "0",
                             "-7",
                             "2.5",
                             "0",
                             "NaN",
                             "Infinity",
                             "1000000000000000000000",
                             "",
                             "12",
                             " 12",
                             "12abc",
                             "abc",
                             "0",
                             "[type Object]",
                             "T",
                             "[type Function]",
                             "_level0",
                             "5",
                             "false",
                             "7"});
}

TEST(GlobalConversions, NumberOfEveryKind) {
    // Texts read as the engine reads them everywhere (the longest number at the start);
    // Number, Boolean and String objects give what they hold, other objects NaN.
    expectPerKind("Number", {"0",
                             "0",
                             "1",
                             "0",
                             "0",
                             "-7",
                             "2.5",
                             "0",
                             "NaN",
                             "Infinity",
                             "1000000000000000000000",
                             "NaN",
                             "12",
                             "12",
                             "12",
                             "NaN",
                             "0",
                             "NaN",
                             "NaN",
                             "NaN",
                             "NaN",
                             "5",
                             "0",
                             "7"});
}

TEST(GlobalConversions, BooleanOfEveryKind) {
    // The engine's truth of a value: a non-empty text is true, NaN is unequal to 0, every
    // object (also a Boolean object holding false) is true.
    expectPerKind("Boolean", {"false", "false", "true", "false", "false", "true", "true", "false",
                              "true",  "true",  "true", "false", "true",  "true", "true", "true",
                              "true",  "true",  "true", "true",  "true",  "true", "true", "true"});
}

TEST(GlobalConversions, IsNaNAndIsFiniteOfEveryKind) {
    expectPerKind("isNaN",
                  {"false", "false", "false", "false", "false", "false", "false", "false",
                   "true",  "false", "false", "true",  "false", "false", "false", "true",
                   "false", "true",  "true",  "true",  "true",  "false", "false", "false"});
    expectPerKind("isFinite",
                  {"true",  "true",  "true",  "true",  "true",  "true", "true", "true",
                   "false", "false", "true",  "false", "true",  "true", "true", "false",
                   "true",  "false", "false", "false", "false", "true", "true", "true"});
}

TEST(GlobalConversions, CalledAsFunctionsTheyGivePrimitivesAndWithNewObjects) {
    ActionWriter a;
    a.raw(trace(typeOf(call("String", {integer(5)}))));
    a.raw(trace(typeOf(construct("String", {integer(5)}))));
    a.raw(trace(typeOf(call("Number", {text("5")}))));
    a.raw(trace(typeOf(construct("Number", {text("5")}))));
    a.raw(trace(typeOf(call("Boolean", {integer(1)}))));
    a.raw(trace(typeOf(construct("Boolean", {integer(1)}))));
    // Without an argument: the empty text, 0, false.
    a.raw(trace(call("String"))).raw(trace(call("Number"))).raw(trace(call("Boolean")));
    a.raw(trace(method(construct("Number"), "valueOf")));
    a.raw(trace(member(construct("String", {integer(123)}), "length")));
    a.end();
    EXPECT_EQ(tracesOf(a), (Strings{"string", "object", "number", "object", "boolean", "object", "",
                                    "0", "false", "0", "3"}));
}

TEST(GlobalConversions, PrototypesGiveTheHeldValues) {
    ActionWriter a;
    a.raw(setVariable("n", construct("Number", {number(-2.5)})));
    a.raw(setVariable("b", construct("Boolean", {text("x")})));
    a.raw(trace(method(variable("n"), "toString")));
    a.raw(trace(method(variable("n"), "valueOf")));
    a.raw(trace(typeOf(method(variable("n"), "valueOf"))));
    a.raw(trace(method(variable("b"), "toString")));
    a.raw(trace(typeOf(method(variable("b"), "valueOf"))));
    // toString with a radix writes the whole part in it.
    a.raw(trace(method(construct("Number", {integer(255)}), "toString", {integer(16)})));
    a.raw(trace(method(construct("Number", {integer(-5)}), "toString", {integer(2)})));
    a.raw(trace(method(construct("Number", {integer(35)}), "toString", {integer(36)})));
    a.raw(trace(method(construct("Number", {integer(0)}), "toString", {integer(8)})));
    // A radix outside 2..36 is 10.
    a.raw(trace(method(construct("Number", {integer(12)}), "toString", {integer(99)})));
    // Number's methods on a Boolean object (and Boolean's on a Number) give undefined.
    a.raw(variable("b")).pushString("numberText");
    a.raw(member(member(variable("Number"), "prototype"), "toString")).op(ACTION_SETMEMBER);
    a.raw(trace(method(variable("b"), "numberText")));
    a.raw(variable("n")).pushString("booleanValue");
    a.raw(member(member(variable("Boolean"), "prototype"), "valueOf")).op(ACTION_SETMEMBER);
    a.raw(trace(method(variable("n"), "booleanValue")));
    a.raw(trace(member(variable("Number"), "POSITIVE_INFINITY")));
    // Every infinity reads "Infinity" as text; this one is below 0.
    a.raw(trace(member(variable("Number"), "NEGATIVE_INFINITY")));
    a.raw(trace(ActionWriter()
                    .raw(member(variable("Number"), "NEGATIVE_INFINITY"))
                    .pushInt(0)
                    .op(ACTION_LESS2)));
    a.raw(trace(call("isNaN", {member(variable("Number"), "NaN")})));
    a.end();
    EXPECT_EQ(tracesOf(a),
              (Strings{"-2.5", "-2.5", "number", "true", "boolean", "ff", "-101", "z", "0", "12",
                       "undefined", "undefined", "Infinity", "Infinity", "true", "true"}));
}

TEST(GlobalFunctions, ParseIntWithRadixesAndJunk) {
    const ActionWriter none = ActionWriter().pushUndefined();
    const struct {
        const char *text;
        ActionWriter radix;
        const char *expected;
    } cases[] = {
        {"12", none, "12"},
        {"  -12", none, "-12"},
        {"\t\n+7", none, "7"},
        {"0x1A", none, "26"},
        {"0X1a", none, "26"},
        {"-0x10", none, "-16"},
        {"1A", integer(16), "26"},
        {"0x1A", integer(16), "26"},
        {"0x1A", integer(10), "0"}, // only base 16 reads the prefix
        {"ff", integer(16), "255"},
        {"z", integer(36), "35"},
        {"Zz", integer(36), "1295"},
        {"101", integer(2), "5"},
        {"1021", integer(2), "2"}, // digits stop at the first that is not one of the radix
        {"2", integer(2), "NaN"},
        {"12", integer(1), "NaN"},
        {"12", integer(37), "NaN"},
        {"12", integer(-3), "NaN"},
        {"12", integer(0), "12"},
        {"12", text("8"), "10"}, // the radix is converted
        {"12abc", none, "12"},
        {"3.9", none, "3"},
        {"1e3", none, "1"},
        {"010", none, "10"},
        {"99999999999", none, "99999999999"},
        {"abc", none, "NaN"},
        {"", none, "NaN"},
        {"-", none, "NaN"},
        {"0x", none, "NaN"},
        {" - 1", none, "NaN"},
    };
    ActionWriter a;
    for (const auto &c : cases)
        a.raw(trace(call("parseInt", {text(c.text), c.radix})));
    a.raw(trace(call("parseInt")));                 // parseInt(): of "undefined"
    a.raw(trace(call("parseInt", {integer(-42)}))); // a number is read as its text
    a.raw(trace(call("parseInt", {text("7"), integer(10), integer(99)}))); // extra arguments go
    a.raw(trace(text("after")));
    a.end();
    const Strings got = tracesOf(a);
    ASSERT_EQ(got.size(), std::size(cases) + 4);
    for (size_t i = 0; i < std::size(cases); i++)
        EXPECT_EQ(got[i], cases[i].expected) << "parseInt(\"" << cases[i].text << "\") case " << i;
    EXPECT_EQ((Strings(got.end() - 4, got.end())), (Strings{"NaN", "-42", "7", "after"}));
}

TEST(GlobalFunctions, ParseFloatReadsTheLongestDecimalStart) {
    const struct {
        const char *text;
        const char *expected;
    } cases[] = {
        {"3.25", "3.25"},
        {"  -1.5e2x", "-150"},
        {".5", "0.5"},
        {"5.", "5"},
        {"+2", "2"},
        {"1e", "1"},
        {"1e+", "1"},
        {"2E-1", "0.2"},
        {"1.5.6", "1.5"},
        {"0x10", "0"},
        {"Infinity", "Infinity"},
        {"-Infinityx", "Infinity"}, // minus infinity, whose text is "Infinity" too
        {"inf", "NaN"},
        {"-.e1", "NaN"},
        {"abc", "NaN"},
        {"", "NaN"},
        {".", "NaN"},
    };
    ActionWriter a;
    for (const auto &c : cases)
        a.raw(trace(call("parseFloat", {text(c.text)})));
    a.raw(trace(
        ActionWriter().raw(call("parseFloat", {text("-Infinity")})).pushInt(0).op(ACTION_LESS2)));
    a.end();
    const Strings got = tracesOf(a);
    ASSERT_EQ(got.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); i++)
        EXPECT_EQ(got[i], cases[i].expected) << "parseFloat(\"" << cases[i].text << "\")";
    EXPECT_EQ(got.back(), "true"); // parseFloat("-Infinity") < 0
}

TEST(GlobalFunctions, EscapeAndUnescape) {
    const struct {
        const char *function;
        const char *text;
        const char *expected;
    } cases[] = {
        {"escape", "AZaz09", "AZaz09"},
        {"escape", "a b&c=d/\xC3\xA9", "a%20b%26c%3Dd%2F%C3%A9"},
        {"escape", "-_.!~*'()@+", "%2D%5F%2E%21%7E%2A%27%28%29%40%2B"},
        {"escape", "", ""},
        {"unescape", "%41%4a%4A", "AJJ"},
        {"unescape", "%u00e9", "\xC3\xA9"},
        {"unescape", "%U20AC!", "\xE2\x82\xAC!"},
        {"unescape", "%u0041", "A"},
        {"unescape", "100%", "100%"},
        {"unescape", "%zz%4", "%zz%4"},
        {"unescape", "%u12", "%u12"},
        {"unescape", "%u12x4", "%u12x4"},
        {"unescape", "a%00b", "a"}, // a text ends at a zero byte
        {"unescape", "+%2B", "++"},
    };
    ActionWriter a;
    for (const auto &c : cases)
        a.raw(trace(call(c.function, {text(c.text)})));
    a.end();
    const Strings got = tracesOf(a);
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); i++)
        EXPECT_EQ(got[i], cases[i].expected)
            << cases[i].function << "(\"" << cases[i].text << "\")";
}

TEST(GlobalFunctions, EscapeRoundTripsEveryByte) {
    std::string all;
    for (int c = 1; c < 256; c++)
        all += static_cast<char>(c);
    ActionWriter a;
    a.raw(setVariable("all", text(all)));
    a.raw(setVariable("e", call("escape", {variable("all")})));
    a.raw(trace(member(variable("e"), "length")));
    a.raw(trace(ActionWriter()
                    .raw(call("unescape", {variable("e")}))
                    .raw(variable("all"))
                    .op(ACTION_EQUALS2)));
    a.end();
    // 62 letters and digits stay; the 193 other bytes take three each.
    EXPECT_EQ(tracesOf(a), (Strings{std::to_string(62 + 193 * 3), "true"}));
}

TEST(GlobalFunctions, GlobalNumbersAndTheGlobalObject) {
    ActionWriter a;
    a.raw(trace(variable("NaN"))).raw(trace(variable("Infinity")));
    a.raw(trace(typeOf(variable("_global"))));
    a.raw(trace(method(variable("_global"), "parseInt", {text("0x10")})));
    a.raw(trace(ActionWriter()
                    .raw(member(variable("_global"), "Number"))
                    .raw(variable("Number"))
                    .op(ACTION_STRICTEQUALS)));
    a.end();
    EXPECT_EQ(tracesOf(a), (Strings{"NaN", "Infinity", "object", "16", "true"}));
}

TEST(GlobalFunctions, TheTargetsOwnFunctionWinsOverTheGlobalOne) {
    ActionWriter a;
    // isNaN = function () { return "mine"; }  on the root clip: its own member is called.
    a.raw(setVariable("isNaN", functionReturning("mine")));
    a.raw(trace(call("isNaN", {integer(5)})));
    // A member that is no function does not hide the global function.
    a.raw(setVariable("parseInt", integer(3)));
    a.raw(trace(call("parseInt", {text("7")})));
    // Other clips still reach the global one.
    a.raw(trace(method(variable("_global"), "isNaN", {integer(5)})));
    a.end();
    EXPECT_EQ(tracesOf(a), (Strings{"mine", "7", "false"}));
}

TEST(ObjectMethods, HasOwnPropertyAndIsPrototypeOf) {
    // o has its own a; p comes from Object.prototype; Object.prototype is on o's chain, not the
    // other way round, and a plain value has no chain.
    ActionWriter a;
    a.raw(setVariable("o", construct("Object")));
    a.raw(variable("o")).pushString("a").pushInt(1).op(ACTION_SETMEMBER);
    a.raw(member(variable("Object"), "prototype")).pushString("p").pushInt(2);
    a.op(ACTION_SETMEMBER);
    a.raw(trace(method(variable("o"), "hasOwnProperty", {text("a")})));
    a.raw(trace(method(variable("o"), "hasOwnProperty", {text("p")})));
    a.raw(trace(member(variable("o"), "p")));
    a.raw(trace(method(variable("o"), "hasOwnProperty")));
    const ActionWriter proto = member(variable("Object"), "prototype");
    a.raw(trace(method(proto, "isPrototypeOf", {variable("o")})));
    a.raw(trace(method(variable("o"), "isPrototypeOf", {proto})));
    a.raw(trace(method(proto, "isPrototypeOf", {integer(5)})));
    a.end();
    EXPECT_EQ(tracesOf(a), (Strings{"true", "false", "2", "false", "true", "false", "false"}));
}

TEST(ObjectMethods, NumbersAndBooleansCallTheirClassesMethods) {
    // (255).toString(16), (2.5).toString(), true.toString(), (7).valueOf() + 1; a number has
    // no method its class lacks; objects' own text comes from Object.prototype.toString, and
    // valueOf gives the object itself.
    ActionWriter a;
    a.raw(trace(method(integer(255), "toString", {integer(16)})));
    a.raw(trace(method(number(2.5), "toString")));
    a.raw(trace(method(ActionWriter().pushBool(true), "toString")));
    a.raw(trace(ActionWriter().raw(method(integer(7), "valueOf")).pushInt(1).op(ACTION_ADD2)));
    a.raw(trace(method(integer(7), "nothing")));
    a.raw(setVariable("o", construct("Object")));
    a.raw(trace(method(variable("o"), "toString")));
    a.raw(trace(method(functionReturning("f"), "toString")));
    a.raw(trace(ActionWriter()
                    .raw(method(variable("o"), "valueOf"))
                    .raw(variable("o"))
                    .op(ACTION_STRICTEQUALS)));
    a.end();
    EXPECT_EQ(tracesOf(a), (Strings{"ff", "2.5", "true", "8", "null", "[type Object]",
                                    "[type Function]", "true"}));
}

TEST(GlobalFunctions, LongTextsAreBoundedAndCut) {
    // p: 2^18 "%" bytes (doubled 18 times), which escape to three times as many; escaping
    // that again would pass the string limit, so it is cut there and says so.
    ActionWriter a;
    a.raw(setVariable("p", text("%")));
    for (int i = 0; i < 18; i++)
        a.raw(
            setVariable("p", ActionWriter().raw(variable("p")).raw(variable("p")).op(ACTION_ADD2)));
    a.raw(setVariable("e", call("escape", {variable("p")})));
    a.raw(trace(member(variable("e"), "length")));
    a.raw(trace(member(call("escape", {variable("e")}), "length")));
    a.raw(trace(call("parseInt", {variable("e")})));
    a.raw(trace(member(call("unescape", {variable("e")}), "length")));
    a.raw(trace(call("parseFloat", {variable("p")})));
    a.end();
    ScriptPlayer p(scriptMovie(a));
    p.cycle();
    ASSERT_EQ(p.traces().size(), 5u);
    EXPECT_EQ(p.traces()[0], std::to_string(3 << 18));
    const long cut = std::stol(p.traces()[1]);
    EXPECT_LE(cut, 1L << 20);
    EXPECT_GT(cut, (1L << 20) - 3);
    EXPECT_EQ(p.traces()[2], "NaN");
    EXPECT_EQ(p.traces()[3], std::to_string(1 << 18));
    EXPECT_EQ(p.traces()[4], "NaN");
    EXPECT_EQ(p.warningCount("escape cut to 1048576 bytes"), 1);
}

} // namespace
