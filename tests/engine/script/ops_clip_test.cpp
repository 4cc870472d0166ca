// The frame and clip ops run by a player: goto, the frame actions on the target, SetTarget,
// frame calls, dragging, cloning and removing sprites.
#include "ops_test_support.h"

#include "yx_display_list.h"
#include "yx_movie_clip.h"
#include "yx_movieclip_object.h"
#include "yx_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// A root timeline of one script per frame.
std::vector<uint8_t> framesMovie(const std::vector<ActionWriter> &scripts,
                                 const std::vector<std::string> &labels = {}) {
    // Each script becomes one frame: its label if it has one, then its actions, then the
    // show-frame block that closes the frame. A label or action written after that block would
    // belong to the next frame.
    SwfWriter blocks;
    for (size_t i = 0; i < scripts.size(); i++) {
        // labels may be shorter than scripts, and an empty entry leaves its frame unnamed, so a
        // test lists names just as far as it needs them.
        if (i < labels.size() && !labels[i].empty()) blocks.raw(frameLabelBlock(labels[i]));
        blocks.raw(doActionBlock(scripts[i])).raw(showFrameBlock());
    }
    return scriptMovie(static_cast<int>(scripts.size()), blocks);
}

// Either sign is enough: the clip is not active, or its stopped flag is set. The tests that use
// this do not care which of the two a stop leaves behind.
bool stopped(const yxMovieClip *clip) {
    return !(clip->clipFlags & CLIP_ACTIVE) || (clip->clipFlags & CLIP_STOPPED);
}

// Frame 1: trace("one");  frame 2: trace("two"); gotoAndStop(1) (GotoFrame 0);
// frame 3: trace("three");
TEST(FrameOps, GotoFrameZeroGoesToTheFirstFrameAndStops) {
    ScriptPlayer p(framesMovie({
        traceText("one").end(),
        traceText("two").gotoFrame(0).end(),
        traceText("three").end(),
    }));
    ASSERT_TRUE(p.prepared());
    // Four cycles are more than the three traces need. Had the clip gone on playing after the jump
    // back, a second "two" would follow the second "one".
    p.cycle(4);
    EXPECT_EQ(p.traces(), (Strings{"one", "two", "one"}));
    EXPECT_EQ(rootClip(p)->currentFrame, 0);
    EXPECT_TRUE(stopped(rootClip(p)));
}

