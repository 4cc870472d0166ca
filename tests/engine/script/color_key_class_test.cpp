// The Color class (constructor rules, getRGB and setRGB, getTransform and setTransform on the
// clip's colour transform, the reference to the target) and the Key object (constants, queries,
// listeners).
#include "ops_test_support.h"
#include "script_state.h"

#include "yx_action_object.h"
#include "yx_action_state.h"
#include "yx_global_classes.h"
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

// c = new Color(menu);
ActionWriter newColorOfMenu() {
    ActionWriter a;
    a.pushString("c").pushString("menu").op(ACTION_GETVARIABLE).pushInt(1).pushString("Color");
    a.op(ACTION_NEWOBJECT).op(ACTION_SETVARIABLE);
    return a;
}

// object.method(argument) with its result dropped, the argument a variable (or none when empty).
ActionWriter callOn(const std::string &object, const std::string &method,
                    const std::string &argumentVariable = "") {
    ActionWriter a;
    if (argumentVariable.empty()) {
        a.pushInt(0);
    } else {
        a.pushString(argumentVariable).op(ACTION_GETVARIABLE).pushInt(1);
    }
    a.pushString(object).op(ACTION_GETVARIABLE).pushString(method).op(ACTION_CALLMETHOD);
    a.op(ACTION_POP);
    return a;
}

// trace(object.method());
ActionWriter traceCall(const std::string &object, const std::string &method) {
    ActionWriter a;
    a.pushInt(0).pushString(object).op(ACTION_GETVARIABLE).pushString(method);
    a.op(ACTION_CALLMETHOD).op(ACTION_TRACE);
    return a;
}

yxCXform cxformOf(const ScriptPlayer &p, const char *name) {
    yxMovieClip *clip = yxMovieClipObject_getClip(childObject(p, name));
    return clip ? clip->cxform : yxCXform{};
}

// c = new Color(menu); c.setRGB(0xFF0000); trace(c.getRGB());
// t = c.getTransform(); trace(t.rb); trace(t.ra); trace(t.aa);
TEST(ColorClass, SetRGBThenGetRGBAndGetTransform) {
    ActionWriter a = newColorOfMenu();
    a.pushString("rgb").pushInt(255 << 16).op(ACTION_SETVARIABLE).raw(callOn("c", "setRGB", "rgb"));
    a.raw(traceCall("c", "getRGB"));
    a.pushString("t").pushInt(0).pushString("c").op(ACTION_GETVARIABLE);
    a.pushString("getTransform").op(ACTION_CALLMETHOD).op(ACTION_SETVARIABLE);
    a.raw(traceMember("t", "rb")).raw(traceMember("t", "ra")).raw(traceMember("t", "aa"));
    ScriptPlayer p(menuMovie(a.end()));
    p.cycle();
    EXPECT_EQ(p.traces(), (Strings{"16711680", "99", "0", "100"}));
    const yxCXform cx = cxformOf(p, "menu");
    EXPECT_EQ(cx.rMult, 0);
    EXPECT_EQ(cx.gMult, 0);
    EXPECT_EQ(cx.bMult, 0);
    EXPECT_EQ(cx.aMult, 256);
    EXPECT_EQ(cx.rAdd, 255);
    EXPECT_EQ(cx.gAdd, 0);
    EXPECT_EQ(cx.bAdd, 0);
    EXPECT_EQ(cx.aAdd, 0);
}

// c = new Color(menu); o = new Object(); o.ra = "50"; o.gb = -1; c.setTransform(o);
// trace(c.getRGB());
TEST(ColorClass, SetTransformReplacesEveryTermAbsentOnesBecomeZero) {
    ActionWriter a = newColorOfMenu();
    a.raw(newObject("o")).raw(setMemberText("o", "ra", "50"));
    a.pushString("o").op(ACTION_GETVARIABLE).pushString("gb").pushInt(-1).op(ACTION_SETMEMBER);
    a.raw(callOn("c", "setTransform", "o")).raw(traceCall("c", "getRGB"));
    ScriptPlayer p(menuMovie(a.end()));
    p.cycle();
    const yxCXform cx = cxformOf(p, "menu");
    EXPECT_EQ(cx.rMult, 128); // 50 x 256 / 100
    EXPECT_EQ(cx.aMult, 0);   // absent: the clip is now transparent
    EXPECT_EQ(cx.gMult, 0);
    EXPECT_EQ(cx.bMult, 0);
    EXPECT_EQ(cx.gAdd, -2); // -256 / 100 truncated toward zero
    EXPECT_EQ(cx.rAdd, 0);
    EXPECT_EQ(cx.bAdd, 0);
    EXPECT_EQ(cx.aAdd, 0);
    // The green offset is signed: -2 shifted left 8 fills the upper bits.
    EXPECT_EQ(p.traces(), (Strings{"-512"}));
}

