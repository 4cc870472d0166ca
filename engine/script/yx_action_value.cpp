// Script values: ownership (copy, move, release), the constructors and the conversions between
// kinds with the exact number formatting scripts print.
#include "yx_action_value.h"

#include "yx_action_object.h"
#include "yx_action_state.h"
#include "yx_diagnostics.h"
#include "yx_edit_text.h"
#include "yx_interpreter.h"
#include "yx_limits.h"
#include "yx_string_object.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

// The state whose scripts run on this thread (yx_action_state.h).
constinit thread_local yxActionState *activeState = nullptr;

// Bytes held by the active state's live string values. Copies are real copies, so a script
// pushing one long string again and again (or keeping many long concatenations) could otherwise
// take all memory within one frame's op budget; past the limit new strings are empty.
bool reserveStringBytes(yxActionState *state, size_t n) {
    // Without a state nothing is counted and the request succeeds, so strings can be made while no
    // script is active.
    if (!state) return true;
    // Written as a subtraction so that a huge n cannot overflow the sum. It relies on
    // liveStringBytes never exceeding the limit, which holds because bytes are added only after
    // this test.
    if (n > MAX_LIVE_STRING_BYTES - state->liveStringBytes) {
        if (!state->stringLimitReported)
            yx_warning("Script strings hold more than %zu bytes; new strings are empty",
                       MAX_LIVE_STRING_BYTES);
        state->stringLimitReported = true;
        return false;
    }
    state->liveStringBytes += n;
    return true;
}

// Gives the bytes back to the state active now, which need not be the one that counted them. It
// must run before the buffer is freed, because the length is measured from the text.
void releaseStringBytes(const char *string) {
    yxActionState *state = activeState;
    if (!state) return;
    const size_t n = std::strlen(string) + 1;
    size_t &live = state->liveStringBytes;
    // Stops at zero instead of wrapping round: a string counted while no state or another state
    // was active can be larger than what this state has on record.
    live = n > live ? 0 : live - n;
    // The warning is armed again only below half the limit, so a script hovering near the bound
    // does not repeat it with each string.
    if (live < MAX_LIVE_STRING_BYTES / 2) state->stringLimitReported = false;
}

// Returns a malloc'ed, terminated copy and never null, so callers store the result unchecked. The
// bytes counted are the text plus its terminator: "abc" takes 4, and releaseStringBytes later
// measures the same 4.
char *duplicate(const char *text, size_t n) {
    yxActionState *state = activeState;
    // Charged before the limit is checked, so a refused copy still costs its ops. The division
    // rounds down: 300 bytes cost 2 ops, and fewer than 128 cost none.
    if (state) state->chargedWork += n / STRING_BYTES_PER_OP;
    if (!reserveStringBytes(state, n + 1)) {
        text = "";
        n = 0;
        reserveStringBytes(state, 1);
    }
    char *copy = static_cast<char *>(std::malloc(n + 1));
    if (!copy) {
        yx_fatal("out of memory copying a %zu-byte string", n);
        std::abort();
    }
    std::memcpy(copy, text, n);
    copy[n] = '\0';
    return copy;
}

// Copies the payload of a value into an empty one.
void copyInto(yxActionValue &to, const yxActionValue &from) {
    // The target must own nothing on entry, since its old payload is overwritten without being
    // released.
    to.type = from.type;
    switch (from.type) {
    case VALUE_STRING:
        to.string = duplicate(from.string, std::strlen(from.string));
        break;
    case VALUE_OBJECT:
    case VALUE_FUNCTION:
        to.object = from.object;
        yxActionObject_retain(to.object);
        break;
    case VALUE_DOUBLE:
        to.number = from.number;
        break;
    // Only the pointer is copied; no reference is taken, and releasePayload has nothing to give
    // back for this kind.
    case VALUE_TEXTFIELD:
        to.textField = from.textField;
        break;
    default:
        to.integer = from.integer;
        break;
    }
}

// Frees what the value owns; the value is left null.
void releasePayload(yxActionValue &v) {
    const int type = v.type;
    // Cleared before the release: destroying an object may reach this value again.
    v.type = VALUE_NULL;
    if (type == VALUE_STRING) {
        releaseStringBytes(v.string);
        std::free(v.string);
    } else if (type == VALUE_OBJECT || type == VALUE_FUNCTION) {
        // The object is lifted out and the payload cleared first, so code reached from the release
        // sees a plain null. Nothing touches v after the release.
        yxActionObject *object = v.object;
        v.integer = 0;
        yxActionObject_release(object);
        return;
    }
    v.integer = 0;
}

