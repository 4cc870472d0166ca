// The String class: its methods on byte texts with every negative and out-of-range position,
// String.fromCharCode, split with an empty separator, `this` that is no String object, and
// arguments removed whatever the method reads.
#include "script_state.h"
#include "script_test_support.h"

#include "yx_action.h"
#include "yx_action_object.h"
#include "yx_array_object.h"
#include "yx_interpreter.h"
#include "yx_limits.h"
#include "yx_string_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using Values = std::vector<yxActionValue>;

// Runs the String methods natively inside a live script state and compares each result as a short
// text. The fixture wraps a text in a String object, looks the method up on the String prototype
// and calls it, reporting how many values the call left behind. The tables pair a text and
// arguments with the expected description, so one loop checks kind, content and argument removal
// together. The last test goes through bytecode instead, where the interpreter has to make the
// String object itself.
yxActionValue integer(int32_t i) { return yxActionValue_integer(i); }
yxActionValue str(const std::string &s) { return yxActionValue_string(s); }

// The value as the tables write it: null, undefined, 'text', or the integer.
std::string describe(const yxActionValue &v) {
    // Quotes keep the text 'null' apart from a real null. A double falls to the default and reads
    // "<number>", so a method answering 2.0 where the integer 2 is expected fails its row.
    switch (v.type) {
    case VALUE_NULL:
        return "null";
    case VALUE_UNDEFINED:
        return "undefined";
    case VALUE_INTEGER:
        return std::to_string(v.integer);
    case VALUE_STRING:
        return "'" + std::string(v.string) + "'";
    default:
        return std::string("<") + yxActionValue_typeName(v.type) + ">";
    }
}

// Calls a String method (found through the prototype) on a String object holding text.
class StringMethods : public ::testing::Test {
protected:
    // Must stay above context, whose initialiser uses the player and the global object of this
    // state.
    ScriptState state;
    ContextHolder context{state.player(), state.global()};

    // The String object is released before the result is returned, so a result such as the text of
    // valueOf has to own its bytes and not point into that object.
    yxActionValue call(const std::string &text, const char *method, const Values &args,
                       size_t *left = nullptr) {
        yxActionObject *s = yxString_new(state.script(), text);
        yxActionValue result = callOn(s, method, args, left);
        yxActionObject_release(s);
        return result;
    }
    yxActionValue callOn(yxActionObject *self, const char *method, const Values &args,
                         size_t *left = nullptr) {
        // The lookup starts at the prototype and not at self, which lets a test run a method on an
        // object that does not inherit it, or on null.
        yxActionValue fn =
            yxActionObject_getMember(nullptr, yx_stringPrototype(state.script()), method);
        // An ASSERT cannot be used here, because it returns without a value and this function must
        // return one.
        EXPECT_EQ(fn.type, VALUE_FUNCTION) << method;
        return callNative(context.get(), fn, self, args, left);
    }
    // The elements of an array result as described values.
    static Strings elements(const yxActionValue &array) {
        // Reads array.object without looking at the kind, so the value passed in must hold an
        // array.
        Strings out;
        for (int i = 0; i < yxArray_length(array.object); i++)
            out.push_back(describe(yxArray_get(array.object, i)));
        return out;
    }
};

