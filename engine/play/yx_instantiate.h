// What each kind of definition becomes when a frame places it: the map from character types to
// their instantiate operations. Loading makes the definitions; playback decides what a placed
// one is, so the map lives here.
#pragma once

struct yxCharacter;
struct yxDrawable;
struct yxPlayer;

// Creates a display-list instance of the character.
typedef yxDrawable *(*yxInstantiateFunc)(yxPlayer *player, yxCharacter *character);

// The instantiate operation of a character type (CHARACTER_*), or null for types that cannot be
// placed (bitmaps, fonts, sounds) and for those not drawn yet.
yxInstantiateFunc yx_instantiateOperation(int characterType);

// The shape character's instantiate operation: a shape drawable over a new instance of the
// character's shape; null for a character that is not a shape or has no shape.
yxDrawable *yxShapeDrawable_instantiate(yxPlayer *player, yxCharacter *character);

// The morph character's instantiate operation: a morph drawable of the character's two shapes,
// at ratio 0; null for a character that is not a morph shape.
yxDrawable *yxMorphDrawable_instantiate(yxPlayer *player, yxCharacter *character);

// The static text's instantiate operation: a text drawable of the records' glyphs.
yxDrawable *yxTextDrawable_instantiate(yxPlayer *player, yxCharacter *character);
// The text field's instantiate operation: an edit text showing the initial text. Placing it in a
// clip (yxMovieClip_place) binds it to the clip's object.
yxDrawable *yxEditText_instantiate(yxPlayer *player, yxCharacter *character);