// The frame ops act on the target through the clip methods.
TEST(FrameOps, PlayStopNextAndPrevFrameActOnTheTarget) {
    // The traces also show where the playhead rests over the three cycles. After nextFrame a third
    // frame exists but is not traced, so the clip did stop; after play the two-frame movie wraps
    // round, giving "one", "two", "one" and frame 0.
    const struct {
        const char *what;
        std::vector<ActionWriter> frames;
        Strings traces;
        int frame;
    } cases[] = {
        {"stop", {traceText("one").op(ACTION_STOP).end(), traceText("two").end()}, {"one"}, 0},
        {"nextFrame shows the next frame and stops",
         {traceText("one").op(ACTION_NEXTFRAME).end(), traceText("two").end(),
          traceText("three").end()},
         {"one", "two"},
         1},
        {"prevFrame shows the frame before and stops",
         {traceText("one").end(), traceText("two").op(ACTION_PREVFRAME).end(),
          traceText("three").end()},
         {"one", "two", "one"},
         0},
        {"play after stop goes on",
         {traceText("one").op(ACTION_STOP).op(ACTION_PLAY).end(), traceText("two").end()},
         {"one", "two", "one"},
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptPlayer p(framesMovie(c.frames));
        ASSERT_TRUE(p.prepared());
        p.cycle(3);
        EXPECT_EQ(p.traces(), c.traces);
        EXPECT_EQ(rootClip(p)->currentFrame, c.frame);
    }
}

// Frame 1: call("sub"); trace("after call"); call("nope"); call("2"); gotoAndStop("end");
// frame 2 ("sub"): trace("called");  frame 3 ("end"): trace("end");
TEST(FrameOps, CallRunsAFramesActionsAtOnceAndGoToLabelGoesThere) {
    ActionWriter first;
    first.pushString("sub").op(ACTION_CALL, {}).raw(traceText("after call"));
    first.pushString("nope").op(ACTION_CALL, {});
    first.pushString("2").op(ACTION_CALL, {}); // frame numbers count from 1: "sub" again
    first.gotoLabel("end").end();
    ScriptPlayer p(framesMovie({first, traceText("called").end(), traceText("end").end()},
                               {"", "sub", "end"}));
    ASSERT_TRUE(p.prepared());
    p.cycle(3);
    // "called" comes twice, from the label and from the number 2. The failed call between them
    // leaves one warning and lets the script go on. Frame 2 adds no trace of its own because the
    // goto passes over it.
    EXPECT_EQ(p.traces(), (Strings{"called", "after call", "called", "end"}));
    EXPECT_EQ(p.warningCount("Couldn't find frame named 'nope'"), 1);
    EXPECT_EQ(rootClip(p)->currentFrame, 2);
    EXPECT_TRUE(stopped(rootClip(p)));
}

// gotoAndPlay / gotoAndStop (GotoFrame2) of a text "menu:3", of a number inside
// tellTarget("menu"), of "menu:0" and of null (nothing happens). Numbers count frames from 1,
// as the literal form gotoAndStop(3) does (GotoFrame 2).
TEST(FrameOps, GotoFrame2NamesAClipByItsPath) {
    // The frame column counts from 0, so "menu:3" expects 2, and the number 2 with the menu as
    // target expects 1. The null case leaves the menu at frame 0 and not stopped, which tells it
    // from "menu:0", where the goto takes effect and stops the clip.
    const struct {
        const char *what;
        ActionWriter script;
        int frame;
        bool stopped;
    } cases[] = {
        {"stop", ActionWriter().pushString("menu:3").gotoFrame2(false).end(), 2, true},
        {"play", ActionWriter().pushString("menu:3").gotoFrame2(true).end(), 2, false},
        {"number",
         ActionWriter().setTarget("menu").pushInt(2).gotoFrame2(false).setTarget("").end(), 1,
         true},
        {"frame 0 is out of range: the first frame",
         ActionWriter().pushString("menu:0").gotoFrame2(false).end(), 0, true},
        {"null", ActionWriter().pushNull().gotoFrame2(false).end(), 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptPlayer p(menuMovie(c.script));
        ASSERT_TRUE(p.prepared());
        p.cycle();
        const yxMovieClip *menu = yxMovieClipObject_getClip(childObject(p, "menu"));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->currentFrame, c.frame);
        // CLIP_STOPPED is read by itself here, not through stopped(), so a clip that is merely
        // inactive does not pass for one that the goto stopped.
        EXPECT_EQ((menu->clipFlags & CLIP_STOPPED) != 0, c.stopped);
    }
}

// setTarget2("menu"); x = "in menu"; setTarget(""); x = "in root";
// setTarget("nothing"); y = "still root"; setTarget("");
// trace(menu.x); trace(x); trace(y);
TEST(TargetOps, SetTargetWithAnEmptyNameReturnsToTheOriginalTarget) {
    ActionWriter a;
    a.pushString("menu").op(ACTION_SETTARGET2).raw(setText("x", "in menu"));
    // The same name is written under both targets. Reading menu.x and x afterwards tells whether
    // two variables were made or the second write replaced the first.
    a.setTarget("").raw(setText("x", "in root"));
    a.setTarget("nothing").raw(setText("y", "still root")).setTarget("");
    a.raw(traceMember("menu", "x")).raw(traceVariable("x")).raw(traceVariable("y")).end();
    ScriptPlayer p(menuMovie(a));
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.traces(), (Strings{"in menu", "in root", "still root"}));
}

// "below"; startDrag(target, lock, constrain[, 10, 20, 30, 40]); trace(<top>);
ActionWriter startDrag(const std::string &target, bool constrain) {
    ActionWriter a;
    // "below" goes in first and is traced last. It comes out only if startDrag pops exactly its
    // own values: three without bounds, seven with them.
    a.pushString("below");
    if (constrain) a.pushInt(10).pushInt(20).pushInt(30).pushInt(40);
    // The target is on top and is popped first. The constrain flag lies above the four bounds, so
    // the op can read it before it decides whether to pop them.
    a.pushBool(constrain).pushBool(true).pushString(target).op(ACTION_STARTDRAG);
    a.op(ACTION_TRACE);
    // No end is written here, so that a caller can add further ops, as the endDrag test does.
    return a;
}

