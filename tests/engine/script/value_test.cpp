// Script values: ownership of strings and object references, and the conversions between kinds
// with the exact number texts scripts print.
#include "script_state.h"

#include "yx_action_object.h"
#include "yx_action_state.h"
#include "yx_edit_text.h"
#include "yx_interpreter.h"
#include "yx_limits.h"
#include "yx_string_object.h"
#include "yx_text_character.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Checks script values first as owners and then as something to convert. The ownership tests copy,
// move, assign and release values while watching reference counts and the bytes of live strings
// charged to the active script state. The conversion tests run tables of inputs through the
// number, integer, text and boolean conversions, many of them with a null context, in which case
// an object's own toString is not called. Limits on string size are checked together with the
// single warning each should log.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

yxActionValue str(const char *s) { return yxActionValue_string(s); }
yxActionValue num(double d) { return yxActionValue_double(d); }
yxActionValue integer(int32_t i) { return yxActionValue_integer(i); }

TEST(ValueOwnership, CopyDuplicatesTheStringAndMoveLeavesNull) {
    yxActionValue a = str("hello");
    yxActionValue b = a;
    ASSERT_EQ(b.type, VALUE_STRING);
    // Two values sharing one buffer would both free it.
    EXPECT_NE(a.string, b.string);
    EXPECT_STREQ(b.string, "hello");
    yxActionValue c = std::move(a);
    // The source is reset to null, so its destructor has no text left to free.
    EXPECT_EQ(a.type, VALUE_NULL);
    EXPECT_STREQ(c.string, "hello");
    b = b; // self-assignment keeps the text
    EXPECT_STREQ(b.string, "hello");
}

TEST(ValueOwnership, ObjectValuesHoldOneReferenceEach) {
    yxActionObject *o = yxActionObject_new(nullptr);
    {
        // The creator keeps its own reference and the value adds a second. Copying adds a third,
        // while a move hands one over and leaves the count alone.
        yxActionValue a = yxActionValue_object(o);
        EXPECT_EQ(o->refcount, 2);
        yxActionValue b = a;
        EXPECT_EQ(o->refcount, 3);
        yxActionValue c = std::move(b);
        EXPECT_EQ(o->refcount, 3);
        // Release also resets the value to null, otherwise the destructor at the end of the block
        // would drop the same reference again.
        yxActionValue_release(c);
        EXPECT_EQ(c.type, VALUE_NULL);
        EXPECT_EQ(o->refcount, 2);
    }
    // Of the three values only a still held a reference when the block ended.
    EXPECT_EQ(o->refcount, 1);
    yxActionObject_release(o);
}

// The value being assigned lives inside the object that the target holds the only reference to:
// the copy must be taken before the old payload goes.
TEST(ValueOwnership, AssigningAValueOwnedByTheReleasedObjectIsSafe) {
    yxActionObject *holder = yxActionObject_new(nullptr);
    yxPropertyTable_add(&holder->properties, "text", str("kept"), 0);
    // Adopting takes over the creator's reference, so v holds the only one and the test has no
    // release of its own.
    yxActionValue v = yxActionValue_adoptObject(holder);
    v = yxPropertyTable_lookup(&holder->properties, "text")->value;
    ASSERT_EQ(v.type, VALUE_STRING);
    EXPECT_STREQ(v.string, "kept");
}

TEST(ValueOwnership, FunctionObjectsAlwaysMakeFunctionValues) {
    yxFunctionObject *f = yxActionObject_newNativeFunction(nullptr, nullptr, 0);
    yxActionObject *o = yxActionObject_new(nullptr);
    // The kind follows from the object and not from the constructor function used, so neither call
    // can label an object wrongly.
    EXPECT_EQ(yxActionValue_object(f).type, VALUE_FUNCTION);
    EXPECT_EQ(yxActionValue_function(o).type, VALUE_OBJECT);
    EXPECT_EQ(yxActionValue_object(nullptr).type, VALUE_NULL);
    yxActionObject_release(f);
    yxActionObject_release(o);
}

