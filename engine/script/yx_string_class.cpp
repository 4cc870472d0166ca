// The String class's methods and String.fromCharCode. Texts are byte strings: positions and
// lengths count bytes. Each method works only on a String object: any other `this` (also an
// object that merely has the String prototype on its chain, which holds no text) gives
// undefined. Every native removes its arguments; those beyond what a method reads are dropped.
#include "yx_string_object.h"

#include "yx_action_state.h"
#include "yx_array_object.h"
#include "yx_diagnostics.h"
#include "yx_interpreter.h"
#include "yx_limits.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

const yxStringObject *thisString(yxActionObject *thisObject) {
    yxClassObject *proto = yx_stringPrototype(yx_stateOf(thisObject));
    if (!proto || !yxActionObject_isInstance(thisObject, proto)) return nullptr;
    return yxString_cast(thisObject);
}

int64_t popInteger(yxActionContext *context) { return yxActionValue_toInteger(yx_pop(context)); }

std::string popString(yxActionContext *context) {
    yxActionValue v = yx_pop(context);
    return yxActionValue_takeString(context, v);
}

// The bytes from..to-1 of the text (0 <= from <= to <= its size).
yxActionValue bytes(const std::string &t, int64_t from, int64_t to) {
    return yxActionValue_string(
        t.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

// A position counted from the end when negative, never below 0.
int64_t fromEnd(int64_t i, int64_t n) { return i < 0 ? std::max<int64_t>(0, n + i) : i; }

// String.fromCharCode(code): the one-byte text of toInteger(code) modulo 256. Strings end at
// their first zero byte, so code 0 (or any multiple of 256) gives the empty string.
yxActionValue fromCharCode(yxActionObject *, yxActionContext *context, int) {
    const int64_t code = popInteger(context);
    const char text[2] = {static_cast<char>(((code % 256) + 256) % 256), 0};
    return yxActionValue_string(text);
}

// charAt(i), charCodeAt(i): the byte at i as a one-byte text or as its value; null out of range.
yxActionValue charAt(yxActionObject *thisObject, yxActionContext *context, int) {
    const int64_t i = popInteger(context);
    const yxStringObject *s = thisString(thisObject);
    if (!s) return yxActionValue_undefined();
    if (i < 0 || i >= static_cast<int64_t>(s->text.size())) return yxActionValue_null();
    return bytes(s->text, i, i + 1);
}

yxActionValue charCodeAt(yxActionObject *thisObject, yxActionContext *context, int) {
    const int64_t i = popInteger(context);
    const yxStringObject *s = thisString(thisObject);
    if (!s) return yxActionValue_undefined();
    if (i < 0 || i >= static_cast<int64_t>(s->text.size())) return yxActionValue_null();
    return yxActionValue_integer(static_cast<unsigned char>(s->text[static_cast<size_t>(i)]));
}

// concat(...): the text followed by each argument's text, cut at MAX_STRING_LENGTH.
yxActionValue concat(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    const yxStringObject *s = thisString(thisObject);
    std::string text = s ? s->text : std::string();
    bool cut = false;
    for (int i = 0; i < nargs; i++) {
        const std::string part = popString(context);
        if (!s || cut) continue;
        if (text.size() + part.size() > MAX_STRING_LENGTH) {
            text.append(part, 0, MAX_STRING_LENGTH - text.size());
            if (yx_claimCutWarning(context->state))
                yx_warning("String.concat cut to %zu bytes", MAX_STRING_LENGTH);
            cut = true;
        } else {
            text += part;
        }
    }
    return s ? yxActionValue_string(text) : yxActionValue_undefined();
}

// indexOf(s), lastIndexOf(s): the first or last position of s in the text (an empty s is found
// at 0 and at the end); -1 when it is absent or longer than the text.
yxActionValue indexOf(yxActionObject *thisObject, yxActionContext *context, int) {
    const std::string needle = popString(context);
    const yxStringObject *s = thisString(thisObject);
    if (!s) return yxActionValue_undefined();
    yx_chargeWork(context->state, s->text.size() / STRING_BYTES_PER_OP);
    const size_t at = s->text.find(needle);
    return yxActionValue_integer(at == std::string::npos ? -1 : static_cast<int32_t>(at));
}

yxActionValue lastIndexOf(yxActionObject *thisObject, yxActionContext *context, int) {
    const std::string needle = popString(context);
    const yxStringObject *s = thisString(thisObject);
    if (!s) return yxActionValue_undefined();
    yx_chargeWork(context->state, s->text.size() / STRING_BYTES_PER_OP);
    const size_t at = s->text.rfind(needle);
    return yxActionValue_integer(at == std::string::npos ? -1 : static_cast<int32_t>(at));
}

// slice(start[, end]): negative positions count from the end, an end past the text is its
// end; the bytes start..end-1 when end > 0 and start < end, else null.
yxActionValue slice(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    const yxStringObject *s = thisString(thisObject);
    if (nargs <= 0) return s ? yxActionValue_null() : yxActionValue_undefined();
    const int64_t n = s ? static_cast<int64_t>(s->text.size()) : 0;
    const int64_t start = fromEnd(popInteger(context), n);
    int64_t end = n;
    if (nargs > 1) {
        end = popInteger(context);
        if (end < 0) end += n;
        end = std::min(end, n);
    }
    yx_dropArguments(context, nargs - 2);
    if (!s) return yxActionValue_undefined();
    if (end > 0 && start < end) return bytes(s->text, start, end);
    return yxActionValue_null();
}

// substr(start[, count]): a negative start counts from the end; at most count bytes from start
// (all the rest when count is absent) when count > 0 and start is inside the text, else null.
yxActionValue substr(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    const yxStringObject *s = thisString(thisObject);
    if (nargs <= 0) return s ? yxActionValue_null() : yxActionValue_undefined();
    const int64_t n = s ? static_cast<int64_t>(s->text.size()) : 0;
    const int64_t start = fromEnd(popInteger(context), n);
    const int64_t count = nargs > 1 ? popInteger(context) : n - start;
    yx_dropArguments(context, nargs - 2);
    if (!s) return yxActionValue_undefined();
    if (count > 0 && start < n) return bytes(s->text, start, std::min(n, start + count));
    return yxActionValue_null();
}

// substring(start[, end]): both limited to the text and exchanged when start >= end; the bytes
// start..end-1 (the empty string when they are equal).
yxActionValue substring(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    const yxStringObject *s = thisString(thisObject);
    if (nargs <= 0) return s ? yxActionValue_null() : yxActionValue_undefined();
    const int64_t n = s ? static_cast<int64_t>(s->text.size()) : 0;
    int64_t start = std::clamp<int64_t>(popInteger(context), 0, n);
    int64_t end = nargs > 1 ? std::clamp<int64_t>(popInteger(context), 0, n) : n;
    yx_dropArguments(context, nargs - 2);
    if (!s) return yxActionValue_undefined();
    if (start >= end) std::swap(start, end);
    return bytes(s->text, start, end);
}

// split([separator]): the parts of the text between occurrences of the separator ("," when
// none is given), the part after the last one included. An empty separator cannot divide the
// text by searching (it occurs everywhere), so each byte becomes an element; the empty text
// then gives one empty element, as a text without the separator does. The array stops growing
// at MAX_ARRAY_LENGTH elements (with a warning).
yxActionValue split(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    const yxStringObject *s = thisString(thisObject);
    const std::string separator = nargs > 0 ? popString(context) : std::string(",");
    yx_dropArguments(context, nargs - 1);
    if (!s) return yxActionValue_undefined();
    const std::string &t = s->text;
    yxArrayObject *array = yxArray_new(context->state, 0);
    int count = 0;
    auto add = [&](size_t from, size_t length) {
        if (count == MAX_ARRAY_LENGTH) {
            yx_warning("String.split stopped at %i parts", MAX_ARRAY_LENGTH);
            count++;
        }
        if (count > MAX_ARRAY_LENGTH) return false;
        yxArray_set(array, count++, yxActionValue_string(t.substr(from, length)));
        return true;
    };
    if (separator.empty()) {
        if (t.empty()) add(0, 0);
        for (size_t i = 0; i < t.size() && add(i, 1); i++) {
        }
    } else {
        size_t from = 0;
        for (;;) {
            const size_t at = t.find(separator, from);
            if (at == std::string::npos) {
                add(from, std::string::npos);
                break;
            }
            if (!add(from, at - from)) break;
            from = at + separator.size();
        }
    }
    yx_chargeWork(context->state, static_cast<size_t>(count) + t.size() / STRING_BYTES_PER_OP);
    return yxActionValue_adoptObject(array);
}

// toLowerCase(), toUpperCase(): ASCII letters changed, every other byte kept.
yxActionValue changeCase(yxActionObject *thisObject, yxActionContext *context, bool upper) {
    yx_dropArguments(context, 1);
    const yxStringObject *s = thisString(thisObject);
    if (!s) return yxActionValue_undefined();
    std::string text = s->text;
    for (char &c : text) {
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return yxActionValue_string(text);
}

yxActionValue toLowerCase(yxActionObject *thisObject, yxActionContext *context, int) {
    return changeCase(thisObject, context, false);
}

yxActionValue toUpperCase(yxActionObject *thisObject, yxActionContext *context, int) {
    return changeCase(thisObject, context, true);
}

// toString(), valueOf(): the text.
yxActionValue text(yxActionObject *thisObject, yxActionContext *, int) {
    const yxStringObject *s = thisString(thisObject);
    return s ? yxActionValue_string(s->text) : yxActionValue_undefined();
}

} // namespace

void yx_addStringMethods(yxFunctionObject *constructor, yxClassObject *prototype) {
    if (constructor) yxActionObject_addNative(constructor, "fromCharCode", fromCharCode, 1);
    if (!prototype) return;
    yxActionObject_addNative(prototype, "charAt", charAt, 1);
    yxActionObject_addNative(prototype, "charCodeAt", charCodeAt, 1);
    yxActionObject_addNative(prototype, "concat", concat, -1);
    yxActionObject_addNative(prototype, "indexOf", indexOf, 1);
    yxActionObject_addNative(prototype, "lastIndexOf", lastIndexOf, 1);
    yxActionObject_addNative(prototype, "slice", slice, -1);
    yxActionObject_addNative(prototype, "substr", substr, -1);
    yxActionObject_addNative(prototype, "substring", substring, -1);
    yxActionObject_addNative(prototype, "split", split, -1);
    yxActionObject_addNative(prototype, "toLowerCase", toLowerCase, 1);
    yxActionObject_addNative(prototype, "toUpperCase", toUpperCase, 1);
    yxActionObject_addNative(prototype, "toString", text, 0);
    yxActionObject_addNative(prototype, "valueOf", text, 0);
}
