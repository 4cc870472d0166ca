// What playback asks of the ActionScript side: the object through which scripts reach a clip
// (made and released by the MovieClip object), running a queued action block on its target
// object, running a sprite's init actions, and finding an event function on an object.
#pragma once

#include "yx_action.h"

struct yxActionObject;
struct yxMovie;
struct yxMovieClip;
struct yxPlayer;

// The MovieClip object of a newly made clip (one reference, kept by the clip).
yxActionObject *yx_newActionMovieClip(yxPlayer *player, yxMovieClip *clip);
// A clip is being destroyed: its object leaves its parent's object (when it has a parent), is
// cleared and released.
void yx_releaseActionMovieClip(yxPlayer *player, yxMovieClip *clip);
// Runs one block of a frame, event handler or button on the target object, in a fresh
// top-level context that is the player's current context while it runs.
void yx_runActionBlock(yxPlayer *player, const yxActionRef &block, yxActionObject *target);
// Runs a sprite's init actions at once, in the context of the player's root clip.
void yx_runInitActions(yxPlayer *player, const yxActionRef &block);
// A new allowance of script iterations (FRAME_BUDGET) for the frame step or action run that
// begins: a frame script that goes to its own frame queues itself again and again, and frames
// called from scripts can call each other; once the allowance is spent no further run starts.
void yx_startFrameBudget(yxPlayer *player);
// Ops a refused nested run costs the frame's allowance.
constexpr int NESTED_RUN_REFUSAL_COST = 1000;
// A run loop nested past the bound is refused: "script calls nested too deeply" once per frame.
void yx_refuseNestedRun(yxPlayer *player);
// When the object has a member of that name holding a script function, queues the function's
// body on the object and returns 1; otherwise (no such member, a native function) 0.
int yx_queueMemberFunction(yxPlayer *player, yxActionObject *object, const char *name);
