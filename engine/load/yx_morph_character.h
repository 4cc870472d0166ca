// The morph shape character of the dictionary: the definition head and the two shapes it owns.
// Their vertex lists correspond entry by entry (same count, same types, same order): the start
// shape holds the start fills, line styles and coordinates, the end shape the end ones.
#pragma once

#include "yx_character.h"
#include "yx_shape.h"

struct yxMorphCharacter : yxCharacter {
    yxShape *startShape = nullptr; // owned
    yxShape *endShape = nullptr;   // owned
};

// A morph character owning both shapes; its destroy operation destroys them.
yxMorphCharacter *yxMorphCharacter_new(yxShape *startShape, yxShape *endShape);
