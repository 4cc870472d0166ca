// The MovieClip methods beyond frame control: attaching exported symbols with their registered
// classes, bounds, hit tests, coordinate conversions, duplicating, dragging, the this-checks, and
// attaching in loops and from constructors without unbounded growth.
#include "ops_test_support.h"

#include "yx_action_object.h"
#include "yx_display_list.h"
#include "yx_interpreter.h"
#include "yx_limits.h"
#include "yx_movie_clip.h"
#include "yx_movieclip_object.h"
#include "yx_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

SwfWriter exportBlock(int id, const std::string &name) {
    return SwfWriter().block(SWF_EXPORTASSETS, SwfWriter().u16(1).u16(id).str(name));
}

// Sprite 2 ("sym": one frame holding a 20 x 10 rectangle) exported as "sym", then a frame that
// places it as "menu" at (5, 5) on depth 1 and runs the script.
std::vector<uint8_t> symbolMovie(const ActionWriter &script) {
    SwfWriter spriteFrames;
    spriteFrames.raw(placeAtBlock(1, 1, "box", 0, 0)).raw(showFrameBlock());
    SwfWriter blocks;
    blocks.raw(rectShapeBlock(1, 20, 10)).raw(spriteBlock(2, 1, spriteFrames));
    blocks.raw(exportBlock(2, "sym"));
    blocks.raw(placeAtBlock(2, 1, "menu", 5, 5)).raw(doActionBlock(script)).raw(showFrameBlock());
    return scriptMovie(1, blocks);
}

// Object.registerClass("sym", C);
ActionWriter registerSymbolClass(const std::string &className) {
    ActionWriter a;
    a.pushString(className).op(ACTION_GETVARIABLE).pushString("sym").pushInt(2);
    a.pushString("Object").op(ACTION_GETVARIABLE).pushString("registerClass");
    a.op(ACTION_CALLMETHOD).op(ACTION_POP);
    return a;
}

// function C() { <body> } C.prototype = new MovieClip();
ActionWriter clipClass(const std::string &name, const ActionWriter &body) {
    ActionWriter a;
    a.defineFunction(name, {}, body);
    a.pushString(name).op(ACTION_GETVARIABLE).pushString("prototype");
    a.pushInt(0).pushString("MovieClip").op(ACTION_NEWOBJECT).op(ACTION_SETMEMBER);
    return a;
}

// this.attachMovie(<args pushed by the caller, last first>) with n arguments; the result stays.
ActionWriter attachWith(const ActionWriter &arguments, int n) {
    ActionWriter a;
    a.raw(arguments).pushInt(n).pushString("this").op(ACTION_GETVARIABLE);
    a.pushString("attachMovie").op(ACTION_CALLMETHOD);
    return a;
}

// this.attachMovie("sym", name, depth)
ActionWriter attachSymbol(const std::string &name, int depth) {
    return attachWith(ActionWriter().pushInt(depth).pushString(name).pushString("sym"), 3);
}

// Calls the MovieClip method on thisObject (any object) with the arguments (first first), the
// way a script call does; the method's result.
yxActionValue callOn(yxPlayer *player, yxActionObject *thisObject, const char *method,
                     const std::vector<yxActionValue> &args) {
    const yxActionValue fn =
        yxPropertyTable_find(&yx_movieClipPrototype(player->script)->properties, method);
    EXPECT_EQ(fn.type, VALUE_FUNCTION) << method;
    yxActionContext *context = yxActionContext_new(player, thisObject);
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        yx_push(context, *it);
    yxActionContext *current = context;
    yx_callFunction(fn.object, thisObject, &current, nullptr, static_cast<int>(args.size()), 0);
    EXPECT_EQ(current, context);
    EXPECT_EQ(context->stack.size(), 1u) << method << ": the arguments left the stack";
    yxActionValue result = context->stack.empty() ? N() : yx_pop(context);
    yxActionContext_destroy(context);
    return result;
}

std::string member(yxActionObject *object, const char *name) {
    return describe(yxActionObject_getMember(nullptr, object, name));
}

int childCount(const yxMovieClip *clip) {
    int n = 0;
    for (const yxDrawable *d = clip->displayList->first; d; d = d->next)
        n++;
    return n;
}