// Negative positions count from the end in slice and substr: slice(-3) on "hello" starts at 5 - 3
// = 2 and gives 'llo'. Positions still outside the text are clamped, so slice(-99, 2) starts at 0.
// An empty range is null for those two, while substring(2, 2) gives an empty text. substring also
// exchanges its ends when they are reversed: (3, 1) reads as (1, 3).
TEST_F(StringMethods, PositionsAndRanges) {
    // Passing undefined differs from passing nothing: substring(2) runs to the end of the text,
    // but an undefined end counts as 0.
    const yxActionValue none = yxActionValue_undefined();
    const struct {
        const char *text;
        const char *method;
        Values args;
        const char *expected;
    } cases[] = {
        {"abc", "charAt", {integer(1)}, "'b'"},
        {"abc", "charAt", {integer(5)}, "null"},
        {"abc", "charAt", {integer(-1)}, "null"},
        {"abc", "charAt", {integer(3)}, "null"},
        {"abc", "charAt", {yxActionValue_double(1.9)}, "'b'"},
        {"abc", "charAt", {}, "'a'"}, // a missing position reads as undefined, that is 0
        {"abc", "charCodeAt", {integer(0)}, "97"},
        {"\xff", "charCodeAt", {integer(0)}, "255"}, // bytes, not signed chars
        {"abc", "charCodeAt", {integer(3)}, "null"},
        {"hello", "indexOf", {str("l")}, "2"},
        {"hello", "lastIndexOf", {str("l")}, "3"},
        {"hi", "indexOf", {str("hello")}, "-1"},
        {"hi", "lastIndexOf", {str("hello")}, "-1"},
        {"hello", "indexOf", {str("")}, "0"},
        {"hello", "lastIndexOf", {str("")}, "5"},
        {"hello", "indexOf", {str("z")}, "-1"},
        {"hello", "lastIndexOf", {str("he")}, "0"},
        {"hello", "slice", {integer(1), integer(-1)}, "'ell'"},
        {"hello", "slice", {integer(-3)}, "'llo'"},
        {"hello", "slice", {integer(-99), integer(2)}, "'he'"},
        {"hello", "slice", {integer(1), integer(99)}, "'ello'"},
        {"hello", "slice", {integer(3), integer(3)}, "null"},
        {"hello", "slice", {integer(4), integer(2)}, "null"},
        {"hello", "slice", {integer(0), integer(-99)}, "null"},
        {"hello", "slice", {integer(9)}, "null"},
        {"hello", "slice", {}, "null"},
        {"hello", "slice", {integer(INT32_MIN), integer(INT32_MAX)}, "'hello'"},
        {"hello", "substr", {integer(-3), integer(2)}, "'ll'"},
        {"hello", "substr", {integer(1)}, "'ello'"},
        {"hello", "substr", {integer(3), integer(99)}, "'lo'"},
        {"hello", "substr", {integer(1), integer(0)}, "null"},
        {"hello", "substr", {integer(1), integer(-2)}, "null"},
        {"hello", "substr", {integer(5)}, "null"},
        {"hello", "substr", {integer(-99), integer(1)}, "'h'"},
        {"hello", "substr", {integer(2), integer(INT32_MAX)}, "'llo'"},
        {"hello", "substr", {}, "null"},
        {"hello", "substring", {integer(3), integer(1)}, "'el'"},
        {"hello", "substring", {integer(1), integer(3)}, "'el'"},
        {"hello", "substring", {integer(2), integer(2)}, "''"},
        {"hello", "substring", {integer(-5), integer(99)}, "'hello'"},
        {"hello", "substring", {integer(2)}, "'llo'"},
        {"hello", "substring", {integer(99), none}, "'hello'"}, // end undefined: 0, exchanged
        {"hello", "substring", {}, "null"},
        {"MiXed 1", "toLowerCase", {}, "'mixed 1'"},
        {"MiXed \xc9", "toUpperCase", {}, "'MIXED \xc9'"}, // ASCII letters only
        {"abc", "toString", {}, "'abc'"},
        {"abc", "valueOf", {}, "'abc'"},
        {"ab", "concat", {str("c"), integer(1), yxActionValue_null()}, "'abc1null'"},
        {"ab", "concat", {}, "'ab'"},
    };
    for (const auto &c : cases) {
        // Starts at a value no row expects, so a call that never writes the count cannot pass as
        // 0.
        size_t left = 99;
        EXPECT_EQ(describe(call(c.text, c.method, c.args, &left)), c.expected)
            << c.text << "." << c.method << " with " << c.args.size() << " arguments";
        EXPECT_EQ(left, 0u) << c.method;
    }
}

// Without arguments the separator is a comma. Empty parts are kept between neighbouring separators
// and after a last one, so "a--b--" gives three parts. A separator that is no string is converted
// first: the integer 1 splits "a1b" at its digit.
TEST_F(StringMethods, SplitGivesTheParts) {
    const struct {
        const char *text;
        Values args;
        Strings expected;
    } cases[] = {
        {"a,b,,c", {}, {"'a'", "'b'", "''", "'c'"}},
        {"a--b--", {str("--")}, {"'a'", "'b'", "''"}},
        {"abc", {str("x")}, {"'abc'"}},
        {"", {str(",")}, {"''"}},
        {"ab", {str("abc")}, {"'ab'"}},
        // An empty separator divides the text into its bytes; the empty text stays one part.
        {"abc", {str("")}, {"'a'", "'b'", "'c'"}},
        {"", {str("")}, {"''"}},
        {"a1b", {integer(1), str("ignored")}, {"'a'", "'b'"}},
    };
    for (const auto &c : cases) {
        size_t left = 99;
        yxActionValue parts = call(c.text, "split", c.args, &left);
        // Has to stop the test on failure, since the lines below read parts.object.
        ASSERT_EQ(parts.type, VALUE_OBJECT) << c.text;
        EXPECT_TRUE(yxActionObject_isInstance(parts.object, yx_arrayPrototype(state.script())));
        EXPECT_EQ(elements(parts), c.expected) << c.text;
        EXPECT_EQ(left, 0u);
    }
}

// With an empty separator the text would make five parts more than an array may hold.
TEST_F(StringMethods, SplitOfALongTextStopsAtTheLongestArray) {
    WarningLog log;
    yxActionValue parts = call(std::string(MAX_ARRAY_LENGTH + 5, 'x'), "split", {str("")});
    EXPECT_EQ(yxArray_length(parts.object), MAX_ARRAY_LENGTH);
    // One warning for the whole call, not one for each part left out.
    EXPECT_EQ(log.texts().size(), 1u);
    EXPECT_EQ(log.count("String.split stopped at 1000000 parts"), 1);
}

