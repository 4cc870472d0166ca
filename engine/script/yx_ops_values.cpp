// Stack, register, variable, member and property ops, array and object literals, typeof,
// enumeration and named function definitions.
#include "yx_ops.h"

#include "yx_action_state.h"
#include "yx_array_object.h"
#include "yx_diagnostics.h"
#include "yx_movieclip_object.h"
#include "yx_player.h"

#include <string>

namespace {

void opPop(yxPlayer *, yxActionContext **current, const yxActionOp &) { yx_pop(*current); }

// The top is read without being popped, so the stack grows by one value and both copies are on it.
void opPushDuplicate(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yx_push(*current, yx_peek(*current));
}

// Pushing in the order of popping reverses the pair: with 1 below 2, a is 2 and b is 1, so 2 goes
// back first and 1 ends on top.
void opStackSwap(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    yxActionValue a = yx_pop(context);
    yxActionValue b = yx_pop(context);
    yx_push(context, std::move(a));
    yx_push(context, std::move(b));
}

// The value was stored in the op, so nothing is popped and the stack grows by one.
void opPushValue(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    yx_push(*current, op.operand);
}

// A DefineFunction2 call reads its own register file, where a register beyond the file is
// undefined; elsewhere the player's global registers are read.
void opPushRegister(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    const yxActionValue *slot = yx_register(*current, op.byteArg);
    // Without a slot, a context that has its own register file gives undefined and one that has
    // none gives null. Either way exactly one value is pushed, which keeps the stack level for the
    // ops that follow.
    if (slot)
        yx_push(*current, *slot);
    else
        yx_push(*current, (*current)->registers ? yxActionValue_undefined() : yxActionValue_null());
}

// The top stays where it is: two stores in a row leave the stack unchanged.
void opStoreRegister(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    // The register is filled by moving from this local copy, so the value on the stack keeps its
    // contents. An index without a slot drops the store silently.
    yxActionValue top = yx_peek(*current);
    if (yxActionValue *slot = yx_register(*current, op.byteArg)) *slot = std::move(top);
}

void opGetVariable(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    yxActionValue a = yx_pop(context);
    const std::string name = yxActionValue_takeString(context, a);
    yx_push(context, yx_getVariable(context, name.c_str()));
}

// The name is part of the op, so unlike opGetVariable this pops nothing before it pushes the
// value.
void opGetVariableN(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    yx_push(*current, yx_getVariable(*current, op.name.data()));
}

// The value is on top with the name below it. Both are popped before the name is converted to
// text, and nothing is pushed back.
void opSetVariable(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    const yxActionValue a = yx_pop(context);
    yxActionValue b = yx_pop(context);
    const std::string name = yxActionValue_takeString(context, b);
    // Hashed once for the lookups of the write (the target's own, then its table's).
    const yxKnownName known(name.c_str(), yxProperty_hash(name.c_str()));
    // The same c_str() pointer that known was given must be passed here: yxProperty_hash
    // recognises the name by address, so a copy of the text would be hashed again.
    yx_setVariable(context, name.c_str(), a);
}

void opSetVariableNC(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    yx_setVariable(*current, op.name.data(), op.operand);
}

// Same stack order as opSetVariable, value above name, but the write goes through yx_defineLocal.
void opDefineLocal(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    const yxActionValue a = yx_pop(context);
    yxActionValue b = yx_pop(context);
    const std::string name = yxActionValue_takeString(context, b);
    yx_defineLocal(context, name.c_str(), a);
}

void opDefineLocalNC(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    const yxOpNameScope name(op);
    yx_defineLocal(*current, name.text(), op.operand);
}

// Declares a local without a value: only the name is popped, and the local starts as undefined.
void opDefineLocal2(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    yxActionValue a = yx_pop(context);
    const std::string name = yxActionValue_takeString(context, a);
    yx_defineLocal(context, name.c_str(), yxActionValue_undefined());
}

void opDefineLocal2N(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    const yxOpNameScope name(op);
    yx_defineLocal(*current, name.text(), yxActionValue_undefined());
}

void opDelete2(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yx_pop(*current);
    yx_warning("delete action not implemented");
}

void opDelete2N(yxPlayer *, yxActionContext **, const yxActionOp &) {
    yx_warning("delete action not implemented");
}

// Pushes object.name, or null when the value gives no object (a string gives a String object).
void pushMember(yxActionContext *context, const yxActionValue &owner, const char *name) {
    // The converted object may exist only for this access, as with a string owner, so it stays in
    // the holder until the member has been read and pushed.
    yxHeldObject object(yxActionValue_asObject(context->state, owner));
    yx_push(context, object.object ? yxActionObject_getMember(context, object.object, name)
                                   : yxActionValue_null());
}

// The name is on top and the owner below it. One value replaces the two, also when the owner gives
// no object, because pushMember then pushes null.
void opGetMember(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    yxActionValue a = yx_pop(context);
    const yxActionValue b = yx_pop(context);
    const std::string name = yxActionValue_takeString(context, a);
    pushMember(context, b, name.c_str());
}

void opGetMemberN(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    yxActionContext *context = *current;
    const yxActionValue a = yx_pop(context);
    const yxOpNameScope name(op);
    pushMember(context, a, name.text());
}

// Counterpart of pushMember for writes. An owner that gives no object makes the write a silent
// no-op; callers have already popped their operands, so the stack stays level.
void setMember(yxActionContext *context, const yxActionValue &owner, const char *name,
               const yxActionValue &value) {
    yxHeldObject object(yxActionValue_asObject(context->state, owner));
    if (object.object) yxActionObject_setMember(context, object.object, name, value);
}

// Popped from the top down: value, name, owner. The order must match how the byte code pushed
// them, or the value would be taken for the name.
void opSetMember(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    const yxActionValue a = yx_pop(context);
    yxActionValue b = yx_pop(context);
    const yxActionValue c = yx_pop(context);
    const std::string name = yxActionValue_takeString(context, b);
    const yxKnownName known(name.c_str(), yxProperty_hash(name.c_str()));
    setMember(context, c, name.c_str(), a);
}

// Only the owner comes from the stack; the name and the constant value are both in the op.
void opSetMemberNC(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    yxActionContext *context = *current;
    const yxActionValue a = yx_pop(context);
    const yxOpNameScope name(op);
    setMember(context, a, name.text(), op.operand);
}

void opGetProperty(yxPlayer *player, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    // The index is popped in its own statement, ahead of the target below it, so the order of the
    // two pops is fixed.
    const int32_t index = yxActionValue_toInteger(yx_pop(context));
    yxHeldObject target(yx_resolveTargetValue(context, yx_pop(context)));
    yx_push(context, yx_isClipObject(target.object)
                         ? yxMovieClipObject_getProperty(player, target.object, index)
                         : yxActionValue_null());
}

void opSetProperty(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    const yxActionValue a = yx_pop(context);
    const int32_t index = yxActionValue_toInteger(yx_pop(context));
    yxHeldObject target(yx_resolveTargetValue(context, yx_pop(context)));
    // A target that does not resolve to a clip ignores the write, after all three operands have
    // been popped.
    if (yx_isClipObject(target.object)) yxMovieClipObject_setProperty(target.object, index, a);
}

// Literal counts come from the byte code: a count beyond the stack takes what is there plus
// one empty pop (which reports "blown stack!" and gives null), then stops, so a damaged count
// can neither spin nor allocate without bound.
bool literalPop(yxActionContext *context, bool *blown, yxActionValue *out) {
    if (context->stack.empty()) {
        // Only the second call that finds the stack empty fails. With two values left and a count
        // of 5, an array gets those two, then one null, and ends with three elements.
        if (*blown) return false;
        *blown = true;
    }
    *out = yx_pop(context);
    return true;
}

// The count is on top and element 0 right below it, so values c, b, a under a count of 3 become
// [a, b, c]. A zero or negative count gives an empty array.
void opInitArray(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    const int32_t count = yxActionValue_toInteger(yx_pop(context));
    yxArrayObject *array = yxArray_new(context->state, 0);
    bool blown = false;
    yxActionValue value;
    for (int32_t i = 0; i < count && literalPop(context, &blown, &value); i++)
        yxArray_set(array, i, value);
    yx_push(context, yxActionValue_adoptObject(array));
}

// Each pair is popped value first, then name.
void opInitObject(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    const int32_t count = yxActionValue_toInteger(yx_pop(context));
    yxActionObject *object = yxActionObject_new(context->state);
    bool blown = false;
    yxActionValue value, name;
    for (int32_t i = 0; i < count; i++) {
        // The flag is shared by both pops of a pair. With two values left and a count of 2, the
        // first pair is complete; the second takes null as its value, then fails on the name and
        // is dropped whole.
        if (!literalPop(context, &blown, &value) || !literalPop(context, &blown, &name)) break;
        const std::string text = yxActionValue_takeString(context, name);
        yxActionObject_setMember(context, object, text.c_str(), value);
    }
    yx_push(context, yxActionValue_adoptObject(object));
}

// The answer depends on the type tag alone; the value is not converted or looked up.
void opTypeOf(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    const yxActionValue a = yx_pop(*current);
    yx_push(*current, yxActionValue_string(yxActionValue_typeName(a.type)));
}

// The null that ends a for-in, then the enumerable names of an object value (not a function).
void pushNames(yxActionContext *context, const yxActionValue &v) {
    yx_push(context, yxActionValue_null());
    // Values that are not enumerated still leave the null pushed above, so a loop over them ends
    // at once.
    if (v.type != VALUE_OBJECT || !v.object) return;
    // Names are popped in reverse: x then y leaves null, x, y on the stack, and the loop sees y
    // first. They are pushed as strings, so even an empty name differs from the closing null.
    for (const std::string &name : yxActionObject_enumerableNames(v.object))
        yx_push(context, yxActionValue_string(name));
}

void opEnumerate(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    yxActionContext *context = *current;
    yxActionValue a = yx_pop(context);
    const std::string name = yxActionValue_takeString(context, a);
    // The name is read as a direct member of the target, not through yx_getVariable as in
    // opGetVariable. Without a target the value is undefined and only the closing null is pushed.
    const yxActionValue v = context->target
                                ? yxActionObject_getMember(context, context->target, name.c_str())
                                : yxActionValue_undefined();
    pushNames(context, v);
}

// Takes the value to enumerate from the stack itself, where opEnumerate takes its name.
void opEnumerate2(yxPlayer *, yxActionContext **current, const yxActionOp &) {
    const yxActionValue a = yx_pop(*current);
    pushNames(*current, a);
}

// A named function becomes a member of the target's own table.
void opDefineFunction(yxPlayer *, yxActionContext **current, const yxActionOp &op) {
    yxActionContext *context = *current;
    if (!context->target || !op.name) return;
    // Writing to the table directly bypasses yxActionObject_setMember. An existing entry, matched
    // ignoring ASCII case, has its value replaced unless it is read-only; a new one gets flags 0
    // and is therefore enumerable.
    yxPropertyTable_set(&context->target->properties, op.name->c_str(), op.operand);
}

// Pairs each action code with its handler. An op left out of this table is not offered through
// yx_valueOps, even if its handler exists above.
constexpr yxOpEntry VALUE_OPS[] = {
    {ACTION_POP, opPop},
    {ACTION_PUSHDUPLICATE, opPushDuplicate},
    {ACTION_STACKSWAP, opStackSwap},
    {ACTION_PUSHVALUE, opPushValue},
    {ACTION_PUSHREGISTER, opPushRegister},
    {ACTION_STOREREGISTER, opStoreRegister},
    {ACTION_GETVARIABLE, opGetVariable},
    {ACTION_GETVARIABLE_N, opGetVariableN},
    {ACTION_SETVARIABLE, opSetVariable},
    {ACTION_SETVARIABLE_NC, opSetVariableNC},
    {ACTION_DEFINELOCAL, opDefineLocal},
    {ACTION_DEFINELOCAL_NC, opDefineLocalNC},
    {ACTION_DEFINELOCAL2, opDefineLocal2},
    {ACTION_DEFINELOCAL2_N, opDefineLocal2N},
    {ACTION_DELETE2, opDelete2},
    {ACTION_DELETE2_N, opDelete2N},
    {ACTION_GETMEMBER, opGetMember},
    {ACTION_GETMEMBER_N, opGetMemberN},
    {ACTION_SETMEMBER, opSetMember},
    {ACTION_SETMEMBER_NC, opSetMemberNC},
    {ACTION_GETPROPERTY, opGetProperty},
    {ACTION_SETPROPERTY, opSetProperty},
    {ACTION_INITARRAY, opInitArray},
    {ACTION_INITOBJECT, opInitObject},
    {ACTION_TYPEOF, opTypeOf},
    {ACTION_ENUMERATE, opEnumerate},
    {ACTION_ENUMERATE2, opEnumerate2},
    {ACTION_DEFINEFUNCTION, opDefineFunction},
};

} // namespace

// The span only refers to the table, which has static storage, so it stays valid for the whole
// run.
std::span<const yxOpEntry> yx_valueOps() { return VALUE_OPS; }
