// The MovieClip object: properties by index and by name with their conversions between engine
// units and script values, the read and write operations, the methods, the constructor, and
// the object's link to its clip as clips come and go.
#include "ops_test_support.h"
#include "script_state.h"

#include "yx_action_object.h"
#include "yx_diagnostics.h"
#include "yx_display_list.h"
#include "yx_interpreter.h"
#include "yx_movie.h"
#include "yx_movie_clip.h"
#include "yx_movieclip_object.h"
#include "yx_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// A player over menuMovie (nothing scripted) after one cycle, so the clips have their bounds.
class MenuClip : public ::testing::Test {
protected:
    MenuClip() : p(menuMovie(ActionWriter().end())) {
        p.cycle();
        menu = childObject(p, "menu");
        clip = yxMovieClipObject_getClip(menu);
    }
    yxActionValue get(int index) { return yxMovieClipObject_getProperty(p.player(), menu, index); }
    void set(int index, const yxActionValue &v) { yxMovieClipObject_setProperty(menu, index, v); }

    ScriptPlayer p;
    yxActionObject *menu = nullptr;
    yxMovieClip *clip = nullptr;
};

TEST_F(MenuClip, ReadsByIndex) {
    ASSERT_NE(clip, nullptr);
    const struct {
        int index;
        const char *value;
    } cases[] = {
        {PROPERTY_X, "double 5"},
        {PROPERTY_Y, "double 5"},
        {PROPERTY_XSCALE, "double 100"},
        {PROPERTY_YSCALE, "double 100"},
        {PROPERTY_CURRENTFRAME, "int 1"},
        {PROPERTY_TOTALFRAMES, "int 3"},
        {PROPERTY_VISIBLE, "bool true"},
        {PROPERTY_WIDTH, "double 20"},  // the bounds' width ...
        {PROPERTY_HEIGHT, "double 10"}, // ... and height, not the width again
        {PROPERTY_ROTATION, "double 0"},
        {PROPERTY_FRAMESLOADED, "int 3"},
        {PROPERTY_NAME, "string \"menu\""},
        {PROPERTY_XMOUSE, "double -5"}, // the pointer at (0, 0) seen from the clip at (5, 5)
        {PROPERTY_YMOUSE, "double -5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(describe(get(c.index)), c.value);
    }
    EXPECT_TRUE(p.warnings().empty());
}

// _x set to 10.4 stores floor(10.4 * 1024 + 0.5) = 10650 units and reads 10650 / 1024.
TEST_F(MenuClip, WritesByIndexConvertPixelsPercentagesAndDegrees) {
    ASSERT_NE(clip, nullptr);
    set(PROPERTY_X, D(10.4));
    EXPECT_EQ(clip->matrix.tx, 10650);
    EXPECT_EQ(describe(get(PROPERTY_X)), "double 10.400390625");
    set(PROPERTY_Y, S("-3"));
    EXPECT_EQ(clip->matrix.ty, -3072);
    set(PROPERTY_XSCALE, I(50));
    EXPECT_FLOAT_EQ(clip->xScale, 0.5f);
    set(PROPERTY_YSCALE, I(200));
    EXPECT_FLOAT_EQ(clip->yScale, 2.0f);
    EXPECT_EQ(describe(get(PROPERTY_YSCALE)), "double 200");
    // Alpha is the clip's factor as a percentage both ways.
    EXPECT_DOUBLE_EQ(yxActionValue_toNumber(get(PROPERTY_ALPHA)), yxMovieClip_getAlpha(clip) * 100);
    set(PROPERTY_ALPHA, I(50));
    EXPECT_EQ(clip->cxform.aMult, 128); // rint(0.5 * 256)
    EXPECT_DOUBLE_EQ(yxActionValue_toNumber(get(PROPERTY_ALPHA)), yxMovieClip_getAlpha(clip) * 100);
    set(PROPERTY_ROTATION, I(90));
    EXPECT_NEAR(clip->rotation, M_PI / 2, 1e-6);
    EXPECT_NEAR(yxActionValue_toNumber(get(PROPERTY_ROTATION)), 90, 1e-4);
    set(PROPERTY_VISIBLE, I(0));
    EXPECT_FALSE(clip->clipFlags & CLIP_VISIBLE);
    EXPECT_EQ(describe(get(PROPERTY_VISIBLE)), "bool false");
    set(PROPERTY_VISIBLE, S("x"));
    EXPECT_TRUE(clip->clipFlags & CLIP_VISIBLE);
    EXPECT_TRUE(p.warnings().empty());
}

// Width and height are written as scales relative to the bounds (units over units).
TEST_F(MenuClip, WidthAndHeightScaleTheClip) {
    ASSERT_NE(clip, nullptr);
    set(PROPERTY_WIDTH, I(40));
    EXPECT_FLOAT_EQ(clip->xScale, 2.0f);
    EXPECT_FLOAT_EQ(clip->yScale, 1.0f);
    set(PROPERTY_HEIGHT, I(5));
    EXPECT_FLOAT_EQ(clip->yScale, 0.5f);
}

TEST_F(MenuClip, WidthOfAClipWithEmptyBoundsCannotBeSet) {
    ASSERT_NE(clip, nullptr);
    clip->bounds = yxRect{YX_RECT_EMPTY, 0, 0, 0};
    EXPECT_EQ(describe(get(PROPERTY_WIDTH)), "double 0");
    set(PROPERTY_WIDTH, I(40));
    set(PROPERTY_HEIGHT, I(40));
    EXPECT_FLOAT_EQ(clip->xScale, 1.0f);
    EXPECT_FLOAT_EQ(clip->yScale, 1.0f);
    EXPECT_TRUE(clip->clipFlags & CLIP_FOLLOWS_TIMELINE);
}

TEST_F(MenuClip, UnsupportedReadOnlyAndUnknownIndicesOnlyWarn) {
    ASSERT_NE(clip, nullptr);
    const struct {
        int index;
        const char *read;  // warning of a read (null: none)
        const char *write; // warning of a write
    } cases[] = {
        {PROPERTY_CURRENTFRAME, nullptr, "Unimplemented setProperty: PROPERTY_CURRENTFRAME"},
        {PROPERTY_TOTALFRAMES, nullptr, "Setting a read-only property: 5"},
        {PROPERTY_TARGET, nullptr, "Setting a read-only property: 11"},
        {PROPERTY_FRAMESLOADED, nullptr, "Setting a read-only property: 12"},
        {PROPERTY_NAME, nullptr, "Setting a read-only property: 13"},
        {PROPERTY_DROPTARGET, nullptr, "Setting a read-only property: 14"},
        {PROPERTY_URL, nullptr, "Setting a read-only property: 15"},
        {PROPERTY_XMOUSE, nullptr, "Setting a read-only property: 20"},
        {PROPERTY_YMOUSE, nullptr, "Setting a read-only property: 21"},
        {22, "Unknown getProperty type: 22", "Unknown getProperty type: 22"},
        {-1, "Unknown getProperty type: -1", "Unknown getProperty type: -1"},
    };
    const int frame = clip->currentFrame;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        const size_t before = p.warnings().size();
        const yxActionValue v = get(c.index);
        if (c.read) {
            EXPECT_EQ(describe(v), "null");
            ASSERT_EQ(p.warnings().size(), before + 1);
            EXPECT_EQ(p.warnings().back(), c.read);
        } else {
            EXPECT_EQ(p.warnings().size(), before);
        }
        set(c.index, I(3));
        ASSERT_FALSE(p.warnings().empty());
        EXPECT_EQ(p.warnings().back(), c.write);
    }
    EXPECT_EQ(clip->currentFrame, frame);
    EXPECT_EQ(describe(get(PROPERTY_NAME)), "string \"menu\"");
}

