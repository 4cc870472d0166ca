// The Mouse object: whether the movie wants the pointer shown, and the listeners told of the
// pointer's moves, presses and releases.
#include "yx_input_classes.h"

#include "yx_action_state.h"
#include "yx_engine.h"
#include "yx_interpreter.h"
#include "yx_player.h"

namespace {

// The state's own mouse object comes first, so a show or hide copied onto another object still
// reaches it; this counts only when the state has none. Gives null when neither is a mouse.
yxMouseObject *mouseOf(yxActionObject *thisObject, yxActionContext *context) {
    if (context && context->state)
        if (auto *mouse = dynamic_cast<yxMouseObject *>(context->state->mouseObject)) return mouse;
    return dynamic_cast<yxMouseObject *>(thisObject);
}

// show() and hide() give 1 when the pointer was shown before the call, else 0.
yxActionValue setHidden(yxActionObject *thisObject, yxActionContext *context, bool hidden) {
    yxMouseObject *mouse = mouseOf(thisObject, context);
    if (!mouse) return yxActionValue_integer(0);
    // Read before the write below: hide() on a shown pointer gives 1, and a second hide() gives 0.
    const bool wasShown = !mouse->hidden;
    mouse->hidden = hidden;
    return yxActionValue_integer(wasShown ? 1 : 0);
}

yxActionValue show(yxActionObject *thisObject, yxActionContext *context, int) {
    return setHidden(thisObject, context, false);
}

yxActionValue hide(yxActionObject *thisObject, yxActionContext *context, int) {
    return setHidden(thisObject, context, true);
}

// Null makes addListener and removeListener do nothing beyond popping their argument.
yxListenerList *mouseListeners(yxActionObject *thisObject, yxActionContext *context) {
    yxMouseObject *mouse = mouseOf(thisObject, context);
    return mouse ? &mouse->listeners : nullptr;
}

// A string literal cannot be a template argument, but a named array with static storage can.
constexpr char MOUSE[] = "Mouse";

} // namespace

// The list is a member of this class, so the base class cannot let go of its references.
void yxMouseObject::dropReferences() {
    yx_releaseListeners(listeners);
    yxActionObject::dropReferences();
}

yxMouseObject *yx_newMouseObject(yxActionState *state) {
    auto *mouse = new yxMouseObject;
    // The kind does not mark the object as a mouse; mouseOf tells it by dynamic_cast.
    mouse->kind = OBJECT_PLAIN;
    yxActionObject *root = yx_rootPrototype(state);
    yxActionObject_init(state, mouse, root, root);
    yxActionObject_addNative(mouse, "show", show, 0);
    yxActionObject_addNative(mouse, "hide", hide, 0);
    yx_addListenerMethods<mouseListeners, MOUSE>(mouse);
    return mouse;
}

// Without a player, a script state or a mouse object the pointer counts as shown.
bool yxPlayer_mouseHidden(const yxPlayer *player) {
    const yxActionState *state = player ? player->script : nullptr;
    const auto *mouse = state ? dynamic_cast<const yxMouseObject *>(state->mouseObject) : nullptr;
    return mouse && mouse->hidden;
}
