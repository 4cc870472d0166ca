// Exception ops: Try starts a try statement over the bodies that follow it, Throw throws the
// value on top of the stack.
#include "yx_ops.h"

namespace {

void opTry(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    yx_enterTry(current, yxActionValue_toInteger(op.operand));
}

void opThrow(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yx_throw(current, yx_pop(*current));
}

constexpr yxOpEntry EXCEPTION_OPS[] = {
    {ACTION_TRY, opTry},
    {ACTION_THROW, opThrow},
};

} // namespace

std::span<const yxOpEntry> yx_exceptionOps() { return EXCEPTION_OPS; }
