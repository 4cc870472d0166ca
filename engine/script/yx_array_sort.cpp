// Array sort and sortOn. sort(compare, flags) or sort(flags) orders the elements by their texts
// (byte order), by their numbers with NUMERIC, or by what a compare function gives for a pair (a
// negative number: the first goes first); sortOn(name or names, flags or a flags array) orders
// objects by those members, each by its own flags when given an array. Undefined elements go last.
// DESCENDING turns the order round, CASEINSENSITIVE compares texts in lower case, UNIQUESORT gives
// 0 and leaves the array as it is when two elements are equal, RETURNINDEXEDARRAY gives the
// elements' indices in sorted order and leaves the array as it is. Otherwise the result is the
// array, sorted.
//
// The sort is a merge sort of indices: it is stable and ends with a permutation whatever a
// compare function gives. The elements are copied first and stored back only when the sort
// ends; a compare function that runs the frame's op allowance out stops the sort with the array
// as it was.
#include "yx_array_methods.h"

#include "yx_action_state.h"
#include "yx_array_object.h"
#include "yx_function_call.h"
#include "yx_interpreter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Values = std::vector<yxActionValue>;

// One value an element is ordered by: itself for sort, a member of it for sortOn.
struct SortKey {
    bool undefined = false;
    double number = 0;
    std::string text;
};

struct Sorter {
    yxActionContext *context = nullptr;
    int flags = 0;               // of the whole sort: UNIQUESORT, RETURNINDEXEDARRAY
    std::vector<int> fieldFlags; // per key: NUMERIC, CASEINSENSITIVE, DESCENDING
    yxActionObject *compareFunction = nullptr;
    Values elements;
    std::vector<std::vector<SortKey>> keys; // per element, one per field
    bool stopped = false;
    bool equalSeen = false;

    SortKey keyOf(const yxActionValue &v, int keyFlags) const {
        SortKey key;
        key.undefined = v.type == VALUE_UNDEFINED;
        if (key.undefined) return key;
        if (keyFlags & SORT_NUMERIC) {
            key.number = yxActionValue_toNumber(v);
        } else {
            key.text = yxActionValue_toString(context, v);
            if (keyFlags & SORT_CASEINSENSITIVE)
                for (char &c : key.text)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return key;
    }

    int compareKeys(const SortKey &a, const SortKey &b, int keyFlags) const {
        if (a.undefined || b.undefined)
            return a.undefined == b.undefined ? 0 : a.undefined ? 1 : -1;
        if (keyFlags & SORT_NUMERIC) {
            const bool na = std::isnan(a.number), nb = std::isnan(b.number);
            if (na || nb) return na == nb ? 0 : na ? 1 : -1;
            return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
        }
        const int c = a.text.compare(b.text);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }

    // The keys' order, each field by its own flags (DESCENDING turns that field's order round).
    int compareFields(const std::vector<SortKey> &ka, const std::vector<SortKey> &kb) const {
        for (size_t f = 0; f < ka.size(); f++) {
            const int keyFlags = fieldFlags[f];
            const int c = compareKeys(ka[f], kb[f], keyFlags);
            if (c == 0) continue;
            return (keyFlags & SORT_DESCENDING) ? -c : c;
        }
        return 0;
    }

    // Positive: element i goes after element j (a compare function giving a boolean, true for
    // "after", orders as well as one giving a negative number for "before").
    int compare(int i, int j) {
        int c = 0;
        if (compareFunction) {
            if (stopped) return 0;
            const yxActionValue r = yx_invokeFunction(
                context->player, compareFunction, context->target,
                {elements[static_cast<size_t>(i)], elements[static_cast<size_t>(j)]});
            if (yx_frameAllowanceSpent(context->state)) stopped = true;
            const double d = yxActionValue_toNumber(r);
            c = std::isnan(d) || d == 0 ? 0 : d < 0 ? -1 : 1;
            if (flags & SORT_DESCENDING) c = -c;
        } else {
            yx_chargeWork(context->state, 1);
            c = compareFields(keys[static_cast<size_t>(i)], keys[static_cast<size_t>(j)]);
        }
        if (c == 0) equalSeen = true;
        return c;
    }

    // Bottom-up merge sort of 0 .. n-1; false when it was stopped.
    bool sortIndices(std::vector<int> &order) {
        const size_t n = order.size();
        std::vector<int> buffer(n);
        for (size_t width = 1; width < n && !stopped; width *= 2) {
            for (size_t lo = 0; lo < n; lo += 2 * width) {
                const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
                size_t a = lo, b = mid, out = lo;
                while (a < mid && b < hi)
                    buffer[out++] = compare(order[a], order[b]) > 0 ? order[b++] : order[a++];
                while (a < mid)
                    buffer[out++] = order[a++];
                while (b < hi)
                    buffer[out++] = order[b++];
            }
            order.swap(buffer);
        }
        return !stopped;
    }
};

// Sorts the array by the sorter's keys or compare function and gives the method's result.
yxActionValue sortArray(yxArrayObject *array, Sorter &sorter) {
    yxActionObject_retain(array);
    std::vector<int> order(sorter.elements.size());
    for (size_t i = 0; i < order.size(); i++)
        order[i] = static_cast<int>(i);
    yxActionValue result;
    if (!sorter.sortIndices(order)) {
        result = yxActionValue_object(array);
    } else if ((sorter.flags & SORT_UNIQUESORT) && sorter.equalSeen) {
        result = yxActionValue_integer(0);
    } else if (sorter.flags & SORT_RETURNINDEXEDARRAY) {
        yxArrayObject *indices = yxArray_new(sorter.context->state, 0);
        for (size_t i = 0; i < order.size(); i++)
            yxArray_set(indices, static_cast<int>(i), yxActionValue_integer(order[i]));
        result = yxActionValue_adoptObject(indices);
    } else {
        Values sorted;
        sorted.reserve(order.size());
        for (int i : order)
            sorted.push_back(sorter.elements[static_cast<size_t>(i)]);
        // Stored back only now: the array holds either its old elements or all sorted ones.
        yx_storeArrayElements(array, sorted);
        result = yxActionValue_object(array);
    }
    yxActionObject_release(array);
    return result;
}

Values popArguments(yxActionContext *context, int nargs) {
    Values args;
    for (int i = 0; i < nargs; i++)
        args.push_back(yx_pop(context));
    return args;
}

// Copies the elements into the sorter (charged by their number).
void takeElements(Sorter &sorter, const yxArrayObject *array) {
    const int n = array->length;
    yx_chargeWork(sorter.context->state, static_cast<size_t>(n));
    sorter.elements.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; i++)
        sorter.elements.push_back(yxArray_get(array, i));
}