// _soundbuftime is a number the player's scripts share: 5 at first, then what was set.
TEST_F(MenuClip, SoundBufferTimeKeepsWhatScriptsSet) {
    ASSERT_NE(clip, nullptr);
    const size_t before = p.warnings().size();
    EXPECT_EQ(describe(get(PROPERTY_SOUNDBUFTIME)), "int 5");
    set(PROPERTY_SOUNDBUFTIME, I(3));
    EXPECT_EQ(describe(get(PROPERTY_SOUNDBUFTIME)), "int 3");
    EXPECT_EQ(p.warnings().size(), before);
}

// The underscore names read and write what the indices do, ignoring case.
TEST_F(MenuClip, UnderscoreNamesAreTheProperties) {
    ASSERT_NE(clip, nullptr);
    ContextHolder context(p.player(), p.rootObject());
    yxActionContext *c = context.get();
    yxActionObject_setMember(c, menu, "_X", D(10.4));
    EXPECT_EQ(clip->matrix.tx, 10650);
    const struct {
        const char *name;
        const char *value;
    } reads[] = {
        {"_x", "double 10.400390625"}, {"_Y", "double 5"},
        {"_xscale", "double 100"},     {"_yscale", "double 100"},
        {"_currentframe", "int 1"},    {"_totalframes", "int 3"},
        {"_visible", "bool true"},     {"_width", "double 20"},
        {"_height", "double 10"},      {"_rotation", "double 0"},
        {"_framesloaded", "int 3"},    {"_xmouse", "double -10.400390625"},
        {"_ymouse", "double -5"},      {"_name", "string \"menu\""},
    };
    for (const auto &r : reads) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(describe(yxActionObject_getMember(c, menu, r.name)), r.value);
    }
    EXPECT_DOUBLE_EQ(yxActionValue_toNumber(yxActionObject_getMember(c, menu, "_alpha")),
                     yxMovieClip_getAlpha(clip) * 100);
    // _parent, _root and _level0 give the root's object; so does "..".
    for (const char *name : {"_parent", "_root", "_LEVEL0", ".."}) {
        SCOPED_TRACE(name);
        const yxActionValue v = yxActionObject_getMember(c, menu, name);
        ASSERT_EQ(v.type, VALUE_OBJECT);
        EXPECT_EQ(v.object, p.rootObject());
    }
    EXPECT_EQ(describe(yxActionObject_getMember(c, p.rootObject(), "..")), "null");
    EXPECT_EQ(describe(yxActionObject_getMember(c, p.rootObject(), "_parent")), "undefined");
}

