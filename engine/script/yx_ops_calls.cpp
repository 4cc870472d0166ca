// Call ops: functions by name on the target, methods on objects, constructors (new by name and
// by method), the super constructor call, and return. Whatever finds no function drops the
// call's arguments and pushes null.
#include "yx_ops.h"

#include "yx_action_state.h"
#include "yx_diagnostics.h"
#include "yx_global_classes.h"

#include <strings.h>

#include <string>

namespace {

// The function a value holds, with a new reference, or null.
yxActionObject *functionOf(const yxActionValue &v) { return yxActionValue_asFunction(v); }

// The no-function case: the arguments leave the stack and null is pushed.
void callNothing(yxActionContext **current, int32_t nargs) {
    yx_callFunction(nullptr, nullptr, current, nullptr, nargs, 0);
}

// super(...): the constructor of the prototype above the one the context's class came from,
// called on the target as a constructor; its superObject becomes that prototype, so a super
// call inside it goes one step further up.
void callSuper(yxActionContext **current, int32_t nargs) {
    yxActionContext *context = *current;
    yxActionObject *s = context->superObject;
    if (!s && context->target) s = context->target->proto;
    yxActionObject *p = s ? s->proto : nullptr;
    if (!p) {
        // Like every call that finds nothing: the arguments go too.
        callNothing(current, nargs);
        return;
    }
    const yxActionValue constructor = yxPropertyTable_find(&p->properties, "constructor");
    yxHeldObject fn(functionOf(constructor));
    yx_callFunction(fn.object, context->target, current, p, nargs, 1, "super");
}

// CallFunction: the function is a member of the target, or else of the global object (where
// the global functions are); `this` is the target either way.
void callByName(yxActionContext **current, const char *name, int32_t nargs) {
    if (strcasecmp(name, "super") == 0) {
        callSuper(current, nargs);
        return;
    }
    yxActionContext *context = *current;
    yxHeldObject target(context->target);
    yxActionObject_retain(target.object);
    const yxActionValue v = target.object ? yxActionObject_getMember(context, target.object, name)
                                          : yxActionValue_undefined();
    yxHeldObject fn(functionOf(v));
    yxActionObject *global = context->state ? context->state->globalObject : nullptr;
    if (!fn.object && global && global != target.object) {
        const yxActionValue g = yxActionObject_getMember(context, global, name);
        fn.object = functionOf(g);
    }
    if (!fn.object) {
        yx_warning("Couldn't find function \"%s\"", name);
        callNothing(current, nargs);
        return;
    }
    yx_callFunction(fn.object, target.object, current, nullptr, nargs, 0, name);
}

void opCallFunction(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    yxActionValue a = yx_pop(context);
    const std::string name = yxActionValue_takeString(context, a);
    const int32_t nargs = yxActionValue_toInteger(yx_pop(context));
    callByName(current, name.c_str(), nargs);
}

void opCallFunctionN(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    const int32_t nargs = yxActionValue_toInteger(yx_pop(*current));
    const yxOpNameScope name(op);
    callByName(current, name.text(), nargs);
}

void opCallFunctionNI(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    const yxOpNameScope name(op);
    callByName(current, name.text(), yxActionValue_toInteger(op.operand));
}

// The object is popped first, then the count; a string gives a String object for the call.
void callMethod(yxActionContext **current, const char *name) {
    yxActionContext *context = *current;
    const yxActionValue a = yx_pop(context);
    const int32_t nargs = yxActionValue_toInteger(yx_pop(context));
    // Beyond the original design, a number or a boolean calls its class's methods too.
    yxActionObject *wrapped = yx_wrapPrimitive(context->state, a);
    yxHeldObject object(wrapped ? wrapped : yxActionValue_asObject(context->state, a));
    const yxActionValue v = object.object ? yxActionObject_getMember(context, object.object, name)
                                          : yxActionValue_undefined();
    yxHeldObject fn(functionOf(v));
    if (!fn.object) {
        yx_warning("Couldn't find method \"%s\"", name);
        callNothing(current, nargs);
        return;
    }
    yx_callFunction(fn.object, object.object, current, nullptr, nargs, 0, name);
}

void opCallMethod(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    yxActionValue a = yx_pop(context);
    const std::string name = yxActionValue_takeString(context, a);
    callMethod(current, name.c_str());
}

void opCallMethodN(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    const yxOpNameScope name(op);
    callMethod(current, name.text());
}

// new: a plain object whose __proto__ is the function's prototype is the constructor's this.
// A script constructor's return gives that object; a native one pushes its own result.
void construct(yxActionContext **current, yxActionObject *fn, int32_t nargs, const char *name) {
    auto *function = dynamic_cast<yxFunctionObject *>(fn);
    if (!function) {
        callNothing(current, nargs);
        return;
    }
    yxHeldObject object(yxActionObject_new((*current)->state));
    yxActionObject_genericSet(*current, object.object, "__proto__",
                              yxActionValue_object(yxActionObject_prototypeOf(function)));
    yx_callFunction(function, object.object, current, nullptr, nargs, 1, name);
}

// The constructor is looked up as a variable: the target, then the global object.
void newByName(yxActionContext **current, const char *name) {
    yxActionContext *context = *current;
    const int32_t nargs = yxActionValue_toInteger(yx_pop(context));
    const yxActionValue v = yx_getVariable(context, name);
    yxHeldObject fn(functionOf(v));
    construct(current, fn.object, nargs, name);
}

void opNewObject(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    yxActionValue a = yx_pop(context);
    const std::string name = yxActionValue_takeString(context, a);
    newByName(current, name.c_str());
}

void opNewObjectN(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    const yxOpNameScope name(op);
    newByName(current, name.text());
}

// new object.method(...), or new f(...) when the method name is undefined or empty.
void opNewMethod(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    yxActionValue a = yx_pop(context);
    const yxActionValue b = yx_pop(context);
    const int32_t nargs = yxActionValue_toInteger(yx_pop(context));
    const bool callsObject =
        a.type == VALUE_UNDEFINED || (a.type == VALUE_STRING && a.string && !a.string[0]);
    if (callsObject) {
        yxHeldObject fn(functionOf(b));
        construct(current, fn.object, nargs, nullptr);
        return;
    }
    const std::string name = yxActionValue_takeString(context, a);
    yxHeldObject object(yxActionValue_asObject(context->state, b));
    const yxActionValue v = object.object
                                ? yxActionObject_getMember(context, object.object, name.c_str())
                                : yxActionValue_undefined();
    yxHeldObject fn(functionOf(v));
    construct(current, fn.object, nargs, name.c_str());
}

void opReturn(yxPlayer *, yxActionContext **current, const yxActionOp &) { yx_return(current); }

constexpr yxOpEntry CALL_OPS[] = {
    {ACTION_CALLFUNCTION, opCallFunction},
    {ACTION_CALLFUNCTION_N, opCallFunctionN},
    {ACTION_CALLFUNCTION_NI, opCallFunctionNI},
    {ACTION_CALLMETHOD, opCallMethod},
    {ACTION_CALLMETHOD_N, opCallMethodN},
    {ACTION_NEWOBJECT, opNewObject},
    {ACTION_NEWOBJECT_N, opNewObjectN},
    {ACTION_NEWMETHOD, opNewMethod},
    {ACTION_RETURN, opReturn},
};

} // namespace

std::span<const yxOpEntry> yx_callOps() { return CALL_OPS; }
