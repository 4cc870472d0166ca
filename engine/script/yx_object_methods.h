// Object methods beyond the engine's original design: addProperty (getters and setters seen by
// member reads and writes), watch and unwatch, and the global ASSetPropFlags.
#pragma once

#include "yx_action_value.h"

#include <string>

struct yxActionContext;
struct yxActionObject;
struct yxActionState;

// One watch: writes of the name on the object go through the callback, whose result is the
// value stored. It holds the object, the callback and the user data by reference until it is
// removed by unwatch or the state is torn down.
struct yxWatch {
    yxActionObject *object = nullptr;   // one reference
    std::string name;                   // compared ignoring ASCII case, as property names are
    yxActionObject *callback = nullptr; // one reference
    yxActionValue userData;
    bool running = false; // its callback is running: writes inside it are plain writes
};

// Adds addProperty, watch and unwatch to the root prototype.
void yx_addObjectMethods(yxActionObject *rootPrototype);
// Adds ASSetPropFlags to the global object.
void yx_addPropFlagsFunction(yxActionObject *global);
// Releases every watch of the state (the tear-down, before the heap is swept).
void yx_clearWatches(yxActionState *state);

// The generic member operations' hooks. A read of a name whose first entry along the object's
// chain is a property made by addProperty gives its getter's result (called with this the
// object read): true, with the result in *result. False when no such property applies.
bool yx_accessorRead(yxActionContext *context, yxActionObject *object, const char *name,
                     yxActionValue *result);
// A write through a watch of the object's name or a property made by addProperty along its
// chain: the write is done here (true). False when neither applies.
bool yx_hookedWrite(yxActionContext *context, yxActionObject *object, const char *name,
                    const yxActionValue &value);
