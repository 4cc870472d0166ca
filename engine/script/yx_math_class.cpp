// The Math object: number functions over toNumber of their arguments, giving doubles, and the
// constants.
#include "yx_global_classes.h"

#include "yx_interpreter.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// Consumes one argument, the script's first argument first, so a method must call it once for each
// argument it takes.
double popNumber(yxActionContext *context) { return yxActionValue_toNumber(yx_pop(context)); }

// F is a template argument, so each instance is a plain function that fits yxNativeEntry; its
// single pop matches the count of 1 in the table.
template <double (*F)(double)>
yxActionValue unary(yxActionObject *, yxActionContext *context, int) {
    return yxActionValue_double(F(popNumber(context)));
}

template <double (*F)(double, double)>
yxActionValue binary(yxActionObject *, yxActionContext *context, int) {
    // The two pops stand in separate statements because C++ leaves the evaluation order of call
    // arguments open: pow(2, 3) must give 8, and swapped pops would give 9.
    const double first = popNumber(context);
    const double second = popNumber(context);
    return yxActionValue_double(F(first, second));
}

double absolute(double x) { return x < 0 ? -x : x; }
// Halves go towards positive infinity: 2.5 gives 3 and -2.5 gives floor(-2.0) = -2, where
// std::round would give -3.
double roundHalfUp(double x) { return std::floor(x + 0.5); }
// These wrappers give the overloaded std functions one plain double signature that unary and
// binary can take as a template argument.
double arcCos(double x) { return std::acos(x); }
double arcSin(double x) { return std::asin(x); }
double arcTan(double x) { return std::atan(x); }
double arcTan2(double y, double x) { return std::atan2(y, x); }
double ceiling(double x) { return std::ceil(x); }
double cosine(double x) { return std::cos(x); }
double exponential(double x) { return std::exp(x); }
double floorOf(double x) { return std::floor(x); }
double logarithm(double x) { return std::log(x); }
double power(double x, double y) { return std::pow(x, y); }
double sine(double x) { return std::sin(x); }
double squareRoot(double x) { return std::sqrt(x); }
double tangent(double x) { return std::tan(x); }

// The player's generator, shared with RandomNumber.
yxActionValue random(yxActionObject *, yxActionContext *context, int) {
    const int32_t next = yx_nextRandom(context ? context->player : nullptr);
    // The double divisor keeps the fraction: a draw of 1000000000 gives about 0.466, where an
    // integer division would give 0.
    return yxActionValue_double(next / 2147483647.0);
}

// max and min: null without arguments; else the first argument, replaced by each later one
// that compares greater (less). A NaN compares neither way, so it is never taken.
template <bool Greater>
yxActionValue extreme(yxActionObject *, yxActionContext *context, int nargs) {
    if (nargs <= 0) return yxActionValue_null();
    double best = popNumber(context);
    // Starts at 1 since the first argument is already popped; max(3, 7, 5) goes 3, 7, 7 and leaves
    // none of its arguments on the stack.
    for (int i = 1; i < nargs; i++) {
        const double x = popNumber(context);
        if (Greater ? x > best : x < best) best = x;
    }
    return yxActionValue_double(best);
}

void addConstant(yxActionObject *math, const char *name, double value) {
    yxPropertyTable_add(&math->properties, name, yxActionValue_double(value), 0);
}

} // namespace

yxActionObject *yx_newMathObject(yxActionState *state) {
    yxActionObject *math = yxActionObject_new(state);
    // argCount must agree with the number of values the entry pops; max and min have -1 and go by
    // nargs instead.
    const struct {
        const char *name;
        yxNativeEntry entry;
        int argCount;
    } methods[] = {
        {"abs", unary<absolute>, 1},      {"acos", unary<arcCos>, 1},
        {"asin", unary<arcSin>, 1},       {"atan", unary<arcTan>, 1},
        {"atan2", binary<arcTan2>, 2},    {"ceil", unary<ceiling>, 1},
        {"cos", unary<cosine>, 1},        {"exp", unary<exponential>, 1},
        {"floor", unary<floorOf>, 1},     {"log", unary<logarithm>, 1},
        {"max", extreme<true>, -1},       {"min", extreme<false>, -1},
        {"pow", binary<power>, 2},        {"random", random, 0},
        {"round", unary<roundHalfUp>, 1}, {"sin", unary<sine>, 1},
        {"sqrt", unary<squareRoot>, 1},   {"tan", unary<tangent>, 1},
    };
    for (const auto &m : methods)
        yxActionObject_addNative(math, m.name, m.entry, m.argCount);
    addConstant(math, "E", std::numbers::e);
    addConstant(math, "LN10", std::numbers::ln10);
    addConstant(math, "LN2", std::numbers::ln2);
    addConstant(math, "LOG10E", std::numbers::log10e);
    addConstant(math, "LOG2E", std::numbers::log2e);
    addConstant(math, "PI", std::numbers::pi);
    // std::numbers has no constant for the square root of one half; half of sqrt2 is the same
    // number, about 0.7071.
    addConstant(math, "SQRT1_2", std::numbers::sqrt2 / 2);
    addConstant(math, "SQRT2", std::numbers::sqrt2);
    return math;
}
