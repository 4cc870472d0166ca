// The MovieClip depth methods (getDepth, getNextHighestDepth, getInstanceAtDepth), text fields
// made by scripts, getURL, the clip properties about paths, quality and focus rectangles, and
// the Selection object's focus.
#include "ops_test_support.h"

#include "yx_action_object.h"
#include "yx_action_state.h"
#include "yx_display_list.h"
#include "yx_image.h"
#include "yx_interpreter.h"
#include "yx_limits.h"
#include "yx_movie_clip.h"
#include "yx_movieclip_object.h"
#include "yx_ops.h"
#include "yx_player.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace {

// Sprite 3 holds a 20 x 10 rectangle; sprite 2 places it as "inner" at its depth 1 and is
// exported as "sym"; the root places sprite 2 as "menu" at (5, 5) on depth 3.
std::vector<uint8_t> depthMovie() {
    // Builds the movie from the inside out: the shape and sprite 3 are written before sprite 2,
    // which places sprite 3, and the root places sprite 2 last.
    SwfWriter innerFrames;
    innerFrames.raw(placeAtBlock(1, 1, "box", 0, 0)).raw(showFrameBlock());
    SwfWriter spriteFrames;
    spriteFrames.raw(placeAtBlock(3, 1, "inner", 0, 0)).raw(showFrameBlock());
    SwfWriter blocks;
    blocks.raw(rectShapeBlock(1, 20, 10)).raw(spriteBlock(3, 1, innerFrames));
    blocks.raw(spriteBlock(2, 1, spriteFrames));
    // The export block holds a count of one, then the sprite's number and its name. attachMovie in
    // the tests below finds the sprite by this name.
    blocks.raw(SwfWriter().block(SWF_EXPORTASSETS, SwfWriter().u16(1).u16(2).str("sym")));
    blocks.raw(placeAtBlock(2, 3, "menu", 5, 5)).raw(showFrameBlock());
    return scriptMovie(1, blocks);
}

// Calls the function member of holder with this = thisObject and the arguments (first first),
// as a script running on target does; the result.
yxActionValue callWith(yxPlayer *player, yxActionObject *target, yxActionObject *thisObject,
                       const char *method, const std::vector<yxActionValue> &args) {
    // The function is looked up on thisObject and not on target. The two differ for the Selection
    // object, whose methods are called by a script running on the root.
    const yxActionValue fn = yxActionObject_getMember(nullptr, thisObject, method);
    EXPECT_EQ(fn.type, VALUE_FUNCTION) << method;
    // The expectation above does not end the test, so this return keeps a value that is no
    // function from being called.
    if (fn.type != VALUE_FUNCTION) return U();
    yxActionContext *context = yxActionContext_new(player, target);
    // Pushed last to first, which leaves the first argument on top, where the called function
    // takes it first.
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        yx_push(context, *it);
    // yx_callFunction gets the address of this variable and could put another context there. The
    // check after the call makes sure that it did not, since the result is read from the stack of
    // this one.
    yxActionContext *current = context;
    yx_callFunction(fn.object, thisObject, &current, nullptr, static_cast<int>(args.size()), 0);
    EXPECT_EQ(current, context);
    // The one entry must be the result. A method that forgets to take an argument leaves more, one
    // that takes too many leaves none.
    EXPECT_EQ(context->stack.size(), 1u) << method << ": the arguments left the stack";
    // Guards the pop, because the size check above reports an empty stack but does not stop.
    yxActionValue result = context->stack.empty() ? N() : yx_pop(context);
    yxActionContext_destroy(context);
    return result;
}

