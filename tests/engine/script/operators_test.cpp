// The operators: a table per family (b is popped second, a is the top), the fused operators next
// to the pair they stand for, and the results chosen for zero divisors and out-of-range integers.
#include "yx_action.h"
#include "yx_action_object.h"
#include "yx_action_operators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// A plain == on this value is false even against itself, so rows that expect it rely on same()
// testing both sides with isnan.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The short makers keep the kind of each operand visible in the tables. The kind matters:
// integer(3) and num(3) hold the same value, yet same() tells them apart.
yxActionValue str(const char *s) { return yxActionValue_string(s); }
yxActionValue num(double d) { return yxActionValue_double(d); }
yxActionValue integer(int32_t i) { return yxActionValue_integer(i); }
yxActionValue boolean(bool b) { return yxActionValue_boolean(b); }
yxActionValue undef() { return yxActionValue_undefined(); }
yxActionValue null() { return yxActionValue_null(); }

// Puts the type name before the text, so that a failure can tell the integer 1 from the string
// "1", which could otherwise print alike. The conversion runs with a null context, as the
// operators under test do.
std::string describe(const yxActionValue &v) {
    return std::string(yxActionValue_typeName(v.type)) + " " + yxActionValue_toString(nullptr, v);
}

// Same kind and same payload (NaN equals NaN here; an integer differs from a double).
::testing::AssertionResult same(const yxActionValue &expected, const yxActionValue &actual) {
    // The kinds are compared first, because the payload may only be read through the member that
    // belongs to its kind. When the kinds differ the switch is skipped and the result is a
    // failure.
    bool equal = expected.type == actual.type;
    if (equal) {
        switch (expected.type) {
        case VALUE_DOUBLE:
            // NaN needs its own test since NaN == NaN is false. The plain comparison also takes
            // 0.0 and -0.0 as equal, so no table here pins the sign of a zero.
            equal = (std::isnan(expected.number) && std::isnan(actual.number)) ||
                    expected.number == actual.number;
            break;
        case VALUE_STRING:
            equal = std::strcmp(expected.string, actual.string) == 0;
            break;
        case VALUE_INTEGER:
            equal = expected.integer == actual.integer;
            break;
        case VALUE_BOOLEAN:
            equal = expected.boolean == actual.boolean;
            break;
        // Every other kind, such as undefined, null and objects, is equal as soon as the kinds
        // match. Two different objects therefore count as the same here; a row that must tell
        // objects apart has to do so through the operator's boolean result.
        default:
            break;
        }
    }
    if (equal) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected " << describe(expected) << ", got " << describe(actual);
}

// The two signatures an operator can have. The operators typed with the context parameter get a
// null one in these tests, so their rows may only use operands that can be handled without a
// player.
typedef yxActionValue (*Binary)(const yxActionValue &, const yxActionValue &);
typedef yxActionValue (*ContextBinary)(yxActionContext *, const yxActionValue &,
                                       const yxActionValue &);

// One row of a table. The operands stand in the order they were pushed, so {subtract, null, 1}
// reads as null - 1 and expects -1. The name serves only the failure message.
struct BinaryCase {
    const char *name;
    Binary op;
    yxActionValue b, a, expected;
};

// The same row for operators that take a context. It is a type of its own so that the overloads of
// runCases can pick the right way to call op.
struct ContextCase {
    const char *name;
    ContextBinary op;
    yxActionValue b, a, expected;
};

// Uses EXPECT rather than ASSERT, so one wrong row does not hide the ones after it. The message
// after << is built only when a row fails.
void runCases(const BinaryCase *cases, size_t n) {
    for (size_t i = 0; i < n; i++) {
        const BinaryCase &c = cases[i];
        EXPECT_TRUE(same(c.expected, c.op(c.b, c.a)))
            << c.name << "(" << describe(c.b) << ", " << describe(c.a) << ")";
    }
}

// Chosen by the row type. The null stands in for the context, which ties these tables to operands
// whose conversion needs no running script.
void runCases(const ContextCase *cases, size_t n) {
    for (size_t i = 0; i < n; i++) {
        const ContextCase &c = cases[i];
        EXPECT_TRUE(same(c.expected, c.op(nullptr, c.b, c.a)))
            << c.name << "(" << describe(c.b) << ", " << describe(c.a) << ")";
    }
}

