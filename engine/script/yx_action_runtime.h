// What playback asks of the ActionScript side: the object through which scripts reach a clip,
// running a queued action block on its target object, running a sprite's init actions, and
// finding an event function on an object. The interpreter provides these; until it exists clips
// have no objects, so there is no function to find, and a block taken off the queue runs nothing.
#pragma once

#include "yx_action_bytes.h"

struct yxActionObject;
struct yxMovie;
struct yxMovieClip;
struct yxPlayer;

// The MovieClip object of a newly made clip, or null when scripts are not available.
yxActionObject *yx_newActionMovieClip(yxPlayer *player, yxMovieClip *clip);
// A clip is being destroyed: its object leaves its parent's object (when it has a parent), is
// cleared and released.
void yx_releaseActionMovieClip(yxPlayer *player, yxMovieClip *clip);
// Runs one block of a frame, event handler or button on the target object.
void yx_runActionBlock(yxPlayer *player, const yxActionBytesRef &block, yxActionObject *target);
// Runs a sprite's init actions at once, in the context of the player's root clip.
void yx_runInitActions(yxPlayer *player, const yxActionBytesRef &block);
// When the object has a member of that name holding a function, queues the function on the
// object and returns 1; otherwise 0.
int yx_queueMemberFunction(yxPlayer *player, yxActionObject *object, const char *name);