// Plays the movie for one cycle, so that the root's first frame has placed menu before it is
// looked up. Members are read and written through a short-lived context on the root, while call
// runs a method with the object as both `this` and target.
class ClipDepths : public ::testing::Test {
protected:
    ClipDepths() : p(depthMovie()) {
        p.cycle();
        menu = childObject(p, "menu");
    }
    yxActionValue call(yxActionObject *self, const char *method,
                       const std::vector<yxActionValue> &args = {}) {
        return callWith(p.player(), self, self, method, args);
    }
    // Members read and written as a script running on the root does.
    yxActionValue get(yxActionObject *object, const char *name) {
        yxActionContext *context = yxActionContext_new(p.player(), p.rootObject());
        yxActionValue v = yxActionObject_getMember(context, object, name);
        yxActionContext_destroy(context);
        return v;
    }
    void set(yxActionObject *object, const char *name, const yxActionValue &value) {
        yxActionContext *context = yxActionContext_new(p.player(), p.rootObject());
        yxActionObject_setMember(context, object, name, value);
        yxActionContext_destroy(context);
    }
    yxActionObject *member(yxActionObject *object, const char *name) {
        const yxActionValue v = get(object, name);
        // Gives null for anything that is no object, so that a test can assert on it. The pointer
        // holds no reference of its own: a test that goes on using an object after its clip is
        // replaced has to retain it.
        return v.isObjectLike() ? v.object : nullptr;
    }
    std::string text(yxActionObject *object, const char *name) {
        // The text names the type as well as the value, so that "int 3" and "double 3" count as
        // different results.
        return describe(get(object, name));
    }
    ScriptPlayer p;
    yxActionObject *menu = nullptr;
};

