// Function objects: creation, the prototype made on first use, the function prototype's read and
// write of "prototype", and calling a method by name from native code.
#include "yx_action_object.h"

#include "yx_action_runtime.h"
#include "yx_action_state.h"
#include "yx_diagnostics.h"
#include "yx_interpreter.h"
#include "yx_limits.h"
#include "yx_player.h"

#include <strings.h>

namespace {

// Gives null both for a null object and for any other kind, so the prototype handlers below need
// one test before they use function fields. The cast relies on newFunction having set the kind.
yxFunctionObject *asFunction(yxActionObject *object) {
    return object && object->kind == OBJECT_FUNCTION ? static_cast<yxFunctionObject *>(object)
                                                     : nullptr;
}

yxFunctionObject *newFunction(yxActionState *state) {
    auto *function = new yxFunctionObject;
    function->kind = OBJECT_FUNCTION;
    yxActionObject *proto = yx_functionPrototype(state);
    yxActionObject_init(state, function, proto, proto);
    return function;
}

} // namespace

yxFunctionObject::~yxFunctionObject() = default;

// The function holds its prototype, whose "constructor" value refers back to the function.
// Dropping the prototype here breaks that cycle. The field is cleared before the release, so code
// reached through the release finds no half-dropped prototype.
void yxFunctionObject::dropReferences() {
    yxActionObject *p = prototype;
    prototype = nullptr;
    yxActionObject_release(p);
    body.reset();
    yxActionObject::dropReferences();
}

// argCount is a promise to the native: callNative puts undefined beneath the actual arguments
// until that many are present. With argCount 2 and one argument passed, one undefined is added and
// the native can pop twice. The caller owns the returned reference.
yxFunctionObject *yxActionObject_newNativeFunction(yxActionState *state, yxNativeEntry entry,
                                                   int argCount) {
    yxFunctionObject *function = newFunction(state);
    function->functionKind = FUNCTION_NATIVE;
    function->native = entry;
    function->argCount = argCount;
    return function;
}

// callScript binds only the smaller of paramCount and the number of names: a count of 3 with two
// names binds two locals.
yxFunctionObject *yxActionObject_newScriptFunction(yxActionState *state, yxActionRef body,
                                                   int paramCount,
                                                   std::vector<std::string> paramNames) {
    yxFunctionObject *function = newFunction(state);
    function->functionKind = FUNCTION_SCRIPT;
    function->body = std::move(body);
    function->argCount = paramCount;
    function->parameterNames = std::move(paramNames);
    return function;
}

// The result is borrowed: the function keeps the reference, so a caller that stores the object
// must retain it.
yxActionObject *yxActionObject_prototypeOf(yxFunctionObject *function) {
    if (!function) return nullptr;
    if (!function->prototype) {
        yxActionObject *proto = yxActionObject_new(yx_stateOf(function));
        yxPropertyTable_add(&proto->properties, "constructor", yxActionValue_function(function),
                            PROP_READONLY | PROP_DONTENUM);
        // Takes over the reference the new object came with, hence no retain; dropReferences or
        // setPrototype gives it up.
        function->prototype = proto;
    }
    return function->prototype;
}

// Only the first prototype gets a "constructor" here. One that replaces an existing prototype,
// even one made by a mere read, is stored as it is. A null proto clears the field, and the next
// read makes a fresh object.
void yxActionObject_setPrototype(yxFunctionObject *function, yxActionObject *proto) {
    if (!function) return;
    yxActionObject *old = function->prototype;
    if (!old && proto)
        yxPropertyTable_add(&proto->properties, "constructor", yxActionValue_function(function),
                            PROP_READONLY | PROP_DONTENUM);
    // The new one is held before the old one goes: they may be the same object.
    yxActionObject_retain(proto);
    function->prototype = proto;
    yxActionObject_release(old);
}