TEST_F(MenuClip, UnderscoreWritesThatAreNoTransformAreOrdinaryProperties) {
    ASSERT_NE(clip, nullptr);
    ContextHolder context(p.player(), p.rootObject());
    yxActionContext *c = context.get();
    const struct {
        const char *name;
        yxActionValue value;
    } writes[] = {
        {"_name", S("renamed")},
        {"_currentframe", I(3)},
        {"_custom", S("mine")},
    };
    for (const auto &w : writes) {
        SCOPED_TRACE(w.name);
        yxActionObject_setMember(c, menu, w.name, w.value);
        EXPECT_EQ(describe(yxActionObject_getMember(c, menu, w.name)), describe(w.value));
    }
    EXPECT_EQ(clip->currentFrame, 0);
    // The instance name stays: the index form and the path from the root still read it.
    EXPECT_EQ(describe(get(PROPERTY_NAME)), "string \"menu\"");
    EXPECT_NE(childObject(p, "menu"), nullptr);
}

TEST_F(MenuClip, NamedChildrenAndVariablesComeBeforeTheProperties) {
    ASSERT_NE(clip, nullptr);
    ContextHolder context(p.player(), p.rootObject());
    yxActionContext *c = context.get();
    // The sprite's own child "box" is a shape, not a clip: it is not a member.
    EXPECT_EQ(describe(yxActionObject_getMember(c, menu, "box")), "undefined");
    yxPropertyTable_add(&menu->properties, "field", yxActionValue_textField(nullptr), 0);
    EXPECT_EQ(describe(yxActionObject_getMember(c, menu, "field")), "string \"\"");
    yxActionObject_setMember(c, menu, "field", S("typed"));
    EXPECT_EQ(yxPropertyTable_lookup(&menu->properties, "field")->value.type, VALUE_TEXTFIELD);
    // Members of the generic read still work.
    const yxActionValue self = yxActionObject_getMember(c, menu, "this");
    EXPECT_EQ(self.object, menu);
}

