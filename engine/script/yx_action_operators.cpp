// The operators of scripts: SWF 4 arithmetic and comparisons, the SWF 5 operators, and the fused
// operators that carry one operand as a constant.
//
// Results the rules leave open, chosen here: a remainder by zero (Modulo and the fused Modulo)
// is NaN, a double; INT_MIN remainder -1 is 0. Every double-to-integer conversion is defined
// (NaN gives 0, values beyond 32 bits the nearest limit), so no operand can make an operator
// misbehave.
#include "yx_action_operators.h"

#include "yx_action.h"
#include "yx_interpreter.h"

#include <cmath>
#include <cstring>

namespace {

yxActionValue boolean(bool b) { return yxActionValue_boolean(b ? 1 : 0); }

double number(const yxActionValue &v) { return yxActionValue_toNumber(v); }

int32_t integer(const yxActionValue &v) { return yxActionValue_toInteger(v); }

bool isString(const yxActionValue &v) { return v.type == VALUE_STRING; }

int compareStrings(const yxActionValue &b, const yxActionValue &a) {
    return std::strcmp(b.string, a.string);
}

yxActionValue remainder(int32_t b, int32_t a) {
    if (a == 0) return yxActionValue_double(NAN);
    if (a == -1) return yxActionValue_integer(0); // also INT_MIN % -1, which would trap
    return yxActionValue_integer(b % a);
}

// The shift count: the low 8 bits of the integer value.
int shiftCount(int32_t a) { return static_cast<int>(static_cast<uint32_t>(a) & 0xFFu); }

yxActionValue shiftLeft(int32_t b, int32_t a) {
    const int count = shiftCount(a);
    if (count >= 32) return yxActionValue_integer(0);
    return yxActionValue_integer(static_cast<int32_t>(static_cast<uint32_t>(b) << count));
}

yxActionValue shiftRight(int32_t b, int32_t a) {
    int count = shiftCount(a);
    if (count >= 32) count = 31;
    return yxActionValue_integer(b >> count); // arithmetic: sign fill
}

// Less2 and Greater: strings by bytes, else numbers; NaN gives undefined.
yxActionValue order(const yxActionValue &b, const yxActionValue &a, bool greater) {
    if (isString(b) && isString(a)) {
        const int c = compareStrings(b, a);
        return boolean(greater ? c > 0 : c < 0);
    }
    const double x = number(b);
    const double y = number(a);
    if (std::isnan(x) || std::isnan(y)) return yxActionValue_undefined();
    return boolean(greater ? x > y : x < y);
}

bool isNullish(const yxActionValue &v) { return v.type == VALUE_NULL || v.type == VALUE_UNDEFINED; }

// An integer sum, difference or product: an integer when it fits in 32 bits, else the double
// the unfused operator would give.
yxActionValue exactInteger(int64_t v) {
    if (v >= INT32_MIN && v <= INT32_MAX) return yxActionValue_integer(static_cast<int32_t>(v));
    return yxActionValue_double(static_cast<double>(v));
}

// x / k for the fused integer division: an integer when it divides exactly.
yxActionValue divideByInteger(const yxActionValue &x, int32_t k) {
    if (x.type == VALUE_INTEGER && k != 0 && !(x.integer == INT32_MIN && k == -1) &&
        x.integer % k == 0)
        return yxActionValue_integer(x.integer / k);
    return yxActionValue_double(number(x) / k);
}

} // namespace

yxActionValue yxOperator_add(const yxActionValue &b, const yxActionValue &a) {
    return yxActionValue_double(number(b) + number(a));
}

yxActionValue yxOperator_subtract(const yxActionValue &b, const yxActionValue &a) {
    return yxActionValue_double(number(b) - number(a));
}

yxActionValue yxOperator_multiply(const yxActionValue &b, const yxActionValue &a) {
    return yxActionValue_double(number(b) * number(a));
}

yxActionValue yxOperator_divide(const yxActionValue &b, const yxActionValue &a) {
    return yxActionValue_double(number(b) / number(a));
}

yxActionValue yxOperator_equals(const yxActionValue &b, const yxActionValue &a) {
    return boolean(number(b) == number(a));
}

yxActionValue yxOperator_less(const yxActionValue &b, const yxActionValue &a) {
    // Compared in single precision, as SWF 4 numbers were.
    return boolean(static_cast<float>(number(b)) < static_cast<float>(number(a)));
}

yxActionValue yxOperator_stringEquals(yxActionContext *c, const yxActionValue &b,
                                      const yxActionValue &a) {
    return boolean(yxActionValue_toString(c, b) == yxActionValue_toString(c, a));
}

yxActionValue yxOperator_stringLess(yxActionContext *c, const yxActionValue &b,
                                    const yxActionValue &a) {
    return boolean(std::strcmp(yxActionValue_toString(c, b).c_str(),
                               yxActionValue_toString(c, a).c_str()) < 0);
}

yxActionValue yxOperator_and(const yxActionValue &b, const yxActionValue &a) {
    return boolean(yxActionValue_toBoolean(b) && yxActionValue_toBoolean(a));
}

yxActionValue yxOperator_or(const yxActionValue &b, const yxActionValue &a) {
    return boolean(yxActionValue_toBoolean(b) || yxActionValue_toBoolean(a));
}

yxActionValue yxOperator_not(const yxActionValue &a) {
    return boolean(!yxActionValue_toBoolean(a));
}

