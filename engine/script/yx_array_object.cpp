// Array objects and the Array class: element storage, the class's member read and write, and the
// constructor.
#include "yx_array_object.h"

#include "yx_action_state.h"
#include "yx_diagnostics.h"
#include "yx_interpreter.h"
#include "yx_limits.h"

#include <algorithm>
#include <strings.h>

namespace {

// A write at most this far past the kept elements still grows the vector (doubling), so
// elements set in order stay dense; a farther one is stored as an ordinary property.
size_t denseLimit(size_t kept) { return kept * 2 + 16; }

// Moves properties named after indices in from .. to-1 into the elements (the vector now covers
// them).
void absorbProperties(yxArrayObject *array, size_t from, size_t to) {
    // The common case of an array without properties ends here, so growing a dense array doesn't
    // walk the table.
    if (array->properties.nEntries == 0) return;
    // Names are gathered first and handled after the walk, because the loop below removes entries
    // from the same table.
    std::vector<std::pair<std::string, int>> moved;
    yxPropertyTable_forEach(&array->properties, [&](const yxProperty *p) {
        const int i = yxArray_indexOfName(p->name.c_str());
        if (i >= 0 && static_cast<size_t>(i) >= from && static_cast<size_t>(i) < to)
            moved.emplace_back(p->name, i);
    });
    for (const auto &[name, i] : moved) {
        const yxProperty *p = yxPropertyTable_lookup(&array->properties, name.c_str());
        // A permanent property stays in the table; its slot in the vector stays undefined, so
        // reads still fall through to the property.
        if (!p || (p->flags & PROP_PERMANENT)) continue;
        array->elements[i] = p->value;
        yxPropertyTable_remove(&array->properties, name.c_str());
    }
}

// Stores element i (0 <= i) without touching the length.
void storeElement(yxArrayObject *array, int i, const yxActionValue &value) {
    const size_t index = static_cast<size_t>(i);
    const size_t kept = array->elements.size();
    if (index < kept) {
        array->elements[index] = value;
        return;
    }
    // With nothing kept the limit is 16: index 15 grows the vector to 16 slots, index 16 becomes a
    // property. With 16 kept, indices up to 47 grow it.
    if (index >= denseLimit(kept)) {
        yxPropertyTable_set(&array->properties, std::to_string(i).c_str(), value);
        return;
    }
    // The gap is filled with undefined, which marks a slot as not kept here and sends readers to
    // the property table.
    array->elements.resize(index + 1, yxActionValue_undefined());
    // This must come before the store below: an older value of the same index may still be a
    // property, and absorbing it afterwards would overwrite the new one.
    absorbProperties(array, kept, index + 1);
    array->elements[index] = value;
}

// The class's member read, installed by yx_initArrayClass. It answers "length" in any letter case
// and the elements in the vector; everything else, including far elements stored as properties,
// goes to the generic lookup.
yxActionValue arrayGet(yxActionContext *context, yxActionObject *object, const char *name) {
    yxClassObject *proto = yx_arrayPrototype(yx_stateOf(object));
    if (proto && !yxActionObject_isInstance(object, proto)) return yxActionValue_undefined();
    if (const yxArrayObject *array = yxArray_cast(object)) {
        if (strcasecmp(name, "length") == 0) return yxActionValue_integer(array->length);
        const int i = yxArray_indexOfName(name);
        if (i >= 0 && i < array->length && static_cast<size_t>(i) < array->elements.size() &&
            array->elements[i].type != VALUE_UNDEFINED)
            return array->elements[i];
    }
    return yxActionObject_genericGet(context, object, name);
}

// The class's member write. Unlike yxArray_set it goes to storeElement directly, which is why the
// length can't grow: on an array of length 3, "2" is stored as an element and "3" goes to the
// generic write.
void arraySet(yxActionContext *context, yxActionObject *object, const char *name,
              const yxActionValue &value) {
    if (yxArrayObject *array = yxArray_cast(object)) {
        const int i = yxArray_indexOfName(name);
        // Inside the length the element is what an ordinary property of that name would be;
        // past it, it is an ordinary property (the length stays).
        if (i >= 0 && i < array->length) {
            storeElement(array, i, value);
            return;
        }
    }
    yxActionObject_genericSet(context, object, name, value);
}

// new Array(n) makes n missing elements; new Array(a, b, ...) holds the arguments.
yxActionValue arrayConstructor(yxActionObject *, yxActionContext *context, int nargs) {
    // A single argument is a count whatever its type, so it is converted to an integer and never
    // becomes an element itself.
    if (nargs == 1) {
        const int32_t n = yxActionValue_toInteger(yx_pop(context));
        return yxActionValue_adoptObject(yxArray_new(context->state, n));
    }
    yxArrayObject *array = yxArray_new(context->state, 0);
    // Each argument is popped even when yxArray_set refuses its index, so the stack is left
    // without them.
    for (int i = 0; i < nargs; i++)
        yxArray_set(array, i, yx_pop(context));
    return yxActionValue_adoptObject(array);
}

} // namespace

