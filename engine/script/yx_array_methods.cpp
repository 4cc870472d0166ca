// The Array methods that build, cut and order arrays: join, slice, splice, shift, unshift,
// concat, sort and sortOn. Each works only on an Array object (any other `this` gives
// undefined) and charges the op budget by the elements it walks. Methods that rearrange an
// array work on a copy of its elements and store the copy back whole, so a script run from
// inside (an element's toString, a compare function) can change or stop nothing half way: the
// array ends as it was or as the whole result.
#include "yx_array_methods.h"

#include "yx_action_state.h"
#include "yx_array_object.h"
#include "yx_diagnostics.h"
#include "yx_function_call.h"
#include "yx_interpreter.h"
#include "yx_limits.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Values = std::vector<yxActionValue>;

Values popArguments(yxActionContext *context, int nargs) {
    Values args;
    for (int i = 0; i < nargs; i++)
        args.push_back(yx_pop(context));
    return args;
}

// Elements first .. last-1 (missing ones undefined).
Values elementsOf(yxActionState *state, const yxArrayObject *array, int first, int last) {
    Values values;
    if (last <= first) return values;
    yx_chargeWork(state, static_cast<size_t>(last - first));
    values.reserve(static_cast<size_t>(last - first));
    for (int i = first; i < last; i++)
        values.push_back(yxArray_get(array, i));
    return values;
}

Values elementsOf(yxActionState *state, const yxArrayObject *array) {
    return elementsOf(state, array, 0, array->length);
}

} // namespace

yxArrayObject *yx_thisArray(yxActionObject *thisObject) {
    yxClassObject *proto = yx_arrayPrototype(yx_stateOf(thisObject));
    if (!proto || !yxActionObject_isInstance(thisObject, proto)) return nullptr;
    return yxArray_cast(thisObject);
}

void yx_storeArrayElements(yxArrayObject *array, const std::vector<yxActionValue> &values) {
    const int old = array->length;
    yx_chargeWork(yx_stateOf(array), static_cast<size_t>(old) + values.size());
    array->elements.clear();
    std::vector<std::string> names;
    yxPropertyTable_forEach(&array->properties, [&](const yxProperty *p) {
        const int i = yxArray_indexOfName(p->name.c_str());
        if (i >= 0 && i < old && !(p->flags & PROP_PERMANENT)) names.push_back(p->name);
    });
    for (const std::string &name : names)
        yxPropertyTable_remove(&array->properties, name.c_str());
    const int n = static_cast<int>(std::min<size_t>(values.size(), MAX_ARRAY_LENGTH));
    array->length = 0;
    for (int i = 0; i < n; i++)
        if (values[static_cast<size_t>(i)].type != VALUE_UNDEFINED)
            yxArray_set(array, i, values[static_cast<size_t>(i)]);
    array->length = n;
}

