// Calling a function value from native code (sort's compare functions, Function.prototype.call
// and apply), and the function prototype's call and apply.
#pragma once

#include "yx_action_object.h"

#include <vector>

struct yxPlayer;

// Calls fn with this = thisObject and the arguments in a fresh top-level context (a nested run
// with its own op budget, inside the frame's allowance); the result, or null when fn is no
// function, the nesting bound refuses the call or the run is cut short. A value thrown and not
// caught inside ends that run with the usual warning and gives null.
yxActionValue yx_invokeFunction(yxPlayer *player, yxActionObject *fn, yxActionObject *thisObject,
                                const std::vector<yxActionValue> &args);

// True once this frame's op allowance has been used up (nested runs no longer happen), so a
// native that calls script functions in a loop can stop early.
bool yx_frameAllowanceSpent(const yxActionState *state);

// Replaces the function prototype's call and apply with working ones.
void yx_addFunctionMethods(yxClassObject *functionPrototype);
