// The bitmap character of the dictionary: a decoded image used through bitmap fills.
#pragma once

#include "yx_character.h"

struct yxImage;

struct yxBitmapCharacter : yxCharacter {
    yxImage *image = nullptr; // premultiplied pixels, owned
};
