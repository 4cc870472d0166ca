// The shape character of the dictionary: the definition head and the shape it owns.
#pragma once

#include "yx_character.h"
#include "yx_shape.h"

struct yxShapeCharacter : yxCharacter {
    yxShape *shape = nullptr; // owned
};

// A shape character owning the shape; its destroy operation destroys the shape.
yxShapeCharacter *yxShapeCharacter_new(yxShape *shape);
