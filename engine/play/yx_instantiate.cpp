// The map from character types to instantiate operations, and the shape and morph characters'
// operations.
#include "yx_instantiate.h"

#include "yx_drawable.h"
#include "yx_morph_character.h"
#include "yx_morph_drawable.h"
#include "yx_movie_clip.h"
#include "yx_shape_character.h"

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

yxInstantiateFunc yx_instantiateOperation(int characterType) {
    switch (characterType) {
    case CHARACTER_SHAPE:
        return yxShapeDrawable_instantiate;
    case CHARACTER_MORPHSHAPE:
        return yxMorphDrawable_instantiate;
    case CHARACTER_MOVIECLIP:
        return yxMovie_instantiate;
    default:
        return nullptr;
    }
}
