// The Date class: present so scripts find it, without behaviour. The constructor gives a plain
// object (not linked to the Date prototype); the prototype's methods do nothing and give null.
#include "yx_global_classes.h"

#include "yx_action_state.h"
#include "yx_interpreter.h"

namespace {

yxActionValue dateConstructor(yxActionObject *, yxActionContext *context, int nargs) {
    for (int i = 0; i < nargs; i++)
        yx_pop(context);
    return yxActionValue_adoptObject(yxActionObject_new(context->state));
}

yxActionValue inert(yxActionObject *, yxActionContext *, int) { return yxActionValue_null(); }

const char *const METHODS[] = {
    "getDate",
    "getDay",
    "getFullYear",
    "getHours",
    "getMilliseconds",
    "getMinutes",
    "getMonth",
    "getSeconds",
    "getTime",
    "getTimezoneOffset",
    "getUTCDate",
    "getUTCDay",
    "getUTCFullYear",
    "getUTCHours",
    "getUTCMilliseconds",
    "getUTCMinutes",
    "getUTCMonth",
    "getUTCSeconds",
    "getYear",
    "setDate",
    "setFullYear",
    "setHours",
    "setMilliseconds",
    "setMinutes",
    "setMonth",
    "setSeconds",
    "setTime",
    "setUTCDate",
    "setUTCFullYear",
    "setUTCHours",
    "setUTCMilliseconds",
    "setUTCMinutes",
    "setUTCMonth",
    "setUTCSeconds",
    "setYear",
    "toString",
    "UTC",
};

} // namespace

yxFunctionObject *yx_initDateClass(yxActionState *state) {
    yxClassObject *proto = yxActionObject_newClass(state);
    for (const char *name : METHODS)
        yxActionObject_addNative(proto, name, inert, 0);
    yxFunctionObject *constructor = yxActionObject_newNativeFunction(state, dateConstructor, -1);
    yxActionObject_setPrototype(constructor, proto);
    return constructor;
}