yxActionValue yxOperator_add2(yxActionContext *c, const yxActionValue &b, const yxActionValue &a) {
    if (a.type == VALUE_UNDEFINED) return b;
    if (b.type == VALUE_UNDEFINED) return a;
    if (!isString(b) && !isString(a)) return yxActionValue_double(number(b) + number(a));
    return yxActionValue_concat(c ? c->state : nullptr, yxActionValue_toString(c, b),
                                yxActionValue_toString(c, a));
}

yxActionValue yxOperator_equals2(yxActionContext *c, const yxActionValue &b,
                                 const yxActionValue &a) {
    if (b.type == a.type && isNullish(b)) return boolean(true);
    if (b.type == VALUE_NULL || a.type == VALUE_NULL) return boolean(false);
    if (b.isNumeric() && a.isNumeric()) return boolean(number(b) == number(a));
    return boolean(yxActionValue_toString(c, b) == yxActionValue_toString(c, a));
}

yxActionValue yxOperator_strictEquals(const yxActionValue &b, const yxActionValue &a) {
    if (isString(b) && isString(a)) return boolean(compareStrings(b, a) == 0);
    if (b.isNumeric() && a.isNumeric()) return boolean(number(b) == number(a));
    if (b.type == a.type && isNullish(b)) return boolean(true);
    if (b.isObjectLike() && a.isObjectLike()) return boolean(b.object == a.object);
    if (b.type == VALUE_BOOLEAN && a.type == VALUE_BOOLEAN) return boolean(b.boolean == a.boolean);
    return boolean(false);
}

yxActionValue yxOperator_less2(yxActionContext *, const yxActionValue &b, const yxActionValue &a) {
    return order(b, a, false);
}

yxActionValue yxOperator_greater(yxActionContext *, const yxActionValue &b,
                                 const yxActionValue &a) {
    return order(b, a, true);
}

yxActionValue yxOperator_modulo(const yxActionValue &b, const yxActionValue &a) {
    return remainder(integer(b), integer(a));
}

yxActionValue yxOperator_bitAnd(const yxActionValue &b, const yxActionValue &a) {
    return yxActionValue_integer(integer(b) & integer(a));
}

yxActionValue yxOperator_bitOr(const yxActionValue &b, const yxActionValue &a) {
    return yxActionValue_integer(integer(b) | integer(a));
}

yxActionValue yxOperator_bitXor(const yxActionValue &b, const yxActionValue &a) {
    return yxActionValue_integer(integer(b) ^ integer(a));
}

yxActionValue yxOperator_bitLShift(const yxActionValue &b, const yxActionValue &a) {
    return shiftLeft(integer(b), integer(a));
}

yxActionValue yxOperator_bitRShift(const yxActionValue &b, const yxActionValue &a) {
    return shiftRight(integer(b), integer(a));
}

yxActionValue yxOperator_bitURShift(const yxActionValue &b, const yxActionValue &a) {
    const int count = shiftCount(integer(a));
    const uint32_t bits = static_cast<uint32_t>(integer(b));
    return yxActionValue_double(count >= 32 ? 0.0 : static_cast<double>(bits >> count));
}

yxActionValue yxOperator_toInteger(const yxActionValue &a) {
    return yxActionValue_integer(integer(a));
}

yxActionValue yxOperator_toNumber(const yxActionValue &a) {
    if (a.type == VALUE_INTEGER) return a;
    return yxActionValue_double(number(a));
}

yxActionValue yxOperator_fused(yxActionContext *c, int code, const yxActionValue &x,
                               const yxActionValue &k) {
    // A fused op stands for "push the constant, then the operator" and gives what that pair
    // gives: fusion only saves the push. (With a rule of its own, "Score: " + 1 read NaN and
    // x == "undefined" differed from x == s whenever the compiler happened to put the constant
    // next to the operator.) Integer results stay integers where the exact value fits.
    switch (code) {
    case ACTION_EQUALS2_I:
    case ACTION_EQUALS2_D:
    case ACTION_EQUALS2_S:
        return yxOperator_equals2(c, x, k);
    case ACTION_LESS2_I:
    case ACTION_LESS2_D:
    case ACTION_LESS2_S:
        return order(x, k, false);
    case ACTION_GREATER_I:
    case ACTION_GREATER_D:
    case ACTION_GREATER_S:
        return order(x, k, true);
    case ACTION_ADD2_I:
        if (x.type == VALUE_INTEGER) return exactInteger(int64_t(x.integer) + integer(k));
        return yxOperator_add2(c, x, k);
    case ACTION_ADD2_D:
    case ACTION_ADD2_S:
        return yxOperator_add2(c, x, k);
    case ACTION_SUBTRACT_I:
        if (x.type == VALUE_INTEGER) return exactInteger(int64_t(x.integer) - integer(k));
        return yxActionValue_double(number(x) - integer(k));
    case ACTION_MULTIPLY_I:
        if (x.type == VALUE_INTEGER) return exactInteger(int64_t(x.integer) * integer(k));
        return yxActionValue_double(number(x) * integer(k));
    case ACTION_SUBTRACT_D:
        return yxActionValue_double(number(x) - number(k));
    case ACTION_MULTIPLY_D:
        return yxActionValue_double(number(x) * number(k));
    case ACTION_DIVIDE_D:
        return yxActionValue_double(number(x) / number(k));
    case ACTION_DIVIDE_I:
        return divideByInteger(x, integer(k));
    case ACTION_MODULO_I:
        return remainder(integer(x), integer(k));
    case ACTION_BITLSHIFT_I:
        return shiftLeft(integer(x), integer(k));
    case ACTION_BITRSHIFT_I:
        return shiftRight(integer(x), integer(k));
    default:
        return yxActionValue_undefined();
    }
}
