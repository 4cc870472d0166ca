// The run loop with its op budget, calls of script and native functions, return and with.
#include "yx_interpreter.h"

#include "yx_action_runtime.h"
#include "yx_action_state.h"
#include "yx_array_object.h"
#include "yx_diagnostics.h"
#include "yx_limits.h"
#include "yx_player.h"

#include <algorithm>
#include <cstdint>

namespace {

// Ops the context may still run to: its end, held inside its block.
int limitOf(const yxActionContext *context) {
    if (!context->action) return 0;
    const int n = static_cast<int>(context->action->ops.size());
    return context->end < n ? context->end : n;
}

// Pops contexts until the bottom one (without parent) is current again.
void unwind(yxActionContext **current) {
    while (*current && (*current)->parent)
        yxActionContext_pop(current);
}

// The arguments of a call that are really on the stack: a count below 0 means none, and a
// count beyond the stack takes what is there (the first missing one is what an empty pop would
// report), so a damaged count can neither spin nor reach below the stack.
int availableArguments(yxActionContext *context, int nargs) {
    if (nargs <= 0) return 0;
    const size_t depth = context->stack.size();
    if (static_cast<size_t>(nargs) > depth) {
        yx_warning("blown stack!");
        return static_cast<int>(depth);
    }
    return nargs;
}

void dropValues(yxActionContext *context, size_t keep) {
    while (context->stack.size() > keep)
        context->stack.pop_back();
}

void callNative(yxFunctionObject *fn, yxActionObject *thisObj, yxActionContext *context, int nargs,
                int isConstructor) {
    const int wanted = fn->argCount;
    if (wanted > nargs) {
        // Missing trailing arguments read as undefined: they go beneath the actual ones, since
        // the first argument is on top.
        const size_t at = context->stack.size() - static_cast<size_t>(nargs);
        context->stack.insert(context->stack.begin() + static_cast<std::ptrdiff_t>(at),
                              static_cast<size_t>(wanted - nargs), yxActionValue_undefined());
    }
    const int consumed = wanted > nargs ? wanted : nargs;
    const size_t base = context->stack.size() - static_cast<size_t>(consumed);
    // Natives that are also classes (String, Number, Boolean) read whether new called them.
    yxActionState *state = context->state;
    const bool wasConstructing = state && state->constructingNative;
    if (state) state->constructingNative = isConstructor != 0;
    yxActionValue result = fn->native ? fn->native(thisObj, context, nargs) : yxActionValue_null();
    if (state) state->constructingNative = wasConstructing;
    // Arguments beyond the native's own count (and any a native left) leave the stack, so
    // exactly the call's arguments are gone whatever the native popped.
    dropValues(context, base);
    yx_push(context, std::move(result));
}

void callScript(yxFunctionObject *fn, yxActionObject *thisObj, yxActionContext **current,
                yxActionObject *superObj, int nargs, int isConstructor, const char *name) {
    yxActionContext *caller = *current;
    if (caller->depth >= MAX_CALL_DEPTH) {
        yx_refuseNestedRun(caller->player);
        dropValues(caller, caller->stack.size() - static_cast<size_t>(nargs));
        yx_push(caller, yxActionValue_null());
        return;
    }
    yxActionContext *callee = yxActionContext_new(caller->player, thisObj);
    callee->depth = caller->depth + 1;
    yxActionContext_setAction(callee, fn->body);
    callee->parent = caller;
    yxActionContext_setSuperObject(callee, superObj);
    callee->isConstructorCall = isConstructor ? 1 : 0;
    if (name) callee->name = name;
    *current = callee;
    if (fn->isFunction2) {
        yx_enterFunction2(fn, caller, callee, thisObj, nargs);
        return;
    }

    yxActionObject *arguments = nullptr;
    if (fn->usesArguments) arguments = yxArray_new(callee->state, nargs);
    const int named = std::min<int>(fn->argCount, static_cast<int>(fn->parameterNames.size()));
    for (int i = 0; i < nargs; i++) {
        yxActionValue arg = yx_pop(caller);
        if (arguments) yxArray_set(arguments, i, arg);
        if (i < named) yx_defineLocal(callee, fn->parameterNames[i].c_str(), arg);
    }
    if (arguments) {
        yxActionObject_setMember(callee, arguments, "callee", yxActionValue_function(fn));
        yx_defineLocal(callee, "arguments", yxActionValue_object(arguments));
        // The local just added heads its bucket: the first match.
        if (thisObj) {
            yxProperty *local = yxPropertyTable_lookup(&thisObj->properties, "arguments");
            if (local) local->flags |= PROP_DONTENUM;
        }
        yxActionObject_release(arguments);
    }
}

// Leaves the current context. An implicit return at the end of a with body drops its value
// (the enclosing context goes on after the body as if the body were inline); every other
// return hands its value to the context that goes on.
void leaveContext(yxActionContext **current, bool implicit) {
    yxActionContext *context = *current;
    yxActionValue result;
    if (context->isConstructorCall)
        result = yxActionValue_object(context->target);
    else if (!context->stack.empty())
        result = yx_pop(context);
    if (!context->parent) {
        // The run ends here with this value: the loop finds the context at its end and pops
        // the result from its stack.
        context->pc = limitOf(context);
        context->end = context->pc;
        yx_push(context, std::move(result));
        return;
    }
    const bool withEnd = implicit && context->withDepth > 0;
    yxActionContext_pop(current);
    if (!withEnd) yx_push(*current, std::move(result));
}

} // namespace

