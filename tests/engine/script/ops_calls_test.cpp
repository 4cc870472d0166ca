// The call ops run by a player: functions by name in their three decoded forms, methods,
// constructors by name and by method, super, and what each does when it finds no function.
#include "ops_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// function f(a, b) { return a + "-" + b; }
ActionWriter defineF() {
    ActionWriter body;
    body.pushString("a").op(ACTION_GETVARIABLE).pushString("-").op(ACTION_ADD2);
    body.pushString("b").op(ACTION_GETVARIABLE).op(ACTION_ADD2).op(ACTION_RETURN);
    return ActionWriter().defineFunction("f", {"a", "b"}, body);
}

// trace(f("x", "y")) with the count and the name pushed so that the reader makes each of the
// three forms: the count and name fused into the op, the name fused, and neither.
TEST(CallOps, CallFunctionInEachDecodedFormPassesItsArgumentsInOrder) {
    const struct {
        const char *what;
        ActionWriter call; // with "y", "x" already pushed
    } cases[] = {
        {"count and name carried",
         ActionWriter().pushInt(2).pushString("f").op(ACTION_CALLFUNCTION)},
        // A float count is a double, which the reader does not fuse with the name.
        {"name carried", ActionWriter().pushFloat(2).pushString("f").op(ACTION_CALLFUNCTION)},
        {"both popped", ActionWriter()
                            .pushInt(2)
                            .pushString("fname")
                            .op(ACTION_GETVARIABLE)
                            .op(ACTION_CALLFUNCTION)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ActionWriter a = defineF();
        a.raw(setText("fname", "f"));
        a.pushString("y").pushString("x").raw(c.call).op(ACTION_TRACE).end();
        EXPECT_EQ(tracesOf(a), Strings{"x-y"});
    }
}

// "below"; trace(nope(1, 2)); trace(<top>);
TEST(CallOps, AMissingFunctionDropsItsArgumentsAndGivesNull) {
    ActionWriter a;
    a.pushString("below").pushInt(1).pushInt(2).pushInt(2).pushString("nope");
    a.op(ACTION_CALLFUNCTION).op(ACTION_TRACE).op(ACTION_TRACE).end();
    ScriptPlayer p(scriptMovie(a));
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.traces(), (Strings{"null", "below"}));
    EXPECT_EQ(p.warningCount("Couldn't find function \"nope\""), 1);
}

// o = new Object(); o.f = f; trace(o.f("x", "y")); "below"; trace(o.nope(1)); trace(<top>);
// trace((5).nope());
TEST(CallOps, CallMethodCallsTheObjectsFunctionOrDropsItsArguments) {
    ActionWriter a = defineF();
    a.raw(newObject("o"));
    a.pushString("o").op(ACTION_GETVARIABLE).pushString("f").pushString("f").op(ACTION_GETVARIABLE);
    a.op(ACTION_SETMEMBER);
    a.pushString("y").pushString("x").pushInt(2).pushString("o").op(ACTION_GETVARIABLE);
    a.pushString("f").op(ACTION_CALLMETHOD).op(ACTION_TRACE);
    a.pushString("below").pushInt(1).pushInt(1).pushString("o").op(ACTION_GETVARIABLE);
    a.pushString("nope").op(ACTION_CALLMETHOD).op(ACTION_TRACE).op(ACTION_TRACE);
    a.pushInt(0).pushInt(5).pushString("nope").op(ACTION_CALLMETHOD).op(ACTION_TRACE).end();
    ScriptPlayer p(scriptMovie(a));
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.traces(), (Strings{"x-y", "null", "below", "null"}));
    EXPECT_EQ(p.warningCount("Couldn't find method \"nope\""), 2);
}

// A method called on a string runs on a String object made for the call: this.length is the
// text's.  String.prototype.size = function () { return this.length; }; trace("abc".size());
TEST(CallOps, CallMethodOnAStringRunsOnAStringObject) {
    ActionWriter body;
    body.pushString("this").op(ACTION_GETVARIABLE).pushString("length").op(ACTION_GETMEMBER);
    body.op(ACTION_RETURN);
    ActionWriter a;
    a.pushString("String").op(ACTION_GETVARIABLE).pushString("prototype").op(ACTION_GETMEMBER);
    a.pushString("size").defineFunction("", {}, body).op(ACTION_SETMEMBER);
    a.pushInt(0).pushString("abc").pushString("size").op(ACTION_CALLMETHOD).op(ACTION_TRACE);
    a.end();
    EXPECT_EQ(tracesOf(a), Strings{"3"});
}

// function P(a) { this.v = a; }  (a parameter is a local of this while the call lasts, so it
// is named apart from the member)
ActionWriter defineP() {
    ActionWriter body;
    body.pushString("this").op(ACTION_GETVARIABLE).pushString("v").pushString("a");
    body.op(ACTION_GETVARIABLE).op(ACTION_SETMEMBER);
    return ActionWriter().defineFunction("P", {"a"}, body);
}