// Hands the payload over without touching reference counts or string bytes, as the number of
// owners stays the same. The target must own nothing, or its payload would leak.
void moveInto(yxActionValue &to, yxActionValue &from) {
    to.type = from.type;
    if (from.type == VALUE_DOUBLE)
        to.number = from.number;
    else if (from.type == VALUE_STRING)
        to.string = from.string;
    else if (from.isObjectLike())
        to.object = from.object;
    else if (from.type == VALUE_TEXTFIELD)
        to.textField = from.textField;
    else
        to.integer = from.integer;
    // The source ends as null, so its destructor does not free what the target now owns.
    from.type = VALUE_NULL;
    from.integer = 0;
}

// Number parsing must not follow the host's locale (a GUI host may set one whose decimal point
// is a comma): scripts always read "2.5" as two and a half.
locale_t cLocale() {
    // Made at the first call and kept for the life of the process; both number parsers share it.
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

// The range is tested before the cast because converting an out-of-range double to an integer is
// undefined in C++. NaN needs its own test, since it fails both comparisons.
int32_t clampToInt32(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 2147483647.0) return INT32_MAX;
    if (d <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(d);
}

} // namespace

// Called from the copy constructor on a value that is still null, so there is nothing to release
// first.
void yxActionValue::copyOwned(const yxActionValue &other) { copyInto(*this, other); }

yxActionValue &yxActionValue::assignOwned(const yxActionValue &other) {
    if (this == &other) return *this;
    // Copied first: releasing the old payload may destroy the object the other value lives in.
    yxActionValue copy(other);
    releasePayload(*this);
    moveInto(*this, copy);
    return *this;
}

yxActionValue &yxActionValue::moveAssignOwned(yxActionValue &other) noexcept {
    if (this == &other) return *this;
    // The payload is taken out of the other value before the old one is released, so it survives
    // even if that release destroys the object holding the other value.
    yxActionValue taken(std::move(other));
    releasePayload(*this);
    moveInto(*this, taken);
    return *this;
}

void yxActionValue::releaseOwned() { releasePayload(*this); }

yxActionValue yxActionValue_null() { return yxActionValue(); }

yxActionValue yxActionValue_undefined() {
    yxActionValue v;
    v.type = VALUE_UNDEFINED;
    return v;
}

yxActionValue yxActionValue_integer(int32_t i) {
    yxActionValue v;
    v.type = VALUE_INTEGER;
    v.integer = i;
    return v;
}

yxActionValue yxActionValue_double(double d) {
    yxActionValue v;
    v.type = VALUE_DOUBLE;
    v.number = d;
    return v;
}

yxActionValue yxActionValue_boolean(int b) {
    yxActionValue v;
    v.type = VALUE_BOOLEAN;
    // Stored as exactly 0 or 1, because the conversions to number and integer return this field
    // unchanged.
    v.boolean = b != 0;
    return v;
}

namespace {

// A string value over a buffer made by duplicate (already counted).
yxActionValue adoptCounted(char *buffer) {
    yxActionValue v;
    v.type = VALUE_STRING;
    v.string = buffer;
    return v;
}

} // namespace

yxActionValue yxActionValue_takeBuffer(char *buffer) {
    yxActionValue v;
    v.type = VALUE_STRING;
    // The buffer arrives uncounted and is counted here. If the limit refuses it, it is freed and
    // an empty string takes its place; a null buffer also gives an empty string. No copying work
    // is charged for an adopted buffer.
    if (buffer && !reserveStringBytes(activeState, std::strlen(buffer) + 1)) {
        std::free(buffer);
        buffer = nullptr;
    }
    v.string = buffer ? buffer : duplicate("", 0);
    return v;
}

yxActionValue yxActionValue_string(const char *text) {
    if (!text) text = "";
    return adoptCounted(duplicate(text, std::strlen(text)));
}

yxActionValue yxActionValue_string(const std::string &text) {
    // A text holding a NUL byte ends there, as every byte string of the engine does.
    return adoptCounted(duplicate(text.c_str(), std::strlen(text.c_str())));
}

yxActionValue yxActionValue_object(yxActionObject *object) {
    // This is the reference the value gives back when it is released; yxActionValue_adoptObject
    // adds none of its own.
    yxActionObject_retain(object);
    return yxActionValue_adoptObject(object);
}

yxActionValue yxActionValue_function(yxActionObject *function) {
    return yxActionValue_object(function);
}

yxActionValue yxActionValue_adoptObject(yxActionObject *object) {
    yxActionValue v;
    if (!object) return v;
    v.type = object->kind == OBJECT_FUNCTION ? VALUE_FUNCTION : VALUE_OBJECT;
    v.object = object;
    return v;
}

yxActionValue yxActionValue_textField(yxDrawable *field) {
    yxActionValue v;
    v.type = VALUE_TEXTFIELD;
    v.textField = field;
    return v;
}

