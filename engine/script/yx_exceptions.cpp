// Try statements and thrown values: the frames a context keeps for the try statements it is
// inside, the passage from body to body as the pc reaches their ends, and the unwinding of a
// throw to the innermost try, through the with bodies and calls between.
#include "yx_interpreter.h"

#include "yx_action_state.h"
#include "yx_diagnostics.h"
#include "yx_limits.h"

#include <algorithm>

namespace {

int limitOf(const yxActionContext *context) {
    if (!context->action) return 0;
    const int n = static_cast<int>(context->action->ops.size());
    return context->end < n ? context->end : n;
}

const yxTryRegion *regionOf(const yxActionContext *context, const yxTryFrame &frame) {
    if (!context->action || frame.region < 0) return nullptr;
    const std::vector<yxTryRegion> &tries = context->action->tries;
    return static_cast<size_t>(frame.region) < tries.size()
               ? &tries[static_cast<size_t>(frame.region)]
               : nullptr;
}

void dropValues(yxActionContext *context, size_t keep) {
    while (context->stack.size() > keep)
        context->stack.pop_back();
}

// The caught value goes into the register or the variable the region names.
void bindCaught(yxActionContext *context, const yxTryRegion &region, const yxActionValue &value) {
    if (region.flags & TRY_CATCH_IN_REGISTER) {
        if (yxActionValue *slot = yx_register(context, region.catchRegister)) *slot = value;
        return;
    }
    yx_defineLocal(context, region.catchName.c_str(), value);
}

// The finally body starts (or, without one, the statement ends at once).
void enterFinally(yxActionContext *context, yxTryFrame &frame, const yxTryRegion *region) {
    frame.phase = TRY_IN_FINALLY;
    context->pc = region && (region->flags & TRY_HAS_FINALLY) ? frame.finallyStart : frame.end;
}

// Hands the value to the context's innermost try that takes it; false when none does (its
// frames are gone then).
bool catchIn(yxActionContext *context, const yxActionValue &value) {
    while (!context->tries.empty()) {
        yxTryFrame &frame = context->tries.back();
        const yxTryRegion *region = regionOf(context, frame);
        const int flags = region ? region->flags : 0;
        if (frame.phase == TRY_IN_TRY && (flags & TRY_HAS_CATCH)) {
            dropValues(context, frame.stackSize);
            frame.phase = TRY_IN_CATCH;
            context->pc = frame.catchStart;
            bindCaught(context, *region, value);
            return true;
        }
        if (frame.phase != TRY_IN_FINALLY && (flags & TRY_HAS_FINALLY)) {
            dropValues(context, frame.stackSize);
            frame.throwPending = true;
            frame.thrown = value;
            enterFinally(context, frame, region);
            return true;
        }
        context->tries.pop_back();
    }
    return false;
}

} // namespace

void yx_enterTry(yxActionContext **current, int regionIndex) {
    yxActionContext *context = current ? *current : nullptr;
    if (!context || !context->action) return;
    const std::vector<yxTryRegion> &tries = context->action->tries;
    if (regionIndex < 0 || static_cast<size_t>(regionIndex) >= tries.size()) return;
    const yxTryRegion &region = tries[static_cast<size_t>(regionIndex)];
    const int limit = limitOf(context);
    auto clamp = [limit](int64_t at) { return static_cast<int>(std::min<int64_t>(at, limit)); };
    yxTryFrame frame;
    frame.region = regionIndex;
    frame.tryStart = clamp(context->pc);
    frame.catchStart = clamp(static_cast<int64_t>(frame.tryStart) + region.tryLength);
    frame.finallyStart = clamp(static_cast<int64_t>(frame.catchStart) + region.catchLength);
    frame.end = clamp(static_cast<int64_t>(frame.finallyStart) + region.finallyLength);
    if (context->tries.size() >= static_cast<size_t>(MAX_CALL_DEPTH)) {
        // Like a call nested past the bound: the statement does not run.
        yx_warning("try blocks nested too deeply");
        context->pc = frame.end;
        return;
    }
    frame.stackSize = context->stack.size();
    context->tries.push_back(std::move(frame));
}

void yx_throw(yxActionContext **current, yxActionValue value) {
    if (!current || !*current) return;
    for (;;) {
        yxActionContext *context = *current;
        if (catchIn(context, value)) return;
        if (!context->parent) {
            const std::string text = yxActionValue_toString(nullptr, value);
            yx_warning("uncaught exception: %s", text.c_str());
            context->stack.clear();
            context->pc = limitOf(context);
            context->end = context->pc;
            return;
        }
        // A with body or a call left by the throw gives no result.
        context->stack.clear();
        yxActionContext_pop(current);
    }
}

bool yx_passTryBoundaries(yxActionContext **current) {
    yxActionContext *context = *current;
    bool changed = false;
    while (!context->tries.empty()) {
        yxTryFrame &frame = context->tries.back();
        const int pc = context->pc;
        switch (frame.phase) {
        case TRY_IN_TRY:
            if (pc >= frame.tryStart && pc < frame.catchStart) return changed;
            if (pc == frame.catchStart) {
                // The try body ran to its end: the catch body is passed over.
                enterFinally(context, frame, regionOf(context, frame));
                changed = true;
                continue;
            }
            break;
        case TRY_IN_CATCH:
            if (pc >= frame.catchStart && pc < frame.finallyStart) return changed;
            if (pc == frame.finallyStart) {
                enterFinally(context, frame, regionOf(context, frame));
                changed = true;
                continue;
            }
            break;
        default:
            if (pc >= frame.finallyStart && pc < frame.end) return changed;
            if (pc == frame.end && frame.throwPending) {
                // Nothing in this statement caught the value: it goes on.
                yxActionValue thrown = std::move(frame.thrown);
                context->tries.pop_back();
                yx_throw(current, std::move(thrown));
                return true;
            }
            break;
        }
        // The statement ended, or a branch left it.
        context->tries.pop_back();
        changed = true;
    }
    return changed;
}
