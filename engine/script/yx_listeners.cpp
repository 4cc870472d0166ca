// The listeners of Key, Mouse and Stage, told of the player's input and stage events.
#include "yx_listeners.h"

#include "yx_action_object.h"
#include "yx_action_state.h"
#include "yx_diagnostics.h"
#include "yx_function_call.h"
#include "yx_global_classes.h"
#include "yx_input_classes.h"
#include "yx_limits.h"
#include "yx_player.h"
#include "yx_script_events.h"
#include "yx_script_host.h"

#include <algorithm>

// Appends the listener and takes one reference for its entry. Duplicates are not looked for: an
// object added twice has two entries and two references, and is called twice per event. Values
// that hold no object are ignored.
void yx_addListener(yxListenerList &list, const yxActionValue &listener, const char *owner) {
    if (!listener.isObjectLike() || !listener.object) return;
    if (list.objects.size() >= MAX_KEY_LISTENERS) {
        // The flag keeps a script that goes on adding to a full list from repeating the warning; a
        // successful removal arms it again.
        if (!list.fullReported)
            yx_warning("%s.addListener refused: %zu listeners already", owner, MAX_KEY_LISTENERS);
        list.fullReported = true;
        return;
    }
    yxActionObject_retain(listener.object);
    list.objects.push_back(listener.object);
}

// Drops only the earliest entry of the object: with A, B, A in the list, removing A leaves B, A,
// and A still hears events.
void yx_removeListener(yxListenerList &list, const yxActionValue &listener) {
    if (!listener.isObjectLike()) return;
    auto found = std::find(list.objects.begin(), list.objects.end(), listener.object);
    if (found == list.objects.end()) return;
    list.objects.erase(found);
    list.fullReported = false;
    // Gives back the entry's reference after the erase, so the list no longer names the object if
    // this release frees it.
    yxActionObject_release(listener.object);
}

void yx_releaseListeners(yxListenerList &list) {
    std::vector<yxActionObject *> held;
    // The swap empties the list before the first release, so code reached from a release finds no
    // half-released entries, and a second call does nothing.
    held.swap(list.objects);
    for (yxActionObject *listener : held)
        yxActionObject_release(listener);
}

// Calls the method without arguments on each listener in the order added. Listeners added during a
// call wait for the next event, since the loop walks the copy.
void yx_callListeners(yxPlayer *player, const yxListenerList &list, const char *method) {
    yxActionState *state = player ? player->script : nullptr;
    if (!state || list.objects.empty()) return;
    // The copy holds each listener, so one removed (and released) during an earlier call is
    // still alive when its turn comes.
    const std::vector<yxActionObject *> copy = list.objects;
    for (yxActionObject *listener : copy)
        yxActionObject_retain(listener);
    for (yxActionObject *listener : copy) {
        // Leaves the loop rather than the function, so the references taken above are still given
        // back.
        if (yx_frameAllowanceSpent(state)) break;
        state->frameOps++;
        (void)yxActionObject_callMethod(player, listener, method, 0, nullptr);
    }
    for (yxActionObject *listener : copy)
        yxActionObject_release(listener);
}

void yx_broadcastEvent(yxPlayer *player, int event) {
    yxActionState *state = player ? player->script : nullptr;
    if (!state) return;
    switch (event) {
    case SCRIPT_EVENT_KEY_DOWN:
    case SCRIPT_EVENT_KEY_UP:
        // The cast gives null for a missing object or one of another type, and the event is then
        // dropped.
        if (auto *key = dynamic_cast<yxKeyObject *>(state->keyObject))
            yx_callListeners(player, key->listeners,
                             event == SCRIPT_EVENT_KEY_DOWN ? "onKeyDown" : "onKeyUp");
        break;
    case SCRIPT_EVENT_MOUSE_MOVE:
    case SCRIPT_EVENT_MOUSE_DOWN:
    case SCRIPT_EVENT_MOUSE_UP:
        if (auto *mouse = dynamic_cast<yxMouseObject *>(state->mouseObject))
            yx_callListeners(player, mouse->listeners,
                             event == SCRIPT_EVENT_MOUSE_MOVE   ? "onMouseMove"
                             : event == SCRIPT_EVENT_MOUSE_DOWN ? "onMouseDown"
                                                                : "onMouseUp");
        break;
    case SCRIPT_EVENT_STAGE_RESIZE:
        if (auto *stage = dynamic_cast<yxStageObject *>(state->stageObject))
            yx_callListeners(player, stage->listeners, "onResize");
        break;
    default:
        break;
    }
}