yxActionValue yxActionValue_copy(const yxActionValue &v) { return yxActionValue(v); }

void yxActionValue_release(yxActionValue &v) { releasePayload(v); }

yxActionState *yx_activeScript() { return activeState; }

// Guards nest, each remembering the state before it, so they must end in reverse order, as scoped
// locals do. A null state turns counting off for the guard's lifetime.
yxActiveScript::yxActiveScript(yxActionState *state) : previous_(activeState) {
    activeState = state;
}

yxActiveScript::~yxActiveScript() { activeState = previous_; }

void yx_chargeWork(yxActionState *state, size_t ops) {
    if (state) state->chargedWork += ops;
}

size_t yx_takeChargedWork(yxActionState *state) {
    if (!state) return 0;
    // Reading the charge also clears it, so no work is taken out of a budget twice.
    const size_t work = state->chargedWork;
    state->chargedWork = 0;
    return work;
}

bool yx_claimCutWarning(yxActionState *state) {
    if (!state) return true;
    if (state->cutReported) return false;
    state->cutReported = true;
    return true;
}

void yx_resetCutWarning(yxActionState *state) {
    if (state) state->cutReported = false;
}

yxActionValue yxActionValue_concat(yxActionState *state, std::string left,
                                   const std::string &right) {
    // Joining is charged on the full lengths, before any cut: 300 and 340 bytes make 640 / 128 = 5
    // ops. Making the final string value then charges its own copy to the active state.
    yx_chargeWork(state, (left.size() + right.size()) / STRING_BYTES_PER_OP);
    if (left.size() + right.size() > MAX_STRING_LENGTH) {
        if (yx_claimCutWarning(state))
            yx_warning("string of %zu bytes cut to %zu bytes", left.size() + right.size(),
                       MAX_STRING_LENGTH);
        // Left has priority: if it fills the limit, nothing of right is kept. If it ends 10 bytes
        // short of the limit and right has 30, the first 10 bytes of right are added.
        if (left.size() >= MAX_STRING_LENGTH)
            left.resize(MAX_STRING_LENGTH);
        else
            left.append(right, 0, MAX_STRING_LENGTH - left.size());
    } else {
        left += right;
    }
    return yxActionValue_string(left);
}

double yx_parseNumber(const char *text) {
    char *end = nullptr;
    const double d = strtod_l(text, &end, cLocale());
    // Trailing text is ignored, so "12px" gives 12, while "" and "px" give NaN.
    if (end == text) return NAN;
    return d;
}

double yxActionValue_toNumber(const yxActionValue &v) {
    switch (v.type) {
    case VALUE_INTEGER:
        return v.integer;
    case VALUE_DOUBLE:
        return v.number;
    case VALUE_BOOLEAN:
        return v.boolean;
    case VALUE_STRING:
        return yx_parseNumber(v.string);
    case VALUE_OBJECT:
    case VALUE_FUNCTION:
        // No script method is called to obtain a number from an object. This differs from
        // undefined and null, which count as 0.
        return NAN;
    default: // null, undefined, a text field
        return 0.0;
    }
}

// Rounds towards minus infinity, so -2.5 becomes -3, where a plain cast would give -2.
int32_t yx_doubleToInteger(double d) { return clampToInt32(std::floor(d)); }

int32_t yxActionValue_toInteger(const yxActionValue &v) {
    switch (v.type) {
    case VALUE_INTEGER:
        return v.integer;
    case VALUE_BOOLEAN:
        return v.boolean;
    case VALUE_DOUBLE:
        return yx_doubleToInteger(v.number);
    case VALUE_STRING: {
        // Base 0 lets the prefix choose the base: "0x1F" gives 31 and "010" gives 8. Reading stops
        // at the first character that does not fit, so "-2.7" gives -2 although the double -2.7
        // gives -3. Text without digits gives 0.
        const long l = strtol_l(v.string, nullptr, 0, cLocale());
        if (l > INT32_MAX) return INT32_MAX;
        if (l < INT32_MIN) return INT32_MIN;
        return static_cast<int32_t>(l);
    }
    default:
        return 0;
    }
}

