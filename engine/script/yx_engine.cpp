// The script side of the player: the table of operations playback calls (yx_script_host.h),
// filled with this layer's entry points, and the host's way to make a player with it.
#include "yx_engine.h"

#include "yx_action.h"
#include "yx_action_object.h"
#include "yx_action_runtime.h"
#include "yx_action_state.h"
#include "yx_movieclip_object.h"
#include "yx_script_events.h"
#include "yx_script_host.h"
#include "yx_sound_class.h"

namespace {

// Every operation makes the state it works for the active one while it runs (yx_action_state.h):
// the strings it makes, copies and frees are counted there.
yxActionState *stateOf(const yxPlayer *player) { return player ? player->script : nullptr; }

// The object is the only argument, so its state is looked up from it, and this has to happen
// before the release, which may free the object.
void releaseObject(yxActionObject *object) {
    yxActiveScript active(yx_stateOf(object));
    yxActionObject_release(object);
}

// Works from the player, since the clip's object does not exist yet; a null player gives a null
// state here and is still passed on to the call.
yxActionObject *newClipObject(yxPlayer *player, yxMovieClip *clip) {
    yxActiveScript active(stateOf(player));
    return yx_newActionMovieClip(player, clip);
}

void releaseClipObject(yxPlayer *player, yxMovieClip *clip) {
    yxActiveScript active(stateOf(player));
    yx_releaseActionMovieClip(player, clip);
}

void nameClipObject(yxActionObject *object, const std::string &name) {
    yxActiveScript active(yx_stateOf(object));
    yxMovieClipObject_setName(object, name);
}

// The parent alone decides which state is active; the child's is not looked at.
void addChildObject(yxActionObject *parent, yxActionObject *child) {
    yxActiveScript active(yx_stateOf(parent));
    yxMovieClipObject_addChild(parent, child);
}

// Does nothing when the object is null or no movie clip object, as the cast gives null for both.
void initLevelObject(yxActionObject *object, const std::string &name) {
    auto *clipObject = dynamic_cast<yxMovieClipObject *>(object);
    if (!clipObject) return;
    yxActiveScript active(yx_stateOf(object));
    yxMovieClipObject_setName(clipObject, name);
    clipObject->root = clipObject; // a level's clip is its own root
    // Written straight into the property table, not through yxActionObject_setMember; it makes a
    // string, so it must stay below the guard.
    yxPropertyTable_set(&clipObject->properties, "$version", yxActionValue_string("MAC 6,0,21,0"));
}

void startFrameBudget(yxPlayer *player) {
    yxActiveScript active(stateOf(player));
    yx_startFrameBudget(player);
}

void runActionBlock(yxPlayer *player, const yxActionRef &block, yxActionObject *target) {
    yxActiveScript active(stateOf(player));
    yx_runActionBlock(player, block, target);
}

void runInitActions(yxPlayer *player, const yxActionRef &block) {
    yxActiveScript active(stateOf(player));
    yx_runInitActions(player, block);
}

// The state comes from the player, not from the object, and the callee's int goes back unchanged.
int queueMemberFunction(yxPlayer *player, yxActionObject *object, const char *name) {
    yxActiveScript active(stateOf(player));
    return yx_queueMemberFunction(player, object, name);
}

yxActionObject *bindTextField(yxActionObject *object, yxDrawable *field, const char *name) {
    yxActiveScript active(yx_stateOf(object));
    yxActionObject *holder = yxMovieClipObject_bindTextField(object, field, name);
    // The caller gets a reference of its own to the holder, to be given back through
    // releaseObject.
    yxActionObject_retain(holder);
    return holder;
}

void unbindTextField(yxActionObject *object, yxDrawable *field) {
    yxActiveScript active(yx_stateOf(object));
    yxMovieClipObject_unbindTextField(object, field);
}

// The value is stored as a string whatever it looks like, so "12" arrives as text and not as the
// number 12. The null is the context argument: no running script makes this assignment.
void setVariable(yxActionObject *object, const std::string &name, const std::string &value) {
    yxActiveScript active(yx_stateOf(object));
    yxActionObject_setMember(nullptr, object, name.c_str(), yxActionValue_string(value));
}

// One call does both jobs, timers first and then the sounds that have ended, under the same active
// state.
void runTimers(yxPlayer *player) {
    yxActiveScript active(stateOf(player));
    yx_runTimers(player);
    yx_reportSoundEnds(player);
}

void broadcastEvent(yxPlayer *player, int event) {
    yxActiveScript active(stateOf(player));
    yx_broadcastEvent(player, event);
}

// Designated initializers must keep the order in which yxScriptHost declares its members. The
// entries for createState, destroyState, readAction and retainObject point directly at their
// functions, so no guard is set for them here.
const yxScriptHost actionScriptHost = {
    .createState = yx_initActionGlobals,
    .destroyState = yx_destroyActionGlobals,
    .readAction = yx_readActionHook,
    .retainObject = yxActionObject_retain,
    .releaseObject = releaseObject,
    .newClipObject = newClipObject,
    .releaseClipObject = releaseClipObject,
    .nameClipObject = nameClipObject,
    .addChildObject = addChildObject,
    .initLevelObject = initLevelObject,
    .startFrameBudget = startFrameBudget,
    .runActionBlock = runActionBlock,
    .runInitActions = runInitActions,
    .queueMemberFunction = queueMemberFunction,
    .bindTextField = bindTextField,
    .unbindTextField = unbindTextField,
    .setVariable = setVariable,
    .runTimers = runTimers,
    .broadcastEvent = broadcastEvent,
};

} // namespace

// The table has static storage, so the pointer stays valid while the program runs and the caller
// must not free it.
const yxScriptHost *yx_actionScriptHost() { return &actionScriptHost; }

// Adds no check of its own: whatever yxPlayer_create returns, null included, goes to the caller.
yxPlayer *yxPlayer_new(FILE *file, yxImage *image) {
    return yxPlayer_create(file, image, &actionScriptHost);
}
