// Array objects: elements 0 .. length-1 kept in a vector, and the Array class with its
// constructor. Scripts reach elements by member names that are the decimal texts of their
// indices ("0", "12"); "length" reads the length. As with every member write by a script,
// writing an element by name never changes the length; yxArray_set (the class's own store,
// used by the constructor, the `arguments` array and array literals) raises it.
//
// Elements are kept densely while they are set in order; an element written far beyond the
// ones kept (a[900000] on an empty array) is kept as an ordinary property instead, so memory
// grows with what a script stores, not with the indices it names.
#pragma once

#include "yx_action_object.h"

#include <string>
#include <vector>

struct yxArrayObject : yxActionObject {
    int length = 0;
    std::vector<yxActionValue> elements; // index i at i; undefined: not kept here
    void dropReferences() override;
};

// A new Array of that length without elements in the state (refcount 1, the state's Array
// prototype as classLink and __proto__). A negative length gives 0; one above MAX_ARRAY_LENGTH
// gives 0 and a warning.
yxArrayObject *yxArray_new(yxActionState *state, int length);
// The object as an array, or null when it is of another kind.
yxArrayObject *yxArray_cast(yxActionObject *object);
const yxArrayObject *yxArray_cast(const yxActionObject *object);
// Stores element i and raises the length to i + 1 when i is at or past it. A negative index is
// stored as an ordinary property; one at or past MAX_ARRAY_LENGTH is refused with a warning.
void yxArray_set(yxActionObject *array, int i, const yxActionValue &value);
// Null for i outside 0 .. length-1, else the element (undefined when missing).
yxActionValue yxArray_get(const yxActionObject *array, int i);
int yxArray_length(const yxActionObject *array);
// Removes element i (kept or stored as a property); the length stays.
void yxArray_remove(yxActionObject *array, int i);
// Element i becomes the former element length - 1 - i for every i; missing elements stay
// missing, so a long array without elements stays small. The values are moved, not copied.
void yxArray_reverse(yxActionObject *array);

// The index a member name stands for ("%i" of a non-negative index: no sign, no leading zero),
// or -1.
int yxArray_indexOfName(const char *name);
// Adds the array's elements to the table of to as properties named after their indices (an
// object copied from an array gets its elements).
void yxArray_copyElementsAsProperties(yxActionObject *to, const yxActionObject *from);
// The names of the array's elements that are not undefined, sorted by property bucket, each
// bucket's highest index first: the order in which a property table would list them had they
// been stored in index order (for yxActionObject_enumerableNames). Empty for other kinds.
std::vector<std::vector<std::string>> yxArray_elementNamesByBucket(const yxActionObject *array);

// Installs the Array class (prototype and constructor) in the script state; returns the
// constructor with one reference for the caller.
yxFunctionObject *yx_initArrayClass(yxActionState *state);
yxClassObject *yx_arrayPrototype(const yxActionState *state); // null for a null state
// Adds the Array methods (push, pop, reverse, toString, and those of yx_array_methods.h) to the
// prototype made by yx_initArrayClass (yx_array_class.cpp).
void yx_addArrayMethods(yxClassObject *prototype);