// gotoAndStop(_currentframe + 1) advances one frame.
TEST(MovieClipMethods, GotoAndStopOfTheNextFrameNumberAdvancesOneFrame) {
    ActionWriter a;
    a.pushString("_currentframe").op(ACTION_GETVARIABLE).pushInt(1).op(ACTION_ADD2);
    a.pushInt(1).pushString("this").op(ACTION_GETVARIABLE).pushString("gotoAndStop");
    a.op(ACTION_CALLMETHOD).op(ACTION_POP);
    a.raw(traceVariable("_currentframe")).end();
    ActionWriter second = traceText("second").end();
    ScriptPlayer p(scriptMovie(3, SwfWriter()
                                      .raw(doActionBlock(a))
                                      .raw(showFrameBlock())
                                      .raw(doActionBlock(second))
                                      .raw(showFrameBlock())
                                      .raw(showFrameBlock())));
    ASSERT_TRUE(p.prepared());
    p.cycle(3);
    EXPECT_EQ(p.traces(), (Strings{"2", "second"}));
    EXPECT_EQ(p.player()->root->currentFrame, 1);
}

// The methods as natives: on a plain object they give undefined, on a MovieClip object
// without a clip null; every one takes its arguments off the stack in every case.
TEST(MovieClipMethods, OnAnObjectThatIsNoClipGiveUndefinedAndTakeTheirArguments) {
    ScriptState state;
    WarningLog log;
    yxActionObject *plain = yxActionObject_new(state.script());
    yxActionObject *clipless = yx_newActionMovieClip(state.player(), nullptr);
    ContextHolder context(state.player(), plain);
    const struct {
        const char *name;
        int nargs;
    } methods[] = {
        {"gotoAndPlay", 1}, {"gotoAndStop", 1}, {"nextFrame", 0},      {"prevFrame", 0},
        {"play", 0},        {"stop", 0},        {"getBytesLoaded", 0}, {"getBytesTotal", 0},
        {"toString", 0},    {"swapDepths", 1},
    };
    for (const auto &m : methods) {
        SCOPED_TRACE(m.name);
        const yxActionValue method = yxActionObject_getMember(nullptr, clipless, m.name);
        ASSERT_EQ(method.type, VALUE_FUNCTION);
        const std::vector<yxActionValue> args(static_cast<size_t>(m.nargs), I(2));
        size_t left = 99;
        EXPECT_EQ(describe(callNative(context.get(), method, plain, args, &left)), "undefined");
        EXPECT_EQ(left, 0u);
        EXPECT_EQ(describe(callNative(context.get(), method, clipless, args, &left)), "null");
        EXPECT_EQ(left, 0u);
    }
    yxActionObject_release(clipless);
    yxActionObject_release(plain);
}

// new MovieClip(): an object without a clip, reported; its reads fall to the generic ones.
TEST(MovieClipObject, TheConstructorMakesAnObjectWithoutAClip) {
    ScriptState state;
    WarningLog log;
    ContextHolder context(state.player(), state.global());
    const yxActionValue constructor = state.globalMember("MovieClip");
    ASSERT_EQ(constructor.type, VALUE_FUNCTION);
    const yxActionValue made = callNative(context.get(), constructor, nullptr, {});
    ASSERT_EQ(made.type, VALUE_OBJECT);
    EXPECT_EQ(log.count("yx_newActionMovieClip: clip == NULL"), 1);
    EXPECT_EQ(made.object->proto, yx_movieClipPrototype(state.script()));
    EXPECT_EQ(yxMovieClipObject_getClip(made.object), nullptr);
    EXPECT_EQ(describe(yxMovieClipObject_getProperty(state.player(), made.object, PROPERTY_X)),
              "undefined");
    yxMovieClipObject_setProperty(made.object, 99, I(1)); // ignored, without a warning
    EXPECT_EQ(describe(yxActionObject_getMember(context.get(), made.object, "_x")), "undefined");
    yxActionObject_setMember(context.get(), made.object, "_x", I(4));
    EXPECT_EQ(describe(yxActionObject_getMember(context.get(), made.object, "_x")), "int 4");
    EXPECT_EQ(log.texts().size(), 1u);
}