yxActionValue yx_runContext(yxPlayer *player, yxActionContext **current) {
    if (!current || !*current) return yxActionValue_null();
    yxActionState *state = player ? player->script : nullptr;
    if (state && state->runDepth >= MAX_NESTED_RUNS) {
        yx_refuseNestedRun(player);
        unwind(current);
        return yxActionValue_null();
    }
    const int64_t frameLimit =
        state && state->frameOpLimit > 0 ? state->frameOpLimit : FRAME_BUDGET;
    if (state && state->frameOps >= frameLimit) {
        if (!state->frameOpsReported)
            yx_warning("actions skipped after too many ops in one frame!");
        state->frameOpsReported = true;
        unwind(current);
        return yxActionValue_null();
    }
    yxActiveScript active(state ? state : yx_activeScript());
    // Work charged outside any script (strings copied while a movie loads) is not this run's.
    if (state && state->runDepth == 0) yx_takeChargedWork(state);
    if (state) state->runDepth++;

    const int runLimit = state && state->runOpLimit > 0 ? state->runOpLimit : RUN_BUDGET;
    int budget = runLimit;
    bool exhausted = false;
    // Holds the block of the op being run: a return may destroy the last context that held it.
    yxActionRef running;
    for (;;) {
        if (--budget <= 0) {
            yx_warning("action terminated after too many ops!");
            exhausted = true;
            break;
        }
        yxActionContext *context = *current;
        if (!context) break;
        if (!context->tries.empty() && yx_passTryBoundaries(current)) continue;
        if (context->pc < 0 || context->pc >= limitOf(context)) {
            if (!context->parent) break;
            leaveContext(current, true);
            continue;
        }
        if (running != context->action) running = context->action;
        const yxActionOp &op = running->ops[static_cast<size_t>(context->pc)];
        if (op.code == ACTION_END) break;
        context->pc++;
        if (context->skipCount > 0) {
            context->skipCount--;
            continue;
        }
        yx_dispatchAction(player, current, op);
        // Work the op did beyond its own step (long strings, long arrays) counts as ops.
        if (state && state->chargedWork)
            budget -= static_cast<int>(std::min<size_t>(yx_takeChargedWork(state), budget));
    }

    yxActionValue result;
    if (!exhausted && *current && !(*current)->stack.empty()) result = yx_pop(*current);
    unwind(current);
    if (state) {
        state->runDepth--;
        state->frameOps += runLimit - budget;
    }
    return result;
}

void yx_runActions(yxPlayer *player, const std::vector<yxActionRef> &chain,
                   yxActionObject *target) {
    yxActiveScript active(player && player->script ? player->script : yx_activeScript());
    yxActionContext *context = yxActionContext_new(player, target);
    for (const yxActionRef &block : chain) {
        if (!block) continue;
        yxActionContext_setAction(context, block);
        yx_runContext(player, &context);
    }
    yxActionContext_destroy(context);
}

void yx_callFunction(yxActionObject *fn, yxActionObject *thisObj, yxActionContext **current,
                     yxActionObject *superObj, int nargs, int isConstructor, const char *name) {
    yxActionContext *caller = current ? *current : nullptr;
    if (!caller) return;
    nargs = availableArguments(caller, nargs);
    auto *function = dynamic_cast<yxFunctionObject *>(fn);
    if (!function) {
        dropValues(caller, caller->stack.size() - static_cast<size_t>(nargs));
        yx_push(caller, yxActionValue_null());
        return;
    }
    if (function->functionKind == FUNCTION_SCRIPT)
        callScript(function, thisObj, current, superObj, nargs, isConstructor, name);
    else
        callNative(function, thisObj, caller, nargs, isConstructor);
}

void yx_return(yxActionContext **current) {
    if (!current || !*current) {
        yx_warning("popped empty context");
        return;
    }
    leaveContext(current, false);
}

void yx_enterWith(yxActionContext **current, const yxActionValue &value, int n) {
    yxActionContext *context = current ? *current : nullptr;
    if (!context) return;
    const int start = context->pc;
    const int64_t wanted = static_cast<int64_t>(start) + (n > 0 ? n : 0);
    const int end = static_cast<int>(std::min<int64_t>(wanted, limitOf(context)));
    // The enclosing context goes on after the body, whether or not the body runs.
    context->pc = end > start ? end : start;
    if (context->depth >= MAX_CALL_DEPTH) {
        yx_refuseNestedRun(context->player);
        return; // the body is skipped
    }
    yxActionObject *object = yxActionValue_asObject(context->state, value);
    if (!object) return;
    yxActionContext *body = yxActionContext_new(context->player, object);
    body->depth = context->depth + 1;
    yxActionObject_release(object);
    body->parent = context;
    body->action = context->action;
    body->pc = start;
    body->end = context->pc;
    body->withDepth = context->withDepth + 1;
    body->registers = context->registers;
    body->name = "<with>";
    *current = body;
}
