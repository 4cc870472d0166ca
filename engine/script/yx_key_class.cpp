// The Key object: the key-code constants, the key queries and the listener list, whose
// listeners hear onKeyDown and onKeyUp (yx_listeners.cpp).
#include "yx_global_classes.h"

#include "yx_diagnostics.h"

#include "yx_action_state.h"
#include "yx_interpreter.h"
#include "yx_listeners.h"
#include "yx_player.h"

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

// The character a Flash key code types on a US keyboard, with Shift held or not; 0 for a key
// that types none (arrows, function keys, modifiers).
int32_t characterOf(int code, bool shift) {
    if (code >= 'A' && code <= 'Z') return shift ? code : code - 'A' + 'a';
    if (code >= '0' && code <= '9') return shift ? ")!@#$%^&*("[code - '0'] : code;
    if (code >= 96 && code <= 105) return code - 96 + '0'; // the number pad's digits
    const struct {
        int code;
        char plain, shifted;
    } keys[] = {
        {106, '*', '*'},  {107, '+', '+'}, {109, '-', '-'}, {110, '.', '.'},  {111, '/', '/'},
        {186, ';', ':'},  {187, '=', '+'}, {188, ',', '<'}, {189, '-', '_'},  {190, '.', '>'},
        {191, '/', '?'},  {192, '`', '~'}, {219, '[', '{'}, {220, '\\', '|'}, {221, ']', '}'},
        {222, '\'', '"'}, {32, ' ', ' '},  {8, 8, 8},       {9, 9, 9},        {13, 13, 13},
        {27, 27, 27},     {46, 127, 127},
    };
    for (const auto &k : keys)
        if (k.code == code) return shift ? k.shifted : k.plain;
    return 0;
}

// getAscii: the character of the last key pressed or released (its case by whether Shift is
// held), 0 when that key types none.
yxActionValue getAscii(yxActionObject *, yxActionContext *context, int) {
    const yxPlayer *player = context ? context->player : nullptr;
    const int32_t character =
        player ? characterOf(player->lastKey, player->keysDown[16]) : 0; // 16: Key.SHIFT
    return popOneGiving(context, yxActionValue_integer(character));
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

// The player's Key object's list, else this one's.
yxListenerList *keyListeners(yxActionObject *thisObject, yxActionContext *context) {
    auto *key = context && context->state ? dynamic_cast<yxKeyObject *>(context->state->keyObject)
                                          : nullptr;
    if (!key) key = dynamic_cast<yxKeyObject *>(thisObject);
    return key ? &key->listeners : nullptr;
}

constexpr char KEY[] = "Key";

} // namespace

void yxKeyObject::dropReferences() {
    yx_releaseListeners(listeners);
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
    yx_addListenerMethods<keyListeners, KEY>(key);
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
