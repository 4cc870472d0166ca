// The map from character types to instantiate operations, and the shape character's operation.
#include "yx_instantiate.h"

#include "yx_drawable.h"
#include "yx_movie_clip.h"
#include "yx_shape_character.h"

yxDrawable *yxShapeDrawable_instantiate(yxPlayer *player, yxCharacter *character) {
    (void)player;
    if (!character || character->type != CHARACTER_SHAPE) return nullptr;
    return yxShapeDrawable_new(static_cast<yxShapeCharacter *>(character)->shape);
}

yxInstantiateFunc yx_instantiateOperation(int characterType) {
    switch (characterType) {
    case CHARACTER_SHAPE:
        return yxShapeDrawable_instantiate;
    case CHARACTER_MOVIECLIP:
        return yxMovie_instantiate;
    default:
        return nullptr;
    }
}
