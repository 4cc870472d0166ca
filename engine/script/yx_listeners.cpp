// The listeners of Key, Mouse and Stage, told of the player's input and stage events.
#include "yx_script_events.h"

void yx_broadcastEvent(yxPlayer *, int) {}