// Covers each way a clip gets a depth: placed by the movie, attached, and duplicated. getDepth
// gives an integer, but getNextHighestDepth a double.
TEST_F(ClipDepths, DepthsOfPlacedAttachedDuplicatedAndRemoved) {
    ASSERT_NE(menu, nullptr);
    yxActionObject *root = p.rootObject();
    call(root, "attachMovie", {S("sym"), S("att"), I(10)});
    // The copy becomes a sibling of menu and not a child, so it is looked up on the root.
    call(menu, "duplicateMovieClip", {S("dup"), I(7)});
    yxActionObject *att = member(root, "att");
    yxActionObject *dup = member(root, "dup");
    ASSERT_NE(att, nullptr);
    ASSERT_NE(dup, nullptr);
    const struct {
        yxActionObject *clip;
        const char *depth;
    } cases[] = {
        {menu, "int 3"},
        {member(menu, "inner"), "int 1"},
        {att, "int 10"},
        {dup, "int 7"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describe(call(c.clip, "getDepth")), c.depth);
    // One above the highest depth in use in that clip: the root holds 3, 7 and 10, which gives 11,
    // and menu holds only inner at 1, which gives 2. Free depths in between, such as 4, are not
    // offered.
    EXPECT_EQ(describe(call(root, "getNextHighestDepth")), "double 11");
    EXPECT_EQ(describe(call(menu, "getNextHighestDepth")), "double 2");
    // getInstanceAtDepth finds clips by depth and nothing elsewhere.
    EXPECT_EQ(call(root, "getInstanceAtDepth", {I(10)}).object, att);
    // A whole number held as a double finds the clip too.
    EXPECT_EQ(call(root, "getInstanceAtDepth", {D(7)}).object, dup);
    EXPECT_EQ(call(root, "getInstanceAtDepth", {I(3)}).object, menu);
    // A free depth, a very low one, a number far beyond any integer, a text that is no number, and
    // undefined: none of them may find a clip or stop the script.
    for (const yxActionValue &depth : {I(4), I(-16384), D(1e300), S("x"), U()})
        EXPECT_EQ(describe(call(root, "getInstanceAtDepth", {depth})), "undefined");
    // A clip replaced at its depth is gone: its object has no depth any more.
    yxHeldObject held(dup);
    // Keeps the object alive past the end of its clip, because getDepth is called on it once the
    // clip has been replaced.
    yxActionObject_retain(dup);
    call(root, "attachMovie", {S("sym"), S("again"), I(7)});
    p.cycle();
    EXPECT_EQ(call(root, "getInstanceAtDepth", {I(7)}).object, member(root, "again"));
    EXPECT_EQ(describe(call(dup, "getDepth")), "undefined");
}

// The object has the clip methods but no clip behind it, so callWith finds each function and the
// function itself has to notice that the clip is absent.
TEST_F(ClipDepths, PlainObjectsGetUndefined) {
    const yxActionValue none =
        yxActionValue_adoptObject(yx_newActionMovieClip(p.player(), nullptr));
    for (const char *method : {"getDepth", "getNextHighestDepth"})
        EXPECT_EQ(describe(call(none.object, method)), "undefined") << method;
    EXPECT_EQ(describe(call(none.object, "getInstanceAtDepth", {I(1)})), "undefined");
}

// A path starts at the root with "/" and adds one name per level. Clips placed by the movie and
// clips attached by a script are named in the same way, at any mix of levels.
TEST_F(ClipDepths, TargetPathsOfNestedClips) {
    ASSERT_NE(menu, nullptr);
    call(menu, "attachMovie", {S("sym"), S("deep"), I(5)});
    p.cycle();
    yxActionObject *deep = member(menu, "deep");
    ASSERT_NE(deep, nullptr);
    const struct {
        yxActionObject *clip;
        const char *target;
    } cases[] = {
        {p.rootObject(), "string \"/\""},
        {menu, "string \"/menu\""},
        {member(menu, "inner"), "string \"/menu/inner\""},
        {deep, "string \"/menu/deep\""},
        {member(deep, "inner"), "string \"/menu/deep/inner\""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(text(c.clip, "_target"), c.target);
        // The same path must come out by property number as by member name.
        EXPECT_EQ(describe(yxMovieClipObject_getProperty(p.player(), c.clip, PROPERTY_TARGET)),
                  c.target);
    }
    // Read-only: a write leaves the path.
    yxMovieClipObject_setProperty(menu, PROPERTY_TARGET, S("/other"));
    EXPECT_EQ(text(menu, "_target"), "string \"/menu\"");
}

// The player knows two qualities only, so what is read back can differ from what was written:
// "BEST" reads as "HIGH" and "MEDIUM" as "LOW". Case is ignored.
TEST_F(ClipDepths, QualityRoundTrips) {
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(text(menu, "_quality"), "string \"LOW\"");
    // The rows run in order on one player, and each starts with the quality the row before left.
    // "BEST" therefore has to raise LOW, and "MEDIUM" has to lower HIGH again.
    const struct {
        const char *set;
        yxQuality quality;
        const char *read;
    } cases[] = {
        {"HIGH", YX_QUALITY_HIGH, "string \"HIGH\""},
        {"low", YX_QUALITY_LOW, "string \"LOW\""},
        {"BEST", YX_QUALITY_HIGH, "string \"HIGH\""},
        {"MEDIUM", YX_QUALITY_LOW, "string \"LOW\""},
        {"nonsense", YX_QUALITY_LOW, "string \"LOW\""},
    };
    for (const auto &c : cases) {
        set(menu, "_quality", S(c.set));
        EXPECT_EQ(p.player()->quality, c.quality) << c.set;
        EXPECT_EQ(text(p.rootObject(), "_quality"), c.read) << c.set; // one player-wide value
    }
    // Written through the root and read through menu, now by property number, to show that this
    // way reaches the same player-wide value.
    yxMovieClipObject_setProperty(p.rootObject(), PROPERTY_QUALITY, S("HIGH"));
    EXPECT_EQ(describe(yxMovieClipObject_getProperty(p.player(), menu, PROPERTY_QUALITY)),
              "string \"HIGH\"");
    // A second view of the same setting as a number, 1 for HIGH. Writing 0 to it lowers the
    // player's quality.
    EXPECT_EQ(text(menu, "_highquality"), "int 1");
    set(menu, "_highquality", I(0));
    EXPECT_EQ(p.player()->quality, YX_QUALITY_LOW);
}

// Checks properties whose values come from three places: the clip itself, the player's movie path,
// and the place where a drag ended.
TEST_F(ClipDepths, FocusRectUrlAndDropTarget) {
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(text(menu, "_focusrect"), "bool true");
    set(menu, "_focusrect", I(0));
    EXPECT_EQ(text(menu, "_focusrect"), "bool false");
    EXPECT_EQ(text(p.rootObject(), "_focusrect"), "bool true"); // kept per clip
    EXPECT_EQ(describe(yxMovieClipObject_getProperty(p.player(), menu, PROPERTY_FOCUSRECT)),
              "bool false");
    // No path given: no URL; a path is only put after "file://".
    EXPECT_EQ(text(menu, "_url"), "string \"\"");
    // The path has a blank in it to show that it is put into the URL unchanged and not escaped.
    yxPlayer_setMoviePath(p.player(), "/media/movies/a b.swf");
    EXPECT_EQ(text(menu, "_url"), "string \"file:///media/movies/a b.swf\"");
    // Nothing dropped yet; a drag let go over menu's rectangle names menu's inner clip (the
    // innermost under the pointer), not the dragged clip itself.
    EXPECT_EQ(text(menu, "_droptarget"), "string \"\"");
    call(p.rootObject(), "attachMovie", {S("sym"), S("dragged"), I(10)});
    yxActionObject *dragged = member(p.rootObject(), "dragged");
    ASSERT_NE(dragged, nullptr);
    p.cycle();
    // The middle of this clip's bounds is where the pointer goes, so the test needs no numbers for
    // where the rectangle lies.
    const yxMovieClip *inner = yxMovieClipObject_getClip(member(menu, "inner"));
    ASSERT_NE(inner, nullptr);
    call(dragged, "startDrag");
    // The pointer is moved between startDrag and stopDrag with no cycle in between, so the drop
    // target has to be worked out from the pointer's position at the moment of stopDrag.
    p.player()->mouseX = (inner->bounds.xMin + inner->bounds.xMax) / 2;
    p.player()->mouseY = (inner->bounds.yMin + inner->bounds.yMax) / 2;
    call(dragged, "stopDrag");
    EXPECT_EQ(text(dragged, "_droptarget"), "string \"/menu/inner\"");
    // Let go over nothing: no drop target.
    call(dragged, "startDrag");
    // A point far outside the picture. The second drop has to clear the target that the first one
    // set.
    p.player()->mouseX = p.player()->mouseY = -5000;
    call(dragged, "stopDrag");
    EXPECT_EQ(text(dragged, "_droptarget"), "string \"\"");
}

// The window argument decides: a level name or a clip queues a load, while any other window, or
// none, is refused with a warning.
TEST_F(ClipDepths, GetUrlLoadsLevelsAndClipsAndRefusesWindows) {
    ASSERT_NE(menu, nullptr);
    call(menu, "getURL", {S("level.swf"), S("_level2")});
    call(menu, "getURL", {S("clip.swf"), yxActionValue_object(menu), S("GET")});
    call(menu, "getURL", {S("http://example.org/"), S("_blank")});
    call(menu, "getURL", {S("page.html")});
    // No cycle runs after the calls, so the queue can be read before anything works it off.
    const auto &requests = p.player()->loadRequests;
    // Four calls but two requests; the refused ones must not be queued. Ending the test here
    // protects the indexing below.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].url, "level.swf");
    // The number comes from the end of "_level2".
    EXPECT_EQ(requests[0].level, 2);
    EXPECT_EQ(requests[1].url, "clip.swf");
    EXPECT_EQ(requests[1].clip, yxMovieClipObject_getClip(menu));
    EXPECT_EQ(p.warningCount("getURL of \"http://example.org/\" into window \"_blank\" refused: "
                             "there is no browser"),
              1);
    // A window that was not given is reported as an empty name.
    EXPECT_EQ(p.warningCount("getURL of \"page.html\" into window \"\" refused: there is no "
                             "browser"),
              1);
}

// Copies the picture row by row, exactly width pixels from each, so that index i lies in row i /
// width whatever space the image keeps between rows.
std::vector<uint32_t> pixels(const yxImage *image) {
    std::vector<uint32_t> all;
    for (int y = 0; y < image->height; y++)
        all.insert(all.end(), yxImage_getRow(image, y), yxImage_getRow(image, y) + image->width);
    return all;
}

// The field is made below menu's rectangle (which ends at y = 15).
TEST_F(ClipDepths, CreatedTextFieldIsBoundDrawnAndAtItsDepth) {
    // The arguments after the name are the depth, then x, y, width and height: the field covers
    // rows 16 to 31, where menu draws nothing.
    yxActionObject *root = p.rootObject();
    EXPECT_EQ(
        describe(call(root, "createTextField", {S("label"), I(20), I(0), I(16), I(32), I(16)})),
        "undefined");
    const yxDrawable *d = nullptr;
    // Searches the display list itself, because getInstanceAtDepth finds only clips and gives
    // undefined for a field.
    for (const yxDrawable *e = rootClip(p)->displayList->first; e; e = e->next)
        if (e->depth == 20) d = e;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, DRAWABLE_EDITTEXT);
    // Fields take up depths just as clips do, so the next one is 20 + 1.
    EXPECT_EQ(describe(call(root, "getNextHighestDepth")), "double 21");
    EXPECT_EQ(describe(call(root, "getInstanceAtDepth", {I(20)})), "undefined"); // not a clip
    p.cycle();
    // Taken after a cycle with the field in place but still without text, so that the later
    // difference comes from the letters alone.
    const std::vector<uint32_t> empty = pixels(p.player()->image);
    set(root, "label", S("WWWW"));
    EXPECT_EQ(text(root, "label"), "string \"WWWW\"");
    p.cycle();
    const std::vector<uint32_t> shown = pixels(p.player()->image);
    // The text changes pixels below y = 16 only, where the field is.
    int changedAbove = 0, changedIn = 0;
    // Dividing by 32 gives the row only while the picture is 32 pixels wide: pixel 520 is in row
    // 16, the first of the field.
    for (size_t i = 0; i < shown.size(); i++)
        if (shown[i] != empty[i]) (i / 32 < 16 ? changedAbove : changedIn)++;
    EXPECT_EQ(changedAbove, 0);
    // A loose lower limit: it shows that letters were drawn without tying the test to their exact
    // shapes.
    EXPECT_GT(changedIn, 10);
    // Another at the same depth replaces it; bad arguments make nothing.
    call(root, "createTextField", {S("other"), I(20), I(0), I(16), I(32), I(16)});
    p.cycle();
    // The old name must lose its tie to the field. If it did not, it would still read "WWWW".
    EXPECT_EQ(text(root, "label"), "undefined");
    EXPECT_EQ(text(root, "other"), "string \"\"");
    // An empty name and a depth far out of range. The empty name comes with the free depth 21, so
    // a field made by mistake would raise the next depth to 22.
    for (const auto &args : std::vector<std::vector<yxActionValue>>{
             {S(""), I(21), I(0), I(0), I(5), I(5)},
             {S("x"), D(1e300), I(0), I(0), I(5), I(5)},
         })
        call(root, "createTextField", args);
    EXPECT_EQ(describe(call(root, "getNextHighestDepth")), "double 21");
}

// All calls use one name and one depth, so the bound counts the fields made and not the depths in
// use. The first 4096 calls pass, and each of the three beyond them warns.
TEST_F(ClipDepths, CreatedFieldsAreBounded) {
    yxActionObject *root = p.rootObject();
    for (size_t i = 0; i < MAX_CREATED_FIELDS + 3; i++)
        call(root, "createTextField", {S("f"), I(1), I(0), I(0), I(5), I(5)});
    EXPECT_EQ(p.warningCount("createTextField refused: 4096 fields already"), 3);
}

// Selection.<method>(args) with this = the Selection object.
class SelectionFocus : public ClipDepths {
protected:
    // Sets up one field on the root and one inside menu, so that focus paths of two lengths can be
    // tested. The text "hello" gives the index tests a length of 5.
    SelectionFocus() {
        yxActionObject *root = p.rootObject();
        call(root, "createTextField", {S("name"), I(20), I(0), I(16), I(32), I(16)});
        call(menu, "createTextField", {S("field"), I(4), I(0), I(0), I(10), I(10)});
        set(root, "name", S("hello"));
        // Selection is one object of the script's global scope and belongs to no clip.
        selection = member(p.player()->script->globalObject, "Selection");
    }
    std::string sel(const char *method, const std::vector<yxActionValue> &args = {}) {
        // The root is the target, so a path such as "name" starts there, while `this` is the
        // Selection object.
        return describe(callWith(p.player(), p.rootObject(), selection, method, args));
    }
    yxActionObject *selection = nullptr;
};

// getFocus gives the path in dots from _level0, however the field was named: "_root.menu.field"
// and "/menu:field" lead to the same text.
TEST_F(SelectionFocus, FocusByPathAndClearing) {
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(sel("getFocus"), "null");
    // The rows depend on their order, since focus carries over from one to the next. A target that
    // is no field, be it an unknown name or a clip, gives false and leaves the focus alone. null
    // and undefined clear it, and that counts as success.
    const struct {
        yxActionValue target;
        const char *result;
        const char *focus;
    } cases[] = {
        {S("name"), "bool true", "string \"_level0.name\""},
        {S("_root.menu.field"), "bool true", "string \"_level0.menu.field\""},
        {S("/menu:field"), "bool true", "string \"_level0.menu.field\""},
        {S("nothing"), "bool false", "string \"_level0.menu.field\""}, // focus stays
        {S("_root.menu"), "bool false", "string \"_level0.menu.field\""},
        {yxActionValue_object(menu), "bool false", "string \"_level0.menu.field\""},
        {N(), "bool true", "null"},
        {S("_level0.name"), "bool true", "string \"_level0.name\""},
        {U(), "bool true", "null"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(sel("setFocus", {c.target}), c.result) << describe(c.target);
        EXPECT_EQ(sel("getFocus"), c.focus) << describe(c.target);
    }
}

// With no field in focus every index is -1. Otherwise all of them lie between 0 and the length of
// the text.
TEST_F(SelectionFocus, IndicesFollowTheFocusedField) {
    ASSERT_NE(selection, nullptr);
    for (const char *m : {"getBeginIndex", "getEndIndex", "getCaretIndex"})
        EXPECT_EQ(sel(m), "int -1") << m;
    sel("setSelection", {I(1), I(3)}); // no focus: nothing
    EXPECT_EQ(sel("getBeginIndex"), "int -1");
    sel("setFocus", {S("name")});
    EXPECT_EQ(sel("getBeginIndex"), "int 5"); // caret at the end of "hello"
    // Begin and end are cut to 0..5 and swapped when they come in the wrong order: (4, 2) selects
    // 2 to 4, and (-3, 99) selects everything. NaN and a text that is no number count as 0.
    const struct {
        yxActionValue begin, end;
        const char *b, *e;
    } cases[] = {
        {I(1), I(3), "int 1", "int 3"},
        {I(4), I(2), "int 2", "int 4"},
        {I(-3), I(99), "int 0", "int 5"},
        {D(NAN), S("x"), "int 0", "int 0"},
    };
    for (const auto &c : cases) {
        sel("setSelection", {c.begin, c.end});
        EXPECT_EQ(sel("getBeginIndex"), c.b);
        EXPECT_EQ(sel("getEndIndex"), c.e);
        // The caret stands at the end of the selection, also when the two ends were given in
        // reverse.
        EXPECT_EQ(sel("getCaretIndex"), c.e);
    }
    // Shorter text: the indices stay inside it.
    sel("setSelection", {I(2), I(5)});
    set(p.rootObject(), "name", S("hi"));
    // The selection reached to 5, and "hi" has only two characters, so the end moves back to 2.
    EXPECT_EQ(sel("getEndIndex"), "int 2");
    // A field replaced by another of a different name takes the focus with it.
    call(p.rootObject(), "createTextField", {S("gone"), I(20), I(0), I(0), I(5), I(5)});
    p.cycle();
    // The new field at depth 20 does not inherit the focus, and so the indices go back to -1 as
    // well.
    EXPECT_EQ(sel("getFocus"), "null");
    EXPECT_EQ(sel("getBeginIndex"), "int -1");
}

} // namespace
