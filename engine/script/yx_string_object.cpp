// String objects and the String class: the text and its length, and the constructor.
#include "yx_string_object.h"

#include "yx_action_state.h"
#include "yx_interpreter.h"

#include <strings.h>

namespace {

// Keeps a script text as an object whose kind tag, set when it is created, lets the getter and the
// cast recognise it. Class setup installs the getter on a prototype and records that prototype in
// the state's heap, where each later creation looks it up, so setup has to run first. The getter
// answers "length" in any letter case from the stored count and passes other names to the generic
// lookup.
yxActionValue stringGet(yxActionContext *context, yxActionObject *object, const char *name) {
    if (const yxStringObject *s = yxString_cast(object); s && strcasecmp(name, "length") == 0)
        return yxActionValue_integer(s->length);
    return yxActionObject_genericGet(context, object, name);
}

// new String(value): a String object holding the value's text; String(value) called as a
// function: the text itself (the empty text without an argument).
yxActionValue stringConstructor(yxActionObject *, yxActionContext *context, int nargs) {
    // Read before the argument is converted, so the conversion cannot change which form is
    // returned; a null state counts as a plain call.
    const bool constructing = context->state && context->state->constructingNative;
    std::string text;
    if (nargs > 0) {
        yxActionValue v = yx_pop(context);
        text = yxActionValue_takeString(context, v);
    }
    if (!constructing) return yxActionValue_string(text);
    return yxActionValue_adoptObject(yxString_new(context->state, text));
}

} // namespace

yxActionObject *yxString_new(yxActionState *state, const std::string &text) {
    auto *s = new yxStringObject;
    s->kind = OBJECT_STRING;
    s->text = text;
    // Integer division: a text shorter than STRING_BYTES_PER_OP adds a charge of 0.
    yx_chargeWork(state, text.size() / STRING_BYTES_PER_OP);
    s->length = static_cast<int>(text.size());
    yxClassObject *proto = yx_stringPrototype(state);
    yxActionObject_init(state, s, proto, proto);
    return s;
}

// The static_cast relies on OBJECT_STRING being set only on a yxStringObject.
yxStringObject *yxString_cast(yxActionObject *object) {
    return object && object->kind == OBJECT_STRING ? static_cast<yxStringObject *>(object)
                                                   : nullptr;
}

yxFunctionObject *yx_initStringClass(yxActionState *state) {
    yxClassObject *proto = yxActionObject_newClass(state);
    proto->classGetMemberOp = stringGet;
    if (state) state->heap.stringPrototype = proto;
    yxFunctionObject *constructor = yxActionObject_newNativeFunction(state, stringConstructor, 1);
    yxActionObject_setPrototype(constructor, proto);
    return constructor;
}

yxClassObject *yx_stringPrototype(const yxActionState *state) {
    return state ? state->heap.stringPrototype : nullptr;
}