yxActionValue yx_functionGetMember(yxActionContext *context, yxActionObject *object,
                                   const char *name) {
    // The name matches in any letter case, and the read itself may create the prototype.
    if (yxFunctionObject *function = asFunction(object);
        function && strcasecmp(name, "prototype") == 0)
        return yxActionValue_object(yxActionObject_prototypeOf(function));
    return yxActionObject_genericGet(context, object, name);
}

void yx_functionSetMember(yxActionContext *context, yxActionObject *object, const char *name,
                          const yxActionValue &value) {
    if (yxFunctionObject *function = asFunction(object);
        function && strcasecmp(name, "prototype") == 0) {
        // The conversion yields a reference of its own and setPrototype takes another, so this one
        // is released afterwards.
        yxActionObject *proto = yxActionValue_asObject(yx_stateOf(function), value);
        yxActionObject_setPrototype(function, proto);
        yxActionObject_release(proto);
        return;
    }
    yxActionObject_genericSet(context, object, name, value);
}

// The caller must release the function it gets. The extra reference keeps it alive once the local
// value is gone.
yxFunctionObject *yxActionObject_findFunction(yxActionObject *object, const char *name) {
    yxActionValue member = yxActionObject_getMember(nullptr, object, name);
    if (member.type != VALUE_FUNCTION) return nullptr;
    yxActionObject_retain(member.object);
    return static_cast<yxFunctionObject *>(member.object);
}

// Native functions give null too, so a null result does not mean the object is no function.
yxActionRef yxActionObject_scriptBody(const yxActionObject *function) {
    if (!function || function->kind != OBJECT_FUNCTION) return nullptr;
    const auto *f = static_cast<const yxFunctionObject *>(function);
    return f->functionKind == FUNCTION_SCRIPT ? f->body : nullptr;
}

yxActionValue yxActionObject_callMethod(yxPlayer *player, yxActionObject *object, const char *name,
                                        int nargs, const yxActionValue *args) {
    if (!player || !player->script || !object || !name) return yxActionValue_null();
    if (nargs < 0 || !args) nargs = 0;
    yxActionState *state = player->script;
    // Natives calling methods that call natives (a toString converting what it holds) do not
    // pass through a run loop, so they are bounded here.
    if (state->callMethodDepth >= MAX_NESTED_RUNS) {
        yx_refuseNestedRun(player);
        return yxActionValue_null();
    }
    // The destructor lowers the count on every way out. Copying is barred because a copy would
    // lower it a second time.
    struct Depth {
        int &depth;
        explicit Depth(int &d) : depth(d) { depth++; }
        ~Depth() { depth--; }
        Depth(const Depth &) = delete;
        Depth &operator=(const Depth &) = delete;
    } depth(state->callMethodDepth);
    yxActiveScript active(state);
    yxActionContext *context = yxActionContext_new(player, object);
    yxActionValue member = yxActionObject_getMember(context, object, name);
    yxActionValue result;
    if (member.type == VALUE_FUNCTION) {
        // The first argument ends on top.
        for (int i = nargs - 1; i >= 0; i--)
            yx_push(context, args[i]);
        // yx_callFunction moves this pointer only when it enters a script function. A native, or a
        // script call refused for depth, leaves it alone with one value pushed on the context's
        // stack.
        yxActionContext *current = context;
        yx_callFunction(member.object, object, &current, nullptr, nargs, 0);
        if (current != context) {
            // A script function pushed its own context: run it until it returns here, when
            // the run gives what it left on top of this context's stack.
            yxActionValue r = yx_runContext(player, &current);
            // The callee's return pushes its value on this context, which has no action and so a
            // limit of 0. The run loop therefore stops there and pops that value as the run's
            // result.
            if (current == context) result = std::move(r);
            // A run cut short (budget, End, nesting bound) leaves the callee's contexts.
            while (current && current != context)
                yxActionContext_pop(&current);
        } else if (!context->stack.empty()) {
            result = yx_pop(context); // a native's result
        }
    }
    // Comes last because the result is taken from this context's stack.
    yxActionContext_destroy(context);
    return result;
}