// function C() { trace("made " + this.v); this.made = 1; } C.prototype = new MovieClip();
// Object.registerClass("sym", C);
// o = new Object(); o.v = "from init";
// trace(this.attachMovie("sym", "a", 5, o));
// trace(a.made); trace(a.v); trace(a.__proto__ == C.prototype); trace(a._name);
TEST(AttachMovie, RegisteredClassGetsInitThenConstructs) {
    ActionWriter body;
    body.pushString("made ").pushString("this").op(ACTION_GETVARIABLE).pushString("v");
    body.op(ACTION_GETMEMBER).op(ACTION_ADD2).op(ACTION_TRACE);
    body.pushString("this").op(ACTION_GETVARIABLE).pushString("made").pushInt(1);
    body.op(ACTION_SETMEMBER);
    ActionWriter a;
    a.raw(clipClass("C", body)).raw(registerSymbolClass("C"));
    a.raw(newObject("o")).raw(setMemberText("o", "v", "from init"));
    ActionWriter args;
    args.pushString("o").op(ACTION_GETVARIABLE).pushInt(5).pushString("a").pushString("sym");
    a.raw(attachWith(args, 4)).op(ACTION_TRACE);
    a.raw(traceMember("a", "made")).raw(traceMember("a", "v"));
    a.pushString("a").op(ACTION_GETVARIABLE).pushString("__proto__").op(ACTION_GETMEMBER);
    a.pushString("C").op(ACTION_GETVARIABLE).pushString("prototype").op(ACTION_GETMEMBER);
    a.op(ACTION_EQUALS2).op(ACTION_TRACE);
    a.pushString("a").op(ACTION_GETVARIABLE).pushString("_name").op(ACTION_GETMEMBER);
    a.op(ACTION_TRACE).end();
    ScriptPlayer p(symbolMovie(a));
    p.cycle();
    EXPECT_EQ(p.traces(), (Strings{"made from init", "null", "1", "from init", "true", "a"}));
    yxActionObject *child = childObject(p, "a");
    ASSERT_NE(child, nullptr);
    const yxMovieClip *clip = yxMovieClipObject_getClip(child);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->depth, 5);
    EXPECT_EQ(clip->parent, rootClip(p));
}

