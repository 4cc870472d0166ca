// Calling function values from native code, and Function.prototype.call and apply: f.call(o, a,
// b) runs f with this = o and the arguments a, b; f.apply(o, array) with the array's elements as
// the arguments (none when the second argument is no array). A this that is null or undefined
// (or missing) is the caller's target, as for a plain call of the function.
#include "yx_function_call.h"

#include "yx_action_runtime.h"
#include "yx_action_state.h"
#include "yx_array_object.h"
#include "yx_interpreter.h"
#include "yx_limits.h"
#include "yx_player.h"

namespace {

// Holds the nesting count of callMethod-like calls for the lifetime of one call.
class NativeCallDepth {
public:
    explicit NativeCallDepth(int &depth) : depth_(depth) { depth_++; }
    ~NativeCallDepth() { depth_--; }
    NativeCallDepth(const NativeCallDepth &) = delete;
    NativeCallDepth &operator=(const NativeCallDepth &) = delete;

private:
    int &depth_;
};

// The object a call's this names: the value as an object, or the caller's target for null and
// undefined. One reference for the caller (or null).
yxActionObject *thisFor(yxActionContext *context, const yxActionValue &value) {
    if (value.type == VALUE_NULL || value.type == VALUE_UNDEFINED) {
        yxActionObject_retain(context->target);
        return context->target;
    }
    return yxActionValue_asObject(context->state, value);
}

std::vector<yxActionValue> popArguments(yxActionContext *context, int nargs) {
    std::vector<yxActionValue> args;
    for (int i = 0; i < nargs; i++)
        args.push_back(yx_pop(context));
    return args;
}

// call(thisObject, ...arguments)
yxActionValue call(yxActionObject *function, yxActionContext *context, int nargs) {
    std::vector<yxActionValue> args = popArguments(context, nargs);
    if (!function || function->kind != OBJECT_FUNCTION) return yxActionValue_undefined();
    const yxActionValue self = args.empty() ? yxActionValue_undefined() : args.front();
    if (!args.empty()) args.erase(args.begin());
    yxActionObject *thisObject = thisFor(context, self);
    yxActionValue result = yx_invokeFunction(context->player, function, thisObject, args);
    yxActionObject_release(thisObject);
    return result;
}

// apply(thisObject, argumentArray)
yxActionValue apply(yxActionObject *function, yxActionContext *context, int nargs) {
    std::vector<yxActionValue> given = popArguments(context, nargs);
    if (!function || function->kind != OBJECT_FUNCTION) return yxActionValue_undefined();
    std::vector<yxActionValue> args;
    if (given.size() > 1 && given[1].type == VALUE_OBJECT) {
        if (const yxActionObject *array = yxArray_cast(given[1].object)) {
            const int n = yxArray_length(array);
            yx_chargeWork(context->state, static_cast<size_t>(n));
            args.reserve(static_cast<size_t>(n));
            for (int i = 0; i < n; i++)
                args.push_back(yxArray_get(array, i));
        }
    }
    const yxActionValue self = given.empty() ? yxActionValue_undefined() : given.front();
    yxActionObject *thisObject = thisFor(context, self);
    yxActionValue result = yx_invokeFunction(context->player, function, thisObject, args);
    yxActionObject_release(thisObject);
    return result;
}

} // namespace

yxActionValue yx_invokeFunction(yxPlayer *player, yxActionObject *fn, yxActionObject *thisObject,
                                const std::vector<yxActionValue> &args) {
    if (!player || !player->script || !fn || fn->kind != OBJECT_FUNCTION)
        return yxActionValue_null();
    yxActionState *state = player->script;
    if (state->callMethodDepth >= MAX_NESTED_RUNS) {
        yx_refuseNestedRun(player);
        return yxActionValue_null();
    }
    NativeCallDepth depth(state->callMethodDepth);
    yxActiveScript active(state);
    // The function and this stay alive while the call runs, whatever it overwrites.
    yxActionObject_retain(fn);
    yxActionObject_retain(thisObject);
    yxActionContext *context = yxActionContext_new(player, thisObject);
    for (size_t i = args.size(); i-- > 0;) // the first argument ends on top
        yx_push(context, args[i]);
    yxActionValue result;
    yxActionContext *current = context;
    yx_callFunction(fn, thisObject, &current, nullptr, static_cast<int>(args.size()), 0);
    if (current != context) {
        yxActionValue r = yx_runContext(player, &current);
        if (current == context) result = std::move(r);
        while (current && current != context)
            yxActionContext_pop(&current);
    } else if (!context->stack.empty()) {
        result = yx_pop(context);
    }
    yx_dropArguments(context, static_cast<int>(context->stack.size()));
    yxActionContext_destroy(context);
    yxActionObject_release(thisObject);
    yxActionObject_release(fn);
    return result;
}

bool yx_frameAllowanceSpent(const yxActionState *state) {
    if (!state) return false;
    const int64_t limit = state->frameOpLimit > 0 ? state->frameOpLimit : FRAME_BUDGET;
    return state->frameOpsReported || state->frameOps >= limit;
}

void yx_addFunctionMethods(yxClassObject *functionPrototype) {
    if (!functionPrototype) return;
    yxActionObject_addNative(functionPrototype, "call", call, -1);
    yxActionObject_addNative(functionPrototype, "apply", apply, -1);
}
