// String objects: the object form of a text, made when a method is called on a string value
// (yxActionValue_asObject) or by the String constructor. "length" reads the byte length.
#pragma once

#include "yx_action_object.h"

#include <string>

struct yxStringObject : yxActionObject {
    std::string text;
    int length = 0; // the byte length at creation
};

// A new String object in the state holding a copy of text (refcount 1, the state's String
// prototype as classLink and __proto__).
yxActionObject *yxString_new(yxActionState *state, const std::string &text);
// The object as a String object, or null when it is of another kind.
yxStringObject *yxString_cast(yxActionObject *object);

// Installs the String class (prototype and constructor) in the script state; returns the
// constructor with one reference for the caller.
yxFunctionObject *yx_initStringClass(yxActionState *state);
yxClassObject *yx_stringPrototype(const yxActionState *state); // null for a null state
// Adds String.fromCharCode to the constructor and the text methods (charAt ... valueOf) to the
// prototype made by yx_initStringClass (yx_string_class.cpp).
void yx_addStringMethods(yxFunctionObject *constructor, yxClassObject *prototype);