// Even two integers give a double: 1 + 2 must come back as num(3), and integer(3) would fail on
// its kind. Null counts as 0 and true as 1, while a text that is no number makes the result NaN.
// Division by zero follows floating point, so 1 / 0 is infinity and 0 / 0 is NaN.
TEST(Swf4Operators, ArithmeticIsAlwaysDouble) {
    const BinaryCase cases[] = {
        {"add", yxOperator_add, str("3"), integer(4), num(7)},
        {"add", yxOperator_add, integer(1), integer(2), num(3)},
        {"add", yxOperator_add, str("a"), integer(1), num(kNaN)},
        {"subtract", yxOperator_subtract, null(), integer(1), num(-1)},
        {"multiply", yxOperator_multiply, boolean(true), str("2.5"), num(2.5)},
        {"divide", yxOperator_divide, integer(1), integer(0), num(kInf)},
        {"divide", yxOperator_divide, integer(0), integer(0), num(kNaN)},
        {"divide", yxOperator_divide, integer(7), integer(2), num(3.5)},
    };
    runCases(cases, std::size(cases));
}

// These comparisons work on numbers, so "1" equals 1.0 and null equals 0. A text that is no number
// becomes NaN, and "abc" < 2 is then false, where less2 gives undefined. In the logic rows the
// text "0" is true because it is not judged by its number, and NaN is true as well.
TEST(Swf4Operators, ComparisonsAndLogic) {
    const BinaryCase cases[] = {
        {"equals", yxOperator_equals, str("1"), num(1.0), boolean(true)},
        {"equals", yxOperator_equals, num(kNaN), num(kNaN), boolean(false)},
        {"equals", yxOperator_equals, null(), integer(0), boolean(true)},
        // Single precision: 16777216 and 16777217 are the same float.
        {"less", yxOperator_less, integer(16777216), integer(16777217), boolean(false)},
        {"less", yxOperator_less, integer(1), integer(2), boolean(true)},
        {"less", yxOperator_less, str("abc"), integer(2), boolean(false)},
        {"and", yxOperator_and, str("0"), integer(1), boolean(true)},
        {"and", yxOperator_and, integer(1), num(0.0), boolean(false)},
        {"or", yxOperator_or, str(""), integer(0), boolean(false)},
        {"or", yxOperator_or, null(), num(kNaN), boolean(true)},
    };
    runCases(cases, std::size(cases));
    // Not has a single operand and so fits neither row type. NaN counts as true here, in line with
    // the row for or above, and its negation is false.
    EXPECT_TRUE(same(boolean(false), yxOperator_not(num(kNaN))));
    EXPECT_TRUE(same(boolean(true), yxOperator_not(str(""))));
}

// Operands are turned into text first, so 10 is less than 9 because '1' sorts before '9'. The row
// with byte 0xE9 needs bytes compared as unsigned: 233 is above 'z' (122), whereas a signed char
// would be -23 and sort below it.
TEST(Swf4Operators, StringComparisonsAreByteWise) {
    const ContextCase cases[] = {
        {"stringEquals", yxOperator_stringEquals, integer(1), str("1"), boolean(true)},
        {"stringEquals", yxOperator_stringEquals, num(1.5), str("1.5"), boolean(true)},
        {"stringEquals", yxOperator_stringEquals, str("a"), str("A"), boolean(false)},
        {"stringLess", yxOperator_stringLess, str("B"), str("a"), boolean(true)},
        {"stringLess", yxOperator_stringLess, integer(10), integer(9), boolean(true)},
        {"stringLess", yxOperator_stringLess, str("abd"), str("abc"), boolean(false)},
        {"stringLess", yxOperator_stringLess, str("\xe9"), str("z"), boolean(false)},
    };
    runCases(cases, std::size(cases));
}

// Undefined on one side gives back the other operand with its kind unchanged, so undefined + 5
// stays an integer, while 1 + 2 becomes a double. A string on either side makes the result a
// concatenation, as in true + "x" giving "truex". Otherwise both are added as numbers, with null
// as 0 and an object as NaN.
TEST(Swf5Operators, Add2) {
    // Has to outlive the run of the table, because the last row's operand refers to it. It is
    // released at the end of the test.
    yxActionObject *o = yxActionObject_new(nullptr);
    const ContextCase cases[] = {
        {"add2", yxOperator_add2, integer(5), undef(), integer(5)},
        {"add2", yxOperator_add2, undef(), integer(5), integer(5)},
        {"add2", yxOperator_add2, undef(), undef(), undef()},
        {"add2", yxOperator_add2, integer(1), integer(2), num(3)},
        {"add2", yxOperator_add2, str("a"), integer(1), str("a1")},
        {"add2", yxOperator_add2, integer(1), str("a"), str("1a")},
        {"add2", yxOperator_add2, null(), integer(1), num(1)},
        {"add2", yxOperator_add2, boolean(true), str("x"), str("truex")},
        {"add2", yxOperator_add2, num(2.5), str(""), str("2.5")},
        {"add2", yxOperator_add2, yxActionValue_object(o), integer(1), num(kNaN)},
    };
    runCases(cases, std::size(cases));
    yxActionObject_release(o);
}