// sort(compareFunction, flags) or sort(flags)
yxActionValue sort(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    Values args = popArguments(context, nargs);
    yxArrayObject *array = yx_thisArray(thisObject);
    if (!array) return yxActionValue_undefined();
    Sorter sorter;
    sorter.context = context;
    size_t next = 0;
    if (!args.empty() && args[0].type == VALUE_FUNCTION)
        sorter.compareFunction = args[next++].object;
    if (next < args.size()) sorter.flags = yxActionValue_toInteger(args[next]);
    takeElements(sorter, array);
    sorter.fieldFlags = {sorter.flags};
    if (!sorter.compareFunction)
        for (const yxActionValue &v : sorter.elements)
            sorter.keys.push_back({sorter.keyOf(v, sorter.flags)});
    return sortArray(array, sorter);
}

// sortOn's flags: one value for every field, or an array with one value per field (the whole
// sort's UNIQUESORT and RETURNINDEXEDARRAY taken from its first); an array of another length
// leaves every field at 0.
void setFieldFlags(Sorter &sorter, yxActionContext *context, const yxActionValue &flags,
                   size_t nFields) {
    const yxArrayObject *list = flags.type == VALUE_OBJECT ? yxArray_cast(flags.object) : nullptr;
    if (!list) {
        sorter.flags = yxActionValue_toInteger(flags);
        sorter.fieldFlags.assign(nFields, sorter.flags);
        return;
    }
    sorter.fieldFlags.assign(nFields, 0);
    if (static_cast<size_t>(list->length) != nFields) return;
    yx_chargeWork(context->state, nFields);
    for (size_t f = 0; f < nFields; f++)
        sorter.fieldFlags[f] = yxActionValue_toInteger(yxArray_get(list, static_cast<int>(f)));
    if (nFields > 0)
        sorter.flags = sorter.fieldFlags[0] & (SORT_UNIQUESORT | SORT_RETURNINDEXEDARRAY);
}

// sortOn(fieldName or [fieldNames], flags): elements that are no objects have undefined fields.
yxActionValue sortOn(yxActionObject *thisObject, yxActionContext *context, int nargs) {
    Values args = popArguments(context, nargs);
    yxArrayObject *array = yx_thisArray(thisObject);
    if (!array) return yxActionValue_undefined();
    if (args.empty()) return yxActionValue_object(array);
    std::vector<std::string> fields;
    if (const yxArrayObject *names =
            args[0].type == VALUE_OBJECT ? yxArray_cast(args[0].object) : nullptr) {
        const int n = std::min(names->length, 64);
        for (int i = 0; i < n; i++)
            fields.push_back(yxActionValue_toString(context, yxArray_get(names, i)));
    } else {
        fields.push_back(yxActionValue_toString(context, args[0]));
    }
    Sorter sorter;
    sorter.context = context;
    setFieldFlags(sorter, context, args.size() > 1 ? args[1] : yxActionValue_undefined(),
                  fields.size());
    takeElements(sorter, array);
    yx_chargeWork(context->state, sorter.elements.size() * fields.size());
    for (const yxActionValue &v : sorter.elements) {
        std::vector<SortKey> keys;
        for (const std::string &field : fields) {
            const yxActionValue member =
                v.isObjectLike() ? yxActionObject_getMember(context, v.object, field.c_str())
                                 : yxActionValue_undefined();
            keys.push_back(sorter.keyOf(member, sorter.fieldFlags[keys.size()]));
        }
        sorter.keys.push_back(std::move(keys));
    }
    return sortArray(array, sorter);
}

} // namespace

void yx_addArraySortMethods(yxClassObject *prototype) {
    if (!prototype) return;
    yxActionObject_addNative(prototype, "sort", sort, -1);
    yxActionObject_addNative(prototype, "sortOn", sortOn, -1);
}

void yx_addArraySortFlags(yxFunctionObject *constructor) {
    if (!constructor) return;
    const struct {
        const char *name;
        int value;
    } flags[] = {
        {"CASEINSENSITIVE", SORT_CASEINSENSITIVE},
        {"DESCENDING", SORT_DESCENDING},
        {"UNIQUESORT", SORT_UNIQUESORT},
        {"RETURNINDEXEDARRAY", SORT_RETURNINDEXEDARRAY},
        {"NUMERIC", SORT_NUMERIC},
    };
    for (const auto &f : flags)
        yxPropertyTable_add(&constructor->properties, f.name, yxActionValue_integer(f.value),
                            PROP_READONLY | PROP_DONTENUM | PROP_PERMANENT);
}
