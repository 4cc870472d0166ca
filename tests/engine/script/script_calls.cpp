/*
 * Builds small pieces of stack byte code that nest: a fragment's code runs in place and leaves its
 * value for the op that follows. Every function returns a new writer and leaves the fragments it
 * is given unchanged. The three kinds of call share one argument layout, and the loop at the end
 * works out its own branch distances from the sizes of its parts.
 */
#include "script_calls.h"

#include "yx_action.h"

namespace calls {

ActionWriter text(const std::string &s) { return ActionWriter().pushString(s); }
ActionWriter integer(int32_t i) { return ActionWriter().pushInt(i); }
ActionWriter variable(const std::string &name) {
    return ActionWriter().pushString(name).op(ACTION_GETVARIABLE);
}

namespace {
// Pushes the last argument first, so that the first lies just under the count: {a, b} gives b, a,
// 2. An empty list pushes only 0.
ActionWriter pushArgs(const Args &args) {
    ActionWriter a;
    // The test comes before the decrement, so an empty list never enters and the unsigned index
    // never wraps.
    for (size_t i = args.size(); i-- > 0;)
        a.raw(args[i]);
    a.pushInt(static_cast<int32_t>(args.size()));
    return a;
}
} // namespace

ActionWriter call(const std::string &name, const Args &args) {
    return pushArgs(args).pushString(name).op(ACTION_CALLFUNCTION);
}
ActionWriter method(const ActionWriter &object, const std::string &name, const Args &args) {
    // The object goes above the arguments and their count, and the method name on top.
    return pushArgs(args).raw(object).pushString(name).op(ACTION_CALLMETHOD);
}
ActionWriter construct(const std::string &name, const Args &args) {
    return pushArgs(args).pushString(name).op(ACTION_NEWOBJECT);
}
ActionWriter member(const ActionWriter &object, const std::string &name) {
    return ActionWriter().raw(object).pushString(name).op(ACTION_GETMEMBER);
}
ActionWriter setMember(const ActionWriter &object, const std::string &name,
                       const ActionWriter &value) {
    return ActionWriter().raw(object).pushString(name).raw(value).op(ACTION_SETMEMBER);
}
ActionWriter setVariable(const std::string &name, const ActionWriter &value) {
    return ActionWriter().pushString(name).raw(value).op(ACTION_SETVARIABLE);
}
ActionWriter trace(const ActionWriter &value) { return ActionWriter().raw(value).op(ACTION_TRACE); }
ActionWriter concat(const ActionWriter &a, const ActionWriter &b) {
    return ActionWriter().raw(a).raw(b).op(ACTION_ADD2);
}
ActionWriter pop(const ActionWriter &value) { return ActionWriter().raw(value).op(ACTION_POP); }
ActionWriter function(const std::vector<std::string> &params, const ActionWriter &body) {
    return ActionWriter().defineFunction("", params, body);
}

ActionWriter traceCall(const std::string &object, const std::string &method) {
    // Qualified because the parameter called method hides the function.
    return trace(calls::method(variable(object), method));
}

// The object's code runs once for the enumeration and again for each name, so it should have no
// side effects. Register 0 is overwritten.
ActionWriter traceForIn(const ActionWriter &object) {
    ActionWriter body;
    body.pushRegister(0).pushString("=").op(ACTION_ADD2);
    body.raw(object).pushRegister(0).op(ACTION_GETMEMBER).op(ACTION_ADD2).op(ACTION_TRACE);
    ActionWriter head;
    // Storing leaves the name on the stack for the comparison to consume; the null that Enumerate2
    // puts beneath the names ends the loop.
    head.storeRegister(0).pushNull().op(ACTION_EQUALS2);
    // A branch takes 5 bytes and counts from its own end. With a head of 9 bytes and a body of 40,
    // the exit skips 45, past the jump too, and the jump goes back 59.
    const int loop = static_cast<int>(head.size() + 5 + body.size() + 5);
    ActionWriter a;
    a.raw(object).op(ACTION_ENUMERATE2);
    a.raw(head).ifTrue(static_cast<int16_t>(body.size() + 5)).raw(body);
    a.jump(static_cast<int16_t>(-loop));
    // The loop's exit lands on an op of its own: a branch to the very end of a block is not
    // followed.
    a.pushNull().op(ACTION_POP);
    return a;
}

} // namespace calls