// The loose table fixes results that differ from the older equals: null is equal neither to 0 nor
// to undefined, and true is not equal to 1, though it equals the text "true". Undefined equals the
// text "undefined" in the same way.
TEST(Swf5Operators, Equals2AndStrictEquals) {
    // Two separate objects, because the tables need a pair that differs only in identity: equals2
    // calls them equal, strictEquals does not.
    yxActionObject *o1 = yxActionObject_new(nullptr);
    yxActionObject *o2 = yxActionObject_new(nullptr);
    const ContextCase loose[] = {
        {"equals2", yxOperator_equals2, undef(), undef(), boolean(true)},
        {"equals2", yxOperator_equals2, null(), null(), boolean(true)},
        {"equals2", yxOperator_equals2, undef(), null(), boolean(false)},
        {"equals2", yxOperator_equals2, null(), integer(0), boolean(false)},
        {"equals2", yxOperator_equals2, integer(1), num(1.0), boolean(true)},
        {"equals2", yxOperator_equals2, num(kNaN), num(kNaN), boolean(false)},
        {"equals2", yxOperator_equals2, undef(), str("undefined"), boolean(true)},
        {"equals2", yxOperator_equals2, boolean(true), integer(1), boolean(false)},
        {"equals2", yxOperator_equals2, str("true"), boolean(true), boolean(true)},
        {"equals2", yxOperator_equals2, yxActionValue_object(o1), yxActionValue_object(o2),
         boolean(true)},
    };
    runCases(loose, std::size(loose));
    // Strict equality does not convert between kinds, so 1 and "1" differ. Integer and double
    // count as one kind of number all the same, and 1 equals 1.0. Objects are equal only to
    // themselves.
    const BinaryCase strict[] = {
        {"strictEquals", yxOperator_strictEquals, null(), null(), boolean(true)},
        {"strictEquals", yxOperator_strictEquals, undef(), undef(), boolean(true)},
        {"strictEquals", yxOperator_strictEquals, null(), undef(), boolean(false)},
        {"strictEquals", yxOperator_strictEquals, integer(1), str("1"), boolean(false)},
        {"strictEquals", yxOperator_strictEquals, integer(1), num(1.0), boolean(true)},
        {"strictEquals", yxOperator_strictEquals, str("a"), str("a"), boolean(true)},
        {"strictEquals", yxOperator_strictEquals, boolean(true), boolean(true), boolean(true)},
        {"strictEquals", yxOperator_strictEquals, boolean(true), integer(1), boolean(false)},
        {"strictEquals", yxOperator_strictEquals, yxActionValue_object(o1),
         yxActionValue_object(o1), boolean(true)},
        {"strictEquals", yxOperator_strictEquals, yxActionValue_object(o1),
         yxActionValue_object(o2), boolean(false)},
    };
    runCases(strict, std::size(strict));
    yxActionObject_release(o1);
    yxActionObject_release(o2);
}

// Two strings compare as text and a mixed pair as numbers: "10" < "9" is true, but "10" < 9 is 10
// < 9 and false. When a side becomes NaN the result is undefined, not false. Undefined itself is
// not taken as NaN, since undefined < 1 is true.
TEST(Swf5Operators, Less2AndGreater) {
    const ContextCase cases[] = {
        {"less2", yxOperator_less2, str("a"), str("b"), boolean(true)},
        {"less2", yxOperator_less2, integer(1), str("x"), undef()},
        {"less2", yxOperator_less2, str("10"), str("9"), boolean(true)},
        {"less2", yxOperator_less2, str("10"), integer(9), boolean(false)},
        {"less2", yxOperator_less2, num(kNaN), integer(1), undef()},
        {"less2", yxOperator_less2, undef(), integer(1), boolean(true)},
        {"less2", yxOperator_less2, integer(2), integer(2), boolean(false)},
        {"greater", yxOperator_greater, str("b"), str("a"), boolean(true)},
        {"greater", yxOperator_greater, integer(2), num(1.5), boolean(true)},
        {"greater", yxOperator_greater, integer(1), str("x"), undef()},
        {"greater", yxOperator_greater, str("a"), str("a"), boolean(false)},
    };
    runCases(cases, std::size(cases));
}

