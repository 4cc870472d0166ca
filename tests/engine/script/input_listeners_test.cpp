// The Stage, Mouse and Key objects' listeners fed through the player's input entry points
// (order, changes to the lists during a call, the lists held until tear-down), Stage's size and
// modes, Mouse.hide and show, and Key.getAscii.
#include "ops_test_support.h"
#include "script_calls.h"
#include "script_state.h"

#include "yx_action_object.h"
#include "yx_input_classes.h"
#include "yx_limits.h"

#include "yx_action.h"
#include "yx_engine.h"
#include "yx_image.h"
#include "yx_player.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// object.method(argument) with its result dropped; the argument a variable, or none when empty.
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

using calls::traceCall;

// name = new Object(); name.method = function () { body };
ActionWriter listener(const std::string &name, const std::string &method,
                      const ActionWriter &body) {
    ActionWriter a = newObject(name);
    a.pushString(name).op(ACTION_GETVARIABLE).pushString(method);
    a.defineFunction("", {}, body).op(ACTION_SETMEMBER);
    return a;
}

// object.member = value;
ActionWriter setMember(const std::string &object, const std::string &member,
                       const std::string &value) {
    ActionWriter a;
    a.pushString(object).op(ACTION_GETVARIABLE).pushString(member).pushString(value);
    a.op(ACTION_SETMEMBER);
    return a;
}

// object.member = variable;
ActionWriter setMemberTo(const std::string &object, const std::string &member,
                         const std::string &variable) {
    ActionWriter a;
    a.pushString(object).op(ACTION_GETVARIABLE).pushString(member);
    a.pushString(variable).op(ACTION_GETVARIABLE).op(ACTION_SETMEMBER);
    return a;
}

struct ImageFree {
    void operator()(yxImage *image) const { yxImage_free(image); }
};
using Image = std::unique_ptr<yxImage, ImageFree>;

// Each input event, its listener method and the owner object.
struct EventCase {
    const char *owner;
    const char *method;
    void (*feed)(yxPlayer *);
};

const EventCase EVENTS[] = {
    {"Key", "onKeyDown", [](yxPlayer *p) { yxPlayer_keyDown(p, 65); }},
    {"Key", "onKeyUp", [](yxPlayer *p) { yxPlayer_keyUp(p, 65); }},
    {"Mouse", "onMouseMove", [](yxPlayer *p) { yxPlayer_mouseMove(p, 3, 4); }},
    {"Mouse", "onMouseDown", [](yxPlayer *p) { yxPlayer_mouseDown(p); }},
    {"Mouse", "onMouseUp", [](yxPlayer *p) { yxPlayer_mouseUp(p, 3, 4); }},
};

// Two listeners hear each event in the order added, once per event; a listener of another
// method (or of the other object) hears nothing.
TEST(InputListeners, EachEventReachesItsListenersInOrder) {
    for (const EventCase &c : EVENTS) {
        SCOPED_TRACE(c.method);
        ActionWriter a = listener("first", c.method, traceText("first"));
        a.raw(listener("second", c.method, traceText("second")));
        a.raw(listener("deaf", "onSomethingElse", traceText("deaf")));
        a.raw(callOn(c.owner, "addListener", "first"))
            .raw(callOn(c.owner, "addListener", "second"));
        a.raw(callOn(c.owner, "addListener", "deaf"));
        const std::string other = std::string(c.owner) == "Key" ? "Mouse" : "Key";
        a.raw(listener("elsewhere", c.method, traceText("elsewhere")));
        a.raw(callOn(other, "addListener", "elsewhere"));
        ScriptPlayer p(scriptMovie(a.end()));
        ASSERT_TRUE(p.prepared());
        p.cycle();
        c.feed(p.player());
        EXPECT_EQ(p.traces(), (Strings{"first", "second"}));
        EXPECT_TRUE(p.warnings().empty());
    }
}

// A listener that removes itself and adds another during the call: the others of this event
// still hear it, the new one only hears the next; removeListener takes the listener out.
// (A method's variables are its object's members: the listener reaches c as its own member.)
TEST(InputListeners, ChangesDuringACallCountFromTheNextEvent) {
    ActionWriter body = traceText("a");
    body.raw(callOn("Key", "removeListener", "this")).raw(callOn("Key", "addListener", "c"));
    ActionWriter a = listener("a", "onKeyDown", body);
    a.raw(listener("b", "onKeyDown", traceText("b")));
    a.raw(listener("c", "onKeyDown", traceText("c"))).raw(setMemberTo("a", "c", "c"));
    a.raw(callOn("Key", "addListener", "a")).raw(callOn("Key", "addListener", "b"));
    ScriptPlayer p(scriptMovie(a.end()));
    p.cycle();
    yxPlayer_keyDown(p.player(), 32);
    EXPECT_EQ(p.traces(), (Strings{"a", "b"}));
    yxPlayer_keyDown(p.player(), 32);
    EXPECT_EQ(p.traces(), (Strings{"a", "b", "b", "c"}));
}

