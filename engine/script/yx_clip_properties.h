// The clip properties about the clip's place and the player rather than its drawing: _target,
// _droptarget, _url, _quality, _highquality, _focusrect and _soundbuftime (a number kept for the
// player's scripts, 5 at first).
#pragma once

#include "yx_action_value.h"

struct yxActionObject;

// The property of that index when it is one of these (true, *out set); false for any other.
// An object without a clip is left to the caller.
bool yxClipProperties_get(yxActionObject *object, int index, yxActionValue *out);
// Sets _quality, _highquality, _focusrect or _soundbuftime (true); false for any other index.
bool yxClipProperties_set(yxActionObject *object, int index, const yxActionValue &value);