// Remainders truncate toward zero; by zero they give NaN and INT_MIN % -1 gives 0.
TEST(Swf5Operators, ModuloIncludingTheChosenResults) {
    // Operands become 32-bit integers before the division, rounding down: -7.5 becomes -8, and -8
    // % 3 is -2, where cutting to -7 would give -1. Values out of range stop at the limit, so 1e10
    // becomes 2147483647, whose remainder by 7 is 1 (the exact 1e10 would leave 4). NaN becomes 0.
    // INT32_MIN % -1 needs its own handling because the plain C++ expression overflows.
    const BinaryCase cases[] = {
        {"modulo", yxOperator_modulo, integer(7), integer(3), integer(1)},
        {"modulo", yxOperator_modulo, integer(-7), integer(3), integer(-1)},
        {"modulo", yxOperator_modulo, integer(7), integer(-3), integer(1)},
        {"modulo", yxOperator_modulo, integer(7), integer(0), num(kNaN)},
        {"modulo", yxOperator_modulo, integer(INT32_MIN), integer(-1), integer(0)},
        {"modulo", yxOperator_modulo, num(7.9), integer(3), integer(1)},
        {"modulo", yxOperator_modulo, num(-7.5), integer(3), integer(-2)},
        {"modulo", yxOperator_modulo, num(1e10), integer(7), integer(1)},
        {"modulo", yxOperator_modulo, num(kNaN), integer(7), integer(0)},
    };
    runCases(cases, std::size(cases));
}

// Operands out of range stop at the limit, so 1e20 & -1 is INT32_MAX. The left and unsigned shift
// rows show the count reduced to its low 8 bits: 257 shifts by 1, 256 by 0, and -1 acts as 255. A
// count of 32 or more shifts out every bit, leaving 0, or -1 for a signed right shift of a
// negative value. C++ leaves such counts undefined, so the operators cannot pass them straight to
// << or >>. The unsigned shift returns a double because 4294967295 does not fit an int32_t.
TEST(Swf5Operators, BitwiseAndShifts) {
    const BinaryCase cases[] = {
        {"bitAnd", yxOperator_bitAnd, integer(6), integer(3), integer(2)},
        {"bitOr", yxOperator_bitOr, integer(6), str("3"), integer(7)},
        {"bitXor", yxOperator_bitXor, integer(6), integer(3), integer(5)},
        {"bitAnd", yxOperator_bitAnd, num(1e20), integer(-1), integer(INT32_MAX)},
        {"bitLShift", yxOperator_bitLShift, integer(1), integer(31), integer(INT32_MIN)},
        {"bitLShift", yxOperator_bitLShift, integer(1), integer(32), integer(0)},
        {"bitLShift", yxOperator_bitLShift, integer(1), integer(257), integer(2)},
        {"bitLShift", yxOperator_bitLShift, integer(1), integer(-1), integer(0)},
        {"bitLShift", yxOperator_bitLShift, integer(-1), integer(4), integer(-16)},
        {"bitRShift", yxOperator_bitRShift, integer(-8), integer(1), integer(-4)},
        {"bitRShift", yxOperator_bitRShift, integer(-8), integer(40), integer(-1)},
        {"bitRShift", yxOperator_bitRShift, integer(8), integer(40), integer(0)},
        {"bitURShift", yxOperator_bitURShift, integer(-1), integer(0), num(4294967295.0)},
        {"bitURShift", yxOperator_bitURShift, integer(-1), integer(28), num(15)},
        {"bitURShift", yxOperator_bitURShift, integer(-1), integer(32), num(0)},
        {"bitURShift", yxOperator_bitURShift, integer(-1), integer(256), num(4294967295.0)},
    };
    runCases(cases, std::size(cases));
}

TEST(Swf5Operators, ToIntegerAndToNumber) {
    EXPECT_TRUE(same(integer(3), yxOperator_toInteger(str("3.7"))));
    // Rounds down rather than toward zero, the same conversion that the modulo rows depend on.
    EXPECT_TRUE(same(integer(-2), yxOperator_toInteger(num(-1.5))));
    // An integer is already a number and keeps its kind; the text and boolean below come back as
    // doubles.
    EXPECT_TRUE(same(integer(7), yxOperator_toNumber(integer(7))));
    EXPECT_TRUE(same(num(3), yxOperator_toNumber(str("3"))));
    EXPECT_TRUE(same(num(1), yxOperator_toNumber(boolean(true))));
    EXPECT_TRUE(same(num(kNaN), yxOperator_toNumber(str("x"))));
}