TEST(ValueOwnership, LiveStringsAreBoundedAndCountedBackWhenFreed) {
    // Copies of a 1 MiB string beyond the total limit are empty; freeing them gives the bytes
    // back, and strings can be made again.
    WarningLog warnings;
    ScriptState state;
    // Strings are charged to the state that is active when they are made.
    yxActiveScript active(state.script());
    // The state may hold strings of its own already, so later checks compare with this count and
    // not with 0.
    const size_t before = yx_liveStringBytes(state.script());
    std::vector<yxActionValue> copies;
    {
        // Lives in its own block so that it is freed before the count is compared with the
        // starting one.
        const yxActionValue big = yxActionValue_string(std::string(MAX_STRING_LENGTH, 'x'));
        // Each string costs its length and one byte for the terminator. With nothing held before,
        // 268435456 / 1048577 gives room for 255, and big is one of them. The loop's room + 3
        // copies therefore run past the limit for certain.
        const size_t room = (MAX_LIVE_STRING_BYTES - before) / (MAX_STRING_LENGTH + 1);
        for (size_t i = 0; i < room + 3; i++)
            copies.push_back(yxActionValue_copy(big));
        EXPECT_LE(yx_liveStringBytes(state.script()), MAX_LIVE_STRING_BYTES);
        EXPECT_STREQ(copies.back().string, "");
        // Several copies came out empty, but the warning is given once.
        EXPECT_EQ(warnings.count("Script strings hold more than 268435456 bytes; new strings are "
                                 "empty"),
                  1);
    }
    copies.clear();
    EXPECT_EQ(yx_liveStringBytes(state.script()), before);
    const yxActionValue again = yxActionValue_string(std::string(100, 'y'));
    EXPECT_EQ(std::strlen(again.string), 100u);
}

// Each player's strings are counted in its own state: one player holding all the bytes it may
// does not leave another player's new strings empty, and the first one's bytes come back to it.
TEST(ValueOwnership, OnePlayersStringBytesDoNotLimitAnother) {
    WarningLog warnings;
    ScriptState full, other;
    const size_t fullBefore = yx_liveStringBytes(full.script());
    const size_t otherBefore = yx_liveStringBytes(other.script());
    // Declared outside the blocks so the first player's strings stay alive while the second player
    // makes its own.
    std::vector<yxActionValue> held;
    {
        yxActiveScript active(full.script());
        const yxActionValue big = yxActionValue_string(std::string(MAX_STRING_LENGTH, 'x'));
        // Stops as soon as one more full string with its terminator would pass the limit.
        while (yx_liveStringBytes(full.script()) + MAX_STRING_LENGTH + 1 <= MAX_LIVE_STRING_BYTES)
            held.push_back(big);
        // The rest, to the last byte: not one more string fits in this state.
        const size_t rest = MAX_LIVE_STRING_BYTES - yx_liveStringBytes(full.script());
        // One byte is kept for the terminator, so the text and its end fill exactly what is left.
        held.push_back(yxActionValue_string(std::string(rest - 1, 'z')));
        EXPECT_EQ(yx_liveStringBytes(full.script()), MAX_LIVE_STRING_BYTES);
        // Even this needs two bytes, and none are free.
        held.push_back(yxActionValue_string("a"));
        EXPECT_STREQ(held.back().string, "");
    }
    {
        yxActiveScript active(other.script());
        const yxActionValue text = yxActionValue_string(std::string(1000, 'y'));
        EXPECT_EQ(std::strlen(text.string), 1000u);
        // 1000 letters and the terminator.
        EXPECT_EQ(yx_liveStringBytes(other.script()), otherBefore + 1001);
    }
    EXPECT_EQ(yx_liveStringBytes(other.script()), otherBefore);
    // Still the one warning from the first player: the second player's string caused none.
    EXPECT_EQ(warnings.count("Script strings hold more than 268435456 bytes; new strings are "
                             "empty"),
              1);
    {
        // The first player is made active again before its strings are freed.
        yxActiveScript active(full.script());
        held.clear();
    }
    EXPECT_EQ(yx_liveStringBytes(full.script()), fullBefore);
}

TEST(ValueConstructors, BooleansAreZeroOrOneAndMissingTextIsEmpty) {
    EXPECT_EQ(yxActionValue_boolean(42).boolean, 1);
    EXPECT_EQ(yxActionValue_boolean(0).boolean, 0);
    // The cast selects the version taking a C string, since the function also accepts a
    // std::string.
    EXPECT_STREQ(yxActionValue_string(static_cast<const char *>(nullptr)).string, "");
    EXPECT_STREQ(yxActionValue_takeBuffer(nullptr).string, "");
}

// An expected NaN means that the result must be NaN, whatever its bits.
struct NumberCase {
    yxActionValue value;
    double expected;
};

