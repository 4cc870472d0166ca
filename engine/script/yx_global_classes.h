// The Math object, the Date and Color classes and the Key object, made by the global set-up of
// each player (yx_action_globals.cpp) in its script state.
#pragma once

#include "yx_action_object.h"
#include "yx_listeners.h"

#include <vector>

// Math: a plain object with the number functions (flags 7) and constants (flags 0). The caller
// owns the one reference it starts with.
yxActionObject *yx_newMathObject(yxActionState *state);

// Date: the constructor (Date objects holding a time on the player's clock) with Date.UTC, and
// the prototype's get and set methods (yx_date_class.cpp). Notes the wall clock of the set-up
// in the state. The constructor comes with one reference for the caller.
yxFunctionObject *yx_initDateClass(yxActionState *state);

// A Color object: the MovieClip object whose clip it colours.
struct yxColorObject : yxActionObject {
    yxActionObject *target = nullptr; // one reference
    void dropReferences() override;
};

// Color: the constructor, with one reference for the caller; the prototype is kept by the heap.
yxFunctionObject *yx_initColorClass(yxActionState *state);
yxClassObject *yx_colorPrototype(const yxActionState *state); // null for a null state

// The Key object: the key-code constants, the key queries and the listener list.
struct yxKeyObject : yxActionObject {
    yxListenerList listeners;
    void dropReferences() override;
};

// A new Key object (one reference for the caller).
yxKeyObject *yx_newKeyObject(yxActionState *state);

// Number and Boolean (conversions, and classes with toString and valueOf), isNaN, isFinite,
// parseInt, parseFloat, escape, unescape, NaN and Infinity, added to the global object
// (yx_global_functions.cpp).
void yx_addGlobalFunctions(yxActionState *state, yxActionObject *global);

// The object a number or a boolean stands for when a method is called on it (5.toString()): a
// Number or Boolean object holding it, with one reference for the caller; null for other values.
yxActionObject *yx_wrapPrimitive(yxActionState *state, const yxActionValue &value);

// Object.prototype's toString (the value's own text, "[type Object]" or "[type Function]") and
// valueOf (the object itself).
void yx_addObjectTextMethods(yxActionObject *rootPrototype);

// The Selection object: the focused text field and its selection (one reference for the
// caller; yx_selection_class.cpp).
yxActionObject *yx_newSelectionObject(yxActionState *state);
