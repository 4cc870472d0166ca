// The edit-text drawable (type 7): a placed text field. It shows its text (the definition's
// initial text until a script sets its variable) as a glyph run laid out again whenever the text
// changes, and is bound as a variable of the object of the clip it is placed in, its owner, until
// it is destroyed.
//
// Fields whose definition has an embedded font with outlines are laid out as the movie's own
// players did: glyph i is drawn at (offset_i * g >> 10, g * 38) under a scale of g (the font
// height in twips, 1024 = 1.0), offset_i being the sum of the advances before it, on one line.
// Fields with no font or a font without outlines are laid out with a system font
// (yx_device_text.h). Either way only what lies inside the field's bounds is laid out and drawn,
// and at most MAX_FIELD_GLYPHS glyphs.
#pragma once

#include "yx_text_drawable.h"

#include <string>
#include <vector>

struct yxActionObject;
struct yxMovieClip;
struct yxPlayer;
struct yxTextFieldCharacter;

struct yxEditText : yxDrawable {
    yxMovieClip *owner = nullptr; // the clip whose object holds its variable, or null
    int nGlyphs = 0;
    yxGlyphRun glyphs;
    std::vector<int32_t> offsets; // per glyph: the advance sum before it (embedded fonts)
    std::string text;             // the text shown; empty when the field has none
    int needsLayout = 1;
    // The player (for its script side and movie version), and the owner's object, on which the
    // field holds one reference while it is bound, so the object outlives the binding.
    yxPlayer *player = nullptr;
    yxActionObject *boundObject = nullptr;
    const yxTextFieldCharacter *definition = nullptr; // not owned
};

// A field of the definition showing its initial text; null for no definition.
yxDrawable *yxEditText_new(yxPlayer *player, const yxTextFieldCharacter *definition);
// The text of a field made by yxEditText_new, or null for any other drawable.
const std::string *yxEditText_getText(const yxDrawable *field);
// Replaces the text, marks the field changed and lays it out at the next update.
void yxEditText_setText(yxDrawable *field, std::string text);
// Binds the field as a variable of the owner clip's object (its definition's variable name):
// the owner is recorded and the script side adds the variable. Nothing for a field without a
// variable name, or one already bound; the owner is still recorded.
void yxEditText_bind(yxPlayer *player, yxDrawable *field, yxMovieClip *owner);
// The field's laid-out glyphs, or null for any other drawable (tests and tools).
const yxGlyphRun *yxEditText_glyphs(const yxDrawable *field);
