// The Array methods beyond push, pop, reverse and toString: join, slice, splice, shift, unshift
// and concat (yx_array_methods.cpp), sort and sortOn (yx_array_sort.cpp).
#pragma once

#include "yx_action_object.h"

#include <vector>

struct yxArrayObject;

// sort and sortOn's option flags.
enum {
    SORT_CASEINSENSITIVE = 1,
    SORT_DESCENDING = 2,
    SORT_UNIQUESORT = 4,
    SORT_RETURNINDEXEDARRAY = 8,
    SORT_NUMERIC = 16,
};

// Adds join, slice, splice, shift, unshift, concat, sort and sortOn to the Array prototype.
void yx_addArrayListMethods(yxClassObject *prototype);
void yx_addArraySortMethods(yxClassObject *prototype);
// Adds the sort flags as constants of the Array constructor (Array.NUMERIC and the others).
void yx_addArraySortFlags(yxFunctionObject *constructor);

// This as an array when it is one of the state's Array objects (made by the Array class, or
// inheriting its prototype), else null: the methods give undefined then.
yxArrayObject *yx_thisArray(yxActionObject *thisObject);

// Replaces every element of the array by the values (at most MAX_ARRAY_LENGTH of them, missing
// ones undefined); the length becomes their number. Charged by the old and new lengths.
void yx_storeArrayElements(yxArrayObject *array, const std::vector<yxActionValue> &values);
