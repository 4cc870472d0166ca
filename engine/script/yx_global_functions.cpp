// The global functions scripts call by name (CallFunction looks on the global object after the
// target): the conversions Number and Boolean, which are also classes whose objects hold a
// number or a boolean (String is the String class, yx_string_object.cpp), isNaN, isFinite,
// parseInt, parseFloat, escape and unescape; and the global numbers NaN and Infinity. Texts are
// byte strings; every function's work is bounded by the length of the text it is given and
// charged to the running script.
#include "yx_global_classes.h"

#include "yx_action_state.h"
#include "yx_diagnostics.h"
#include "yx_interpreter.h"
#include "yx_limits.h"
#include "yx_string_object.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// A Number or Boolean object: the primitive it was made from (a double or a boolean).
struct yxValueObject : yxActionObject {
    yxActionValue value;
};

const yxValueObject *valueObjectOf(const yxActionValue &v) {
    return v.isObjectLike() ? dynamic_cast<const yxValueObject *>(v.object) : nullptr;
}

// The number of a value for the conversions: a Number or Boolean object gives what it holds, a
// String object its text read as a number, every other value its toNumber.
double numberOf(const yxActionValue &v) {
    if (const yxValueObject *held = valueObjectOf(v)) return yxActionValue_toNumber(held->value);
    if (v.isObjectLike()) {
        if (const yxStringObject *s = yxString_cast(v.object))
            return yx_parseNumber(s->text.c_str());
    }
    return yxActionValue_toNumber(v);
}

// A number result: an integer value when it is a whole number in range, else a double.
yxActionValue numberValue(double d) {
    if (d >= INT32_MIN && d <= INT32_MAX && d == std::trunc(d) && !std::signbit(d))
        return yxActionValue_integer(static_cast<int32_t>(d));
    if (d == 0) return yxActionValue_integer(0); // -0
    return yxActionValue_double(d);
}

std::string popString(yxActionContext *context) {
    yxActionValue v = yx_pop(context);
    return yxActionValue_takeString(context, v);
}

bool constructing(const yxActionContext *context) {
    return context->state && context->state->constructingNative;
}

// new Number(x) / new Boolean(x): an object holding the primitive whose __proto__ is the
// prototype new gave the fresh `this` (the class's prototype).
yxActionValue newValueObject(yxActionObject *thisObject, yxActionContext *context,
                             yxActionValue primitive) {
    auto *object = new yxValueObject;
    yxActionObject *proto = thisObject ? thisObject->proto : nullptr;
    if (!proto) proto = yx_rootPrototype(context->state);
    yxActionObject_init(context->state, object, proto, proto);
    object->value = std::move(primitive);
    return yxActionValue_adoptObject(object);
}

// Number(x): the number of x (0 without an argument); with new, a Number object holding it.
yxActionValue numberFunction(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    const bool isNew = constructing(context);
    double d = 0;
    if (nargs > 0) d = numberOf(yx_pop(context));
    if (isNew) return newValueObject(thisObject, context, yxActionValue_double(d));
    return numberValue(d);
}

// Boolean(x): toBoolean of x (false without an argument); with new, a Boolean object.
yxActionValue booleanFunction(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    const bool isNew = constructing(context);
    int b = 0;
    if (nargs > 0) b = yxActionValue_toBoolean(yx_pop(context));
    if (isNew) return newValueObject(thisObject, context, yxActionValue_boolean(b));
    return yxActionValue_boolean(b);
}

// The primitive a Number (Boolean) object holds, or null for any other `this`.
const yxActionValue *heldOfKind(yxActionObject *thisObject, int type) {
    const auto *held = dynamic_cast<const yxValueObject *>(thisObject);
    return held && held->value.type == type ? &held->value : nullptr;
}

