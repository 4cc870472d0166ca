// Calls of DefineFunction2 functions: the register file of the call, the values preloaded into it
// (this, arguments, super, _root, _parent, _global, in that order from register 1), parameters
// in registers or as locals, and the names the function suppresses.
#include "yx_interpreter.h"

#include "yx_action_state.h"
#include "yx_array_object.h"
#include "yx_movie_clip.h"
#include "yx_player.h"

#include <memory>

namespace {

// Stores v in register r of the call's file; registers beyond the file are not there.
void storeIn(yxActionContext *callee, int r, const yxActionValue &v) {
    if (yxActionValue *slot = yx_register(callee, r)) *slot = v;
}

yxActionValue objectOrUndefined(yxActionObject *object) {
    return object ? yxActionValue_object(object) : yxActionValue_undefined();
}

} // namespace

yxActionValue *yx_register(yxActionContext *context, int r) {
    if (!context || r < 0) return nullptr;
    if (context->registers) {
        std::vector<yxActionValue> &file = *context->registers;
        return static_cast<size_t>(r) < file.size() ? &file[static_cast<size_t>(r)] : nullptr;
    }
    yxActionState *state = context->state;
    constexpr int globalRegisters =
        static_cast<int>(sizeof state->registers / sizeof(yxActionValue));
    return state && r < globalRegisters ? &state->registers[r] : nullptr;
}

void yx_enterFunction2(yxFunctionObject *fn, yxActionContext *caller, yxActionContext *callee,
                       yxActionObject *thisObj, int nargs) {
    callee->registers = std::make_shared<std::vector<yxActionValue>>(
        static_cast<size_t>(fn->registerCount), yxActionValue_undefined());
    const int flags = fn->function2Flags;
    callee->thisSuppressed = (flags & FUNCTION2_SUPPRESS_THIS) != 0;

    // The arguments, first on top of the caller's stack.
    std::vector<yxActionValue> args;
    args.reserve(static_cast<size_t>(nargs));
    for (int i = 0; i < nargs; i++)
        args.push_back(yx_pop(caller));

    const bool wantsArguments = (flags & FUNCTION2_PRELOAD_ARGUMENTS) ||
                                (!(flags & FUNCTION2_SUPPRESS_ARGUMENTS) && fn->usesArguments);
    yxActionObject *arguments = nullptr;
    if (wantsArguments) {
        arguments = yxArray_new(callee->state, nargs);
        for (int i = 0; i < nargs; i++)
            yxArray_set(arguments, i, args[static_cast<size_t>(i)]);
        yxActionObject_setMember(callee, arguments, "callee", yxActionValue_function(fn));
    }

    int next = 1;
    if (flags & FUNCTION2_PRELOAD_THIS) storeIn(callee, next++, objectOrUndefined(thisObj));
    if (flags & FUNCTION2_PRELOAD_ARGUMENTS) storeIn(callee, next++, objectOrUndefined(arguments));
    if (flags & FUNCTION2_PRELOAD_SUPER) {
        // The prototype whose members super.method() reaches: the one above this class's (as
        // a super() call finds it).
        yxActionObject *s = callee->superObject;
        if (!s && thisObj) s = thisObj->proto;
        storeIn(callee, next++, objectOrUndefined(s ? s->proto : nullptr));
    }
    yxPlayer *player = callee->player;
    if (flags & FUNCTION2_PRELOAD_ROOT)
        storeIn(callee, next++,
                objectOrUndefined(player && player->root ? player->root->object : nullptr));
    if (flags & FUNCTION2_PRELOAD_PARENT)
        storeIn(callee, next++,
                thisObj ? yxActionObject_getMember(callee, thisObj, "_parent")
                        : yxActionValue_undefined());
    if (flags & FUNCTION2_PRELOAD_GLOBAL)
        storeIn(callee, next++,
                objectOrUndefined(callee->state ? callee->state->globalObject : nullptr));

    const size_t named = fn->parameterNames.size();
    // Parameters without an argument are left undefined, as in DefineFunction's calls.
    for (size_t i = 0; i < named && i < args.size(); i++) {
        const yxActionValue &arg = args[i];
        const int r = i < fn->parameterRegisters.size() ? fn->parameterRegisters[i] : 0;
        if (r > 0)
            storeIn(callee, r, arg);
        else
            yx_defineLocal(callee, fn->parameterNames[i].c_str(), arg);
    }

    if (arguments) {
        // Read by name unless it was preloaded (a register then holds it) or suppressed.
        if (!(flags & FUNCTION2_PRELOAD_ARGUMENTS) && !(flags & FUNCTION2_SUPPRESS_ARGUMENTS)) {
            yx_defineLocal(callee, "arguments", yxActionValue_object(arguments));
            if (thisObj) {
                yxProperty *local = yxPropertyTable_lookup(&thisObj->properties, "arguments");
                if (local) local->flags |= PROP_DONTENUM;
            }
        }
        yxActionObject_release(arguments);
    }
}