// One row for a fused op: x is the value popped from the stack and k the constant carried by the
// op itself.
struct FusedCase {
    int code;
    yxActionValue x, k, expected;
};

// The same value for a script: equal kinds, or two numbers of equal value (an integer result
// where the unfused operator gives the double of the same value is fine).
::testing::AssertionResult sameForScripts(const yxActionValue &expected,
                                          const yxActionValue &actual) {
    // Compares by value only when both sides are numbers, so integer(3) matches num(3). Zeros
    // match whatever their sign: 0 * -1 is -0.0 in doubles, and an integer 0 would pass for it.
    if (expected.isNumeric() && actual.isNumeric()) {
        const double e = yxActionValue_toNumber(expected), a = yxActionValue_toNumber(actual);
        if ((std::isnan(e) && std::isnan(a)) || e == a) return ::testing::AssertionSuccess();
    }
    // Also reached by two numbers that differ. same() then fails as well and supplies the message
    // with both values.
    return same(expected, actual);
}

// The unfused operator each fused code stands for ("push the constant, then this").
yxActionValue unfused(int code, const yxActionValue &x, const yxActionValue &k) {
    // The constant would have been pushed last and so be on top of the stack. That makes it the
    // second argument throughout; swapping x and k would go unnoticed for multiply but not for
    // subtract, less2 or the shifts.
    switch (code) {
    case ACTION_EQUALS2_I:
    case ACTION_EQUALS2_D:
    case ACTION_EQUALS2_S:
        return yxOperator_equals2(nullptr, x, k);
    case ACTION_LESS2_I:
    case ACTION_LESS2_D:
    case ACTION_LESS2_S:
        return yxOperator_less2(nullptr, x, k);
    case ACTION_GREATER_I:
    case ACTION_GREATER_D:
    case ACTION_GREATER_S:
        return yxOperator_greater(nullptr, x, k);
    case ACTION_ADD2_I:
    case ACTION_ADD2_D:
    case ACTION_ADD2_S:
        return yxOperator_add2(nullptr, x, k);
    case ACTION_SUBTRACT_I:
    case ACTION_SUBTRACT_D:
        return yxOperator_subtract(x, k);
    case ACTION_MULTIPLY_I:
    case ACTION_MULTIPLY_D:
        return yxOperator_multiply(x, k);
    case ACTION_DIVIDE_I:
    case ACTION_DIVIDE_D:
        return yxOperator_divide(x, k);
    case ACTION_MODULO_I:
        return yxOperator_modulo(x, k);
    case ACTION_BITLSHIFT_I:
        return yxOperator_bitLShift(x, k);
    // Meant for ACTION_BITRSHIFT_I, but it takes any code without a case. A fused code newly added
    // to the test's table needs its own case above, or it is checked against the right shift.
    default:
        return yxOperator_bitRShift(x, k);
    }
}