TEST(DragOps, StartDragPopsItsValuesAndRecordsTheClip) {
    // The recorded bounds are the pushed numbers times 1024: 10 and 30 become 10240 and 30720, 20
    // and 40 become 20480 and 40960. A free drag is marked by YX_RECT_EMPTY in the first field,
    // with the others 0.
    const struct {
        const char *what;
        ActionWriter script;
        const char *clip; // null: the root
        yxRect bounds;
    } cases[] = {
        {"constrained: seven values",
         startDrag("", true).end(),
         nullptr,
         {10240, 30720, 20480, 40960}},
        {"free: three values", startDrag("", false).end(), nullptr, {YX_RECT_EMPTY, 0, 0, 0}},
        {"a clip by its path", startDrag("menu", false).end(), "menu", {YX_RECT_EMPTY, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptPlayer p(menuMovie(c.script));
        ASSERT_TRUE(p.prepared());
        p.cycle();
        EXPECT_EQ(p.traces(), Strings{"below"});
        EXPECT_EQ(p.warningCount("blown stack!"), 0);
        const yxMovieClip *expected =
            c.clip ? yxMovieClipObject_getClip(childObject(p, c.clip)) : rootClip(p);
        EXPECT_EQ(p.player()->dragTarget, expected);
        const yxRect r = p.player()->dragBounds;
        EXPECT_EQ(r.xMin, c.bounds.xMin);
        EXPECT_EQ(r.xMax, c.bounds.xMax);
        EXPECT_EQ(r.yMin, c.bounds.yMin);
        EXPECT_EQ(r.yMax, c.bounds.yMax);
    }
}

TEST(DragOps, EndDragForgetsTheClip) {
    // The drag is started with bounds so that both the target and the bounds hold something for
    // endDrag to reset.
    ActionWriter a = startDrag("", true);
    a.op(ACTION_ENDDRAG).end();
    ScriptPlayer p(menuMovie(a));
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.player()->dragTarget, nullptr);
    EXPECT_EQ(p.player()->dragBounds.xMin, YX_RECT_EMPTY);
}

// A drag target that is no clip (a plain object) starts nothing.
TEST(DragOps, StartDragOfAnObjectThatIsNoClipDoesNothing) {
    ActionWriter a;
    a.raw(newObject("o"));
    a.pushBool(false).pushBool(false).pushString("o").op(ACTION_STARTDRAG).end();
    ScriptPlayer p(menuMovie(a));
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.player()->dragTarget, nullptr);
}

// removeMovieClip("menu") (RemoveSprite); trace(menu);
TEST(SpriteOps, RemoveSpriteTakesOnlyTheNameAway) {
    ActionWriter a;
    a.pushString("menu").op(ACTION_REMOVESPRITE).raw(traceVariable("menu")).end();
    ScriptPlayer p(menuMovie(a, 2));
    ASSERT_TRUE(p.prepared());
    p.cycle(2);
    EXPECT_EQ(p.traces(), Strings{"undefined"});
    // The name no longer resolves, so the clip is looked up by its depth. It is still there as a
    // movie clip without the removed flag.
    const yxDrawable *d = yxDisplayList_find(rootClip(p)->displayList, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, DRAWABLE_MOVIECLIP);
    EXPECT_FALSE(static_cast<const yxMovieClip *>(d)->clipFlags & CLIP_REMOVED);
}

// duplicateMovieClip("menu", "copy", 5) (CloneSprite); trace(copy); trace(copy._x);
TEST(SpriteOps, CloneSpriteDuplicatesTheSourceIntoTheTarget) {
    ActionWriter a;
    // The depth is on top, then the new name, then the source. The copy must turn up at depth 5 of
    // the root's display list.
    a.pushString("menu").pushString("copy").pushInt(5).op(ACTION_CLONESPRITE);
    a.raw(traceVariable("copy")).raw(traceMember("copy", "_x")).end();
    ScriptPlayer p(menuMovie(a));
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.traces(), (Strings{"_level0.copy", "5"}));
    const yxDrawable *d = yxDisplayList_find(rootClip(p)->displayList, 5);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, DRAWABLE_MOVIECLIP);
}

} // namespace