// o = new P(7); trace(o.v); trace(o.__proto__ === P.prototype);
// trace(typeof new Object()); "below"; trace(new Nope(1)); trace(<top>);
TEST(CallOps, NewObjectConstructsWithTheFunctionsPrototype) {
    ActionWriter a = defineP();
    a.pushString("o").pushInt(7).pushInt(1).pushString("P").op(ACTION_NEWOBJECT);
    a.op(ACTION_SETVARIABLE);
    a.raw(traceMember("o", "v"));
    a.pushString("o").op(ACTION_GETVARIABLE).pushString("__proto__").op(ACTION_GETMEMBER);
    a.pushString("P").op(ACTION_GETVARIABLE).pushString("prototype").op(ACTION_GETMEMBER);
    a.op(ACTION_STRICTEQUALS).op(ACTION_TRACE);
    a.pushInt(0).pushString("Object").op(ACTION_NEWOBJECT).op(ACTION_TYPEOF).op(ACTION_TRACE);
    a.pushString("below").pushInt(1).pushInt(1).pushString("Nope").op(ACTION_NEWOBJECT);
    a.op(ACTION_TRACE).op(ACTION_TRACE).end();
    ScriptPlayer p(scriptMovie(a));
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.traces(), (Strings{"7", "true", "object", "null", "below"}));
    EXPECT_TRUE(p.warnings().empty());
}

// lib = new Object(); lib.P = P; o = new lib.P(8); trace(o.v);
// q = new (P)(9) (NewMethod with an empty name); trace(q.v);
TEST(CallOps, NewMethodConstructsWithAMemberOrTheValueItself) {
    ActionWriter a = defineP();
    a.raw(newObject("lib"));
    a.pushString("lib").op(ACTION_GETVARIABLE).pushString("P").pushString("P");
    a.op(ACTION_GETVARIABLE).op(ACTION_SETMEMBER);
    a.pushString("o").pushInt(8).pushInt(1).pushString("lib").op(ACTION_GETVARIABLE);
    a.pushString("P").op(ACTION_NEWMETHOD).op(ACTION_SETVARIABLE).raw(traceMember("o", "v"));
    a.pushString("q").pushInt(9).pushInt(1).pushString("P").op(ACTION_GETVARIABLE);
    a.pushString("").op(ACTION_NEWMETHOD).op(ACTION_SETVARIABLE).raw(traceMember("q", "v"));
    a.end();
    EXPECT_EQ(tracesOf(a), (Strings{"8", "9"}));
}

// function A(x, y) { this.sum = x + y; }
// function B() { super(1, 2); }   B.prototype.__proto__ = A.prototype;
// o = new B(); trace(o.sum);
TEST(CallOps, SuperCallsTheParentPrototypesConstructorOnThis) {
    ActionWriter aBody;
    aBody.pushString("this").op(ACTION_GETVARIABLE).pushString("sum");
    aBody.pushString("x").op(ACTION_GETVARIABLE).pushString("y").op(ACTION_GETVARIABLE);
    aBody.op(ACTION_ADD2).op(ACTION_SETMEMBER);
    ActionWriter bBody;
    bBody.pushInt(2).pushInt(1).pushInt(2).pushString("super").op(ACTION_CALLFUNCTION);
    bBody.op(ACTION_POP);
    ActionWriter a;
    a.defineFunction("A", {"x", "y"}, aBody).defineFunction("B", {}, bBody);
    a.pushString("B").op(ACTION_GETVARIABLE).pushString("prototype").op(ACTION_GETMEMBER);
    a.pushString("__proto__").pushString("A").op(ACTION_GETVARIABLE);
    a.pushString("prototype").op(ACTION_GETMEMBER).op(ACTION_SETMEMBER);
    a.pushString("o").pushInt(0).pushString("B").op(ACTION_NEWOBJECT).op(ACTION_SETVARIABLE);
    a.raw(traceMember("o", "sum")).end();
    EXPECT_EQ(tracesOf(a), Strings{"3"});
}

// A super call that finds no prototype above drops its arguments like every call that finds
// no function:
// o = new Object(); o.f = function () { trace(super("arg")); }; o.f;
// p = new Object(); p.__proto__ = null; o.__proto__ = p; trace(o.f());
TEST(CallOps, SuperWithoutAPrototypeAboveDropsItsArguments) {
    ActionWriter body;
    body.pushString("arg").pushInt(1).pushString("super").op(ACTION_CALLFUNCTION);
    body.op(ACTION_TRACE);
    ActionWriter a;
    a.raw(newObject("o"));
    a.pushString("o").op(ACTION_GETVARIABLE).pushString("f").defineFunction("", {}, body);
    a.op(ACTION_SETMEMBER);
    a.pushString("o").op(ACTION_GETVARIABLE).pushString("f").op(ACTION_GETMEMBER).op(ACTION_POP);
    a.raw(newObject("p"));
    a.pushString("p").op(ACTION_GETVARIABLE).pushString("__proto__").pushNull();
    a.op(ACTION_SETMEMBER);
    a.pushString("o").op(ACTION_GETVARIABLE).pushString("__proto__").pushString("p");
    a.op(ACTION_GETVARIABLE).op(ACTION_SETMEMBER);
    a.pushInt(0).pushString("o").op(ACTION_GETVARIABLE).pushString("f").op(ACTION_CALLMETHOD);
    a.op(ACTION_TRACE).end();
    EXPECT_EQ(tracesOf(a), (Strings{"null", "null"}));
}

} // namespace
