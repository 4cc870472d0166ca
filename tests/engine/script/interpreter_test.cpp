// The interpreter: the run loop and its budget, calls with their arguments, locals, return and
// with, variables and slash paths, nested runs, and scripts run by playback (frame actions,
// clip event handlers, init actions, onEnterFrame).
#include "script_test_support.h"

#include "yx_action.h"
#include "yx_action_object.h"
#include "yx_action_state.h"
#include "yx_interpreter.h"
#include "yx_limits.h"
#include "yx_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Traces = std::vector<std::string>;

// --- Scripts and what they trace ---------------------------------------------------------

struct ScriptCase {
    const char *name;
    ActionWriter script;
    Traces traces;
    std::vector<std::string> warnings; // each reported at least once
};

void PrintTo(const ScriptCase &c, std::ostream *os) { *os << c.name; }

// function f(a) { trace(a); trace(arguments.length); trace(arguments[1]);
//                 trace(arguments.callee === f); }
// "below";          (left on the stack beneath the call)
// f("one", "two");
// trace(<top of the stack>);
ActionWriter extraArguments() {
    ActionWriter body;
    body.raw(traceVariable("a"));
    body.pushString("arguments").op(ACTION_GETVARIABLE).pushString("length").op(ACTION_GETMEMBER);
    body.op(ACTION_TRACE);
    body.pushString("arguments").op(ACTION_GETVARIABLE).pushString("1").op(ACTION_GETMEMBER);
    body.op(ACTION_TRACE);
    body.pushString("arguments").op(ACTION_GETVARIABLE).pushString("callee").op(ACTION_GETMEMBER);
    body.pushString("f").op(ACTION_GETVARIABLE).op(ACTION_STRICTEQUALS).op(ACTION_TRACE);
    ActionWriter a;
    a.defineFunction("f", {"a"}, body);
    a.pushString("below");
    a.pushString("two").pushString("one").pushInt(2).pushString("f").op(ACTION_CALLFUNCTION);
    a.op(ACTION_POP);
    a.op(ACTION_TRACE).end();
    return a;
}

// o = new Object(); o.x = "own";
// o.f = function (x) { trace(this.x); this.x = "changed"; trace(x); };
// o.f("param");
// trace(o.x);
ActionWriter parameterShadowsMember() {
    ActionWriter body;
    body.pushString("this").op(ACTION_GETVARIABLE).pushString("x").op(ACTION_GETMEMBER);
    body.op(ACTION_TRACE);
    body.raw(setMemberText("this", "x", "changed"));
    body.raw(traceVariable("x"));
    ActionWriter a;
    a.raw(newObject("o")).raw(setMemberText("o", "x", "own"));
    a.pushString("o").op(ACTION_GETVARIABLE).pushString("f");
    a.defineFunction("", {"x"}, body).op(ACTION_SETMEMBER);
    a.pushString("param").pushInt(1).pushString("o").op(ACTION_GETVARIABLE).pushString("f");
    a.op(ACTION_CALLMETHOD).op(ACTION_POP);
    a.raw(traceMember("o", "x")).end();
    return a;
}

// x = "member"; function f(x, y) { trace(x); trace(y); } f("argument"); trace(x);
// (y was not passed, so it reads the target's member; there is none)
ActionWriter missingParameter() {
    ActionWriter body;
    body.raw(traceVariable("x")).raw(traceVariable("y"));
    ActionWriter a;
    a.raw(setText("x", "member")).raw(setText("y", "member y"));
    a.defineFunction("f", {"x", "y"}, body);
    a.pushString("argument").pushInt(1).pushString("f").op(ACTION_CALLFUNCTION).op(ACTION_POP);
    a.raw(traceVariable("x")).end();
    return a;
}

// function f() { var v = "local"; trace(v); } f(); trace(v);
ActionWriter localsEndWithTheCall() {
    ActionWriter body;
    body.pushString("v").pushString("local").op(ACTION_DEFINELOCAL).raw(traceVariable("v"));
    ActionWriter a;
    a.defineFunction("f", {}, body);
    a.pushInt(0).pushString("f").op(ACTION_CALLFUNCTION).op(ACTION_POP);
    a.raw(traceVariable("v")).end();
    return a;
}

// var w = "member"; (a top-level definition is a member write) trace(this.w);
ActionWriter topLevelLocal() {
    ActionWriter a;
    a.pushString("w").pushString("member").op(ACTION_DEFINELOCAL);
    a.raw(traceMember("this", "w")).end();
    return a;
}

// function f() { "left"; }  (a body that ends with a value on its stack)
// function g() { }
// trace(f()); trace(g());
ActionWriter implicitReturn() {
    ActionWriter a;
    a.defineFunction("f", {}, ActionWriter().pushString("left"));
    a.defineFunction("g", {}, ActionWriter());
    a.pushInt(0).pushString("f").op(ACTION_CALLFUNCTION).op(ACTION_TRACE);
    a.pushInt(0).pushString("g").op(ACTION_CALLFUNCTION).op(ACTION_TRACE).end();
    return a;
}

// trace("a"); <End>; trace("b");
ActionWriter endStops() {
    ActionWriter a;
    a.raw(traceText("a")).end().raw(traceText("b")).end();
    return a;
}

// function f() { trace("in"); <End>; trace("never"); } f(); trace("after");
ActionWriter endInsideFunction() {
    ActionWriter body;
    body.raw(traceText("in")).end().raw(traceText("never"));
    ActionWriter a;
    a.defineFunction("f", {}, body);
    a.pushInt(0).pushString("f").op(ACTION_CALLFUNCTION).op(ACTION_POP);
    a.raw(traceText("after")).end();
    return a;
}

// trace("a"); return "r"; trace("b");
ActionWriter topLevelReturn() {
    ActionWriter a;
    a.raw(traceText("a")).pushString("r").op(ACTION_RETURN).raw(traceText("b")).end();
    return a;
}

