// The bitmap character of the dictionary: a decoded image used through bitmap fills.
#pragma once

#include "yx_character.h"

struct yxImage;

struct yxBitmapCharacter : yxCharacter {
    yxImage *image = nullptr; // premultiplied pixels, owned
    // Where it came from, for tools: the block code (DefineBits, DefineBitsJPEG2, ...) and, for
    // the lossless blocks, the format as read (3 colour-mapped, anything else true colour).
    int blockCode = 0;
    int format = 0;
};

// A bitmap character owning the image; its destroy operation frees the image.
yxBitmapCharacter *yxBitmapCharacter_new(yxImage *image, int blockCode, int format);
// What the bitmap is ("JPEG", "JPEG with alpha", "lossless colour-mapped with alpha", ...).
const char *yxBitmapCharacter_kind(const yxBitmapCharacter *bitmap);