// A text is read as far as it forms a number, so "12abc" gives 12 and "  3.5" skips its blanks.
// Where no number can be read, the empty text included, the result is NaN and not 0, while null
// and undefined do give 0.
TEST(ValueToNumber, EachKind) {
    const NumberCase cases[] = {
        {yxActionValue_null(), 0.0},
        {yxActionValue_undefined(), 0.0},
        {integer(-7), -7.0},
        {num(2.5), 2.5},
        {yxActionValue_boolean(1), 1.0},
        {str("12abc"), 12.0},
        {str("  3.5"), 3.5},
        {str("-1e3"), -1000.0},
        {str("0x1A"), 26.0},
        {str("inf"), kInf},
        {str(""), kNaN},
        {str("abc"), kNaN},
        {str("nan"), kNaN},
        {yxActionValue_textField(nullptr), 0.0},
    };
    for (const NumberCase &c : cases) {
        const double d = yxActionValue_toNumber(c.value);
        // NaN compares unequal to itself, so an equality check would fail even on the right
        // result.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(d)) << yxActionValue_toString(nullptr, c.value);
        else
            EXPECT_EQ(d, c.expected) << yxActionValue_toString(nullptr, c.value);
    }
    yxActionObject *o = yxActionObject_new(nullptr);
    EXPECT_TRUE(std::isnan(yxActionValue_toNumber(yxActionValue_adoptObject(o))));
}

struct IntegerCase {
    yxActionValue value;
    int32_t expected;
};

// Doubles are rounded down and not towards zero, so -1.5 gives -2, and are then held within 32
// bits. Texts follow their prefix: "0x10" is 16 and "010" is octal 8. NaN and unreadable texts
// give 0.
TEST(ValueToInteger, FloorsClampsAndReadsTextsInAnyBase) {
    const IntegerCase cases[] = {
        {num(-1.5), -2},
        {num(3.7), 3},
        {num(kNaN), 0},
        {num(1e10), INT32_MAX},
        {num(-1e10), INT32_MIN},
        {num(kInf), INT32_MAX},
        {num(-kInf), INT32_MIN},
        {num(2147483647.5), INT32_MAX},
        {str("0x10"), 16},
        {str("010"), 8},
        {str("3.7"), 3},
        {str("abc"), 0},
        {str("99999999999"), INT32_MAX},
        {str("-99999999999"), INT32_MIN},
        {yxActionValue_boolean(1), 1},
        {yxActionValue_null(), 0},
        {yxActionValue_undefined(), 0},
        {integer(INT32_MIN), INT32_MIN},
    };
    for (const IntegerCase &c : cases)
        EXPECT_EQ(yxActionValue_toInteger(c.value), c.expected)
            << yxActionValue_toString(nullptr, c.value);
}

struct FormatCase {
    double value;
    const char *text;
};