std::string yx_formatNumber(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return "Infinity";
    // "%f" of the largest double has 309 integer digits; to_chars gives the same digits as
    // printf and does not depend on the locale.
    char buffer[400];
    // The longest result is a sign, 309 digits, the point and 6 decimals, 317 characters in all,
    // so the buffer suffices and the error code is not looked at.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed, 6);
    std::string text(buffer, result.ptr);
    // Six decimals are always written, so the trimming stops at the point at the latest and keeps
    // zeros of the integer part: 100 goes from "100.000000" to "100." and then "100", and 2.5 from
    // "2.500000" to "2.5".
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

namespace {

std::string objectText(yxActionContext *context, const yxActionValue &v) {
    if (context) {
        // This can run script code. The result is a local value that owns its string, and the text
        // is copied out before it is released.
        yxActionValue result =
            yxActionObject_callMethod(context->player, v.object, "toString", 0, nullptr);
        // A result that is not a string, or is empty, falls through to the fixed text below.
        if (result.type == VALUE_STRING && result.string[0]) return result.string;
    }
    return v.type == VALUE_FUNCTION ? "[type Function]" : "[type Object]";
}

} // namespace

std::string yxActionValue_toString(yxActionContext *context, const yxActionValue &v) {
    switch (v.type) {
    case VALUE_NULL:
        return "null";
    case VALUE_UNDEFINED:
        return "undefined";
    case VALUE_INTEGER:
        return std::to_string(v.integer);
    case VALUE_DOUBLE:
        return yx_formatNumber(v.number);
    case VALUE_BOOLEAN:
        return v.boolean ? "true" : "false";
    case VALUE_STRING:
        return v.string;
    case VALUE_TEXTFIELD: {
        const std::string *text = yxEditText_getText(v.textField);
        // An empty field gives empty text without the wrapper; a field holding abc gives
        // "textfield: 'abc'".
        if (!text || text->empty()) return "";
        return "textfield: '" + *text + "'";
    }
    case VALUE_OBJECT:
    case VALUE_FUNCTION:
        return objectText(context, v);
    default:
        return "[type unknown]";
    }
}

std::string yxActionValue_takeString(yxActionContext *context, yxActionValue &v) {
    // The text is made before the release because it is read from the payload, and an object must
    // stay alive while its toString runs.
    std::string text = yxActionValue_toString(context, v);
    releasePayload(v);
    return text;
}

int yxActionValue_toBoolean(const yxActionValue &v) {
    switch (v.type) {
    case VALUE_INTEGER:
        return v.integer != 0;
    case VALUE_BOOLEAN:
        return v.boolean != 0;
    case VALUE_OBJECT:
    case VALUE_FUNCTION:
        return v.object != nullptr;
    case VALUE_DOUBLE:
        return v.number != 0.0; // NaN is unequal to 0, so true
    case VALUE_STRING:
        // Only the length matters, so "0" and "false" are both true.
        return v.string[0] != '\0';
    default:
        return 0;
    }
}

const char *yxActionValue_typeName(int type) {
    switch (type) {
    case VALUE_NULL:
        return "null";
    case VALUE_UNDEFINED:
        return "undefined";
    case VALUE_INTEGER:
    case VALUE_DOUBLE:
        return "number";
    case VALUE_BOOLEAN:
        return "boolean";
    case VALUE_STRING:
        return "string";
    case VALUE_OBJECT:
        return "object";
    case VALUE_FUNCTION:
        return "function";
    // Text field values end up here too, as they have no name of their own.
    default:
        return "unknown type";
    }
}

yxActionObject *yxActionValue_asObject(yxActionState *state, const yxActionValue &v) {
    if (v.isObjectLike()) {
        yxActionObject_retain(v.object);
        return v.object;
    }
    // Each call makes a separate String object, so changes to that object do not reach the value.
    if (v.type == VALUE_STRING) return yxString_new(state, v.string);
    return nullptr;
}

yxActionObject *yxActionValue_asFunction(const yxActionValue &v) {
    // Nothing is converted: an object value gives null, and only a function value yields a
    // reference.
    if (v.type != VALUE_FUNCTION) return nullptr;
    yxActionObject_retain(v.object);
    return v.object;
}

yxActionValue yxActionValue_increment(const yxActionValue &v) {
    // Integers wrap through unsigned arithmetic, as signed overflow is undefined: 2147483647
    // becomes -2147483648. Other kinds become a double, so "5" gives 6.0, undefined 1.0 and an
    // object NaN.
    if (v.type == VALUE_INTEGER)
        return yxActionValue_integer(static_cast<int32_t>(static_cast<uint32_t>(v.integer) + 1u));
    return yxActionValue_double(yxActionValue_toNumber(v) + 1.0);
}

yxActionValue yxActionValue_decrement(const yxActionValue &v) {
    // Wraps the other way: -2147483648 becomes 2147483647. A null value gives the double -1.0.
    if (v.type == VALUE_INTEGER)
        return yxActionValue_integer(static_cast<int32_t>(static_cast<uint32_t>(v.integer) - 1u));
    return yxActionValue_double(yxActionValue_toNumber(v) - 1.0);
}

size_t yx_liveStringBytes(const yxActionState *state) { return state ? state->liveStringBytes : 0; }
