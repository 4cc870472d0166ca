// The Sound class, beyond the engine's original design: scripts attach a sound exported by name,
// start it as an event sound through the player's mixer, stop it, and set the volume, pan and
// 2 x 2 transform of the target clip's sound; onSoundComplete runs at the frame step after the
// sound has played to its end.
#pragma once

#include "yx_action_object.h"

#include <cstdint>
#include <string>

struct yxPlayer;

// A Sound object: the clip it sounds through and the sound attached to it.
struct yxSoundObject : yxActionObject {
    yxActionObject *target = nullptr; // the MovieClip object, one reference; null: global sounds
    uint32_t owner = 0;               // names this object's sounds in the mixer
    std::string exportName;           // the attached sound (found again at each use)
    bool attached = false;
    // Percentages: the volume and the transform (ll, lr, rl, rr) the clip's sound takes.
    int volume = 100;
    int ll = 100, lr = 0, rl = 0, rr = 100;
    void dropReferences() override;
};

// Sound: the constructor, with one reference for the caller; the prototype is kept by the heap.
yxFunctionObject *yx_initSoundClass(yxActionState *state);
// At the end of a frame step: onSoundComplete of each Sound object whose sound ended since the
// last call, then the objects with nothing left playing are let go.
void yx_reportSoundEnds(yxPlayer *player);