// ifFrameLoaded(5) { trace("skipped"); }  (two ops skipped)  trace("runs");
ActionWriter waitForFrame() {
    ActionWriter a;
    a.waitForFrame(5, 2).raw(traceText("skipped")).raw(traceText("runs")).end();
    return a;
}

// function C() {} o = new C();
// trace(o.__proto__.constructor === C); trace(o.__proto__ === C.prototype); trace(typeof o);
ActionWriter newOnFreshFunction() {
    ActionWriter a;
    a.defineFunction("C", {}, ActionWriter());
    a.pushString("o").pushInt(0).pushString("C").op(ACTION_NEWOBJECT).op(ACTION_SETVARIABLE);
    a.pushString("o").op(ACTION_GETVARIABLE).pushString("__proto__").op(ACTION_GETMEMBER);
    a.pushString("constructor").op(ACTION_GETMEMBER);
    a.pushString("C").op(ACTION_GETVARIABLE).op(ACTION_STRICTEQUALS).op(ACTION_TRACE);
    a.pushString("o").op(ACTION_GETVARIABLE).pushString("__proto__").op(ACTION_GETMEMBER);
    a.pushString("C").op(ACTION_GETVARIABLE).pushString("prototype").op(ACTION_GETMEMBER);
    a.op(ACTION_STRICTEQUALS).op(ACTION_TRACE);
    a.pushString("o").op(ACTION_GETVARIABLE).op(ACTION_TYPEOF).op(ACTION_TRACE).end();
    return a;
}

// with (o) { body }
ActionWriter withObject(const std::string &object, const ActionWriter &body) {
    ActionWriter a;
    a.pushString(object).op(ACTION_GETVARIABLE).with(static_cast<uint16_t>(body.size())).raw(body);
    return a;
}

// o = new Object(); with (o) { return "w"; } trace(<top>); trace("next");
ActionWriter returnInsideWith() {
    ActionWriter a;
    a.raw(newObject("o"));
    a.raw(withObject("o", ActionWriter().pushString("w").op(ACTION_RETURN)));
    a.op(ACTION_TRACE).raw(traceText("next")).end();
    return a;
}

// o = new Object(); with (o) { "dropped"; } trace(<top>);
ActionWriter withEndDropsItsValue() {
    ActionWriter a;
    a.raw(newObject("o")).raw(withObject("o", ActionWriter().pushString("dropped")));
    a.op(ACTION_TRACE).end();
    return a;
}

// x = "outer"; y = "target only"; o = new Object(); o.x = "inner";
// with (o) { trace(x); trace(y); trace(typeof Object); var z = "in o"; trace(z); }
// trace(o.z); trace(z);     (the body's local went with it)
ActionWriter withScope() {
    ActionWriter body;
    body.raw(traceVariable("x")).raw(traceVariable("y"));
    body.pushString("Object").op(ACTION_GETVARIABLE).op(ACTION_TYPEOF).op(ACTION_TRACE);
    body.pushString("z").pushString("in o").op(ACTION_DEFINELOCAL).raw(traceVariable("z"));
    ActionWriter a;
    a.raw(setText("x", "outer")).raw(setText("y", "target only"));
    a.raw(newObject("o")).raw(setMemberText("o", "x", "inner"));
    a.raw(withObject("o", body));
    a.raw(traceMember("o", "z")).raw(traceVariable("z")).end();
    return a;
}

// with (5) { trace("body"); } trace("after");
ActionWriter withNonObject() {
    ActionWriter body = traceText("body");
    ActionWriter a;
    a.pushInt(5).with(static_cast<uint16_t>(body.size())).raw(body).raw(traceText("after")).end();
    return a;
}

// score = "root"; o = new Object(); o.score = "o";
// with (o) { trace(/:score); trace(score); }
ActionWriter slashPathFromWith() {
    ActionWriter body;
    body.raw(traceVariable("/:score")).raw(traceVariable("score"));
    ActionWriter a;
    a.raw(setText("score", "root")).raw(newObject("o")).raw(setMemberText("o", "score", "o"));
    a.raw(withObject("o", body)).end();
    return a;
}

// set("/a", "v"); set("/:b", "v"); trace(a); trace(b);
ActionWriter setSlashPaths() {
    ActionWriter a;
    a.raw(setText("/a", "v")).raw(setText("/:b", "v"));
    a.raw(traceVariable("a")).raw(traceVariable("b")).end();
    return a;
}

// function A(a, b) { this.sum = a + b; }
// function B() { trace(super(1, 2) === this); }
// B.prototype.__proto__ = A.prototype;
// b = new B(); trace(b.sum);
ActionWriter superCall() {
    ActionWriter aBody;
    aBody.pushString("this").op(ACTION_GETVARIABLE).pushString("sum");
    aBody.pushString("a").op(ACTION_GETVARIABLE).pushString("b").op(ACTION_GETVARIABLE);
    aBody.op(ACTION_ADD2).op(ACTION_SETMEMBER);
    ActionWriter bBody;
    bBody.pushInt(2).pushInt(1).pushInt(2).pushString("super").op(ACTION_CALLFUNCTION);
    bBody.pushString("this").op(ACTION_GETVARIABLE).op(ACTION_STRICTEQUALS).op(ACTION_TRACE);
    ActionWriter a;
    a.defineFunction("A", {"a", "b"}, aBody).defineFunction("B", {}, bBody);
    a.pushString("B").op(ACTION_GETVARIABLE).pushString("prototype").op(ACTION_GETMEMBER);
    a.pushString("__proto__");
    a.pushString("A").op(ACTION_GETVARIABLE).pushString("prototype").op(ACTION_GETMEMBER);
    a.op(ACTION_SETMEMBER);
    a.pushString("b").pushInt(0).pushString("B").op(ACTION_NEWOBJECT).op(ACTION_SETVARIABLE);
    a.raw(traceMember("b", "sum")).end();
    return a;
}