// A fused op gives what its pair gives, for every kind of popped value: fusion depends only on
// how the compiler laid out the byte code, so a difference would be a wrong result.
TEST(FusedOperators, GiveWhatThePushAndTheOperatorGive) {
    yxActionObject *o = yxActionObject_new(nullptr);
    // Covers each kind of value with the edges of its range, and texts that look like other kinds:
    // "5" reads as a number, while "undefined" and "null" spell the names of values.
    const yxActionValue xs[] = {
        integer(0),
        integer(7),
        integer(-16),
        integer(INT32_MAX),
        integer(INT32_MIN),
        num(2.5),
        num(kNaN),
        num(-0.0),
        str("5"),
        str("5.0"),
        str("abc"),
        str(""),
        str("undefined"),
        str("null"),
        boolean(true),
        boolean(false),
        undef(),
        null(),
        yxActionValue_object(o),
    };
    // Pairs a code with the constants that suit its form, because an _I op is given integers, a _D
    // op doubles and an _S op texts.
    struct Code {
        int code;
        std::vector<yxActionValue> ks;
    };
    // The constants are picked to hit the edges with the values above: 0 as a divisor, -1 against
    // INT32_MIN for the overflowing quotient, and negative numbers as shift counts.
    const std::vector<yxActionValue> ints = {integer(0), integer(1), integer(-1), integer(3),
                                             integer(INT32_MIN)};
    const std::vector<yxActionValue> doubles = {num(0.5), num(-2.5), num(kNaN), num(0)};
    const std::vector<yxActionValue> texts = {str("5"), str("abc"), str(""), str("undefined"),
                                              str("[type Object]")};
    // Ten integer forms with 5 constants, seven double forms with 4 and four text forms with 5
    // make 98 pairs. Each meets the 19 popped values, which gives 1862 checks.
    const Code codes[] = {
        {ACTION_EQUALS2_I, ints},     {ACTION_EQUALS2_D, doubles},  {ACTION_EQUALS2_S, texts},
        {ACTION_LESS2_I, ints},       {ACTION_LESS2_D, doubles},    {ACTION_LESS2_S, texts},
        {ACTION_GREATER_I, ints},     {ACTION_GREATER_D, doubles},  {ACTION_GREATER_S, texts},
        {ACTION_ADD2_I, ints},        {ACTION_ADD2_D, doubles},     {ACTION_ADD2_S, texts},
        {ACTION_SUBTRACT_I, ints},    {ACTION_SUBTRACT_D, doubles}, {ACTION_MULTIPLY_I, ints},
        {ACTION_MULTIPLY_D, doubles}, {ACTION_DIVIDE_I, ints},      {ACTION_DIVIDE_D, doubles},
        {ACTION_MODULO_I, ints},      {ACTION_BITLSHIFT_I, ints},   {ACTION_BITRSHIFT_I, ints},
    };
    // Compares with sameForScripts and not same(), since a fused op may return an integer where
    // its pair returns the equal double.
    for (const Code &c : codes)
        for (const yxActionValue &k : c.ks)
            for (const yxActionValue &x : xs)
                EXPECT_TRUE(
                    sameForScripts(unfused(c.code, x, k), yxOperator_fused(nullptr, c.code, x, k)))
                    << "code " << c.code << " (" << describe(x) << ", " << describe(k) << ")";
    yxActionObject_release(o);
}

// The cases that read wrongly while fused ops had rules of their own, and the integer results
// fused ops keep where the exact value fits.
TEST(FusedOperators, TextsConcatenateAndIntegersDoNotWrap) {
    // These rows go through same(), so they also pin the kind that the test above lets vary. 1 + 2
    // must be the integer 3 and 6 / 3 the integer 2, but 7 / 2 is the double 3.5. A result beyond
    // 32 bits turns into a double instead of wrapping: INT32_MAX + 1 is 2147483648.0, and 65536 *
    // 65536 is 4294967296.0, where wrapping would leave 0.
    const FusedCase cases[] = {
        {ACTION_ADD2_I, str("Score: "), integer(1), str("Score: 1")},
        {ACTION_ADD2_I, undef(), integer(3), integer(3)},
        {ACTION_ADD2_S, undef(), str("s"), str("s")},
        {ACTION_ADD2_S, integer(1), str("a"), str("1a")},
        {ACTION_EQUALS2_S, undef(), str("undefined"), boolean(true)},
        {ACTION_EQUALS2_I, boolean(true), integer(1), boolean(false)},
        {ACTION_ADD2_I, integer(1), integer(2), integer(3)},
        {ACTION_ADD2_I, integer(INT32_MAX), integer(1), num(2147483648.0)},
        {ACTION_SUBTRACT_I, integer(INT32_MIN), integer(1), num(-2147483649.0)},
        {ACTION_MULTIPLY_I, integer(65536), integer(65536), num(4294967296.0)},
        {ACTION_MULTIPLY_I, integer(-3), integer(5), integer(-15)},
        {ACTION_DIVIDE_I, integer(6), integer(3), integer(2)},
        {ACTION_DIVIDE_I, integer(7), integer(2), num(3.5)},
        {ACTION_DIVIDE_I, integer(INT32_MIN), integer(-1), num(2147483648.0)},
        {ACTION_MODULO_I, integer(7), integer(0), num(kNaN)},
        {ACTION_MODULO_I, integer(INT32_MIN), integer(-1), integer(0)},
        {ACTION_BITRSHIFT_I, integer(-16), integer(99), integer(-1)},
    };
    for (const FusedCase &c : cases)
        EXPECT_TRUE(same(c.expected, yxOperator_fused(nullptr, c.code, c.x, c.k)))
            << "code " << c.code << " (" << describe(c.x) << ", " << describe(c.k) << ")";
}

} // namespace
