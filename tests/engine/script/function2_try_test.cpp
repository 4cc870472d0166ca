// Scripts of later compilers, run by a player: pushes of the 16-bit constant index,
// DefineFunction2 with its register file, preloads and suppressed names, and try statements
// with throws caught in the same block, through calls, or by nothing.
#include "script_test_support.h"
#include "yx_action.h"
#include "yx_action_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

ActionWriter traceRegister(uint8_t r) { return ActionWriter().pushRegister(r).op(ACTION_TRACE); }

// throw "text";
ActionWriter throwText(const std::string &text) {
    return ActionWriter().pushString(text).op(ACTION_THROW);
}

// name(); with no arguments, its result dropped.
ActionWriter callNamed(const std::string &name) {
    return ActionWriter().pushInt(0).pushString(name).op(ACTION_CALLFUNCTION).op(ACTION_POP);
}

// trace(prefix + name);
ActionWriter tracePrefixed(const std::string &prefix, const std::string &name) {
    return ActionWriter()
        .pushString(prefix)
        .pushString(name)
        .op(ACTION_GETVARIABLE)
        .op(ACTION_ADD2)
        .op(ACTION_TRACE);
}

TEST(Constant16, PushesOfTheSixteenBitIndexReadPoolStringsPastTheFirst256) {
    std::vector<std::string> pool;
    for (int i = 0; i < 300; i++)
        pool.push_back("c" + std::to_string(i));
    ActionWriter a;
    a.constantPool(pool);
    a.pushConstant16(299).op(ACTION_TRACE);
    a.pushConstant16(5).op(ACTION_TRACE);
    // Two values in one record: the index's bytes are not read as more types.
    a.push({ActionWriter::constant16Entry(256), ActionWriter::intEntry(7)});
    a.op(ACTION_TRACE).op(ACTION_TRACE).end();
    ScriptPlayer p(scriptMovie(a));
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.traces(), (Strings{"c299", "c5", "7", "c256"}));
    EXPECT_EQ(p.warnings(), Strings{});
}

// As with the 8-bit index, the block ends at such a push.
TEST(Constant16, AnIndexPastThePoolIsReportedAndEndsTheBlock) {
    ActionWriter a;
    a.constantPool({"only"});
    a.raw(traceText("before")).pushConstant16(400).op(ACTION_TRACE).raw(traceText("no")).end();
    ScriptPlayer p(scriptMovie(a));
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.traces(), Strings{"before"});
    EXPECT_EQ(p.warningCount("n >= dictionarySize in push constant"), 1);
}

TEST(Function2, ADefinitionThatIsNeverCalledRunsNothing) {
    ActionWriter a;
    a.defineFunction2("f", 2, 0, {{1, "x"}}, traceText("body ran"));
    a.raw(traceText("after")).end();
    ScriptPlayer p(scriptMovie(a));
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.traces(), Strings{"after"});
    EXPECT_EQ(p.warnings(), Strings{});
}

// function f(a in r4, b) with this, arguments and _root preloaded into r1..r3, called as
// o.f("x", "y"); r5 is stored inside; the global r5 stays.
TEST(Function2, ACallHasItsOwnRegistersWithPreloadsAndParameters) {
    const uint16_t flags =
        FUNCTION2_PRELOAD_THIS | FUNCTION2_PRELOAD_ARGUMENTS | FUNCTION2_PRELOAD_ROOT;
    ActionWriter body;
    body.raw(traceRegister(4));   // a
    body.raw(traceVariable("b")); // b, a local
    body.raw(traceVariable("a")); // no local a: undefined
    body.pushRegister(1).pushString("name").op(ACTION_GETMEMBER).op(ACTION_TRACE); // this.name
    body.pushRegister(2).pushString("length").op(ACTION_GETMEMBER).op(ACTION_TRACE);
    body.pushRegister(3).pushString("tag").op(ACTION_GETMEMBER).op(ACTION_TRACE); // _root.tag
    body.pushString("local").storeRegister(5).op(ACTION_POP).raw(traceRegister(5));
    body.raw(traceRegister(9)); // beyond the file of 6
    body.pushString("done").op(ACTION_RETURN);

    ActionWriter a;
    a.raw(setText("tag", "root"));
    a.pushString("global").storeRegister(5).op(ACTION_POP);
    a.defineFunction2("f", 6, flags, {{4, "a"}, {0, "b"}}, body);
    a.raw(newObject("o")).raw(setMemberText("o", "name", "obj"));
    a.pushString("o").op(ACTION_GETVARIABLE).pushString("f");
    a.pushString("f").op(ACTION_GETVARIABLE).op(ACTION_SETMEMBER);
    a.pushString("y").pushString("x").pushInt(2);
    a.pushString("o").op(ACTION_GETVARIABLE).pushString("f").op(ACTION_CALLMETHOD);
    a.op(ACTION_TRACE);
    a.raw(traceRegister(5)).end();
    ScriptPlayer p(scriptMovie(a));
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.traces(), (Strings{"x", "y", "undefined", "obj", "2", "root", "local", "undefined",
                                   "done", "global"}));
    EXPECT_EQ(p.warnings(), Strings{});
}