// trace(this.attachMovie("sym", "a")); trace(typeof a);
// and the same with an id nothing exports.
TEST(AttachMovie, TooFewArgumentsOrUnknownSymbolPlaceNothing) {
    const struct {
        const char *label;
        ActionWriter call;
    } cases[] = {
        {"two arguments", attachWith(ActionWriter().pushString("a").pushString("sym"), 2)},
        {"unknown symbol",
         attachWith(ActionWriter().pushInt(5).pushString("a").pushString("nothing"), 3)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ActionWriter a;
        a.pushString("below").raw(c.call).op(ACTION_TRACE);
        a.pushString("a").op(ACTION_GETVARIABLE).op(ACTION_TYPEOF).op(ACTION_TRACE);
        a.op(ACTION_TRACE).end(); // "below": the call took exactly its own arguments
        ScriptPlayer p(symbolMovie(a));
        p.cycle();
        EXPECT_EQ(p.traces(), (Strings{"null", "undefined", "below"}));
        EXPECT_EQ(childCount(rootClip(p)), 1); // menu alone
    }
}

// A player over symbolMovie after one cycle, so the clips have bounds.
class PlacedMenu : public ::testing::Test {
protected:
    PlacedMenu() : p(symbolMovie(ActionWriter().end())) {
        p.cycle();
        menu = childObject(p, "menu");
    }
    yxActionValue call(yxActionObject *self, const char *method,
                       const std::vector<yxActionValue> &args = {}) {
        return callOn(p.player(), self, method, args);
    }
    ScriptPlayer p;
    yxActionObject *menu = nullptr;
};

TEST_F(PlacedMenu, GetBoundsInPixels) {
    ASSERT_NE(menu, nullptr);
    const yxActionValue box = call(menu, "getBounds");
    ASSERT_EQ(box.type, VALUE_OBJECT);
    EXPECT_EQ(member(box.object, "xMin"), "double 5");
    EXPECT_EQ(member(box.object, "xMax"), "double 25");
    EXPECT_EQ(member(box.object, "yMin"), "double 5");
    EXPECT_EQ(member(box.object, "yMax"), "double 15");
    // An object without a clip, and a clip with nothing in it, have no bounds.
    const yxActionValue none =
        yxActionValue_adoptObject(yx_newActionMovieClip(p.player(), nullptr));
    EXPECT_EQ(describe(call(none.object, "getBounds")), "null");
}

TEST_F(PlacedMenu, HitTestForms) {
    ASSERT_NE(menu, nullptr);
    const yxActionValue self = yxActionValue_object(menu);
    const yxActionValue plain = yxActionValue_adoptObject(yxActionObject_new(p.player()->script));
    // The point forms take a point in the clip's space: menu sits at (5, 5), 20 x 10.
    const struct {
        const char *label;
        std::vector<yxActionValue> args;
        const char *result;
    } cases[] = {
        {"itself", {self}, "bool true"},
        {"plain object", {plain}, "undefined"},
        {"number", {I(3)}, "undefined"},
        {"no arguments", {}, "bool false"},
        {"inside", {I(1), I(1)}, "bool true"},
        {"far corner", {I(20), I(10)}, "bool true"},
        {"right of it", {I(21), I(5)}, "bool false"},
        {"above it", {I(5), I(-1)}, "bool false"},
        {"inside, shape", {I(10), I(5), B(true)}, "bool true"},
        {"outside, shape", {I(30), I(5), B(true)}, "bool false"},
        {"extra arguments", {I(1), I(1), B(false), S("more")}, "bool true"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(describe(call(menu, "hitTest", c.args)), c.result);
    }
    // Another clip: intersecting bounds.
    yxActionObject *root = p.rootObject();
    EXPECT_EQ(describe(call(root, "hitTest", {self})), "bool true");
    const yxActionValue none =
        yxActionValue_adoptObject(yx_newActionMovieClip(p.player(), nullptr));
    EXPECT_EQ(describe(call(menu, "hitTest", {none})), "bool false");
    EXPECT_EQ(describe(call(none.object, "hitTest", {I(1), I(1)})), "bool false");
}

// p = {x: 3, y: 4.5}; menu.localToGlobal(p) gives the stage point; globalToLocal brings it
// back.
TEST_F(PlacedMenu, LocalToGlobalAndBackRoundTrip) {
    ASSERT_NE(menu, nullptr);
    const yxActionValue point = yxActionValue_adoptObject(yxActionObject_new(p.player()->script));
    yxActionObject *pt = point.object;
    yxActionObject_setMember(nullptr, pt, "x", D(3));
    yxActionObject_setMember(nullptr, pt, "y", D(4.5));
    EXPECT_EQ(describe(call(menu, "localToGlobal", {point})), "null");
    EXPECT_EQ(member(pt, "x"), "double 8"); // menu sits at (5, 5)
    EXPECT_EQ(member(pt, "y"), "double 9.5");
    EXPECT_EQ(describe(call(menu, "globalToLocal", {point})), "null");
    EXPECT_EQ(member(pt, "x"), "double 3");
    EXPECT_EQ(member(pt, "y"), "double 4.5");
    // Scaled and rotated, the point moves elsewhere and comes back.
    yxMovieClipObject_setProperty(menu, PROPERTY_XSCALE, I(200));
    yxMovieClipObject_setProperty(menu, PROPERTY_ROTATION, I(90));
    call(menu, "localToGlobal", {point});
    EXPECT_NE(member(pt, "x"), "double 8");
    call(menu, "globalToLocal", {point});
    EXPECT_EQ(member(pt, "x"), "double 3");
    EXPECT_EQ(member(pt, "y"), "double 4.5");
    // A point without its own y is left alone.
    const yxActionValue half = yxActionValue_adoptObject(yxActionObject_new(p.player()->script));
    yxActionObject_setMember(nullptr, half.object, "x", D(3));
    call(menu, "localToGlobal", {half});
    EXPECT_EQ(member(half.object, "x"), "double 3");
}

TEST_F(PlacedMenu, DuplicateTakesNameAndDepth) {
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(describe(call(menu, "duplicateMovieClip", {S("copy"), I(7)})), "null");
    yxActionObject *copy = childObject(p, "copy");
    ASSERT_NE(copy, nullptr);
    const yxMovieClip *clip = yxMovieClipObject_getClip(copy);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->depth, 7);
    EXPECT_EQ(clip->parent, rootClip(p));
    EXPECT_EQ(clip->matrix.tx, 5 * 1024); // placed where the source is
    EXPECT_EQ(describe(yxActionObject_getMember(nullptr, copy, "_name")), "string \"copy\"");
    // The root clip has no parent to hold a copy: nothing happens.
    EXPECT_EQ(describe(call(p.rootObject(), "duplicateMovieClip", {S("x"), I(3)})), "null");
    EXPECT_EQ(childCount(rootClip(p)), 2);
    p.cycle(2);
}

// Copies made again and again at one depth replace each other and are freed with the frame.
TEST_F(PlacedMenu, RepeatedDuplicatesDoNotPileUp) {
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < 500; i++)
        call(menu, "duplicateMovieClip", {S("copy"), I(7)});
    while (yxPlayer_runActions(p.player(), 0)) {
    }
    EXPECT_EQ(childCount(rootClip(p)), 2);
    EXPECT_EQ(p.player()->liveClips, 3);
}

