// String objects: the object form of a text, made when a method is called on a string value
// (yxActionValue_asObject) or by the String constructor. "length" reads the byte length.
#pragma once

#include "yx_action_object.h"

#include <string>

struct yxStringObject : yxActionObject {
    std::string text;
    int length = 0; // the byte length at creation
};

// A new String object holding a copy of text (refcount 1, the String prototype as classLink and
// __proto__).
yxActionObject *yxString_new(const std::string &text);
// The object as a String object, or null when it is of another kind.
yxStringObject *yxString_cast(yxActionObject *object);

// Installs the String class (prototype and constructor) in the current script state; returns
// the constructor with one reference for the caller.
yxFunctionObject *yx_initStringClass();
yxClassObject *yx_stringPrototype();
// Adds String.fromCharCode to the constructor and the text methods (charAt ... valueOf) to the
// prototype made by yx_initStringClass (yx_string_class.cpp).
void yx_addStringMethods(yxFunctionObject *constructor, yxClassObject *prototype);