// The digits of the whole part of |d| in the radix (2..36), with a minus sign when d < 0.
std::string digitsInRadix(double d, int radix) {
    static const char DIGITS[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    const bool negative = d < 0;
    double rest = std::floor(std::fabs(d));
    std::string out; // least significant digit first
    // A double has at most 1024 binary digits before the point.
    while (rest >= 1 && out.size() < 1100) {
        out += DIGITS[static_cast<int>(std::fmod(rest, radix))];
        rest = std::floor(rest / radix);
    }
    if (out.empty()) out += '0';
    if (negative) out += '-';
    return std::string(out.rbegin(), out.rend());
}

// Number.prototype.toString([radix]): the number's text; a radix other than 10 (2..36) gives
// the digits of its whole part in that radix.
yxActionValue numberToString(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    int radix = 10;
    if (nargs > 0) {
        const yxActionValue r = yx_pop(context);
        if (r.type != VALUE_UNDEFINED) radix = yxActionValue_toInteger(r);
    }
    const yxActionValue *held = heldOfKind(thisObject, VALUE_DOUBLE);
    if (!held) return yxActionValue_undefined();
    const double d = held->number;
    if (radix < 2 || radix > 36) radix = 10;
    if (radix == 10 || !std::isfinite(d)) return yxActionValue_string(yx_formatNumber(d));
    return yxActionValue_string(digitsInRadix(d, radix));
}

yxActionValue numberValueOf(yxActionObject *thisObject, yxActionContext *, int) {
    const yxActionValue *held = heldOfKind(thisObject, VALUE_DOUBLE);
    return held ? numberValue(held->number) : yxActionValue_undefined();
}

yxActionValue booleanToString(yxActionObject *thisObject, yxActionContext *, int) {
    const yxActionValue *held = heldOfKind(thisObject, VALUE_BOOLEAN);
    if (!held) return yxActionValue_undefined();
    return yxActionValue_string(held->boolean ? "true" : "false");
}

yxActionValue booleanValueOf(yxActionObject *thisObject, yxActionContext *, int) {
    const yxActionValue *held = heldOfKind(thisObject, VALUE_BOOLEAN);
    return held ? yxActionValue_boolean(held->boolean) : yxActionValue_undefined();
}

yxActionValue isNaNFunction(yxActionObject *, yxActionContext *context, int) {
    return yxActionValue_boolean(std::isnan(numberOf(yx_pop(context))));
}

yxActionValue isFiniteFunction(yxActionObject *, yxActionContext *context, int) {
    return yxActionValue_boolean(std::isfinite(numberOf(yx_pop(context))));
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

// parseInt(text[, radix]): leading white space and one sign are skipped; a radix of 0 or none
// reads "0x" as base 16 and anything else as base 10, radix 16 allows the "0x" too; a radix
// outside 2..36 gives NaN. The digits of the radix are read up to the first other byte (the
// rest is ignored); no digit at all gives NaN.
yxActionValue parseIntFunction(yxActionObject *, yxActionContext *context, int) {
    const std::string text = popString(context);
    const yxActionValue radixValue = yx_pop(context);
    int radix = radixValue.type == VALUE_UNDEFINED ? 0 : yxActionValue_toInteger(radixValue);
    yx_chargeWork(context->state, text.size() / STRING_BYTES_PER_OP);
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        i++;
    double sign = 1;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') sign = -1;
        i++;
    }
    const bool hexPrefix =
        i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X');
    if ((radix == 0 || radix == 16) && hexPrefix) {
        radix = 16;
        i += 2;
    }
    if (radix == 0) radix = 10;
    if (radix < 2 || radix > 36) return yxActionValue_double(NAN);
    double value = 0;
    size_t digits = 0;
    for (; i < text.size(); i++, digits++) {
        const int d = digitValue(text[i]);
        if (d >= radix) break;
        value = value * radix + d;
    }
    if (digits == 0) return yxActionValue_double(NAN);
    return numberValue(sign * value);
}

// parseFloat(text): after leading white space, the longest prefix that reads as a decimal
// number (sign, digits, a point and digits, an exponent with digits) or as a signed
// "Infinity"; NaN when there is none. Hexadecimal is not read.
yxActionValue parseFloatFunction(yxActionObject *, yxActionContext *context, int) {
    const std::string text = popString(context);
    yx_chargeWork(context->state, text.size() / STRING_BYTES_PER_OP);
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        i++;
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) i++;
    if (text.compare(i, 8, "Infinity") == 0)
        return yxActionValue_double(text[start] == '-' ? -INFINITY : INFINITY);
    size_t digits = 0;
    auto readDigits = [&]() {
        size_t n = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            i++;
            n++;
        }
        return n;
    };
    digits += readDigits();
    if (i < text.size() && text[i] == '.') {
        i++;
        digits += readDigits();
    }
    if (digits == 0) return yxActionValue_double(NAN);
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        const size_t mark = i;
        i++;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) i++;
        if (readDigits() == 0) i = mark; // "1e" and "1e+" end before the e
    }
    return numberValue(yx_parseNumber(text.substr(start, i - start).c_str()));
}