// c = new Color(<target>); trace(typeof c);
TEST(ColorClass, TheTargetMustBeAMovieClip) {
    const struct {
        const char *what;
        ActionWriter target; // pushes the argument
        const char *expected;
    } cases[] = {
        {"clip", ActionWriter().pushString("menu").op(ACTION_GETVARIABLE), "object"},
        {"name of a member clip", ActionWriter().pushString("menu"), "object"},
        {"name of nothing", ActionWriter().pushString("nothing"), "null"},
        {"a path is not a member name", ActionWriter().pushString("/menu"), "null"},
        {"plain object", ActionWriter().pushInt(0).pushString("Object").op(ACTION_NEWOBJECT),
         "null"},
        {"number", ActionWriter().pushInt(7), "null"},
        {"no argument", ActionWriter(), "null"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ActionWriter a;
        a.pushString("c").raw(c.target).pushInt(c.target.size() ? 1 : 0).pushString("Color");
        a.op(ACTION_NEWOBJECT).op(ACTION_SETVARIABLE);
        a.pushString("c").op(ACTION_GETVARIABLE).op(ACTION_TYPEOF).op(ACTION_TRACE);
        ScriptPlayer p(menuMovie(a.end()));
        p.cycle();
        EXPECT_EQ(p.traces(), (Strings{c.expected}));
    }
}

// The methods check this: on a plain object they give undefined; on an object that only
// inherits from the Color prototype (no target) the readers give undefined, the writers null.
// o = new Object(); o.f = Color.prototype.getRGB; trace(o.f());
// x = new Object(); x.__proto__ = Color.prototype; trace(x.getRGB()); trace(x.setRGB(1));
// trace(x.getTransform()); trace(x.setTransform(o));
TEST(ColorClass, MethodsOnOtherObjectsDoNothing) {
    ActionWriter a;
    a.raw(newObject("o")).pushString("o").op(ACTION_GETVARIABLE).pushString("f");
    a.pushString("Color").op(ACTION_GETVARIABLE).pushString("prototype").op(ACTION_GETMEMBER);
    a.pushString("getRGB").op(ACTION_GETMEMBER).op(ACTION_SETMEMBER).raw(traceCall("o", "f"));
    a.raw(newObject("x")).pushString("x").op(ACTION_GETVARIABLE).pushString("__proto__");
    a.pushString("Color").op(ACTION_GETVARIABLE).pushString("prototype").op(ACTION_GETMEMBER);
    a.op(ACTION_SETMEMBER).raw(traceCall("x", "getRGB"));
    a.pushInt(1).pushInt(1).pushString("x").op(ACTION_GETVARIABLE).pushString("setRGB");
    a.op(ACTION_CALLMETHOD).op(ACTION_TRACE).raw(traceCall("x", "getTransform"));
    a.pushString("o").op(ACTION_GETVARIABLE).pushInt(1).pushString("x").op(ACTION_GETVARIABLE);
    a.pushString("setTransform").op(ACTION_CALLMETHOD).op(ACTION_TRACE);
    ScriptPlayer p(menuMovie(a.end()));
    p.cycle();
    EXPECT_EQ(p.traces(), (Strings{"undefined", "undefined", "null", "undefined", "null"}));
}

// A Color object holds its target with one reference and lets go of it when it goes.
TEST(ColorClass, HoldsTheTargetWithOneReference) {
    ScriptPlayer p(menuMovie(ActionWriter().end()));
    p.cycle();
    yxActionObject *menu = childObject(p, "menu");
    ASSERT_NE(menu, nullptr);
    const int before = menu->refcount;
    ContextHolder context(p.player(), p.rootObject());
    const yxActionValue color =
        yxActionObject_getMember(nullptr, p.player()->script->globalObject, "Color");
    {
        yxActionValue c = callNative(context.get(), color, nullptr, {yxActionValue_object(menu)});
        ASSERT_EQ(c.type, VALUE_OBJECT);
        EXPECT_EQ(menu->refcount, before + 1);
    }
    EXPECT_EQ(menu->refcount, before);
}

// Key.isDown(Key.LEFT) and the rest, called with the key code on the stack.
TEST(KeyObject, ConstantsAndQueries) {
    ScriptState state;
    const yxActionValue key = state.globalMember("Key");
    ASSERT_EQ(key.type, VALUE_OBJECT);
    EXPECT_EQ(key.object, state.player()->script->keyObject);
    const struct {
        const char *name;
        int code;
    } codes[] = {
        {"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46}, {"DOWN", 40},
        {"END", 35},      {"ENTER", 13},    {"ESCAPE", 27},  {"HOME", 36},      {"INSERT", 45},
        {"LEFT", 37},     {"PGDN", 34},     {"PGUP", 33},    {"RIGHT", 39},     {"SHIFT", 16},
        {"SPACE", 32},    {"TAB", 9},       {"UP", 38},
    };
    for (const auto &c : codes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(yxActionObject_getMember(nullptr, key.object, c.name)),
                  "int " + std::to_string(c.code));
    }
    const struct {
        const char *name;
        const char *expected;
    } queries[] = {
        {"getAscii", "int 0"},
        {"getCode", "int 0"},
        {"isDown", "bool false"},
        {"isToggled", "bool false"},
    };
    ContextHolder context(state.player(), nullptr);
    for (const auto &q : queries) {
        SCOPED_TRACE(q.name);
        size_t left = 99;
        const yxActionValue fn = yxActionObject_getMember(nullptr, key.object, q.name);
        EXPECT_EQ(describe(callNative(context.get(), fn, key.object, {I(37)}, &left)), q.expected);
        EXPECT_EQ(left, 0u);
    }
}

// The player's Key object with its two listener methods, called as a script would.
class KeyListeners : public ::testing::Test {
protected:
    ScriptState state;
    WarningLog log;
    yxKeyObject *key = dynamic_cast<yxKeyObject *>(state.player()->script->keyObject);
    ContextHolder context{state.player(), nullptr};

    yxActionValue call(const char *method, const yxActionValue &argument) {
        const yxActionValue fn = yxActionObject_getMember(nullptr, key, method);
        return callNative(context.get(), fn, key, {argument});
    }
    yxActionValue add(const yxActionValue &listener) { return call("addListener", listener); }
    yxActionValue remove(const yxActionValue &listener) { return call("removeListener", listener); }
};

// Listeners are held with one reference each; removal drops one entry and its reference.
TEST_F(KeyListeners, HoldReferences) {
    ASSERT_NE(key, nullptr);
    yxActionValue listener = yxActionValue_adoptObject(yxActionObject_new(state.script()));
    yxActionValue other = yxActionValue_adoptObject(yxActionObject_new(state.script()));
    yxActionObject *o = listener.object;

    EXPECT_EQ(describe(add(listener)), "null");
    add(listener);
    add(I(5)); // not an object: ignored
    EXPECT_EQ(key->listeners.objects, (std::vector<yxActionObject *>{o, o}));
    EXPECT_EQ(o->refcount, 3);

    remove(other); // not listed: nothing
    remove(listener);
    EXPECT_EQ(key->listeners.objects, (std::vector<yxActionObject *>{o}));
    EXPECT_EQ(o->refcount, 2);
    // The last one stays listed: the script state's tear-down lets go of it.
    EXPECT_TRUE(log.texts().empty());
}

// A script adding listeners in a loop stops at the longest list, with one warning; a removal
// makes room again.
TEST_F(KeyListeners, ListIsBounded) {
    ASSERT_NE(key, nullptr);
    yxActionValue listener = yxActionValue_adoptObject(yxActionObject_new(state.script()));
    for (size_t i = 0; i < MAX_KEY_LISTENERS + 10; i++)
        add(listener);
    EXPECT_EQ(key->listeners.objects.size(), MAX_KEY_LISTENERS);
    EXPECT_EQ(listener.object->refcount, static_cast<int>(MAX_KEY_LISTENERS) + 1);
    EXPECT_EQ(log.texts(),
              std::vector<std::string>{"Key.addListener refused: 65536 listeners already"});

    remove(listener);
    add(listener);
    EXPECT_EQ(key->listeners.objects.size(), MAX_KEY_LISTENERS);
    add(listener);
    EXPECT_EQ(log.texts().size(), 2u);
}

} // namespace
