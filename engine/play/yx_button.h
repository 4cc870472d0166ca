// The button drawable (type 3): a placed button. It shows one state (up, over or down) as a
// display list rebuilt from that state's frame of the button's state timeline, and hit-tests
// against a display list of the hit-area state. The input side (yx_player_input.cpp) drives it
// through the operations below, which change the state and queue the button's condition actions
// on the object of the clip it is placed in.
#pragma once

#include "yx_drawable.h"

struct yxButtonCharacter;
struct yxDisplayList;
struct yxMovieClip;
struct yxPlayer;
struct yxTimeline;

struct yxButton : yxDrawable {
    int state = 0;                 // 0 up, 1 over, 2 down
    yxMovieClip *parent = nullptr; // the clip it is placed in, or null
    yxDisplayList *stateList = nullptr;
    yxDisplayList *hitList = nullptr;
    yxPlayer *player = nullptr; // for applying states and queueing actions
    const yxButtonCharacter *definition = nullptr;
};

// The button character's instantiate operation: the hit area placed, state up applied.
yxDrawable *yxButton_instantiate(yxPlayer *player, yxCharacter *character);
// The drawable as a button, or null.
yxButton *yxButton_of(yxDrawable *drawable);
// Placing the button into a clip: the clip becomes its parent, and the clips of its states
// (now and later) are named "instance<depth>" when unnamed, get that parent and become children
// of its object; text fields in its states are bound to the parent's variables.
void yxButton_adopt(yxPlayer *player, yxDrawable *button, yxMovieClip *parent);
// Rebuilds the button's state list from one state frame (a state above 3 does nothing).
void yxTimeline_applyButtonState(yxPlayer *player, yxTimeline *timeline, yxDrawable *button,
                                 int state);

// The button events: each sets the state it leads to (nothing when the button is in it already)
// and queues the condition actions whose flags share a bit with the event's.
void yxButton_rollOver(yxDrawable *button);       // over, flag 1
void yxButton_rollOut(yxDrawable *button);        // up, flag 2
void yxButton_press(yxDrawable *button);          // down, flag 4
void yxButton_release(yxDrawable *button);        // over, flag 8
void yxButton_dragOut(yxDrawable *button);        // over, flag 16
void yxButton_dragOver(yxDrawable *button);       // down, flag 32
void yxButton_releaseOutside(yxDrawable *button); // up, flag 64
