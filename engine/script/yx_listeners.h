// Listener lists of the Key, Mouse and Stage objects, beyond the engine's original design: the
// objects a script added (each held by one reference, the same object may be added twice), and
// the calls that tell them of an input or stage event.
#pragma once

#include "yx_action_object.h"
#include "yx_action_value.h"
#include "yx_interpreter.h"

#include <vector>

struct yxActionContext;
struct yxActionObject;
struct yxPlayer;

struct yxListenerList {
    std::vector<yxActionObject *> objects; // each one reference, in the order added
    bool fullReported = false;             // the refusal is said once while the list is full
};

// Appends an object (anything else is ignored). A list of MAX_KEY_LISTENERS refuses more, with
// the warning "<owner>.addListener refused: N listeners already" once while it stays full.
void yx_addListener(yxListenerList &list, const yxActionValue &listener, const char *owner);
// Takes out the first entry of that object, if any, and lets go of its reference.
void yx_removeListener(yxListenerList &list, const yxActionValue &listener);
// Lets go of every listener (tear-down).
void yx_releaseListeners(yxListenerList &list);

// The list a listener method works on: the player's object of that kind (so a copy of the
// method on another object still reaches it), else this when it is one; null for none.
typedef yxListenerList *(*yxListenerListOf)(yxActionObject *thisObject, yxActionContext *context);
// Adds addListener(object) and removeListener(object), which give null, to the object; OWNER
// names the object in the refusal of a full list.
template <yxListenerListOf LIST, const char *OWNER>
void yx_addListenerMethods(yxActionObject *object) {
    yxActionObject_addNative(
        object, "addListener",
        [](yxActionObject *self, yxActionContext *context, int) {
            const yxActionValue listener = yx_pop(context);
            if (yxListenerList *list = LIST(self, context)) yx_addListener(*list, listener, OWNER);
            return yxActionValue_null();
        },
        1);
    yxActionObject_addNative(
        object, "removeListener",
        [](yxActionObject *self, yxActionContext *context, int) {
            const yxActionValue listener = yx_pop(context);
            if (yxListenerList *list = LIST(self, context)) yx_removeListener(*list, listener);
            return yxActionValue_null();
        },
        1);
}

// Calls the method of that name, without arguments, on each listener that has one, at once and
// in the order added. The calls go over a copy of the list, each entry held for the duration,
// so a listener that removes itself or adds others changes only later events. Each listener
// costs one op of the frame's allowance besides what its method runs; once the allowance is
// spent the rest are skipped.
void yx_callListeners(yxPlayer *player, const yxListenerList &list, const char *method);
