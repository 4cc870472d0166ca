// The Array class's methods: push, pop, reverse and toString here, the others in
// yx_array_methods.cpp and yx_array_sort.cpp. Each method works only on an Array object: any
// other `this` gives undefined. Every native removes its arguments.
#include "yx_array_object.h"

#include "yx_action_state.h"
#include "yx_array_methods.h"
#include "yx_diagnostics.h"
#include "yx_interpreter.h"
#include "yx_limits.h"

#include <string>

namespace {

// `this` as an Array object, or null when it is no instance of the class or is not an array.
yxArrayObject *thisArray(yxActionObject *thisObject) {
    yxClassObject *proto = yx_arrayPrototype(yx_stateOf(thisObject));
    if (!proto || !yxActionObject_isInstance(thisObject, proto)) return nullptr;
    return yxArray_cast(thisObject);
}

// push(...): appends each argument in order; null. Once the array is as long as it may grow,
// the rest are refused (one warning from yxArray_set) and removed.
yxActionValue push(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    yxArrayObject *array = thisArray(thisObject);
    bool full = false;
    for (int i = 0; i < nargs; i++) {
        yxActionValue value = yx_pop(context);
        if (!array || full) continue;
        const int before = array->length;
        yxArray_set(array, before, value);
        full = array->length == before;
    }
    return array ? yxActionValue_null() : yxActionValue_undefined();
}

// pop(): removes the last element; the length stays (an empty array is left as it is); null.
yxActionValue pop(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    yx_dropArguments(context, nargs);
    yxArrayObject *array = thisArray(thisObject);
    if (!array) return yxActionValue_undefined();
    if (array->length > 0) yxArray_remove(array, array->length - 1);
    return yxActionValue_null();
}

yxActionValue reverse(yxActionObject *thisObject, yxActionContext *, int) {
    yxArrayObject *array = thisArray(thisObject);
    if (!array) return yxActionValue_undefined();
    yxArray_reverse(array);
    return yxActionValue_null();
}

// toString(): the elements' texts joined with "," (a missing element reads "undefined", an
// object's own toString is called). The result is cut at MAX_STRING_LENGTH like every string a
// script makes, and the walk stops there, so a long array costs no more than the cut allows.
yxActionValue toString(yxActionObject *thisObject, yxActionContext *context, int) {
    yxArrayObject *array = thisArray(thisObject);
    if (!array) return yxActionValue_undefined();
    // Element texts may run scripts; the array stays alive while it is walked.
    yxActionObject_retain(array);
    std::string text;
    const int n = array->length;
    int walked = 0;
    for (int i = 0; i < n; i++, walked++) {
        if (i > 0) text += ',';
        std::string part = yxActionValue_toString(context, yxArray_get(array, i));
        if (text.size() + part.size() > MAX_STRING_LENGTH) {
            text.append(part, 0, MAX_STRING_LENGTH - text.size());
            if (yx_claimCutWarning(context->state))
                yx_warning("Array.toString cut to %zu bytes", MAX_STRING_LENGTH);
            break;
        }
        text += part;
    }
    yxActionObject_release(array);
    yx_chargeWork(context->state, static_cast<size_t>(walked));
    return yxActionValue_string(text);
}

} // namespace

void yx_addArrayMethods(yxClassObject *prototype) {
    if (!prototype) return;
    yxActionObject_addNative(prototype, "push", push, -1);
    yxActionObject_addNative(prototype, "pop", pop, -1);
    yxActionObject_addNative(prototype, "reverse", reverse, 0);
    yxActionObject_addNative(prototype, "toString", toString, 0);
    yx_addArrayListMethods(prototype);
}