// A listener removed by an earlier one during the same event, with no other reference left
// to it, is still called (the copy holds it) and is gone for the next event.
TEST(InputListeners, AListenerRemovedByAnotherIsSafe) {
    ActionWriter body = traceText("a");
    body.raw(callOn("Mouse", "removeListener", "b"));
    body.pushString("b").pushUndefined().op(ACTION_SETVARIABLE); // a lets go of b
    ActionWriter a = listener("a", "onMouseDown", body);
    a.raw(listener("b", "onMouseDown", traceText("b"))).raw(setMemberTo("a", "b", "b"));
    a.raw(callOn("Mouse", "addListener", "a")).raw(callOn("Mouse", "addListener", "b"));
    a.pushString("b").pushUndefined().op(ACTION_SETVARIABLE); // so does the timeline
    ScriptPlayer p(scriptMovie(a.end()));
    p.cycle();
    yxPlayer_mouseDown(p.player());
    yxPlayer_mouseDown(p.player());
    EXPECT_EQ(p.traces(), (Strings{"a", "b", "a"}));
}

// Key listeners read the event's key: getCode, isDown and getAscii while the key is down and
// after it is up.
TEST(InputListeners, KeyListenersSeeTheKey) {
    ActionWriter down = traceText("down");
    down.raw(traceCall("Key", "getCode")).raw(traceCall("Key", "getAscii"));
    ActionWriter up = traceText("up");
    up.raw(traceCall("Key", "getCode")).raw(traceCall("Key", "getAscii"));
    ActionWriter a = listener("k", "onKeyDown", down);
    a.pushString("k").op(ACTION_GETVARIABLE).pushString("onKeyUp");
    a.defineFunction("", {}, up).op(ACTION_SETMEMBER);
    a.raw(callOn("Key", "addListener", "k"));
    ScriptPlayer p(scriptMovie(a.end()));
    p.cycle();
    yxPlayer_keyDown(p.player(), 72); // H
    yxPlayer_keyUp(p.player(), 72);
    yxPlayer_keyDown(p.player(), 37); // Key.LEFT
    EXPECT_EQ(p.traces(), (Strings{"down", "72", "104", "up", "72", "104", "down", "37", "0"}));
}

// getAscii by key code, with and without Shift held.
TEST(KeyAscii, CharactersOfKeyCodes) {
    const struct {
        int code;
        bool shift;
        int ascii;
    } cases[] = {
        {65, false, 'a'},   {65, true, 'A'},  {90, false, 'z'},  {48, false, '0'},
        {49, true, '!'},    {57, true, '('},  {32, false, ' '},  {13, false, 13},
        {8, false, 8},      {27, false, 27},  {96, false, '0'},  {105, false, '9'},
        {107, false, '+'},  {186, true, ':'}, {189, false, '-'}, {222, true, '"'},
        {220, false, '\\'}, {37, false, 0},   {112, false, 0},   {16, true, 0},
        {0x141, false, 0}, // beyond one byte: no character
    };
    ActionWriter a = listener("k", "onKeyDown", traceCall("Key", "getAscii"));
    a.raw(callOn("Key", "addListener", "k"));
    ScriptPlayer p(scriptMovie(a.end()));
    p.cycle();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        if (c.shift) yxPlayer_keyDown(p.player(), 16);
        yxPlayer_keyDown(p.player(), c.code);
        ASSERT_FALSE(p.traces().empty());
        EXPECT_EQ(p.traces().back(), std::to_string(c.ascii));
        yxPlayer_keyUp(p.player(), 16);
    }
}

