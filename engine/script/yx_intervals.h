// setInterval and clearInterval: the intervals a player's scripts keep, run at the end of each
// frame step by the player's clock (the virtual clock when it is on, else getTimer's).
#pragma once

#include "yx_action_value.h"

#include <string>
#include <vector>

struct yxActionObject;
struct yxActionState;

// One live interval. It holds its function (or its object, for the object and method name
// form) and its arguments by reference until it is cleared or the state is torn down.
struct yxInterval {
    int id = 0;
    yxActionObject *function = nullptr; // one reference; null for the method form
    yxActionObject *object = nullptr;   // one reference; the method's object
    std::string method;                 // the method form's name
    std::vector<yxActionValue> args;
    double period = 0; // ms
    double due = 0;    // the clock's time of the next call
};

// Adds setInterval and clearInterval to the global object.
void yx_addIntervalFunctions(yxActionObject *global);
// Releases every interval of the state (the tear-down, before the heap is swept).
void yx_clearIntervals(yxActionState *state);