// trace(String("x")); trace(typeof String); trace(noSuchFunction());
ActionWriter callFunctionOnTargetThenGlobal() {
    ActionWriter a;
    a.pushString("x").pushInt(1).pushString("String").op(ACTION_CALLFUNCTION).op(ACTION_TRACE);
    a.pushString("String").op(ACTION_GETVARIABLE).op(ACTION_TYPEOF).op(ACTION_TRACE);
    a.pushInt(0).pushString("noSuchFunction").op(ACTION_CALLFUNCTION).op(ACTION_TRACE).end();
    return a;
}

// trace($version); trace(_name);     (on the root clip)
ActionWriter levelClip() {
    ActionWriter a;
    a.raw(traceVariable("$version")).raw(traceVariable("_name")).end();
    return a;
}

// The short-circuit form compilers write for `if (c1 && !c2)`, where a branch lands on an If
// that follows a Not:
//     push c1; dup; not; if L; pop; push c2; not; L: if YES; trace("no"); end;
//     YES: trace("yes")
// With c1 false the branch to L must reach the If with c1 on the stack ("no"); a branch that
// fell through instead would go on to test !c2 and, for c2 false, print "yes".
ActionWriter andNot(bool c1, bool c2) {
    ActionWriter second;
    second.op(ACTION_POP).pushBool(c2).op(ACTION_NOT);
    ActionWriter no;
    no.pushString("no").op(ACTION_TRACE).end();
    ActionWriter a;
    a.pushBool(c1).op(ACTION_PUSHDUPLICATE).op(ACTION_NOT);
    a.ifTrue(static_cast<int16_t>(second.size())).raw(second);
    a.ifTrue(static_cast<int16_t>(no.size())).raw(no);
    a.pushString("yes").op(ACTION_TRACE).end();
    return a;
}

std::vector<ScriptCase> scriptCases() {
    return {
        {"TheLevelClipHasItsVersionAndName", levelClip(), {"MAC 6,0,21,0", "_level0"}, {}},
        {"EndStopsTheBlock", endStops(), {"a"}, {}},
        {"EndInsideAFunctionStopsTheWholeRun", endInsideFunction(), {"in"}, {}},
        {"ReturnAtTopLevelEndsTheBlock", topLevelReturn(), {"a"}, {}},
        {"ImplicitReturnGivesTheTopValueOrNull", implicitReturn(), {"left", "null"}, {}},
        {"SkippedOpsAfterWaitForFrame", waitForFrame(), {"runs"}, {}},
        {"ExtraArgumentsOnlyInArguments",
         extraArguments(),
         {"one", "2", "two", "true", "below"},
         {}},
        {"ParameterShadowsTheMemberDuringTheCall",
         parameterShadowsMember(),
         {"param", "changed", "own"},
         {}},
        {"MissingParameterFallsThroughToTheTarget",
         missingParameter(),
         {"argument", "member y", "member"},
         {}},
        {"LocalsEndWithTheirCall", localsEndWithTheCall(), {"local", "undefined"}, {}},
        {"TopLevelDefinitionIsAMember", topLevelLocal(), {"member"}, {}},
        {"NewOnAFunctionWhosePrototypeWasNeverRead",
         newOnFreshFunction(),
         {"true", "true", "object"},
         {}},
        {"ReturnInsideWithGoesOnAfterTheBody", returnInsideWith(), {"w", "next"}, {}},
        {"WithBodyEndDropsItsValue", withEndDropsItsValue(), {"null"}, {"blown stack!"}},
        {"WithSeesTheObjectThenTheGlobals",
         withScope(),
         {"inner", "undefined", "function", "in o", "undefined", "undefined"},
         {}},
        {"WithOnANonObjectSkipsTheBody", withNonObject(), {"after"}, {}},
        {"SlashPathStartsAtTheRoot", slashPathFromWith(), {"root", "o"}, {}},
        {"SetSlashPathNeedsAColon",
         setSlashPaths(),
         {"undefined", "v"},
         {"setSlashPath found no :"}},
        {"SuperCallsTheParentConstructorAndGivesTheObject", superCall(), {"true", "3"}, {}},
        {"BranchToTheIfAfterANotLandsOnIt", andNot(false, false), {"no"}, {}},
        {"ShortCircuitTestsTheSecondCondition", andNot(true, false), {"yes"}, {}},
        {"ShortCircuitWithASecondTrueCondition", andNot(true, true), {"no"}, {}},
        {"CallFunctionLooksOnTheTargetThenTheGlobalObject",
         callFunctionOnTargetThenGlobal(),
         {"x", "function", "null"},
         {"Couldn't find function \"noSuchFunction\""}},
    };
}

class Scripts : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(Scripts, TraceWhatTheyShould) {
    const ScriptCase &c = GetParam();
    ScriptPlayer p(scriptMovie(c.script));
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.traces(), c.traces);
    for (const std::string &w : c.warnings)
        EXPECT_GE(p.warningCount(w), 1) << w;
}