std::vector<std::string> *fatalTexts = nullptr;
void collectFatal(const char *text) { fatalTexts->push_back(text); }

TEST(MovieClipObject, MakingOneBeforeTheClassExistsIsAnError) {
    std::vector<std::string> texts;
    fatalTexts = &texts;
    yx_setFatalHandler(collectFatal);
    // No player: no script state, so no MovieClip class.
    EXPECT_EQ(yx_newActionMovieClip(nullptr, nullptr), nullptr);
    yx_setFatalHandler(nullptr);
    EXPECT_EQ(texts, Strings{"yx_newActionMovieClip called before yx_initMovieClipObject!"});
}

// An object whose chain reaches the MovieClip prototype without being a MovieClip object (an
// instance of a class derived from MovieClip) is read and written generically, and the clip ops
// and methods treat it as no clip.
//   function D() {} D.prototype.__proto__ = MovieClip.prototype; o = new D(); o._x = 3;
//   trace(o._x); trace(o.getBytesTotal()); trace(getProperty(o, _x));
TEST(MovieClipObject, AnInstanceOfADerivedClassIsNoClip) {
    ActionWriter a;
    a.defineFunction("D", {}, ActionWriter());
    a.pushString("D").op(ACTION_GETVARIABLE).pushString("prototype").op(ACTION_GETMEMBER);
    a.pushString("__proto__");
    a.pushString("MovieClip").op(ACTION_GETVARIABLE).pushString("prototype");
    a.op(ACTION_GETMEMBER).op(ACTION_SETMEMBER);
    a.pushString("o").pushInt(0).pushString("D").op(ACTION_NEWOBJECT).op(ACTION_SETVARIABLE);
    a.pushString("o").op(ACTION_GETVARIABLE).pushString("_x").pushInt(3).op(ACTION_SETMEMBER);
    a.raw(traceMember("o", "_x"));
    a.pushInt(0).pushString("o").op(ACTION_GETVARIABLE).pushString("getBytesTotal");
    a.op(ACTION_CALLMETHOD).op(ACTION_TRACE);
    a.pushString("o").op(ACTION_GETVARIABLE).pushInt(PROPERTY_X).op(ACTION_GETPROPERTY);
    a.op(ACTION_TRACE).end();
    EXPECT_EQ(tracesOf(a), (Strings{"3", "null", "null"}));
}

TEST(MovieClipObject, ToStringIsThePathFromTheRoot) {
    // Sprite 3 ("menu") holds sprite 2 ("button").
    SwfWriter buttonFrames;
    buttonFrames.raw(showFrameBlock());
    SwfWriter menuFrames;
    menuFrames.raw(placeAtBlock(2, 1, "button", 0, 0)).raw(showFrameBlock());
    ActionWriter a;
    a.raw(traceVariable("this"));
    a.raw(traceVariable("menu"));
    a.pushString("menu").op(ACTION_GETVARIABLE).pushString("button").op(ACTION_GETMEMBER);
    a.op(ACTION_TRACE).end();
    SwfWriter blocks;
    blocks.raw(spriteBlock(2, 1, buttonFrames)).raw(spriteBlock(3, 1, menuFrames));
    blocks.raw(placeAtBlock(3, 1, "menu", 0, 0)).raw(doActionBlock(a)).raw(showFrameBlock());
    ScriptPlayer p(scriptMovie(1, blocks));
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.traces(), (Strings{"_level0", "_level0.menu", "_level0.menu.button"}));
}