// Stage's size is the movie's (32 x 32) whatever the image, and with "noScale" the image's;
// onResize listeners hear each resize and read the new size there.
TEST(StageObject, SizeFollowsTheScaleModeAndResizeIsHeard) {
    Image wide(yxImage_new(64, 48));
    ActionWriter onResize = traceText("resized");
    onResize.raw(traceMember("Stage", "width")).raw(traceMember("Stage", "height"));
    ActionWriter a = traceMember("Stage", "width");
    a.raw(traceMember("Stage", "height")).raw(traceMember("Stage", "scaleMode"));
    a.raw(listener("watcher", "onResize", onResize));
    a.raw(callOn("Stage", "addListener", "watcher"));
    ActionWriter second = setMember("Stage", "scaleMode", "noScale");
    second.raw(traceMember("Stage", "width")).raw(traceMember("Stage", "height"));
    SwfWriter blocks;
    blocks.raw(doActionBlock(a.end())).raw(showFrameBlock());
    blocks.raw(doActionBlock(second.end())).raw(showFrameBlock());
    ScriptPlayer p(scriptMovie(2, blocks));
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.traces(), (Strings{"32", "32", "showAll"}));
    yxPlayer_resize(p.player(), wide.get());
    EXPECT_EQ(p.traces(), (Strings{"32", "32", "showAll", "resized", "32", "32"}));
    p.cycle();
    yxPlayer_resize(p.player(), wide.get());
    EXPECT_EQ(p.traces(), (Strings{"32", "32", "showAll", "resized", "32", "32", "64", "48",
                                   "resized", "64", "48"}));
}

// scaleMode takes the four modes (in any case, stored in their own spelling) and keeps the
// one before for anything else; align keeps any text; width and height cannot be written.
TEST(StageObject, ModesAndAlignAreStored) {
    const struct {
        const char *written;
        const char *read;
    } cases[] = {
        {"noScale", "noScale"},  {"EXACTFIT", "exactFit"}, {"noBorder", "noBorder"},
        {"stretch", "noBorder"}, {"", "noBorder"},         {"showall", "showAll"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written);
        ActionWriter a = setMember("Stage", "scaleMode", "noBorder");
        a.raw(setMember("Stage", "scaleMode", c.written)).raw(traceMember("Stage", "scaleMode"));
        EXPECT_EQ(tracesOf(a.end()), Strings{c.read});
    }
    ActionWriter a = traceMember("Stage", "align");
    a.raw(setMember("Stage", "align", "TL")).raw(traceMember("Stage", "align"));
    a.raw(setMember("Stage", "width", "500")).raw(traceMember("Stage", "width"));
    EXPECT_EQ(tracesOf(a.end()), (Strings{"", "TL", "32"}));
}

// Mouse.hide and show set what the host reads, each giving whether the pointer was shown.
TEST(MouseObject, HideAndShowAreSeenByTheHost) {
    ActionWriter a = traceCall("Mouse", "hide");
    a.raw(traceCall("Mouse", "hide"));
    ScriptPlayer p(scriptMovie(a.end()));
    EXPECT_FALSE(yxPlayer_mouseHidden(p.player()));
    p.cycle();
    EXPECT_TRUE(yxPlayer_mouseHidden(p.player()));
    EXPECT_EQ(p.traces(), (Strings{"1", "0"}));
    EXPECT_FALSE(yxPlayer_mouseHidden(nullptr));
}

// Stage and Mouse hold their listeners as Key does: one reference each, one entry taken out
// by removal, at most MAX_KEY_LISTENERS with one warning while full.
TEST(InputListeners, StageAndMouseListsHoldReferencesAndAreBounded) {
    for (const char *owner : {"Stage", "Mouse"}) {
        SCOPED_TRACE(owner);
        ScriptState state;
        WarningLog log;
        const yxActionValue object = state.globalMember(owner);
        ASSERT_TRUE(object.isObjectLike());
        auto *stage = dynamic_cast<yxStageObject *>(object.object);
        auto *mouse = dynamic_cast<yxMouseObject *>(object.object);
        ASSERT_TRUE(stage || mouse);
        const std::vector<yxActionObject *> &list =
            stage ? stage->listeners.objects : mouse->listeners.objects;
        ContextHolder context{state.player(), nullptr};
        auto call = [&](const char *method, const yxActionValue &argument) {
            const yxActionValue fn = yxActionObject_getMember(nullptr, object.object, method);
            return callNative(context.get(), fn, object.object, {argument});
        };
        yxActionValue listener = yxActionValue_adoptObject(yxActionObject_new(state.script()));
        yxActionObject *o = listener.object;
        call("addListener", I(3)); // not an object: ignored
        for (size_t i = 0; i < MAX_KEY_LISTENERS + 5; i++)
            call("addListener", listener);
        EXPECT_EQ(list.size(), MAX_KEY_LISTENERS);
        EXPECT_EQ(o->refcount, static_cast<int>(MAX_KEY_LISTENERS) + 1);
        EXPECT_EQ(log.texts(),
                  Strings{std::string(owner) + ".addListener refused: 65536 listeners already"});
        call("removeListener", listener);
        EXPECT_EQ(list.size(), MAX_KEY_LISTENERS - 1);
        EXPECT_EQ(o->refcount, static_cast<int>(MAX_KEY_LISTENERS));
    }
}

} // namespace