// Only the preloaded values take registers, in their order from r1: this, _root, _global here.
TEST(Function2, PreloadsTakeRegistersInTheirOrderFromOne) {
    ActionWriter body;
    body.pushRegister(2).pushString("tag").op(ACTION_GETMEMBER).op(ACTION_TRACE);
    body.pushRegister(3).pushString("gtag").op(ACTION_GETMEMBER).op(ACTION_TRACE);
    body.pushRegister(1).pushString("name").op(ACTION_GETMEMBER).op(ACTION_TRACE);
    ActionWriter a;
    a.raw(setText("tag", "root"));
    a.pushString("_global").op(ACTION_GETVARIABLE).pushString("gtag").pushString("global");
    a.op(ACTION_SETMEMBER);
    a.defineFunction2("f", 4,
                      FUNCTION2_PRELOAD_GLOBAL | FUNCTION2_PRELOAD_ROOT | FUNCTION2_PRELOAD_THIS,
                      {}, body);
    a.raw(newObject("o")).raw(setMemberText("o", "name", "obj"));
    a.pushString("o").op(ACTION_GETVARIABLE).pushString("f");
    a.pushString("f").op(ACTION_GETVARIABLE).op(ACTION_SETMEMBER);
    a.pushInt(0).pushString("o").op(ACTION_GETVARIABLE).pushString("f").op(ACTION_CALLMETHOD);
    a.op(ACTION_POP).end();
    EXPECT_EQ(tracesOf(a), (Strings{"root", "global", "obj"}));
}

