// The Key object: the key-code constants, the key queries and the listener list. Key events
// are not delivered to listeners and no key is ever reported down.
#include "yx_global_classes.h"

#include "yx_diagnostics.h"

#include "yx_action_state.h"
#include "yx_interpreter.h"
#include "yx_limits.h"
#include "yx_player.h"

#include <algorithm>

namespace {

yxActionValue popOneGiving(yxActionContext *context, yxActionValue result) {
    yx_pop(context);
    return result;
}

// getCode: the code of the last key pressed or released; isDown(code): whether that key is held
// down (by the low byte of its code), from the host's key events.
yxActionValue getCode(yxActionObject *, yxActionContext *context, int) {
    const yxPlayer *player = context ? context->player : nullptr;
    return popOneGiving(context, yxActionValue_integer(player ? player->lastKey : 0));
}

yxActionValue getAscii(yxActionObject *, yxActionContext *context, int) {
    return popOneGiving(context, yxActionValue_integer(0));
}

yxActionValue isDown(yxActionObject *, yxActionContext *context, int) {
    const yxActionValue code = yx_pop(context);
    const yxPlayer *player = context ? context->player : nullptr;
    const int key = yxActionValue_toInteger(code);
    return yxActionValue_boolean(player && key >= 0 && key < 256 && player->keysDown[key]);
}

yxActionValue isToggled(yxActionObject *, yxActionContext *context, int) {
    return popOneGiving(context, yxActionValue_boolean(0));
}

// The list the listener methods work on: the player's Key object (so a copy of the method on
// another object still reaches it), else this when it is a Key object.
yxKeyObject *keyOf(yxActionObject *thisObject, yxActionContext *context) {
    if (context && context->state)
        if (auto *key = dynamic_cast<yxKeyObject *>(context->state->keyObject)) return key;
    return dynamic_cast<yxKeyObject *>(thisObject);
}

yxActionValue addListener(yxActionObject *thisObject, yxActionContext *context, int) {
    const yxActionValue listener = yx_pop(context);
    yxKeyObject *key = keyOf(thisObject, context);
    if (!key || !listener.isObjectLike()) return yxActionValue_null();
    if (key->listeners.size() >= MAX_KEY_LISTENERS) {
        if (!key->fullReported)
            yx_warning("Key.addListener refused: %zu listeners already", MAX_KEY_LISTENERS);
        key->fullReported = true;
        return yxActionValue_null();
    }
    yxActionObject_retain(listener.object);
    key->listeners.push_back(listener.object);
    return yxActionValue_null();
}

yxActionValue removeListener(yxActionObject *thisObject, yxActionContext *context, int) {
    const yxActionValue listener = yx_pop(context);
    yxKeyObject *key = keyOf(thisObject, context);
    if (!key || !listener.isObjectLike()) return yxActionValue_null();
    auto found = std::find(key->listeners.begin(), key->listeners.end(), listener.object);
    if (found != key->listeners.end()) {
        key->listeners.erase(found);
        key->fullReported = false;
        yxActionObject_release(listener.object);
    }
    return yxActionValue_null();
}

} // namespace

void yxKeyObject::dropReferences() {
    std::vector<yxActionObject *> held;
    held.swap(listeners);
    for (yxActionObject *listener : held)
        yxActionObject_release(listener);
    yxActionObject::dropReferences();
}

yxKeyObject *yx_newKeyObject(yxActionState *state) {
    auto *key = new yxKeyObject;
    key->kind = OBJECT_PLAIN;
    yxActionObject *root = yx_rootPrototype(state);
    yxActionObject_init(state, key, root, root);
    yxActionObject_addNative(key, "getAscii", getAscii, 1);
    yxActionObject_addNative(key, "getCode", getCode, 1);
    yxActionObject_addNative(key, "isDown", isDown, 1);
    yxActionObject_addNative(key, "isToggled", isToggled, 1);
    yxActionObject_addNative(key, "addListener", addListener, 1);
    yxActionObject_addNative(key, "removeListener", removeListener, 1);
    const struct {
        const char *name;
        int32_t code;
    } codes[] = {
        {"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46}, {"DOWN", 40},
        {"END", 35},      {"ENTER", 13},    {"ESCAPE", 27},  {"HOME", 36},      {"INSERT", 45},
        {"LEFT", 37},     {"PGDN", 34},     {"PGUP", 33},    {"RIGHT", 39},     {"SHIFT", 16},
        {"SPACE", 32},    {"TAB", 9},       {"UP", 38},
    };
    for (const auto &c : codes)
        yxPropertyTable_add(&key->properties, c.name, yxActionValue_integer(c.code), 0);
    return key;
}