TEST_F(PlacedMenu, StartDragStoresConstraintStopDragClears) {
    ASSERT_NE(menu, nullptr);
    call(menu, "startDrag", {B(true), I(1), I(2), I(3), D(4.5)});
    EXPECT_EQ(p.player()->dragTarget, yxMovieClipObject_getClip(menu));
    const yxRect r = p.player()->dragBounds;
    EXPECT_EQ(r.xMin, 1024);
    EXPECT_EQ(r.xMax, 3072);
    EXPECT_EQ(r.yMin, 2048);
    EXPECT_EQ(r.yMax, 4608);
    call(menu, "startDrag", {B(false), I(1)}); // too few limits: unconstrained
    EXPECT_EQ(p.player()->dragBounds.xMin, YX_RECT_EMPTY);
    call(menu, "stopDrag");
    EXPECT_EQ(p.player()->dragTarget, nullptr);
}

TEST_F(PlacedMenu, MethodsOnAPlainObject) {
    const yxActionValue plain = yxActionValue_adoptObject(yxActionObject_new(p.player()->script));
    const yxActionValue point = yxActionValue_adoptObject(yxActionObject_new(p.player()->script));
    const struct {
        const char *method;
        std::vector<yxActionValue> args;
        const char *result;
    } cases[] = {
        {"getBounds", {}, "undefined"},
        {"hitTest", {I(1), I(1)}, "undefined"},
        {"hitTest", {}, "undefined"},
        {"globalToLocal", {point}, "undefined"},
        {"localToGlobal", {point}, "undefined"},
        {"attachMovie", {S("sym"), S("a"), I(3)}, "null"},
        {"duplicateMovieClip", {S("a"), I(3)}, "null"},
        {"startDrag", {B(true)}, "null"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(describe(call(plain.object, c.method, c.args)), c.result);
    }
    EXPECT_EQ(childCount(rootClip(p)), 1);
    EXPECT_EQ(p.player()->dragTarget, nullptr);
}

TEST_F(PlacedMenu, UnimplementedMethodsWarn) {
    call(menu, "removeMovieClip");
    EXPECT_EQ(p.warningCount("removeMovieClip not implemented"), 1);
    EXPECT_NE(childObject(p, "menu"), nullptr);
}

// The load methods only ask: the player loads before the next frame step.
TEST_F(PlacedMenu, LoadMethodsAskThePlayerToLoadLater) {
    ASSERT_NE(menu, nullptr);
    call(menu, "loadMovie", {S("other.swf"), S("GET")});
    call(menu, "loadVariables", {S("vars.txt")});
    call(menu, "loadMovie", {S("")});
    call(menu, "unloadMovie", {S("ignored")});
    const auto &requests = p.player()->loadRequests;
    ASSERT_EQ(requests.size(), 4u);
    const yxLoadKind kinds[] = {LOAD_MOVIE, LOAD_VARIABLES, LOAD_UNLOAD, LOAD_UNLOAD};
    const char *urls[] = {"other.swf", "vars.txt", "", ""};
    for (size_t i = 0; i < requests.size(); i++) {
        EXPECT_EQ(requests[i].kind, kinds[i]) << i;
        EXPECT_EQ(requests[i].url, urls[i]) << i;
        EXPECT_EQ(requests[i].clip, yxMovieClipObject_getClip(menu)) << i;
    }
    // An object without a clip asks nothing.
    const yxActionValue none =
        yxActionValue_adoptObject(yx_newActionMovieClip(p.player(), nullptr));
    call(none.object, "loadMovie", {S("other.swf")});
    EXPECT_EQ(requests.size(), 4u);
}

// for (i = 0; i < 500; i++) this.attachMovie("sym", "c" + i, <depth>);
ActionWriter attachLoop(bool sameDepth) {
    ActionWriter body;
    if (sameDepth)
        body.pushInt(9);
    else
        body.pushString("i").op(ACTION_GETVARIABLE).pushInt(10).op(ACTION_ADD2);
    body.pushString("c").pushString("i").op(ACTION_GETVARIABLE).op(ACTION_ADD2);
    body.pushString("sym").pushInt(3).pushString("this").op(ACTION_GETVARIABLE);
    body.pushString("attachMovie").op(ACTION_CALLMETHOD).op(ACTION_POP);
    body.pushString("i").pushString("i").op(ACTION_GETVARIABLE).op(ACTION_INCREMENT);
    body.op(ACTION_SETVARIABLE);
    ActionWriter test;
    test.pushString("i").op(ACTION_GETVARIABLE).pushInt(500).op(ACTION_LESS2).op(ACTION_NOT);
    const int branch = 5; // an If or Jump record
    ActionWriter a;
    a.pushString("i").pushInt(0).op(ACTION_SETVARIABLE);
    a.raw(test).ifTrue(static_cast<int16_t>(body.size() + branch)).raw(body);
    a.jump(static_cast<int16_t>(-static_cast<int>(test.size() + branch + body.size() + branch)));
    return a;
}

// function C() { _root.n = _root.n + 1; } Object.registerClass("sym", C);
// n = 0; <the loop>; trace(n);
TEST(AttachMovie, FiveHundredInALoop) {
    const struct {
        bool sameDepth;
        int children; // besides menu
    } cases[] = {{false, 500}, {true, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sameDepth ? "same depth" : "new depths");
        ActionWriter body;
        body.pushString("/:n").pushString("/:n").op(ACTION_GETVARIABLE).op(ACTION_INCREMENT);
        body.op(ACTION_SETVARIABLE);
        ActionWriter a;
        a.defineFunction("C", {}, body).raw(registerSymbolClass("C"));
        a.pushString("n").pushInt(0).op(ACTION_SETVARIABLE);
        a.raw(attachLoop(c.sameDepth)).raw(traceVariable("n")).end();
        ScriptPlayer p(symbolMovie(a));
        p.cycle();
        EXPECT_EQ(p.traces(), Strings{"500"});
        EXPECT_EQ(childCount(rootClip(p)), 1 + c.children);
        // Replaced clips are gone once the frame's actions are done.
        EXPECT_EQ(p.player()->liveClips, 2 + c.children);
        p.cycle(2);
        EXPECT_EQ(p.player()->liveClips, 2 + c.children);
    }
}

// function C() { this.attachMovie("sym", "inner", 1); } C.prototype = new MovieClip();
// Object.registerClass("sym", C);
// this.attachMovie("sym", "a", 5);
// Each constructor attaches another clip whose constructor runs inside it: the nesting bound
// stops the chain.
TEST(AttachMovie, ConstructorAttachingItsOwnKindIsBounded) {
    ActionWriter body;
    body.pushInt(1).pushString("inner").pushString("sym").pushInt(3);
    body.pushString("this").op(ACTION_GETVARIABLE).pushString("attachMovie");
    body.op(ACTION_CALLMETHOD).op(ACTION_POP);
    ActionWriter a;
    a.raw(clipClass("C", body)).raw(registerSymbolClass("C"));
    a.raw(attachSymbol("a", 5)).op(ACTION_POP).raw(traceText("done")).end();
    ScriptPlayer p(symbolMovie(a));
    p.cycle();
    EXPECT_EQ(p.traces(), Strings{"done"});
    EXPECT_EQ(p.warningCount("script calls nested too deeply"), 1);
    int depth = 0;
    for (yxActionObject *o = childObject(p, "a"); o;) {
        depth++;
        const yxActionValue inner = yxActionObject_getMember(nullptr, o, "inner");
        o = inner.type == VALUE_OBJECT ? inner.object : nullptr;
    }
    EXPECT_GT(depth, 1);
    EXPECT_LE(depth, MAX_NESTED_RUNS);
    p.cycle(2);
}

} // namespace