TEST(MovieClipObject, BytesAreTheMoviesAndDepthsSwapByClipOrNumber) {
    // menu at depth 1, a second clip "other" at depth 2;
    // menu.swapDepths(other); trace(menu._name); trace(this.getBytesTotal());
    SwfWriter frames;
    frames.raw(showFrameBlock());
    ActionWriter a;
    a.pushString("other").op(ACTION_GETVARIABLE).pushInt(1).pushString("menu");
    a.op(ACTION_GETVARIABLE).pushString("swapDepths").op(ACTION_CALLMETHOD).op(ACTION_POP);
    a.raw(traceMember("menu", "_name"));
    a.pushInt(0).pushString("this").op(ACTION_GETVARIABLE).pushString("getBytesTotal");
    a.op(ACTION_CALLMETHOD).op(ACTION_TRACE).end();
    SwfWriter blocks;
    blocks.raw(spriteBlock(2, 1, frames));
    blocks.raw(placeAtBlock(2, 1, "menu", 0, 0)).raw(placeAtBlock(2, 2, "other", 0, 0));
    blocks.raw(doActionBlock(a)).raw(showFrameBlock());
    const std::vector<uint8_t> movie = scriptMovie(1, blocks);
    ScriptPlayer p(movie);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    ASSERT_EQ(p.traces().size(), 2u);
    EXPECT_EQ(p.traces()[1], std::to_string(movie.size()));
    // The two change places in the drawing order (each keeps its depth number).
    const yxDrawable *first = p.player()->root->displayList->first;
    EXPECT_EQ(first, yxMovieClipObject_getClip(childObject(p, "other")));
    EXPECT_EQ(first->next, yxMovieClipObject_getClip(childObject(p, "menu")));
}

// A clip that leaves the stage while a script holds its object: the object stays usable and
// reads as an object without a clip (its name stays); the parent's entry for it goes; a drag
// of it ends.
//   frame 1: keep = menu; startDrag("menu");  frame 2: (menu removed) trace(keep._x);
//   trace(keep._name); trace(menu);
TEST(MovieClipObject, AnObjectOutlivesItsClip) {
    ActionWriter first;
    first.pushString("keep").pushString("menu").op(ACTION_GETVARIABLE).op(ACTION_SETVARIABLE);
    first.pushBool(false).pushBool(false).pushString("menu").op(ACTION_STARTDRAG).end();
    ActionWriter second;
    second.raw(traceMember("keep", "_x")).raw(traceMember("keep", "_name"));
    second.raw(traceVariable("menu")).end();
    SwfWriter menuFrames;
    menuFrames.raw(showFrameBlock());
    SwfWriter blocks;
    blocks.raw(spriteBlock(2, 1, menuFrames)).raw(placeAtBlock(2, 1, "menu", 5, 5));
    blocks.raw(doActionBlock(first)).raw(showFrameBlock());
    blocks.raw(removeDepthBlock(1)).raw(showFrameBlock());
    blocks.raw(doActionBlock(second)).raw(showFrameBlock());
    ScriptPlayer p(scriptMovie(3, blocks));
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_NE(p.player()->dragTarget, nullptr);
    p.cycle(2);
    EXPECT_EQ(p.traces(), (Strings{"undefined", "menu", "undefined"}));
    EXPECT_EQ(p.player()->dragTarget, nullptr);
}

// Children by name: adding makes an entry under the child's name (the newest first), removing
// takes only the entry that holds that child.
TEST(MovieClipObject, RemovingAChildLeavesOtherEntriesOfItsName) {
    ScriptState state;
    WarningLog quiet;
    yxActionObject *parent = yx_newActionMovieClip(state.player(), nullptr);
    yxActionObject *older = yx_newActionMovieClip(state.player(), nullptr);
    yxActionObject *newer = yx_newActionMovieClip(state.player(), nullptr);
    yxMovieClipObject_setName(parent, "parent");
    yxMovieClipObject_setName(older, "a");
    yxMovieClipObject_setName(newer, "a");
    yxMovieClipObject_addChild(parent, older);
    yxMovieClipObject_addChild(parent, newer);
    EXPECT_EQ(static_cast<yxMovieClipObject *>(newer)->root,
              static_cast<yxMovieClipObject *>(parent)->root);
    auto found = [&] { return yxPropertyTable_find(&parent->properties, "A"); };
    EXPECT_EQ(found().object, newer);
    yxMovieClipObject_removeChild(parent, older); // hidden under newer: stays for now
    EXPECT_EQ(found().object, newer);
    yxMovieClipObject_removeChild(parent, newer);
    EXPECT_EQ(found().object, older);
    yxMovieClipObject_removeChild(parent, older);
    EXPECT_EQ(found().type, VALUE_UNDEFINED);
    for (yxActionObject *o : {parent, older, newer})
        yxActionObject_release(o);
}

} // namespace
