// The map from character types to instantiate operations, and the shape and morph characters'
// operations.
#include "yx_instantiate.h"

#include "yx_arith.h"

#include "yx_button.h"
#include "yx_drawable.h"
#include "yx_edit_text.h"
#include "yx_font_character.h"
#include "yx_morph_character.h"
#include "yx_morph_drawable.h"
#include "yx_movie_clip.h"
#include "yx_shape_character.h"
#include "yx_text_character.h"
#include "yx_text_drawable.h"

#include <algorithm>

yxDrawable *yxShapeDrawable_instantiate(yxPlayer *player, yxCharacter *character) {
    (void)player;
    if (!character || character->type != CHARACTER_SHAPE) return nullptr;
    return yxShapeDrawable_new(static_cast<yxShapeCharacter *>(character)->shape);
}

yxDrawable *yxMorphDrawable_instantiate(yxPlayer *player, yxCharacter *character) {
    (void)player;
    if (!character || character->type != CHARACTER_MORPHSHAPE) return nullptr;
    auto *morph = static_cast<yxMorphCharacter *>(character);
    yxDrawable *drawable = yxMorphDrawable_new(morph->startShape, morph->endShape);
    // A placed morph shows its start shape until a place record gives it a ratio.
    yxMorph_setRatio(drawable, 0);
    return drawable;
}

// A static text: for each record with a font, its glyphs from the record's x on, each at the pen
// the record's advances move; a glyph index outside the font or an empty glyph adds nothing. The
// text's own matrix is not used.
yxDrawable *yxTextDrawable_instantiate(yxPlayer *player, yxCharacter *character) {
    (void)player;
    if (!character || character->type != CHARACTER_TEXT) return nullptr;
    const auto *text = static_cast<yxTextCharacter *>(character);
    yxDrawable *drawable = yxTextDrawable_new();
    for (const yxTextRecord &record : text->records) {
        if (!record.font) continue;
        int64_t x = record.x;
        const size_t n = std::min(record.glyphIndices.size(), record.advances.size());
        for (size_t i = 0; i < n; i++) {
            yxTextDrawable_addGlyph(drawable, yxFont_getGlyph(record.font, record.glyphIndices[i]),
                                    record.colour, record.height, yx_wrap32(x), record.y);
            x = yx_wrap32(x) + int64_t{record.advances[i]};
        }
    }
    return drawable;
}

yxDrawable *yxEditText_instantiate(yxPlayer *player, yxCharacter *character) {
    if (!character || character->type != CHARACTER_TEXTFIELD) return nullptr;
    return yxEditText_new(player, static_cast<yxTextFieldCharacter *>(character));
}

yxInstantiateFunc yx_instantiateOperation(int characterType) {
    switch (characterType) {
    case CHARACTER_SHAPE:
        return yxShapeDrawable_instantiate;
    case CHARACTER_MORPHSHAPE:
        return yxMorphDrawable_instantiate;
    case CHARACTER_MOVIECLIP:
        return yxMovie_instantiate;
    case CHARACTER_TEXT:
        return yxTextDrawable_instantiate;
    case CHARACTER_BUTTON:
        return yxButton_instantiate;
    case CHARACTER_TEXTFIELD:
        return yxEditText_instantiate;
    default:
        return nullptr;
    }
}