bool isAlphanumeric(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// escape(text): every byte but the ASCII letters and digits as %XX (capital hex digits); the
// result is cut at MAX_STRING_LENGTH.
yxActionValue escapeFunction(yxActionObject *, yxActionContext *context, int) {
    static const char HEX[] = "0123456789ABCDEF";
    const std::string text = popString(context);
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const size_t need = isAlphanumeric(c) ? 1 : 3;
        if (out.size() + need > MAX_STRING_LENGTH) {
            if (yx_claimCutWarning(context->state))
                yx_warning("escape cut to %zu bytes", MAX_STRING_LENGTH);
            break;
        }
        if (need == 1) {
            out += ch;
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    yx_chargeWork(context->state, (text.size() + out.size()) / STRING_BYTES_PER_OP);
    return yxActionValue_string(out);
}

// The value of n hex digits at text[at], or -1 when they are not all hex digits.
int32_t hexAt(const std::string &text, size_t at, size_t n) {
    if (at + n > text.size()) return -1;
    int32_t v = 0;
    for (size_t k = 0; k < n; k++) {
        const int d = digitValue(text[at + k]);
        if (d >= 16) return -1;
        v = v * 16 + d;
    }
    return v;
}

void appendUtf8(std::string &out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// unescape(text): %XX becomes that byte and %uXXXX the UTF-8 bytes of that character; a '%'
// not followed by such digits stays. Texts end at a zero byte, so a decoded zero ends it.
yxActionValue unescapeFunction(yxActionObject *, yxActionContext *context, int) {
    const std::string text = popString(context);
    yx_chargeWork(context->state, text.size() / STRING_BYTES_PER_OP);
    std::string out;
    for (size_t i = 0; i < text.size();) {
        int32_t code = -1;
        size_t used = 1;
        bool wide = false;
        if (text[i] == '%') {
            if (i + 1 < text.size() && (text[i + 1] == 'u' || text[i + 1] == 'U')) {
                code = hexAt(text, i + 2, 4);
                used = 6;
                wide = true;
            } else {
                code = hexAt(text, i + 1, 2);
                used = 3;
            }
        }
        if (code < 0) {
            out += text[i++];
            continue;
        }
        if (code == 0) break;
        if (wide)
            appendUtf8(out, static_cast<uint32_t>(code));
        else
            out += static_cast<char>(code);
        i += used;
    }
    return yxActionValue_string(out);
}

// A class whose constructor is the native; the prototype gets toString and valueOf.
void addValueClass(yxActionState *state, yxActionObject *global, const char *name,
                   yxNativeEntry constructor, yxNativeEntry toString, yxNativeEntry valueOf) {
    yxClassObject *proto = yxActionObject_newClass(state);
    yxActionObject_addNative(proto, "toString", toString, toString == numberToString ? 1 : 0);
    yxActionObject_addNative(proto, "valueOf", valueOf, 0);
    yxFunctionObject *function = yxActionObject_newNativeFunction(state, constructor, 1);
    yxActionObject_setPrototype(function, proto);
    if (state)
        (toString == numberToString ? state->heap.numberPrototype : state->heap.booleanPrototype) =
            proto;
    if (toString == numberToString) {
        const struct {
            const char *name;
            double value;
        } constants[] = {
            {"MAX_VALUE", DBL_MAX},          {"MIN_VALUE", 4.9406564584124654e-324}, {"NaN", NAN},
            {"POSITIVE_INFINITY", INFINITY}, {"NEGATIVE_INFINITY", -INFINITY},
        };
        for (const auto &c : constants)
            yxPropertyTable_add(&function->properties, c.name, yxActionValue_double(c.value),
                                PROP_DONTENUM | PROP_PERMANENT | PROP_READONLY);
    }
    yxPropertyTable_add(&global->properties, name, yxActionValue_object(function), 0);
    yxActionObject_release(function);
}

// Object.prototype.toString: the text an object converts to without a toString of its own.
yxActionValue objectToString(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    yx_dropArguments(context, nargs);
    const bool function = thisObject && thisObject->kind == OBJECT_FUNCTION;
    return yxActionValue_string(function ? "[type Function]" : "[type Object]");
}

yxActionValue objectValueOf(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    yx_dropArguments(context, nargs);
    if (!thisObject) return yxActionValue_undefined();
    return yxActionValue_object(thisObject);
}

} // namespace

yxActionObject *yx_wrapPrimitive(yxActionState *state, const yxActionValue &value) {
    if (!state) return nullptr;
    yxClassObject *proto = nullptr;
    yxActionValue held;
    if (value.type == VALUE_INTEGER || value.type == VALUE_DOUBLE) {
        proto = state->heap.numberPrototype;
        held = yxActionValue_double(yxActionValue_toNumber(value));
    } else if (value.type == VALUE_BOOLEAN) {
        proto = state->heap.booleanPrototype;
        held = value;
    }
    if (!proto) return nullptr;
    auto *object = new yxValueObject;
    yxActionObject_init(state, object, proto, proto);
    object->value = std::move(held);
    return object;
}

void yx_addObjectTextMethods(yxActionObject *rootPrototype) {
    if (!rootPrototype) return;
    yxActionObject_addNative(rootPrototype, "toString", objectToString, 0);
    yxActionObject_addNative(rootPrototype, "valueOf", objectValueOf, 0);
}

void yx_addGlobalFunctions(yxActionState *state, yxActionObject *global) {
    if (!global) return;
    addValueClass(state, global, "Number", numberFunction, numberToString, numberValueOf);
    addValueClass(state, global, "Boolean", booleanFunction, booleanToString, booleanValueOf);
    const struct {
        const char *name;
        yxNativeEntry entry;
        int argCount;
    } functions[] = {
        {"isNaN", isNaNFunction, 1},       {"isFinite", isFiniteFunction, 1},
        {"parseInt", parseIntFunction, 2}, {"parseFloat", parseFloatFunction, 1},
        {"escape", escapeFunction, 1},     {"unescape", unescapeFunction, 1},
    };
    for (const auto &f : functions)
        yxActionObject_addNative(global, f.name, f.entry, f.argCount);
    yxPropertyTable_add(&global->properties, "NaN", yxActionValue_double(NAN), 0);
    yxPropertyTable_add(&global->properties, "Infinity", yxActionValue_double(INFINITY), 0);
}
