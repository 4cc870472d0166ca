/*
 * Sets up just enough engine state to call natives directly. ScriptState owns the player, and a
 * ContextHolder is built from that player, so it comes second. callNative then runs a function on
 * the holder's stack and measures what is left there. Warnings go to one list shared by the whole
 * file.
 */
#include "script_state.h"

#include "yx_action_object.h"
#include "yx_action_state.h"
#include "yx_diagnostics.h"
#include "yx_engine.h"
#include "yx_interpreter.h"
#include "yx_player.h"

namespace {

// At file scope because the handler receives only the text, with no pointer to a log.
std::vector<std::string> warnings;

void collect(const char *message) { warnings.push_back(message); }

} // namespace

WarningLog::WarningLog() {
    // Cleared at the start and not at the end, so a reference from texts() shows the next log's
    // warnings once one is made.
    warnings.clear();
    yx_setWarningHandler(collect);
}

WarningLog::~WarningLog() { yx_setWarningHandler(nullptr); }

const std::vector<std::string> &WarningLog::texts() const { return warnings; }

int WarningLog::count(const std::string &text) const {
    int n = 0;
    for (const std::string &w : warnings)
        if (w == text) n++;
    return n;
}

ScriptState::ScriptState() : player_(new yxPlayer{}) {
    player_->scripts = yx_actionScriptHost();
    yx_initActionGlobals(player_);
}

ScriptState::~ScriptState() {
    // The globals go first, while the player they are reached through still exists.
    yx_destroyActionGlobals(player_);
    delete player_;
}

yxActionState *ScriptState::script() const { return player_->script; }

yxActionObject *ScriptState::global() const { return player_->script->globalObject; }

yxActionValue ScriptState::globalMember(const char *name) const {
    return yxActionObject_getMember(nullptr, player_->script->globalObject, name);
}

ContextHolder::ContextHolder(yxPlayer *player, yxActionObject *target)
    : context_(yxActionContext_new(player, target)) {}

ContextHolder::~ContextHolder() { yxActionContext_destroy(context_); }

yxActionValue callNative(yxActionContext *context, const yxActionValue &function,
                         yxActionObject *thisObject, const std::vector<yxActionValue> &args,
                         size_t *left) {
    const size_t before = context->stack.size();
    for (size_t i = args.size(); i-- > 0;)
        yx_push(context, args[i]);
    // The call gets the address of a copy, so context still names the stack the result is popped
    // from.
    yxActionContext *current = context;
    yx_callFunction(function.isObjectLike() ? function.object : nullptr, thisObject, &current,
                    nullptr, static_cast<int>(args.size()), 0);
    yxActionValue result = yx_pop(context);
    // Measured after the result is popped: 0 when the native took all its arguments, 1 when it
    // left one of them. The count is unsigned, so a native that pops too much gives a huge number.
    if (left) *left = context->stack.size() - before;
    return result;
}