INSTANTIATE_TEST_SUITE_P(Interpreter, Scripts, ::testing::ValuesIn(scriptCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// --- The run loop, on hand-made blocks ---------------------------------------------------

yxActionOp opOf(int code) {
    yxActionOp op;
    op.code = code;
    return op;
}

yxActionOp pushOf(yxActionValue v) {
    yxActionOp op = opOf(ACTION_PUSHVALUE);
    op.operand = std::move(v);
    return op;
}

yxActionOp callOf(const std::string &name, int nargs) {
    yxActionOp op = opOf(ACTION_CALLFUNCTION_NI);
    op.name = name;
    op.operand = yxActionValue_integer(nargs);
    return op;
}

yxActionRef blockOf(std::vector<yxActionOp> ops) {
    auto block = std::make_shared<yxAction>();
    block->ops = std::move(ops);
    return block;
}

// A player over an empty movie, for running blocks on its root object.
std::vector<uint8_t> emptyMovie() { return scriptMovie(1, showFrameBlock()); }

TEST(RunLoop, BudgetAllowsExactlyOneIterationLessThanItsSize) {
    ScriptPlayer p(emptyMovie());
    ASSERT_TRUE(p.prepared());
    // RUN_BUDGET + 1 pushes in a row: every iteration pushes one value until the budget ends.
    std::vector<yxActionOp> ops(RUN_BUDGET + 1, pushOf(yxActionValue_integer(1)));
    yxActionContext *context = yxActionContext_new(p.player(), p.rootObject());
    yxActionContext_setAction(context, blockOf(std::move(ops)));
    yxActionValue result = yx_runContext(p.player(), &context);
    EXPECT_EQ(result.type, VALUE_NULL);
    EXPECT_EQ(context->stack.size(), 199999u);
    EXPECT_EQ(p.warningCount("action terminated after too many ops!"), 1);
    yxActionContext_destroy(context);
    EXPECT_EQ(p.warningCount("destroying a non-empty stack"), 1);
}

TEST(RunLoop, EndlessLoopEndsOnlyItsOwnBlock) {
    // while (true) {}      (a jump to itself)
    // trace("after");      (the frame's next DoAction)
    ActionWriter loop;
    loop.jump(-5).end();
    ActionWriter after = traceText("after").end();
    ScriptPlayer p(scriptMovie(
        1, SwfWriter().raw(doActionBlock(loop)).raw(doActionBlock(after)).raw(showFrameBlock())));
    p.cycle();
    EXPECT_EQ(p.traces(), Traces{"after"});
    EXPECT_EQ(p.warningCount("action terminated after too many ops!"), 1);
}

TEST(RunLoop, ResultIsTheTopOfTheFinishingStack) {
    ScriptPlayer p(emptyMovie());
    yxActionContext *context = yxActionContext_new(p.player(), p.rootObject());
    yxActionContext_setAction(context, blockOf({pushOf(yxActionValue_string("under")),
                                                pushOf(yxActionValue_integer(7))}));
    yxActionValue result = yx_runContext(p.player(), &context);
    ASSERT_EQ(result.type, VALUE_INTEGER);
    EXPECT_EQ(result.integer, 7);
    EXPECT_EQ(context->stack.size(), 1u);
    context->stack.clear();
    yxActionContext_destroy(context);
}

TEST(RunLoop, ReturnValueReachesACallerWhosePcHappensToBeTheSame) {
    // The caller's pc after the call and the callee's pc after its return are both 4.
    ScriptPlayer p(emptyMovie());
    yxFunctionObject *f = yxActionObject_newScriptFunction(
        p.player()->script,
        blockOf({pushOf(yxActionValue_string("s")), opOf(ACTION_POP),
                 pushOf(yxActionValue_string("r")), opOf(ACTION_RETURN)}),
        0, {});
    yxActionObject_setMember(nullptr, p.rootObject(), "f", yxActionValue_function(f));
    yxActionObject_release(f);
    yxActionContext *context = yxActionContext_new(p.player(), p.rootObject());
    yxActionContext_setAction(context, blockOf({pushOf(yxActionValue_string("p")), opOf(ACTION_POP),
                                                pushOf(yxActionValue_string("q")), callOf("f", 0),
                                                opOf(ACTION_TRACE), opOf(ACTION_TRACE)}));
    yx_runContext(p.player(), &context);
    yxActionContext_destroy(context);
    EXPECT_EQ(p.traces(), (Traces{"r", "q"}));
    EXPECT_EQ(p.warningCount("blown stack!"), 0);
}

TEST(RunLoop, RunStoppedInsideACallLeavesTheCallersContextCurrent) {
    ScriptPlayer p(emptyMovie());
    yxFunctionObject *f = yxActionObject_newScriptFunction(
        p.player()->script, blockOf({pushOf(yxActionValue_string("in f")), opOf(ACTION_END)}), 0,
        {});
    yxActionObject_setMember(nullptr, p.rootObject(), "f", yxActionValue_function(f));
    yxActionObject_release(f);
    yxActionContext *context = yxActionContext_new(p.player(), p.rootObject());
    yxActionContext *top = context;
    yxActionContext_setAction(context, blockOf({callOf("f", 0), opOf(ACTION_TRACE)}));
    yxActionValue result = yx_runContext(p.player(), &context);
    EXPECT_EQ(context, top);
    ASSERT_EQ(result.type, VALUE_STRING);
    EXPECT_STREQ(result.string, "in f");
    EXPECT_TRUE(p.traces().empty());
    yxActionContext_destroy(context);
}

// --- Contexts, locals and the stack ----------------------------------------------------------

std::string memberText(yxActionObject *object, const char *name) {
    yxActionValue v = yxActionObject_getMember(nullptr, object, name);
    return yxActionValue_toString(nullptr, v);
}

TEST(Locals, HideMembersUntilTheirContextEndsLastDefinedFirst) {
    ScriptPlayer p(emptyMovie());
    yxActionObject *o = yxActionObject_new(p.player()->script);
    yxActionObject_setMember(nullptr, o, "x", yxActionValue_string("own"));
    yxActionContext *caller = yxActionContext_new(p.player(), o);
    yxActionContext *body = yxActionContext_new(p.player(), o);
    body->parent = caller;
    yx_defineLocal(body, "x", yxActionValue_string("first"));
    yx_defineLocal(body, "X", yxActionValue_string("second"));
    EXPECT_EQ(memberText(o, "x"), "second");
    // A write through the object reaches the newest local, not the member.
    yxActionObject_setMember(nullptr, o, "x", yxActionValue_string("written"));
    yxActionContext_destroy(body);
    EXPECT_EQ(memberText(o, "x"), "own");
    // A top-level context has no scope of its own: its definitions stay.
    yx_defineLocal(caller, "kept", yxActionValue_string("yes"));
    yxActionContext_destroy(caller);
    EXPECT_EQ(memberText(o, "kept"), "yes");
    yxActionObject_release(o);
}

TEST(Locals, StayWithTheObjectTheyWereDefinedOn) {
    ScriptPlayer p(emptyMovie());
    yxActionObject *a = yxActionObject_new(p.player()->script);
    yxActionObject *b = yxActionObject_new(p.player()->script);
    yxActionObject_setMember(nullptr, b, "v", yxActionValue_string("b's own"));
    yxActionContext *caller = yxActionContext_new(p.player(), a);
    yxActionContext *body = yxActionContext_new(p.player(), a);
    body->parent = caller;
    yx_defineLocal(body, "v", yxActionValue_string("local"));
    // The target changes (as SetTarget does) before the context ends.
    yxActionObject_retain(b);
    yxActionObject_release(body->target);
    body->target = b;
    yxActionContext_destroy(body);
    yxActionContext_destroy(caller);
    EXPECT_EQ(memberText(a, "v"), "undefined");
    EXPECT_EQ(memberText(b, "v"), "b's own");
    yxActionObject_release(a);
    yxActionObject_release(b);
}

TEST(Stack, EmptyPopsAndPeeksGiveNullWithTheirMessages) {
    ScriptPlayer p(emptyMovie());
    yxActionContext *context = yxActionContext_new(p.player(), p.rootObject());
    EXPECT_EQ(yx_pop(context).type, VALUE_NULL);
    EXPECT_EQ(yx_peek(context).type, VALUE_NULL);
    EXPECT_EQ(p.warningCount("blown stack!"), 1);
    EXPECT_EQ(p.warningCount("peeking at empty stack!"), 1);
    yx_push(context, yxActionValue_string("kept"));
    yxActionValue top = yx_peek(context);
    EXPECT_STREQ(top.string, "kept");
    EXPECT_EQ(context->stack.size(), 1u);
    yxActionContext_destroy(context);
    EXPECT_EQ(p.warningCount("destroying a non-empty stack"), 1);
    yxActionContext *none = nullptr;
    yxActionContext_pop(&none);
    EXPECT_EQ(p.warningCount("popped empty context"), 1);
}

TEST(Stack, IsBoundedAndDropsWhatGoesBeyond) {
    ScriptPlayer p(emptyMovie());
    yxActionContext *context = yxActionContext_new(p.player(), p.rootObject());
    for (int i = 0; i < MAX_STACK + 2; i++)
        yx_push(context, yxActionValue_integer(i));
    EXPECT_EQ(context->stack.size(), static_cast<size_t>(MAX_STACK));
    EXPECT_EQ(context->stack.back().integer, MAX_STACK - 1);
    EXPECT_EQ(p.warningCount("stack overflow"), 2);
    context->stack.clear();
    yxActionContext_destroy(context);
}

// --- Native calls: padding and popping ---------------------------------------------------------

std::vector<std::string> nativeSaw;

// Pops the two arguments it declares and notes them.
yxActionValue popsTwo(yxActionObject *, yxActionContext *context, int) {
    for (int i = 0; i < 2; i++) {
        yxActionValue v = yx_pop(context);
        nativeSaw.push_back(yxActionValue_toString(nullptr, v));
    }
    return yxActionValue_string("result");
}

// Pops the actual count.
yxActionValue popsAll(yxActionObject *, yxActionContext *context, int nargs) {
    for (int i = 0; i < nargs; i++) {
        yxActionValue v = yx_pop(context);
        nativeSaw.push_back(yxActionValue_toString(nullptr, v));
    }
    return yxActionValue_string("result");
}

struct NativeCase {
    const char *name;
    yxNativeEntry entry;
    int argCount;
    std::vector<std::string> arguments; // pushed last first, so the first is on top
    int nargs;
    std::vector<std::string> saw;
    int blown; // "blown stack!" reports
};

void PrintTo(const NativeCase &c, std::ostream *os) { *os << c.name; }

class NativeCalls : public ::testing::TestWithParam<NativeCase> {};

TEST_P(NativeCalls, LeaveExactlyTheCallersOtherValues) {
    const NativeCase &c = GetParam();
    ScriptPlayer p(emptyMovie());
    nativeSaw.clear();
    yxFunctionObject *fn =
        yxActionObject_newNativeFunction(p.player()->script, c.entry, c.argCount);
    yxActionContext *context = yxActionContext_new(p.player(), p.rootObject());
    yx_push(context, yxActionValue_string("below"));
    for (auto it = c.arguments.rbegin(); it != c.arguments.rend(); ++it)
        yx_push(context, yxActionValue_string(*it));
    yx_callFunction(fn, p.rootObject(), &context, nullptr, c.nargs, 0);
    EXPECT_EQ(nativeSaw, c.saw);
    std::vector<std::string> left;
    for (const yxActionValue &v : context->stack)
        left.push_back(yxActionValue_toString(nullptr, v));
    const std::vector<std::string> expected =
        c.blown ? std::vector<std::string>{"result"} : std::vector<std::string>{"below", "result"};
    EXPECT_EQ(left, expected);
    EXPECT_EQ(p.warningCount("blown stack!"), c.blown);
    context->stack.clear();
    yxActionContext_destroy(context);
    yxActionObject_release(fn);
}

INSTANTIATE_TEST_SUITE_P(
    Interpreter, NativeCalls,
    ::testing::Values(
        NativeCase{"MissingArgumentsReadAsUndefined", popsTwo, 2, {"a"}, 1, {"a", "undefined"}, 0},
        NativeCase{"NoArgumentsAtAll", popsTwo, 2, {}, 0, {"undefined", "undefined"}, 0},
        NativeCase{"ExtraArgumentsAreDropped", popsTwo, 2, {"a", "b", "c"}, 3, {"a", "b"}, 0},
        NativeCase{"ActualCountForMinusOne", popsAll, -1, {"a", "b", "c"}, 3, {"a", "b", "c"}, 0},
        NativeCase{"NegativeCountTakesNone", popsAll, -1, {}, -5, {}, 0},
        // A count beyond the stack takes what is there and no more.
        NativeCase{"CountBeyondTheStack", popsAll, -1, {"a"}, 1000000000, {"a", "below"}, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Calls, NonFunctionDropsItsArgumentsAndGivesNull) {
    ScriptPlayer p(emptyMovie());
    yxActionObject *plain = yxActionObject_new(p.player()->script);
    yxActionContext *context = yxActionContext_new(p.player(), p.rootObject());
    yx_push(context, yxActionValue_string("below"));
    yx_push(context, yxActionValue_string("argument"));
    yx_callFunction(plain, p.rootObject(), &context, nullptr, 1, 0);
    ASSERT_EQ(context->stack.size(), 2u);
    EXPECT_STREQ(context->stack[0].string, "below");
    EXPECT_EQ(context->stack[1].type, VALUE_NULL);
    context->stack.clear();
    yxActionContext_destroy(context);
    yxActionObject_release(plain);
}

// --- Nested runs ---------------------------------------------------------------------------

TEST(NestedRuns, AreBoundedAndTheInnermostCallerGetsNull) {
    // o = new Object();
    // o.toString = function () { return "x" + this; };   (each conversion runs it again)
    // trace("" + o);
    ActionWriter body;
    body.pushString("x").pushString("this").op(ACTION_GETVARIABLE).op(ACTION_ADD2);
    body.op(ACTION_RETURN);
    ActionWriter a;
    a.raw(newObject("o"));
    a.pushString("o").op(ACTION_GETVARIABLE).pushString("toString");
    a.defineFunction("", {}, body).op(ACTION_SETMEMBER);
    a.pushString("").pushString("o").op(ACTION_GETVARIABLE).op(ACTION_ADD2).op(ACTION_TRACE).end();
    ScriptPlayer p(scriptMovie(a));
    p.cycle();
    // The frame's run and MAX_NESTED_RUNS - 1 conversions run; the next one does not.
    EXPECT_EQ(p.traces(), Traces{std::string(MAX_NESTED_RUNS - 1, 'x') + "[type Object]"});
    EXPECT_EQ(p.warningCount("script calls nested too deeply"), 1);
    EXPECT_EQ(p.player()->script->runDepth, 0);
}

// Endless recursion stops at MAX_CALL_DEPTH open calls; the refused call gives null and the
// levels return normally, so the run goes on after the first call.
//     function f() { n++; f(); with (o) { m++; } }   (with bodies count as levels too)
//     o = new Object(); n = 0; f(); trace(n); trace("after");
TEST(NestedCalls, AreBoundedAndTheRunGoesOn) {
    ActionWriter withBody;
    withBody.pushString("m").pushString("m").op(ACTION_GETVARIABLE).op(ACTION_INCREMENT);
    withBody.op(ACTION_SETVARIABLE);
    ActionWriter body;
    body.pushString("n").pushString("n").op(ACTION_GETVARIABLE).op(ACTION_INCREMENT);
    body.op(ACTION_SETVARIABLE);
    body.pushInt(0).pushString("f").op(ACTION_CALLFUNCTION).op(ACTION_POP);
    body.pushString("o").op(ACTION_GETVARIABLE).with(static_cast<uint16_t>(withBody.size()));
    body.raw(withBody);
    ActionWriter a;
    a.defineFunction("f", {}, body).raw(newObject("o"));
    a.pushString("n").pushInt(0).op(ACTION_SETVARIABLE);
    a.pushInt(0).pushString("f").op(ACTION_CALLFUNCTION).op(ACTION_POP);
    a.raw(traceVariable("n")).raw(traceText("after")).end();
    ScriptPlayer p(scriptMovie(a));
    p.cycle();
    EXPECT_EQ(p.traces(), (Traces{std::to_string(MAX_CALL_DEPTH), "after"}));
    EXPECT_EQ(p.warningCount("script calls nested too deeply"), 1);
    EXPECT_EQ(p.warningCount("action terminated after too many ops!"), 0);
}

// --- The frame's allowance -------------------------------------------------------------------

TEST(FrameBudget, FramesThatGoToEachOtherStopAndTheNextCycleRunsAgain) {
    // Frame 1: trace("one"); gotoAndPlay("2");   Frame 2: trace("two"); gotoAndPlay("1");
    // Each goto queues the other frame's script in the same action run, without end.
    ActionWriter one = traceText("one").pushString("2").gotoFrame2(true).end();
    ActionWriter two = traceText("two").pushString("1").gotoFrame2(true).end();
    SwfWriter blocks;
    blocks.raw(doActionBlock(one)).raw(showFrameBlock());
    blocks.raw(doActionBlock(two)).raw(showFrameBlock());
    ScriptPlayer p(scriptMovie(2, blocks));
    p.cycle();
    const size_t first = p.traces().size();
    EXPECT_GT(first, 1000u);
    EXPECT_LT(first, static_cast<size_t>(FRAME_BUDGET));
    EXPECT_EQ(p.warningCount("actions skipped after too many ops in one frame!"), 1);
    EXPECT_EQ(p.player()->script->runDepth, 0);
    p.cycle();
    EXPECT_GT(p.traces().size(), first);
    EXPECT_EQ(p.warningCount("actions skipped after too many ops in one frame!"), 2);
}

// Ops whose work grows with what the script made (walking a long array, copying a long string)
// are charged that work: an endless loop over them ends after a few rounds instead of the tens
// of thousands its op count allows (which took minutes in one frame).
struct ChargedLoop {
    const char *what;
    ActionWriter setUp; // runs once
    ActionWriter round; // runs in an endless loop with n++
    const char *cutWarning;
};

std::vector<ChargedLoop> chargedLoops() {
    ActionWriter longArray;
    // a = new Array(1000000);
    longArray.pushString("a").pushInt(1000000).pushInt(1).pushString("Array");
    longArray.op(ACTION_NEWOBJECT).op(ACTION_SETVARIABLE);
    ActionWriter toString; // a.toString();
    toString.pushInt(0).pushString("a").op(ACTION_GETVARIABLE).pushString("toString");
    toString.op(ACTION_CALLMETHOD).op(ACTION_POP);
    ActionWriter longText; // s = "x"; twenty times: s = s + s;   (1 MiB)
    longText.raw(setText("s", "x"));
    for (int i = 0; i < 20; i++) {
        longText.pushString("s").pushString("s").op(ACTION_GETVARIABLE);
        longText.pushString("s").op(ACTION_GETVARIABLE).op(ACTION_ADD2).op(ACTION_SETVARIABLE);
    }
    ActionWriter append; // t = s + "y";
    append.pushString("t").pushString("s").op(ACTION_GETVARIABLE).pushString("y");
    append.op(ACTION_ADD2).op(ACTION_SETVARIABLE);
    return {{"Array.toString of a million elements", longArray, toString,
             "Array.toString cut to 1048576 bytes"},
            {"a 1 MiB text made longer", longText, append,
             "string of 1048577 bytes cut to 1048576 bytes"}};
}

TEST(FrameBudget, WorkInsideOpsIsChargedToTheRun) {
    for (const ChargedLoop &c : chargedLoops()) {
        SCOPED_TRACE(c.what);
        // n = 0; set-up; L: round; n++; jump L        then, in the next block: trace(n);
        ActionWriter loop;
        loop.raw(c.round).pushString("n").pushString("n").op(ACTION_GETVARIABLE);
        loop.op(ACTION_INCREMENT).op(ACTION_SETVARIABLE);
        ActionWriter a;
        a.pushString("n").pushInt(0).op(ACTION_SETVARIABLE).raw(c.setUp).raw(loop);
        a.jump(static_cast<int16_t>(-static_cast<int>(loop.size()) - 5)).end();
        SwfWriter blocks;
        blocks.raw(doActionBlock(a)).raw(doActionBlock(traceVariable("n").end()));
        blocks.raw(showFrameBlock());
        ScriptPlayer p(scriptMovie(1, blocks));
        p.cycle();
        ASSERT_EQ(p.traces().size(), 1u);
        const int rounds = std::stoi(p.traces()[0]);
        EXPECT_GE(rounds, 1);
        EXPECT_LT(rounds, 100); // uncharged: about 20,000 rounds
        EXPECT_EQ(p.warningCount("action terminated after too many ops!"), 1);
        EXPECT_EQ(p.warningCount(c.cutWarning), 1); // said once a frame, not once a round
    }
}

TEST(FrameBudget, FrameCallsThatBranchStop) {
    // Frame 1, labelled "f": call("f"); call("f");   (each run starts two more)
    ActionWriter script;
    script.pushString("f").op(ACTION_CALL, {}).pushString("f").op(ACTION_CALL, {}).end();
    SwfWriter blocks;
    blocks.block(SWF_FRAMELABEL, SwfWriter().str("f")).raw(doActionBlock(script));
    blocks.raw(showFrameBlock());
    ScriptPlayer p(scriptMovie(1, blocks));
    p.cycle();
    EXPECT_EQ(p.warningCount("actions skipped after too many ops in one frame!"), 1);
    // Refused runs are said once a frame (there are thousands) and charged to the allowance.
    EXPECT_EQ(p.warningCount("script calls nested too deeply"), 1);
    EXPECT_EQ(p.player()->script->runDepth, 0);
    p.cycle();
    EXPECT_EQ(p.warningCount("script calls nested too deeply"), 1) << "the root has stopped";
}

// --- Slash paths through clips ---------------------------------------------------------------

TEST(SlashPaths, WalkClipsByNameParentAndRoot) {
    // The root's frame: score = "root"; set("/child:v", "cv");
    ActionWriter rootScript;
    rootScript.raw(setText("score", "root")).raw(setText("/child:v", "cv")).end();
    // The second frame of the clip "child" (the next cycle):
    ActionWriter childScript;
    for (const char *path : {"/:score", "../:score", "_parent/:score", "_root/:score", ":v",
                             "/child:v", "/child/:v", "/nothing/:score", "nothing:v"})
        childScript.raw(traceVariable(path));
    childScript.end();
    SwfWriter child;
    child.raw(showFrameBlock()).raw(doActionBlock(childScript)).raw(showFrameBlock());
    SwfWriter blocks;
    blocks.raw(spriteBlock(1, 2, child));
    blocks.raw(placeBlock(1, 1, "child")).raw(doActionBlock(rootScript)).raw(showFrameBlock());
    ScriptPlayer p(scriptMovie(1, blocks));
    p.cycle(2);
    EXPECT_EQ(p.traces(),
              (Traces{"root", "root", "root", "root", "cv", "cv", "cv", "root", "undefined"}));
}

// --- Scripts run by playback -----------------------------------------------------------------

TEST(Playback, FrameActionsRunAsTheirFramesCome) {
    SwfWriter blocks;
    blocks.raw(doActionBlock(traceText("f1").end())).raw(showFrameBlock());
    blocks.raw(doActionBlock(traceText("f2").end())).raw(showFrameBlock());
    ScriptPlayer p(scriptMovie(2, blocks));
    p.cycle(3);
    EXPECT_EQ(p.traces(), (Traces{"f1", "f2", "f1"}));
}

TEST(Playback, ClipLoadAndEnterFrameHandlersRunOnTheClip) {
    // onClipEvent (load) { trace("load " + _name); }
    // onClipEvent (enterFrame) { trace("enter " + _name); }
    auto traceWithName = [](const std::string &text) {
        ActionWriter a;
        a.pushString(text).pushString("_name").op(ACTION_GETVARIABLE).op(ACTION_ADD2);
        a.op(ACTION_TRACE).end();
        return a;
    };
    SwfWriter blocks;
    blocks.raw(spriteBlock(1, 1, showFrameBlock()));
    blocks.raw(placeBlock(
        1, 1, "c",
        {{EVENT_LOAD, traceWithName("load ")}, {EVENT_ENTERFRAME, traceWithName("enter ")}}));
    blocks.raw(showFrameBlock());
    ScriptPlayer p(scriptMovie(1, blocks));
    p.cycle(3);
    EXPECT_EQ(p.traces(), (Traces{"load c", "enter c", "enter c"}));
}

TEST(Playback, InitActionsRunOnceBeforeTheFrameInTheRootsContext) {
    // #initclip: trace("init"); inited = "yes";
    ActionWriter init;
    init.raw(traceText("init")).raw(setText("inited", "yes")).end();
    SwfWriter blocks;
    blocks.raw(spriteBlock(1, 1, showFrameBlock())).raw(doInitActionBlock(1, init));
    blocks.raw(placeBlock(1, 1, "first")).raw(placeBlock(1, 2, "second"));
    blocks.raw(doActionBlock(traceVariable("inited").end())).raw(showFrameBlock());
    ScriptPlayer p(scriptMovie(1, blocks));
    p.cycle(2);
    EXPECT_EQ(p.traces(), (Traces{"init", "yes"}));
}

TEST(Playback, OnEnterFrameRunsAsATopLevelBlockOfTheClip) {
    // onEnterFrame = function () { trace(mark); var mark = "kept"; };
    // (run as a block, not a call: the definition stays a member for the next frame)
    ActionWriter body;
    body.raw(traceVariable("mark")).pushString("mark").pushString("kept");
    body.op(ACTION_DEFINELOCAL);
    ActionWriter a;
    a.pushString("onEnterFrame").defineFunction("", {}, body).op(ACTION_SETVARIABLE).end();
    ScriptPlayer p(scriptMovie(a));
    p.cycle(3);
    EXPECT_EQ(p.traces(), (Traces{"undefined", "kept"}));
}

TEST(Playback, BlocksQueuedForAClipThatIsReplacedStillRunOnIt) {
    // Frame 1 places clip c with an enterFrame handler; frame 2 changes the record at its depth
    // to another sprite, d, while c's handler waits in the queue: the handler still runs on c,
    // and c is unloaded with it. The changed record keeps its clip events, so d has the
    // handler in the next cycle, before frame 1 brings c back.
    SwfWriter blocks;
    blocks.raw(spriteBlock(
        1, 1, SwfWriter().raw(doActionBlock(traceText("c frame").end())).raw(showFrameBlock())));
    blocks.raw(spriteBlock(
        2, 1, SwfWriter().raw(doActionBlock(traceText("d frame").end())).raw(showFrameBlock())));
    ActionWriter handler;
    handler.pushString("handler on ").pushString("_name").op(ACTION_GETVARIABLE);
    handler.op(ACTION_ADD2).op(ACTION_TRACE).end();
    blocks.raw(placeBlock(1, 1, "c", {{EVENT_ENTERFRAME, handler}})).raw(showFrameBlock());
    blocks.raw(placeBlock(2, 1, "d")).raw(showFrameBlock());
    ScriptPlayer p(scriptMovie(2, blocks));
    p.cycle(3);
    EXPECT_EQ(p.traces(),
              (Traces{"c frame", "handler on c", "d frame", "handler on d", "c frame"}));
}

TEST(Playback, ClipsUnloadedTogetherGoInnermostFirst) {
    // p holds c. The root's frame 2 removes p; its script then moves p through its own frames,
    // and p's frame 2 removes c: c joins the unload list after p, and still finds p when its
    // object leaves p's object.
    //   p.gotoAndStop(1); p.gotoAndStop(2); trace("done");
    ActionWriter script;
    for (int frame : {1, 2}) {
        script.pushInt(frame).pushInt(1).pushString("p").op(ACTION_GETVARIABLE);
        script.pushString("gotoAndStop").op(ACTION_CALLMETHOD).op(ACTION_POP);
    }
    script.raw(traceText("done")).end();
    SwfWriter p;
    p.raw(placeBlock(3, 1, "c")).raw(showFrameBlock());
    p.block(SWF_REMOVEOBJECT2_BLOCK, SwfWriter().u16(1)).raw(showFrameBlock());
    SwfWriter blocks;
    blocks.raw(spriteBlock(3, 1, showFrameBlock())).raw(spriteBlock(2, 2, p));
    blocks.raw(placeBlock(2, 1, "p")).raw(showFrameBlock());
    blocks.block(SWF_REMOVEOBJECT2_BLOCK, SwfWriter().u16(1)).raw(doActionBlock(script));
    blocks.raw(showFrameBlock());
    ScriptPlayer player(scriptMovie(2, blocks));
    player.cycle(3);
    EXPECT_EQ(player.traces(), Traces{"done"});
}

} // namespace

namespace {

TEST(Calls, SuperAfterTheScriptCutTheChainThatSuppliedIt) {
    // function A() { B.prototype.__proto__ = null; trace("A1");
    //                A.prototype = new Object(); trace("A2"); super(); trace("A3"); }
    // function B() { super(); }
    // B.prototype.__proto__ = A.prototype; o = new B(); trace("done");
    // While A runs, nothing but its context holds the prototype that supplied the super call.
    ActionWriter aBody;
    aBody.pushString("/:B").op(ACTION_GETVARIABLE).pushString("prototype").op(ACTION_GETMEMBER);
    aBody.pushString("__proto__").pushNull().op(ACTION_SETMEMBER);
    aBody.raw(traceText("A1"));
    aBody.pushString("/:A").op(ACTION_GETVARIABLE).pushString("prototype");
    aBody.pushInt(0).pushString("Object").op(ACTION_NEWOBJECT).op(ACTION_SETMEMBER);
    aBody.raw(traceText("A2"));
    aBody.pushInt(0).pushString("super").op(ACTION_CALLFUNCTION).op(ACTION_POP);
    aBody.raw(traceText("A3"));
    ActionWriter bBody;
    bBody.pushInt(0).pushString("super").op(ACTION_CALLFUNCTION).op(ACTION_POP);
    ActionWriter a;
    a.defineFunction("A", {}, aBody).defineFunction("B", {}, bBody);
    a.pushString("B").op(ACTION_GETVARIABLE).pushString("prototype").op(ACTION_GETMEMBER);
    a.pushString("__proto__").pushString("A").op(ACTION_GETVARIABLE);
    a.pushString("prototype").op(ACTION_GETMEMBER).op(ACTION_SETMEMBER);
    a.pushString("o").pushInt(0).pushString("B").op(ACTION_NEWOBJECT).op(ACTION_SETVARIABLE);
    a.raw(traceText("done")).end();
    ScriptPlayer p(scriptMovie(a));
    p.cycle();
    EXPECT_EQ(p.traces(), (std::vector<std::string>{"A1", "A2", "A3", "done"}));
}

} // namespace