TEST_F(StringMethods, ConcatIsCutAtTheLongestString) {
    WarningLog log;
    // Half the limit plus one is 524289 bytes. Two of these already make 1048578, two bytes too
    // many, and the third piece comes after the limit is reached, yet only one warning is
    // expected.
    const std::string half(MAX_STRING_LENGTH / 2 + 1, 'x');
    yxActionValue joined = call(half, "concat", {str(half), str(half)});
    ASSERT_EQ(joined.type, VALUE_STRING);
    EXPECT_EQ(std::string(joined.string).size(), MAX_STRING_LENGTH);
    EXPECT_EQ(log.count("String.concat cut to 1048576 bytes"), 1);
}

TEST_F(StringMethods, OnAnotherThisGiveUndefinedAndTakeTheirArguments) {
    // An object whose chain holds the String prototype passes the class check but holds no text.
    yxActionObject *plain = yxActionObject_new(state.script());
    yxActionObject *derived = yxActionObject_new(state.script());
    yxActionObject_setMember(nullptr, derived, "__proto__",
                             yxActionValue_object(yx_stringPrototype(state.script())));
    // The argument counts lie below, at and above what the methods read, since a refused call must
    // still clear its arguments.
    const struct {
        const char *method;
        Values args;
    } cases[] = {
        {"charAt", {integer(0)}},
        {"charCodeAt", {integer(0)}},
        {"concat", {str("a"), str("b")}},
        {"indexOf", {str("a")}},
        {"lastIndexOf", {str("a")}},
        {"slice", {integer(0), integer(1), integer(2)}},
        {"slice", {}},
        {"substr", {integer(0), integer(1)}},
        {"substring", {integer(0), integer(1)}},
        {"split", {str(","), str("x")}},
        {"toLowerCase", {}},
        {"toUpperCase", {str("x"), str("y")}},
        {"toString", {str("x")}},
        {"valueOf", {}},
    };
    // The cast gives the three list entries one type, which the braced list needs. Null stands for
    // a call without any object.
    for (yxActionObject *self : {plain, derived, static_cast<yxActionObject *>(nullptr)}) {
        for (const auto &c : cases) {
            size_t left = 99;
            EXPECT_EQ(describe(callOn(self, c.method, c.args, &left)), "undefined") << c.method;
            EXPECT_EQ(left, 0u) << c.method;
        }
    }
    yxActionObject_release(plain);
    yxActionObject_release(derived);
}

// The code is cut to an integer and then taken modulo 256: 65 + 256 = 321 and -191 both come to
// 65, 'A'. A text is converted to a number first, and a second code is ignored.
TEST_F(StringMethods, FromCharCodeUsesTheFirstCodeModulo256) {
    // This method is a member of the String constructor, not of the prototype, so the fixture's
    // lookup would not find it.
    yxActionValue fn =
        yxActionObject_getMember(nullptr, state.globalMember("String").object, "fromCharCode");
    ASSERT_EQ(fn.type, VALUE_FUNCTION);
    const struct {
        Values args;
        const char *expected;
    } cases[] = {
        {{integer(65), integer(66)}, "'A'"},
        {{integer(65 + 256)}, "'A'"},
        {{integer(-191)}, "'A'"},
        {{yxActionValue_double(65.7)}, "'A'"},
        {{str("97")}, "'a'"},
        {{integer(256)}, "''"}, // byte 0 ends the text
        {{}, "''"},
    };
    for (const auto &c : cases) {
        size_t left = 99;
        EXPECT_EQ(describe(callNative(context.get(), fn, nullptr, c.args, &left)), c.expected);
        EXPECT_EQ(left, 0u);
    }
}

// Calls on string values go through a String object made for the call.
TEST(StringClass, MethodsAndLengthOfStringValuesInAScript) {
    // A call takes its arguments pushed last first, then their count, the object and the method
    // name. For substr(-3, 2) that is 2, -3, the count 2, "hello" and "substr".
    ActionWriter a;
    // trace("hello".substr(-3, 2)); trace("hello".length); trace("a,b,,c".split().length);
    // trace(String.fromCharCode(72, 73)); trace(new String(12).charAt(1));
    a.pushInt(2).pushInt(-3).pushInt(2).pushString("hello").pushString("substr");
    a.op(ACTION_CALLMETHOD).op(ACTION_TRACE);
    a.pushString("hello").pushString("length").op(ACTION_GETMEMBER).op(ACTION_TRACE);
    a.pushInt(0).pushString("a,b,,c").pushString("split").op(ACTION_CALLMETHOD);
    a.pushString("length").op(ACTION_GETMEMBER).op(ACTION_TRACE);
    a.pushInt(73).pushInt(72).pushInt(2).pushString("String").op(ACTION_GETVARIABLE);
    a.pushString("fromCharCode").op(ACTION_CALLMETHOD).op(ACTION_TRACE);
    // The first two pushes are charAt's argument and count. They wait on the stack below while 12,
    // its count and "String" are used up by the construction, which leaves the new object just
    // above them.
    a.pushInt(1).pushInt(1).pushInt(12).pushInt(1).pushString("String").op(ACTION_NEWOBJECT);
    a.pushString("charAt").op(ACTION_CALLMETHOD).op(ACTION_TRACE).end();
    EXPECT_EQ(tracesOf(a), (Strings{"ll", "5", "4", "H", "2"}));
}

} // namespace
