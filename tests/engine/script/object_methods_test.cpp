// Object methods and ASSetPropFlags: getters and setters made by addProperty seen by reads and
// writes (on the object, through a prototype and in for-in), a getter reading its own property
// stopping at the nesting bound, watch and unwatch, and the flags hiding a property from for-in,
// making it read-only or undeletable.
#include "script_calls.h"
#include "script_test_support.h"

#include "yx_action.h"
#include "yx_action_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace calls;
using Strings = std::vector<std::string>;

namespace {

// The value must be action code that leaves one result on the stack, since ACTION_RETURN takes its
// result from there; the body returned here is passed to function() as it is.
ActionWriter returning(const ActionWriter &value) {
    ActionWriter body;
    body.raw(value).op(ACTION_RETURN);
    return body;
}

// o = new Object(); o.addProperty("x", function () { return "got " + this.tag; },
//                                 function (v) { this.seen = v; });  o.tag = "o";
ActionWriter objectWithAccessor() {
    // The setter stores under seen and not under x, so a test can tell that it ran and with which
    // value, while x itself still reads through the getter.
    ActionWriter setter;
    setter.raw(setMember(variable("this"), "seen", variable("v")));
    ActionWriter s;
    s.raw(setVariable("o", construct("Object")));
    s.raw(setMember(variable("o"), "tag", text("o")));
    // The result of addProperty is traced and not popped, so each script built on this helper
    // starts its traces with "true", which the expected lists must allow for.
    s.raw(trace(method(
        variable("o"), "addProperty",
        {text("x"), function({}, returning(concat(text("got "), member(variable("this"), "tag")))),
         function({"v"}, setter)})));
    return s;
}

// Takes its list by value and sorts that copy, so the caller's traces keep their order; for-in
// listings are compared this way so that no test depends on the enumeration order.
Strings sorted(Strings v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(AddProperty, ReadsCallTheGetterAndWritesTheSetter) {
    ActionWriter s = objectWithAccessor();
    s.raw(trace(member(variable("o"), "x")));
    // The write hands 5 to the setter as v, which puts it in o.seen; the next two traces show 5
    // there and the getter's unchanged "got o" under x.
    s.raw(setMember(variable("o"), "x", integer(5)));
    s.raw(trace(member(variable("o"), "seen")));
    s.raw(trace(member(variable("o"), "x"))); // the setter stored nothing under x
    EXPECT_EQ(tracesOf(s), (Strings{"true", "got o", "5", "got o"}));
}

// Getter and setter are kept as action code that pushes one value, so a case can pass a string, a
// number or null where a function is expected. Null counts as a valid setter, but 3 does not.
TEST(AddProperty, RefusesWhatIsNoGetterOrSetter) {
    struct Case {
        const char *what;
        ActionWriter getter, setter;
        const char *result;
    } cases[] = {
        {"no getter", text("g"), ActionWriter().pushNull(), "false"},
        {"setter neither function nor null", function({}, returning(integer(1))), integer(3),
         "false"},
        {"read-only (null setter)", function({}, returning(integer(1))), ActionWriter().pushNull(),
         "true"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ActionWriter s;
        s.raw(setVariable("o", construct("Object")));
        s.raw(trace(method(variable("o"), "addProperty", {text("x"), c.getter, c.setter})));
        // This write tells the outcomes apart: after a refusal x is an ordinary member and reads
        // back 9, while an accessor without a setter drops the 9 and the getter still gives 1.
        s.raw(setMember(variable("o"), "x", integer(9)));
        s.raw(trace(member(variable("o"), "x")));
        const Strings t = tracesOf(s);
        ASSERT_EQ(t.size(), 2u);
        EXPECT_EQ(t[0], c.result);
        // Refused: x is a plain property written 9; read-only: the getter's 1, the write lost.
        EXPECT_EQ(t[1], std::string(c.result) == "true" ? "1" : "9");
    }
}

TEST(AddProperty, InheritedAccessorsRunWithThisTheObjectReadOrWritten) {
    // P = function () {}; P.prototype.addProperty("x", getter, setter); p = new P();
    ActionWriter setter;
    setter.raw(setMember(variable("this"), "seen", variable("v")));
    ActionWriter s;
    s.raw(setVariable("P", function({}, ActionWriter())));
    s.raw(pop(method(
        member(variable("P"), "prototype"), "addProperty",
        {text("x"), function({}, returning(concat(text("got "), member(variable("this"), "tag")))),
         function({"v"}, setter)})));
    s.raw(setVariable("p", construct("P")));
    // The tag is set on p alone, so "got p" can only come from a getter that ran with p as this
    // and not with the prototype that holds the accessor.
    s.raw(setMember(variable("p"), "tag", text("p")));
    s.raw(trace(member(variable("p"), "x")));
    s.raw(setMember(variable("p"), "x", integer(7)));
    s.raw(trace(member(variable("p"), "seen")));
    // The write through the inherited setter makes no x on p, hence false; the setter's own write
    // to this.seen landed on p, hence true for seen.
    s.raw(trace(method(variable("p"), "hasOwnProperty", {text("x")})));
    s.raw(trace(method(variable("p"), "hasOwnProperty", {text("seen")})));
    EXPECT_EQ(tracesOf(s), (Strings{"got p", "7", "false", "true"}));
}

TEST(AddProperty, ForInListsTheNameWithTheGettersValue) {
    ActionWriter s = objectWithAccessor();
    s.raw(traceForIn(variable("o")));
    const Strings t = tracesOf(s);
    ASSERT_FALSE(t.empty());
    // The first trace is the "true" from addProperty in objectWithAccessor, so the listing starts
    // one later; the check above keeps begin() + 1 valid when nothing was traced.
    EXPECT_EQ(sorted(Strings(t.begin() + 1, t.end())), (Strings{"tag=o", "x=got o"}));
}

TEST(AddProperty, AccessorsUsingThemselvesStopAtTheNestingBound) {
    // o.addProperty("x", function () { return this.x; },
    //               function (v) { this.x = v; }); trace(o.x); o.x = 1; trace("after");
    ActionWriter setter;
    setter.raw(setMember(variable("this"), "x", variable("v")));
    ActionWriter s;
    s.raw(setVariable("o", construct("Object")));
    s.raw(pop(method(variable("o"), "addProperty",
                     {text("x"), function({}, returning(member(variable("this"), "x"))),
                      function({"v"}, setter)})));
    s.raw(trace(member(variable("o"), "x")));
    // The setter writes x again through this and so calls itself until the bound refuses a further
    // call; the script must then go on to the next trace.
    s.raw(setMember(variable("o"), "x", integer(1)));
    s.raw(trace(text("after")));
    // The player is built here instead of through tracesOf because the warnings are checked as
    // well as the traces.
    ScriptPlayer p(scriptMovie(s));
    p.cycle();
    // What the bounded read of o.x yields is left open: only the number of traces and the last one
    // are fixed.
    ASSERT_EQ(p.traces().size(), 2u);
    EXPECT_EQ(p.traces()[1], "after");
    EXPECT_FALSE(p.warnings().empty()); // the refused nesting is said
}

TEST(Watch, WritesGoThroughTheCallbackUntilUnwatched) {
    // function (name, old, new, data) { trace(name + ":" + old + ">" + new + ":" + data);
    //                                   return new + "!"; }
    ActionWriter cb;
    // Joined from the left, so the write of 2 over 1 with data "d" traces "V:1>2:d"; the name
    // arrives as the write spelled it, not as watch was given it.
    cb.raw(trace(concat(
        concat(
            concat(concat(concat(concat(variable("name"), text(":")), variable("old")), text(">")),
                   variable("nv")),
            text(":")),
        variable("data"))));
    cb.raw(concat(variable("nv"), text("!"))).op(ACTION_RETURN);
    ActionWriter s;
    s.raw(setVariable("o", construct("Object")));
    s.raw(setMember(variable("o"), "v", integer(1)));
    s.raw(trace(method(variable("o"), "watch",
                       {text("v"), function({"name", "old", "nv", "data"}, cb), text("d")})));
    s.raw(setMember(variable("o"), "V", integer(2))); // names ignore case
    // What is stored is the callback's return value, "2!", and not the 2 that was written.
    s.raw(trace(member(variable("o"), "v")));
    s.raw(trace(method(variable("o"), "unwatch", {text("v")})));
    // The first unwatch removed the callback, so the second finds nothing to remove and gives
    // false; the write of 3 after it is stored unchanged and traces nothing.
    s.raw(trace(method(variable("o"), "unwatch", {text("v")})));
    s.raw(setMember(variable("o"), "v", integer(3)));
    s.raw(trace(member(variable("o"), "v")));
    // A callback that is no function is refused with false.
    s.raw(trace(method(variable("o"), "watch", {text("w"), text("no function")})));
    EXPECT_EQ(tracesOf(s), (Strings{"true", "V:1>2:d", "2!", "true", "false", "3", "false"}));
}

TEST(Watch, ACallbackWritingItsOwnNameMakesAPlainWrite) {
    // function (n, o, v) { this.v = "inner"; return v + "?"; }
    ActionWriter cb;
    // This write happens while the callback for v is running, so it must not call the callback
    // again, or the two would nest without end.
    cb.raw(setMember(variable("this"), "v", text("inner")));
    cb.raw(concat(variable("nv"), text("?"))).op(ACTION_RETURN);
    ActionWriter s;
    s.raw(setVariable("o", construct("Object")));
    s.raw(pop(method(variable("o"), "watch", {text("v"), function({"n", "o", "nv"}, cb)})));
    s.raw(setMember(variable("o"), "v", text("a")));
    // The callback's return is stored after the inner write, so "a" ends as "a?" and "inner" is
    // overwritten.
    s.raw(trace(member(variable("o"), "v")));
    EXPECT_EQ(tracesOf(s), (Strings{"a?"}));
}

TEST(PropFlags, HideProtectAndLockNamedProperties) {
    // The cases show the bits at work: 1 hides from for-in, 2 prevents removal, 4 makes read-only,
    // and 7 is all three. 0xff8 has these three bits clear, so it changes nothing here.
    struct Case {
        const char *what;
        // Action code that pushes the names: a comma-separated string, an array, or null for all
        // properties.
        ActionWriter names;
        // Passed in separate calls, first set and then, if it is not 0, clear; a case with 7 and 7
        // therefore ends with the flags gone.
        int set, clear;
        Strings listed; // for-in after the change
        const char *afterWrite;
        bool survivesRemoval; // the table's removal (what delete does) leaves a in place
    } cases[] = {
        {"hidden by a list", text("a,b"), 1, 0, {"c=3"}, "9", false},
        {"hidden by an array",
         ActionWriter().pushString("b").pushString("a").pushInt(2).op(ACTION_INITARRAY),
         1,
         0,
         {"c=3"},
         "9",
         false},
        {"all hidden (null)", ActionWriter().pushNull(), 1, 0, {}, "9", false},
        {"read-only", text("a"), 4, 0, {"a=1", "b=2", "c=3"}, "1", false},
        {"undeletable", text("a"), 2, 0, {"a=9", "b=2", "c=3"}, "9", true},
        {"set then cleared", text("a"), 7, 7, {"a=9", "b=2", "c=3"}, "9", false},
        {"unknown names and bits", text(",zz,"), 0xff8, 0, {"a=9", "b=2", "c=3"}, "9", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ActionWriter s;
        s.raw(setVariable("o", construct("Object")));
        s.raw(setMember(variable("o"), "a", integer(1)));
        s.raw(setMember(variable("o"), "b", integer(2)));
        s.raw(setMember(variable("o"), "c", integer(3)));
        s.raw(pop(call("ASSetPropFlags", {variable("o"), c.names, integer(c.set)})));
        if (c.clear)
            s.raw(pop(
                call("ASSetPropFlags", {variable("o"), c.names, integer(0), integer(c.clear)})));
        // The write comes after the flags and before the listing, so the listing shows its effect
        // too: a=1 if read-only, otherwise a=9 where a is listed. Hiding alone does not stop the
        // write, so a hidden a still reads 9.
        s.raw(setMember(variable("o"), "a", integer(9)));
        s.raw(traceForIn(variable("o")));
        // Marks the end of the listing, whose length differs by case; listed entries have the form
        // name=value and cannot be mistaken for it.
        s.raw(trace(text("|")));
        s.raw(trace(member(variable("o"), "a")));
        ScriptPlayer p(scriptMovie(s));
        p.cycle();
        const Strings &t = p.traces();
        const auto bar = std::find(t.begin(), t.end(), "|");
        ASSERT_NE(bar, t.end());
        EXPECT_EQ(sorted(Strings(t.begin(), bar)), c.listed);
        // Exactly the marker and the value of a must remain, which also makes bar[1] valid.
        ASSERT_EQ(t.end() - bar, 2);
        EXPECT_EQ(bar[1], c.afterWrite);
        const yxActionValue o = yxPropertyTable_find(&p.rootObject()->properties, "o");
        ASSERT_EQ(o.type, VALUE_OBJECT);
        // Done last, straight on the table, because it takes a away in the cases without the
        // undeletable flag; the player p is still alive here and with it the object o.
        yxPropertyTable_remove(&o.object->properties, "a");
        EXPECT_EQ(yxPropertyTable_lookup(&o.object->properties, "a") != nullptr, c.survivesRemoval);
    }
}

} // namespace