// The vector is emptied by the swap before its values are destroyed, so whatever their destruction
// reaches finds an array with no elements, not one half cleared.
void yxArrayObject::dropReferences() {
    std::vector<yxActionValue> gone;
    gone.swap(elements);
    gone.clear();
    yxActionObject::dropReferences();
}

// Only the length is recorded; no slots are allocated, so an array made with a large length takes
// no more memory than an empty one.
yxArrayObject *yxArray_new(yxActionState *state, int length) {
    auto *array = new yxArrayObject;
    array->kind = OBJECT_ARRAY;
    if (length > MAX_ARRAY_LENGTH) {
        yx_warning("array length %i refused (at most %i)", length, MAX_ARRAY_LENGTH);
        length = 0;
    }
    array->length = length > 0 ? length : 0;
    yxClassObject *proto = yx_arrayPrototype(state);
    yxActionObject_init(state, array, proto, proto);
    return array;
}

// Decides by the kind tag that yxArray_new sets and lets null through as null, so callers need
// only the one check on the result.
yxArrayObject *yxArray_cast(yxActionObject *object) {
    return object && object->kind == OBJECT_ARRAY ? static_cast<yxArrayObject *>(object) : nullptr;
}

const yxArrayObject *yxArray_cast(const yxActionObject *object) {
    return object && object->kind == OBJECT_ARRAY ? static_cast<const yxArrayObject *>(object)
                                                  : nullptr;
}

void yxArray_set(yxActionObject *object, int i, const yxActionValue &value) {
    yxArrayObject *array = yxArray_cast(object);
    if (!array) return;
    // The name has a minus sign, which yxArray_indexOfName rejects, so such a value is never
    // counted as an element and yxArray_get gives null for that index.
    if (i < 0) {
        yxPropertyTable_set(&array->properties, std::to_string(i).c_str(), value);
        return;
    }
    // The length stays as it was on refusal; push compares it before and after to notice that the
    // array is full.
    if (i >= MAX_ARRAY_LENGTH) {
        yx_warning("array index %i refused (at most %i elements)", i, MAX_ARRAY_LENGTH);
        return;
    }
    // storeElement leaves the length alone, so it is raised here. Storing index 5 in an array of
    // length 2 makes the length 6, with 2 to 4 missing.
    storeElement(array, i, value);
    if (i >= array->length) array->length = i + 1;
}

yxActionValue yxArray_get(const yxActionObject *object, int i) {
    const yxArrayObject *array = yxArray_cast(object);
    if (!array || i < 0 || i >= array->length) return yxActionValue_null();
    if (static_cast<size_t>(i) < array->elements.size() &&
        array->elements[i].type != VALUE_UNDEFINED)
        return array->elements[i];
    // An undefined slot or an index past the vector may still be an element stored as a property,
    // so the table has the last word.
    return yxPropertyTable_find(&array->properties, std::to_string(i).c_str());
}

int yxArray_length(const yxActionObject *object) {
    const yxArrayObject *array = yxArray_cast(object);
    return array ? array->length : 0;
}

// Accepts just the text std::to_string gives for an index, so each index has one name: "0" and
// "12" are indices, while "", "01", "-1" and "1x" give -1.
int yxArray_indexOfName(const char *name) {
    if (!name || name[0] < '0' || name[0] > '9') return -1;
    if (name[0] == '0') return name[1] ? -1 : 0;
    int64_t i = 0;
    for (const char *p = name; *p; p++) {
        if (*p < '0' || *p > '9') return -1;
        i = i * 10 + (*p - '0');
        // Checked after each digit, so i is at most INT32_MAX before the next multiplication and
        // the 64-bit value can't overflow. "2147483647" is accepted, "2147483648" gives -1.
        if (i > INT32_MAX) return -1;
    }
    return static_cast<int>(i);
}