namespace {

void storeElements(yxArrayObject *array, const Values &values) {
    yx_storeArrayElements(array, values);
}

yxActionValue newArrayOf(yxActionState *state, const Values &values) {
    yxArrayObject *array = yxArray_new(state, 0);
    storeElements(array, values);
    return yxActionValue_adoptObject(array);
}

// Appends values to into while it is shorter than MAX_ARRAY_LENGTH; false (with a warning)
// when some did not fit.
bool appendBounded(Values &into, const Values &values) {
    const size_t room = MAX_ARRAY_LENGTH - std::min<size_t>(into.size(), MAX_ARRAY_LENGTH);
    const size_t taken = std::min(room, values.size());
    into.insert(into.end(), values.begin(), values.begin() + static_cast<std::ptrdiff_t>(taken));
    if (taken == values.size()) return true;
    yx_warning("array of more than %i elements cut", MAX_ARRAY_LENGTH);
    return false;
}

// An index argument: negative ones count from the end; the result is clamped to 0 .. length.
int indexArgument(const yxActionValue &value, int length) {
    const double d = yxActionValue_toNumber(value);
    if (std::isnan(d)) return 0;
    double i = std::trunc(d);
    if (i < 0) i += length;
    return static_cast<int>(std::clamp(i, 0.0, static_cast<double>(length)));
}

// join(separator): the elements' texts with the separator between them ("," when it is missing
// or undefined); cut at MAX_STRING_LENGTH like Array.toString.
yxActionValue join(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    Values args = popArguments(context, nargs);
    yxArrayObject *array = yx_thisArray(thisObject);
    if (!array) return yxActionValue_undefined();
    const std::string separator = args.empty() || args[0].type == VALUE_UNDEFINED
                                      ? std::string(",")
                                      : yxActionValue_toString(context, args[0]);
    yxActionObject_retain(array);
    std::string text;
    const int n = array->length;
    int walked = 0;
    for (int i = 0; i < n; i++, walked++) {
        std::string part = i > 0 ? separator : std::string();
        part += yxActionValue_toString(context, yxArray_get(array, i));
        if (text.size() + part.size() > MAX_STRING_LENGTH) {
            text.append(part, 0, MAX_STRING_LENGTH - text.size());
            if (yx_claimCutWarning(context->state))
                yx_warning("Array.join cut to %zu bytes", MAX_STRING_LENGTH);
            break;
        }
        text += part;
    }
    yxActionObject_release(array);
    yx_chargeWork(context->state, static_cast<size_t>(walked) + text.size() / STRING_BYTES_PER_OP);
    return yxActionValue_string(text);
}

// slice(start, end): a new array of the elements start .. end-1 (end defaults to the length).
yxActionValue slice(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    Values args = popArguments(context, nargs);
    yxArrayObject *array = yx_thisArray(thisObject);
    if (!array) return yxActionValue_undefined();
    const int n = array->length;
    const int first = args.size() > 0 ? indexArgument(args[0], n) : 0;
    const int last =
        args.size() > 1 && args[1].type != VALUE_UNDEFINED ? indexArgument(args[1], n) : n;
    return newArrayOf(context->state, elementsOf(context->state, array, first, last));
}

// splice(start, deleteCount, items...): removes deleteCount elements at start (all after it when
// the count is missing) and puts the items there; the removed ones as a new array.
yxActionValue splice(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    Values args = popArguments(context, nargs);
    yxArrayObject *array = yx_thisArray(thisObject);
    if (!array || args.empty()) return yxActionValue_undefined();
    Values values = elementsOf(context->state, array);
    const int n = static_cast<int>(values.size());
    const int start = indexArgument(args[0], n);
    int count = n - start;
    if (args.size() > 1) {
        const double d = yxActionValue_toNumber(args[1]);
        count = std::isnan(d) ? 0 : static_cast<int>(std::clamp(std::trunc(d), 0.0, 1.0 * count));
    }
    Values removed(values.begin() + start, values.begin() + start + count);
    Values result(values.begin(), values.begin() + start);
    appendBounded(result, Values(args.begin() + std::min<size_t>(2, args.size()), args.end()));
    appendBounded(result, Values(values.begin() + start + count, values.end()));
    storeElements(array, result);
    return newArrayOf(context->state, removed);
}

// shift(): removes the first element and moves the rest down; the removed one (undefined for an
// empty array).
yxActionValue shift(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    yx_dropArguments(context, nargs);
    yxArrayObject *array = yx_thisArray(thisObject);
    if (!array) return yxActionValue_undefined();
    if (array->length == 0) return yxActionValue_undefined();
    Values values = elementsOf(context->state, array);
    yxActionValue first = values.front();
    values.erase(values.begin());
    storeElements(array, values);
    return first;
}

// unshift(items...): puts the items before the elements; the new length. Items that would make
// the array longer than it may grow are refused.
yxActionValue unshift(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    Values args = popArguments(context, nargs);
    yxArrayObject *array = yx_thisArray(thisObject);
    if (!array) return yxActionValue_undefined();
    if (!args.empty()) {
        Values values = elementsOf(context->state, array);
        if (values.size() + args.size() > static_cast<size_t>(MAX_ARRAY_LENGTH)) {
            yx_warning("array index %i refused (at most %i elements)",
                       static_cast<int>(values.size() + args.size()) - 1, MAX_ARRAY_LENGTH);
        } else {
            args.insert(args.end(), values.begin(), values.end());
            storeElements(array, args);
        }
    }
    return yxActionValue_integer(array->length);
}

// concat(values...): a new array of the elements followed by each value; an array value gives
// its elements (one level: arrays inside it stay arrays).
yxActionValue concat(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    Values args = popArguments(context, nargs);
    yxArrayObject *array = yx_thisArray(thisObject);
    if (!array) return yxActionValue_undefined();
    Values result = elementsOf(context->state, array);
    for (const yxActionValue &arg : args) {
        const yxArrayObject *other = arg.type == VALUE_OBJECT ? yxArray_cast(arg.object) : nullptr;
        const bool fitted = other ? appendBounded(result, elementsOf(context->state, other))
                                  : appendBounded(result, Values{arg});
        if (!fitted) break;
    }
    return newArrayOf(context->state, result);
}

} // namespace

void yx_addArrayListMethods(yxClassObject *prototype) {
    if (!prototype) return;
    yxActionObject_addNative(prototype, "join", join, -1);
    yxActionObject_addNative(prototype, "slice", slice, -1);
    yxActionObject_addNative(prototype, "splice", splice, -1);
    yxActionObject_addNative(prototype, "shift", shift, -1);
    yxActionObject_addNative(prototype, "unshift", unshift, -1);
    yxActionObject_addNative(prototype, "concat", concat, -1);
    yx_addArraySortMethods(prototype);
}