// trace(typeof this); trace(typeof arguments); in f(1) with the flags given.
TEST(Function2, SuppressedThisAndArgumentsAreUndefined) {
    const struct {
        const char *what;
        uint16_t flags;
        Strings traces;
    } cases[] = {
        {"neither suppressed", 0, {"object", "object"}},
        {"this suppressed", FUNCTION2_SUPPRESS_THIS, {"undefined", "object"}},
        {"arguments suppressed", FUNCTION2_SUPPRESS_ARGUMENTS, {"object", "undefined"}},
        {"both",
         FUNCTION2_SUPPRESS_THIS | FUNCTION2_SUPPRESS_ARGUMENTS,
         {"undefined", "undefined"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ActionWriter body;
        body.pushString("this").op(ACTION_GETVARIABLE).op(ACTION_TYPEOF).op(ACTION_TRACE);
        body.pushString("arguments").op(ACTION_GETVARIABLE).op(ACTION_TYPEOF).op(ACTION_TRACE);
        ActionWriter a;
        a.defineFunction2("f", 1, c.flags, {}, body);
        a.pushInt(1).pushInt(1).pushString("f").op(ACTION_CALLFUNCTION).op(ACTION_POP).end();
        EXPECT_EQ(tracesOf(a), c.traces);
    }
}

// try { trace("t"); <throw> trace("t2"); } catch (e) { trace("c " + e); } finally { trace("f"); }
// trace("after");
TEST(Try, CatchRunsOnlyOnAThrowAndFinallyRunsEitherWay) {
    const struct {
        const char *what;
        bool throws;
        uint8_t flags;
        Strings traces;
    } cases[] = {
        {"no throw", false, TRY_HAS_CATCH | TRY_HAS_FINALLY, {"t", "t2", "f", "after"}},
        {"a throw", true, TRY_HAS_CATCH | TRY_HAS_FINALLY, {"t", "c boom", "f", "after"}},
        {"no throw, no finally", false, TRY_HAS_CATCH, {"t", "t2", "after"}},
        {"a throw, no finally", true, TRY_HAS_CATCH, {"t", "c boom", "after"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ActionWriter tryBody = traceText("t");
        if (c.throws) tryBody.raw(throwText("boom"));
        tryBody.raw(traceText("t2"));
        ActionWriter finallyBody = c.flags & TRY_HAS_FINALLY ? traceText("f") : ActionWriter();
        ActionWriter a;
        a.tryBlock(c.flags, tryBody, tracePrefixed("c ", "e"), finallyBody, "e");
        a.raw(traceText("after")).end();
        ScriptPlayer p(scriptMovie(a));
        ASSERT_TRUE(p.prepared());
        p.cycle();
        EXPECT_EQ(p.traces(), c.traces);
        EXPECT_EQ(p.warnings(), Strings{});
    }
}

// function inner() { trace("in"); throw "deep"; trace("no"); }
// function outer() { "left"; inner(); trace("no"); }
// try { outer(); trace("no"); } catch (e) { trace("caught " + e); } trace("after");
TEST(Try, AThrowInANestedCallIsCaughtByTheCaller) {
    ActionWriter inner = traceText("in");
    inner.raw(throwText("deep")).raw(traceText("no"));
    ActionWriter outer;
    outer.pushString("left on the stack").raw(callNamed("inner")).raw(traceText("no"));
    ActionWriter a;
    a.defineFunction("inner", {}, inner);
    a.defineFunction2("outer", 1, 0, {}, outer);
    ActionWriter tryBody = callNamed("outer");
    tryBody.raw(traceText("no"));
    a.tryBlock(TRY_HAS_CATCH, tryBody, tracePrefixed("caught ", "e"), {}, "e");
    a.raw(traceText("after")).end();
    ScriptPlayer p(scriptMovie(a));
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.traces(), (Strings{"in", "caught deep", "after"}));
    EXPECT_EQ(p.warnings(), Strings{});
}

// Two blocks in one frame: the first throws (at top level, or from a call) and ends there with
// the warning; the second runs.
TEST(Try, AnUncaughtThrowEndsItsBlockWithAWarning) {
    ActionWriter thrower = throwText("oops");
    const struct {
        const char *what;
        ActionWriter first;
    } cases[] = {
        {"at top level", ActionWriter().raw(traceText("a")).raw(throwText("oops"))},
        {"from a call",
         ActionWriter().defineFunction("g", {}, thrower).raw(traceText("a")).raw(callNamed("g"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ActionWriter first = c.first;
        first.raw(traceText("b")).end();
        ActionWriter second = traceText("second block");
        second.end();
        SwfWriter blocks;
        blocks.raw(doActionBlock(first)).raw(doActionBlock(second)).raw(showFrameBlock());
        ScriptPlayer p(scriptMovie(1, blocks));
        ASSERT_TRUE(p.prepared());
        p.cycle();
        EXPECT_EQ(p.traces(), (Strings{"a", "second block"}));
        EXPECT_EQ(p.warnings(), Strings{"uncaught exception: oops"});
    }
}

// try { try { throw "x"; } finally { trace("inner finally"); } trace("no"); }
// catch (e) { trace("outer " + e); }
TEST(Try, FinallyRunsAfterAThrowItsTryDoesNotCatchAndTheThrowGoesOn) {
    ActionWriter innerTry;
    innerTry.tryBlock(TRY_HAS_FINALLY, throwText("x"), {}, traceText("inner finally"), "e");
    innerTry.raw(traceText("no"));
    ActionWriter a;
    a.tryBlock(TRY_HAS_CATCH, innerTry, tracePrefixed("outer ", "e"), {}, "e");
    a.end();
    EXPECT_EQ(tracesOf(a), (Strings{"inner finally", "outer x"}));

    // With nothing around it the throw ends the block after the finally body.
    ActionWriter b;
    b.tryBlock(TRY_HAS_FINALLY, throwText("y"), {}, traceText("finally"), "e");
    b.raw(traceText("no")).end();
    ScriptPlayer p(scriptMovie(b));
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.traces(), Strings{"finally"});
    EXPECT_EQ(p.warnings(), Strings{"uncaught exception: y"});
}

TEST(Try, ACatchIntoARegisterFillsThatRegister) {
    // At top level: a global register.
    ActionWriter a;
    a.tryBlock(TRY_HAS_CATCH, ActionWriter().pushInt(7).op(ACTION_THROW), traceRegister(3), {}, "",
               3);
    a.raw(traceRegister(3)).raw(traceVariable("e")).end();
    EXPECT_EQ(tracesOf(a), (Strings{"7", "7", "undefined"}));

    // In a DefineFunction2 call: the call's own register; the global one keeps its value.
    ActionWriter body;
    body.tryBlock(TRY_HAS_CATCH, throwText("mine"), traceRegister(2), {}, "", 2);
    ActionWriter b;
    b.pushString("global").storeRegister(2).op(ACTION_POP);
    b.defineFunction2("f", 3, 0, {}, body).raw(callNamed("f")).raw(traceRegister(2)).end();
    EXPECT_EQ(tracesOf(b), (Strings{"mine", "global"}));
}

// Hostile statements: nesting past the bound, and a catch that jumps back into its try forever.
TEST(Try, HostileTryStatementsStayBounded) {
    ActionWriter nested = traceText("innermost");
    for (int i = 0; i < 300; i++) {
        ActionWriter outer;
        outer.tryBlock(TRY_HAS_CATCH, nested, {}, {}, "e");
        nested = outer;
    }
    nested.raw(traceText("after")).end();
    ScriptPlayer p(scriptMovie(nested));
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.traces(), Strings{"after"});
    EXPECT_EQ(p.warningCount("try blocks nested too deeply"), 1);

    // L: try { throw 1; } catch (e) { goto L; }
    ActionWriter tryBody = ActionWriter().pushInt(1).op(ACTION_THROW);
    ActionWriter probe;
    probe.tryBlock(TRY_HAS_CATCH, tryBody, ActionWriter().jump(0), {}, "e");
    const int16_t back = static_cast<int16_t>(-static_cast<int>(probe.size()));
    ActionWriter loop;
    loop.tryBlock(TRY_HAS_CATCH, tryBody, ActionWriter().jump(back), {}, "e");
    loop.raw(traceText("after")).end();
    ScriptPlayer q(scriptMovie(loop));
    ASSERT_TRUE(q.prepared());
    q.cycle();
    EXPECT_EQ(q.traces(), Strings{});
    EXPECT_EQ(q.warningCount("action terminated after too many ops!"), 1);
}

} // namespace