void yxArray_remove(yxActionObject *object, int i) {
    yxArrayObject *array = yxArray_cast(object);
    if (!array) return;
    // The slot is set to undefined and not erased, since erasing would shift the later elements to
    // lower indices. The property of that name is removed as well, as an element may be in either
    // place.
    if (i >= 0 && static_cast<size_t>(i) < array->elements.size())
        array->elements[i] = yxActionValue_undefined();
    yxPropertyTable_remove(&array->properties, std::to_string(i).c_str());
}

void yxArray_reverse(yxActionObject *object) {
    yxArrayObject *array = yxArray_cast(object);
    if (!array || array->length < 2) return;
    const int n = array->length;
    // Every element there is, moved out with its index (kept ones first, then properties).
    std::vector<std::pair<int, yxActionValue>> present;
    for (size_t i = 0; i < array->elements.size(); i++)
        if (array->elements[i].type != VALUE_UNDEFINED)
            present.emplace_back(static_cast<int>(i), std::move(array->elements[i]));
    array->elements.clear();
    // Far elements are reversed too, so their names are collected here and their values taken out
    // below. Permanent properties keep their old names.
    std::vector<std::string> names;
    yxPropertyTable_forEach(&array->properties, [&](const yxProperty *p) {
        const int i = yxArray_indexOfName(p->name.c_str());
        if (i >= 0 && i < n && !(p->flags & PROP_PERMANENT)) names.push_back(p->name);
    });
    for (const std::string &name : names) {
        const yxProperty *p = yxPropertyTable_lookup(&array->properties, name.c_str());
        if (!p) continue;
        yxActionValue value = p->value;
        yxPropertyTable_remove(&array->properties, name.c_str());
        if (value.type != VALUE_UNDEFINED)
            present.emplace_back(yxArray_indexOfName(name.c_str()), std::move(value));
    }
    // The charge follows the elements found, not the length, so reversing a long, nearly empty
    // array costs little.
    yx_chargeWork(yx_stateOf(array), present.size() + names.size());
    // Stored lowest new index first, so elements that were dense stay dense.
    std::sort(present.begin(), present.end(),
              [](const auto &a, const auto &b) { return a.first > b.first; });
    // Old indices run downwards here, so new ones run upwards. With n = 3 and elements at 0 and 2,
    // old 2 is stored at 0, then old 0 at 2, and 1 stays missing.
    for (auto &[i, value] : present) {
        storeElement(array, n - 1 - i, value);
        yxActionValue_release(value);
    }
}

// Covers the vector alone; elements stored far out are already ordinary properties in the source's
// own table.
void yxArray_copyElementsAsProperties(yxActionObject *to, const yxActionObject *from) {
    const yxArrayObject *array = yxArray_cast(from);
    if (!array || !to) return;
    for (size_t i = 0; i < array->elements.size(); i++)
        if (array->elements[i].type != VALUE_UNDEFINED)
            yxPropertyTable_add(&to->properties, std::to_string(i).c_str(), array->elements[i], 0);
}

std::vector<std::vector<std::string>> yxArray_elementNamesByBucket(const yxActionObject *object) {
    std::vector<std::vector<std::string>> buckets;
    const yxArrayObject *array = yxArray_cast(object);
    if (!array) return buckets;
    buckets.resize(PROPERTY_BUCKETS);
    // The test comes before the decrement, so the unsigned index goes from the last slot down to 0
    // and an empty vector gives no pass. Walking downwards is what puts the highest index first in
    // each bucket.
    for (size_t i = array->elements.size(); i-- > 0;) {
        if (array->elements[i].type == VALUE_UNDEFINED) continue;
        std::string name = std::to_string(i);
        buckets[yxProperty_hash(name.c_str()) % PROPERTY_BUCKETS].push_back(std::move(name));
    }
    return buckets;
}

yxFunctionObject *yx_initArrayClass(yxActionState *state) {
    yxClassObject *proto = yxActionObject_newClass(state);
    proto->classGetMemberOp = arrayGet;
    proto->classSetMemberOp = arraySet;
    // Must be set before arrays are made in this state: yxArray_new takes their prototype from
    // here, and arrayGet and the methods check `this` against it.
    if (state) state->heap.arrayPrototype = proto;
    yxFunctionObject *constructor = yxActionObject_newNativeFunction(state, arrayConstructor, -1);
    yxActionObject_setPrototype(constructor, proto);
    return constructor;
}

yxClassObject *yx_arrayPrototype(const yxActionState *state) {
    return state ? state->heap.arrayPrototype : nullptr;
}