// Numbers are written with six decimals, then zeros at the end of the fraction are cut, and the
// point too if nothing follows it. 1.23456789 rounds to 1.234568, and -1e-7 becomes -0.000000 and
// then "-0". Zeros before the point must stay, as in "100".
TEST(ValueFormatNumber, PrintsFixedWithTrailingZerosCut) {
    const FormatCase cases[] = {
        {2.5, "2.5"},
        {3.0, "3"},
        {0.1, "0.1"},
        {1e-7, "0"},
        {-1e-7, "-0"},
        {-0.0, "-0"},
        {1.23456789, "1.234568"},
        {100.0, "100"},
        {0.000001, "0.000001"},
        {-2.5, "-2.5"},
        {123456789.125, "123456789.125"},
        {1e21, "1000000000000000000000"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "Infinity"},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(yx_formatNumber(c.value), c.text) << c.value;
    // The largest double needs 309 digits before the point, far more than a buffer sized for
    // everyday numbers would hold.
    const std::string largest = yx_formatNumber(DBL_MAX);
    EXPECT_EQ(largest.size(), 309u);
    // A reverse search limited to position 0 is a test for how the text begins.
    EXPECT_EQ(largest.rfind("17976931348623157", 0), 0u);
}

struct TextCase {
    yxActionValue value;
    const char *text;
};

TEST(ValueToString, EachKindWithoutAContext) {
    yxActionValue unknown;
    // A kind that no constructor makes, to reach the fallback text.
    unknown.type = 42;
    const TextCase cases[] = {
        {yxActionValue_null(), "null"},
        {yxActionValue_undefined(), "undefined"},
        {integer(INT32_MIN), "-2147483648"},
        {num(2.5), "2.5"},
        {yxActionValue_boolean(1), "true"},
        {yxActionValue_boolean(0), "false"},
        {str("text"), "text"},
        {yxActionValue_textField(nullptr), ""},
        {std::move(unknown), "[type unknown]"},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(yxActionValue_toString(nullptr, c.value), c.text);
    yxActionObject *o = yxActionObject_new(nullptr);
    yxFunctionObject *f = yxActionObject_newNativeFunction(nullptr, nullptr, 0);
    // The temporary value adopts the object and frees it at the end of the statement, so nothing
    // is released by hand.
    EXPECT_EQ(yxActionValue_toString(nullptr, yxActionValue_adoptObject(o)), "[type Object]");
    EXPECT_EQ(yxActionValue_toString(nullptr, yxActionValue_adoptObject(f)), "[type Function]");
}

TEST(ValueToString, ATextFieldShowsItsCurrentText) {
    yxTextFieldCharacter *definition = yxTextField_new();
    definition->initialText = "hi";
    yxDrawable *field = yxEditText_new(nullptr, definition);
    // The value refers to the field and does not copy its text, which is why the same v gives
    // another result once the text is changed below.
    const yxActionValue v = yxActionValue_textField(field);
    EXPECT_EQ(yxActionValue_toString(nullptr, v), "textfield: 'hi'");
    EXPECT_EQ(yxActionValue_toNumber(v), 0.0);
    EXPECT_EQ(yxActionValue_toInteger(v), 0);
    EXPECT_EQ(yxActionValue_toBoolean(v), 0);
    // An empty field converts to an empty text, without the "textfield:" wrapping.
    yxEditText_setText(field, "");
    EXPECT_EQ(yxActionValue_toString(nullptr, v), "");
    // The field goes before the definition it was built from, and v is not read after this.
    yxDrawable_destroy(field);
    definition->destroy(definition);
}

TEST(ValueToString, TakeStringConsumesTheValue) {
    yxActionValue v = str("abc");
    EXPECT_EQ(yxActionValue_takeString(nullptr, v), "abc");
    EXPECT_EQ(v.type, VALUE_NULL);
    yxActionObject *o = yxActionObject_new(nullptr);
    yxActionValue ov = yxActionValue_object(o);
    EXPECT_EQ(yxActionValue_takeString(nullptr, ov), "[type Object]");
    // Back to the creator's reference alone: taking the text also dropped the one held by the
    // value.
    EXPECT_EQ(o->refcount, 1);
    yxActionObject_release(o);
}

// With a context an object's own toString is called; a non-string or empty result is not used.
yxActionValue toStringHello(yxActionObject *, yxActionContext *, int) { return str("hello"); }
yxActionValue toStringEmpty(yxActionObject *, yxActionContext *, int) { return str(""); }
yxActionValue toStringNumber(yxActionObject *, yxActionContext *, int) { return integer(5); }

TEST(ValueToString, AnObjectsOwnToStringIsCalledWithAContext) {
    ScriptState state;
    const struct {
        yxNativeEntry entry;
        const char *text;
    } cases[] = {
        {toStringHello, "hello"},
        {toStringEmpty, "[type Object]"},
        {toStringNumber, "[type Object]"},
    };
    for (const auto &c : cases) {
        yxActionObject *o = yxActionObject_new(state.script());
        yxActionObject_addNative(o, "toString", c.entry, 0);
        ContextHolder context(state.player(), o);
        // Takes over the creator's reference, so the object does not outlive its round of the
        // loop.
        yxActionValue v = yxActionValue_adoptObject(o);
        EXPECT_EQ(yxActionValue_toString(context.get(), v), c.text);
        EXPECT_EQ(yxActionValue_toString(nullptr, v), "[type Object]");
        // The script call pushes its result on the context's stack, and the conversion has to take
        // it off even when it does not use it.
        EXPECT_TRUE(context.get()->stack.empty());
    }
}

struct BooleanCase {
    yxActionValue value;
    int expected;
};

// A text counts by its length and not its meaning, so "0" and "false" are true. Among doubles only
// the two zeros are false, which makes NaN true.
TEST(ValueToBoolean, EachKind) {
    yxActionObject *o = yxActionObject_new(nullptr);
    const BooleanCase cases[] = {
        {str("0"), 1},
        {str("false"), 1},
        {str(""), 0},
        {num(kNaN), 1},
        {num(0.0), 0},
        {num(-0.0), 0},
        {num(0.5), 1},
        {integer(0), 0},
        {integer(-3), 1},
        {yxActionValue_adoptObject(o), 1},
        {yxActionValue_null(), 0},
        {yxActionValue_undefined(), 0},
        {yxActionValue_textField(nullptr), 0},
    };
    for (const BooleanCase &c : cases)
        EXPECT_EQ(yxActionValue_toBoolean(c.value), c.expected)
            << yxActionValue_toString(nullptr, c.value);
}

TEST(ValueTypeName, EachKind) {
    const struct {
        int type;
        const char *name;
    } cases[] = {
        {VALUE_NULL, "null"},     {VALUE_UNDEFINED, "undefined"}, {VALUE_INTEGER, "number"},
        {VALUE_DOUBLE, "number"}, {VALUE_BOOLEAN, "boolean"},     {VALUE_STRING, "string"},
        {VALUE_OBJECT, "object"}, {VALUE_FUNCTION, "function"},   {VALUE_TEXTFIELD, "unknown type"},
        {-1, "unknown type"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(yxActionValue_typeName(c.type), c.name) << c.type;
}

TEST(ValueAsObject, StringsBecomeStringObjectsAndOtherKindsNothing) {
    ScriptState state;
    // A string has no object of its own, so a new one is made and the caller must release it.
    yxActionObject *s = yxActionValue_asObject(state.script(), str("abc"));
    ASSERT_NE(yxString_cast(s), nullptr);
    EXPECT_EQ(yxString_cast(s)->text, "abc");
    EXPECT_EQ(s->proto, yx_stringPrototype(state.script()));
    // Written in capitals to show that the lookup of length ignores case.
    yxActionValue length = yxActionObject_getMember(nullptr, s, "LENGTH");
    EXPECT_EQ(length.type, VALUE_INTEGER);
    EXPECT_EQ(length.integer, 3);
    yxActionObject_release(s);

    yxActionObject *o = yxActionObject_new(state.script());
    yxActionValue ov = yxActionValue_adoptObject(o);
    EXPECT_EQ(yxActionValue_asObject(state.script(), ov), o);
    // An object value gives back the same object with one more reference, owed by the caller: one
    // for ov and one for the result.
    EXPECT_EQ(o->refcount, 2);
    EXPECT_EQ(yxActionValue_asFunction(ov), nullptr);
    yxActionObject_release(o);
    EXPECT_EQ(yxActionValue_asObject(state.script(), num(1)), nullptr);
    EXPECT_EQ(yxActionValue_asObject(state.script(), yxActionValue_null()), nullptr);
    EXPECT_EQ(yxActionValue_asFunction(str("f")), nullptr);
}

// An integer stays an integer and wraps round at either end of its range. Any other kind is
// converted to a number first, so "5" gives 6.0 and undefined, read as 0, goes down to -1.0.
TEST(ValueIncrement, IntegersWrapAndOtherKindsBecomeDoubles) {
    yxActionValue up = yxActionValue_increment(integer(INT32_MAX));
    EXPECT_EQ(up.type, VALUE_INTEGER);
    EXPECT_EQ(up.integer, INT32_MIN);
    yxActionValue down = yxActionValue_decrement(integer(INT32_MIN));
    EXPECT_EQ(down.type, VALUE_INTEGER);
    EXPECT_EQ(down.integer, INT32_MAX);
    yxActionValue text = yxActionValue_increment(str("5"));
    EXPECT_EQ(text.type, VALUE_DOUBLE);
    EXPECT_EQ(text.number, 6.0);
    yxActionValue undefinedDown = yxActionValue_decrement(yxActionValue_undefined());
    EXPECT_EQ(undefinedDown.type, VALUE_DOUBLE);
    EXPECT_EQ(undefinedDown.number, -1.0);
    EXPECT_TRUE(std::isnan(yxActionValue_increment(str("x")).number));
}

TEST(ValueConcat, LongResultsAreCutWithAWarning) {
    WarningLog log;
    // Two bytes short of the limit, so of the five letters added only "bc" fits and the result
    // ends in "abc".
    const std::string left(MAX_STRING_LENGTH - 2, 'a');
    yxActionValue v = yxActionValue_concat(nullptr, left, "bcdef");
    ASSERT_EQ(v.type, VALUE_STRING);
    const std::string text = v.string;
    EXPECT_EQ(text.size(), MAX_STRING_LENGTH);
    EXPECT_EQ(text.substr(text.size() - 3), "abc");
    EXPECT_EQ(log.texts().size(), 1u);
    yxActionValue small = yxActionValue_concat(nullptr, "ab", "cd");
    EXPECT_STREQ(small.string, "abcd");
    // The short result adds no warning to the one already logged.
    EXPECT_EQ(log.texts().size(), 1u);
}

} // namespace
