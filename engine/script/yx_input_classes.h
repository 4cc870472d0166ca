// The Stage and Mouse objects, beyond the engine's original design: made by the global set-up of
// each player (yx_action_globals.cpp) and kept in its script state, heard by their listeners
// through yx_broadcastEvent (yx_listeners.cpp).
#pragma once

#include "yx_action_object.h"
#include "yx_listeners.h"

#include <string>

// Stage: width and height (the movie's size in pixels, or the player's image with scaleMode
// "noScale"), scaleMode (one of "showAll", the default, "exactFit", "noBorder", "noScale"; the
// player keeps fitting the movie uniformly whatever it says), align (any text), and the
// listeners told onResize.
struct yxStageObject : yxActionObject {
    yxListenerList listeners;
    std::string scaleMode = "showAll";
    std::string align;
    void dropReferences() override;
};

// Mouse: show and hide (the state a host reads with yxPlayer_mouseHidden, yx_engine.h) and the
// listeners told onMouseMove, onMouseDown and onMouseUp.
struct yxMouseObject : yxActionObject {
    yxListenerList listeners;
    bool hidden = false;
    void dropReferences() override;
};

// New objects, each with one reference for the caller.
yxStageObject *yx_newStageObject(yxActionState *state);
yxMouseObject *yx_newMouseObject(yxActionState *state);
