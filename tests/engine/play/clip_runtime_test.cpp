// The movie clip runtime: frame steps and gotos, naming, event handlers, script transforms,
// removal and unloading, and the limits that keep hostile movies bounded.
#include "play_test_support.h"

#include "yx_action.h"

#include "yx_display_list.h"
#include "yx_limits.h"
#include "yx_movie_clip.h"
#include "yx_player.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The first byte of every queued block, in queue order; the queue is then run (emptied).
std::vector<int> takeQueue(yxPlayer *player) {
    // The codes are copied out before the run, because running the actions is what empties the
    // queue. A block without instructions is recorded as -1, so it still counts as an entry in the
    // comparison.
    std::vector<int> codes;
    for (const yxQueuedAction &entry : player->actionQueue)
        codes.push_back(entry.block->ops.empty() ? -1 : entry.block->ops[0].code);
    yxPlayer_runActions(player, 0);
    return codes;
}

// Gives null both for an empty depth and for a depth held by something other than a clip, so a
// test can use it to check that a clip is gone. The cast relies on the type check before it.
yxMovieClip *clipAt(yxMovieClip *parent, int depth) {
    yxDrawable *d = yxDisplayList_find(parent->displayList, depth);
    return d && d->type == DRAWABLE_MOVIECLIP ? static_cast<yxMovieClip *>(d) : nullptr;
}

// Looks the clip up by address and never reads through the pointer.
bool isActive(const yxPlayer *player, const yxMovieClip *clip) {
    for (const yxMovieClip *c : player->activeClips)
        if (c == clip) return true;
    return false;
}

// A root of three frames, each with one DoAction whose first code names the frame (bit
// operations: decoding keeps them as they are, while a Not at a block's start becomes a push).
std::vector<uint8_t> threeFrames() {
    // Each DoAction comes before its ShowFrame and so belongs to that frame. Frames 0, 1 and 2
    // start with codes 0x60, 0x61 and 0x62, which lets takeQueue tell which frame was applied.
    SwfWriter blocks;
    for (int frame = 0; frame < 3; frame++)
        blocks.raw(doAction({static_cast<uint8_t>(0x60 + frame)})).raw(showFrame());
    return movie(20, 20, 3, blocks);
}

// The steps share one player and run in order, each starting on the frame the one before left.
// Moving or dropping a step changes the others: nextFrame wraps to 0 because "goto frame 2" ran
// just before it.
TEST(ClipFrames, GotoAndStepQueueTheFramesTheyEnter) {
    TestPlayer p(threeFrames(), 20, 20);
    ASSERT_TRUE(p.prepared());
    yxPlayer *player = p.player();
    yxMovieClip *root = p.root();
    // Enters frame 0 and runs its block, so that the first step, which expects nothing queued,
    // doesn't find 0x60 left over from the start.
    p.cycle();
    ASSERT_EQ(root->currentFrame, 0);

    struct Step {
        const char *what;
        // A plain function pointer is enough because the lambdas capture nothing; the player and
        // the clip are passed in.
        void (*run)(yxPlayer *, yxMovieClip *);
        int frame;
        // The code of each frame the step applies, 0x60 plus the frame number. An empty list means
        // that no frame was applied at all, which is different from applying the current frame
        // again.
        std::vector<int> queued;
        bool stopped;
    } steps[] = {
        {"goto the current frame does nothing",
         [](yxPlayer *pl, yxMovieClip *c) { yxMovieClip_gotoFrame(pl, c, 0); },
         0,
         {},
         false},
        {"goto the frame count goes to frame 0 and applies it again",
         [](yxPlayer *pl, yxMovieClip *c) { yxMovieClip_gotoFrame(pl, c, 3); },
         0,
         {0x60},
         false},
        {"goto a negative frame also gives frame 0",
         [](yxPlayer *pl, yxMovieClip *c) { yxMovieClip_gotoFrame(pl, c, -5); },
         0,
         {0x60},
         false},
        {"goto frame 2",
         [](yxPlayer *pl, yxMovieClip *c) { yxMovieClip_gotoFrame(pl, c, 2); },
         2,
         {0x62},
         false},
        {"nextFrame on the last frame wraps and stops",
         [](yxPlayer *pl, yxMovieClip *c) { yxMovieClip_nextFrame(pl, c); },
         0,
         {0x60},
         true},
        {"prevFrame on frame 0 applies frame 0 again and stops",
         [](yxPlayer *pl, yxMovieClip *c) { yxMovieClip_prevFrame(pl, c); },
         0,
         {0x60},
         true},
        {"a label that is not found is frame -1, which applies frame 0 again",
         [](yxPlayer *pl, yxMovieClip *c) { yxMovieClip_gotoLabel(pl, c, "nowhere"); },
         0,
         {0x60},
         false},
        {"a label of digits is a frame number",
         [](yxPlayer *pl, yxMovieClip *c) { yxMovieClip_gotoLabel(pl, c, "1"); },
         1,
         {0x61},
         false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        yxMovieClip_play(player, root); // the run of the step before may have dropped it
        step.run(player, root);
        EXPECT_EQ(root->currentFrame, step.frame);
        // Taking the queue also empties it, so a step is compared with its own blocks and not with
        // those of earlier steps.
        EXPECT_EQ(takeQueue(player), step.queued);
        // The stop made by the prevFrame step must not carry over: the label step after it expects
        // the flag to be clear.
        EXPECT_EQ((root->clipFlags & CLIP_STOPPED) != 0, step.stopped);
    }
}

TEST(ClipFrames, PlayPutsAStoppedClipBackOnTheActiveList) {
    TestPlayer p(threeFrames(), 20, 20);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    yxMovieClip_stop(p.root());
    p.cycle();
    EXPECT_FALSE(isActive(p.player(), p.root()));
    // The frame is noted after the cycle that dropped the clip from the list, so the next check
    // compares two moments at which the clip is already inactive.
    const int frame = p.root()->currentFrame;
    p.cycle();
    EXPECT_EQ(p.root()->currentFrame, frame) << "a stopped clip does not advance";
    yxMovieClip_play(p.player(), p.root());
    EXPECT_TRUE(isActive(p.player(), p.root()));
    p.cycle();
    // The modulo keeps the expectation right wherever the clip stopped: from frame 0 it goes to 1,
    // from frame 2 back to 0.
    EXPECT_EQ(p.root()->currentFrame, (frame + 1) % 3);
}

TEST(ClipFrames, OneFrameSpriteStopsAndLeavesTheActiveListAfterItsFirstCycle) {
    SwfWriter blocks;
    blocks.raw(sprite(1, 1, showFrame())).raw(place(1, 1)).raw(showFrame()).raw(showFrame());
    TestPlayer p(movie(20, 20, 2, blocks), 20, 20);
    ASSERT_TRUE(p.prepared());
    // The two halves of a cycle are called separately to see the state between them. After the
    // advance the sprite is flagged as stopped but still listed; it is the action run that takes
    // it off the active list.
    yxPlayer_advanceFrame(p.player());
    yxMovieClip *child = clipAt(p.root(), 1);
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->clipFlags & CLIP_STOPPED);
    EXPECT_TRUE(isActive(p.player(), child));
    yxPlayer_runActions(p.player(), 0);
    EXPECT_FALSE(isActive(p.player(), child));
}

TEST(ClipChildren, UnnamedClipsAreNamedAfterTheirDepth) {
    SwfWriter blocks;
    blocks.raw(sprite(1, 2, SwfWriter().raw(showFrame()).raw(showFrame())));
    // Both clips come from character 1, so the expected "instance7" can come only from the depth,
    // not from the character id.
    blocks.raw(place(1, 7)).raw(placeNamed(1, 8, "hero")).raw(showFrame());
    TestPlayer p(movie(20, 20, 1, blocks), 20, 20);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    ASSERT_NE(clipAt(p.root(), 7), nullptr);
    EXPECT_EQ(clipAt(p.root(), 7)->name, "instance7");
    EXPECT_EQ(clipAt(p.root(), 8)->name, "hero");
    EXPECT_EQ(clipAt(p.root(), 8)->parent, p.root());
    EXPECT_EQ(p.root()->name, "_level0");

    yxMovieClip *source = clipAt(p.root(), 7);
    // Gives the source a scale that differs from the default, so a copied scale would show up as
    // 3.0 where the copy is expected to have 1.0.
    source->xScale = 3.0f;
    yxMovieClip *copy = yxMovieClip_duplicate(p.player(), source, p.root(), 9, "copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "copy");
    EXPECT_EQ(copy->character, source->character);
    EXPECT_EQ(copy->xScale, 1.0f) << "script scale is not copied";
    EXPECT_TRUE(copy->clipFlags & CLIP_LOADED) << "its first frame has run";
}

TEST(ClipChildren, SwapDepthsWithoutAParentIsReported) {
    Messages messages;
    TestPlayer p(threeFrames(), 20, 20);
    ASSERT_TRUE(p.prepared());
    // The root has no parent whose display list could be reordered, so the call has to end in a
    // message, given exactly once.
    yxMovieClip_swapDepths(p.root(), 3);
    EXPECT_EQ(messages.count("swapDepths called on clip w/out parent!"), 1);
}

// A root of two frames holding a sprite (a 10x10 red square) at depth 1, placed with the
// given scale; frame 2 moves it to (50, 50) pixels.
std::vector<uint8_t> movingSprite(int32_t scale16) {
    SwfWriter inner;
    inner.raw(place(1, 1)).raw(showFrame());
    SwfWriter blocks;
    blocks.raw(rectShape(1, 0, 0, px(10), px(10), 0xFF0000FF)).raw(sprite(2, 1, inner));
    // The scale is 16.16 fixed point: 65536 places the sprite at full size and 32768 at half size.
    blocks.raw(placeScaled(2, 1, scale16, 0, 0)).raw(showFrame());
    blocks.raw(moveTo(1, px(50), px(50))).raw(showFrame());
    return movie(100, 100, 2, blocks);
}

TEST(ClipTransform, ScaleIsRelativeToThePlacedMatrix) {
    TestPlayer p(movingSprite(32768), 100, 100);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    yxMovieClip *clip = clipAt(p.root(), 1);
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(yxMovieClip_getXScale(clip), 0.5, 1e-3);
    yxMovieClip_setXScale(clip, 2.0);
    // The field holds the script's factor on top of the placed scale, not the resulting scale.
    // Placed at 0.5 and set to 2.0, it becomes 2.0 / 0.5 = 4.0, and the getter multiplies back to
    // 2.0.
    EXPECT_NEAR(clip->xScale, 4.0, 1e-3);
    EXPECT_NEAR(yxMovieClip_getXScale(clip), 2.0, 1e-3);
    EXPECT_FALSE(clip->clipFlags & CLIP_FOLLOWS_TIMELINE);
}

TEST(ClipTransform, RotationReadsBackWhatWasWritten) {
    TestPlayer p(movingSprite(65536), 100, 100);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    yxMovieClip *clip = clipAt(p.root(), 1);
    ASSERT_NE(clip, nullptr);
    const double thirty = M_PI / 6;
    // The matrix is in units of 1/1024: cos 30° gives 887 after rounding and sin 30° gives 512.
    // The rounding shifts the angle by about 0.0001, which the tolerance of 1e-3 allows for.
    yxDrawable_setMatrix(
        clip, yxMatrix_init(static_cast<int32_t>(std::lround(1024 * cos(thirty))), -512, 512,
                            static_cast<int32_t>(std::lround(1024 * cos(thirty))), 0, 0));
    EXPECT_NEAR(yxMovieClip_getRotation(clip), thirty, 1e-3);
    yxMovieClip_setRotation(clip, 1.0);
    EXPECT_NEAR(yxMovieClip_getRotation(clip), 1.0, 1e-5);
    // As with the scale, the field keeps the difference from the placed matrix: 1.0 - 0.5236 is
    // about 0.476 radians.
    EXPECT_NEAR(clip->rotation, 1.0 - thirty, 1e-3);
}

TEST(ClipTransform, AfterAScriptMovesAClipTheTimelineNoLongerDoes) {
    TestPlayer p(movingSprite(65536), 100, 100);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    yxMovieClip *clip = clipAt(p.root(), 1);
    ASSERT_NE(clip, nullptr);
    // Positions are in 1/1024 pixel, so this is x = 20. Writing x alone is enough to detach the
    // clip from the timeline: y must stay 0 as well, although frame 2 would set it to 50.
    yxMovieClip_setX(clip, 20 * 1024);
    p.cycle(); // frame 2 would move it to (50, 50)
    EXPECT_EQ(clip->matrix.tx, 20 * 1024);
    EXPECT_EQ(clip->matrix.ty, 0);
    // At x = 20 the square covers 20 to 30 across and 0 to 10 down, so (25, 5) lies inside it. The
    // movie sets no background, hence an uncovered pixel reads 0 and not white.
    EXPECT_EQ(p.pixel(25, 5), 0xFF0000FFu) << "drawn where the script put it";
    EXPECT_EQ(p.pixel(55, 55), 0u);
}

TEST(ClipTransform, TimelineMovesAClipNoScriptTouched) {
    TestPlayer p(movingSprite(65536), 100, 100);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.pixel(5, 5), 0xFF0000FFu);
    p.cycle();
    EXPECT_EQ(p.pixel(55, 55), 0xFF0000FFu);
    EXPECT_EQ(p.pixel(5, 5), 0u);
    // The root adds no offset of its own, so the clip's world position equals the placed one.
    EXPECT_EQ(clipAt(p.root(), 1)->worldMatrix.tx, 50 * 1024);
}

TEST(ClipTransform, WidthIsWrittenRelativeToThePlacedScale) {
    TestPlayer p(movingSprite(65536), 100, 100);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    yxMovieClip *clip = clipAt(p.root(), 1);
    ASSERT_NE(clip, nullptr);
    yxMovieClip_setXScale(clip, 2.0);
    p.cycle();
    // The square is 10 pixels wide and the script doubles it, giving 20 pixels, with one pixel of
    // tolerance.
    EXPECT_NEAR(yxMovieClip_getWidth(clip), 20 * 1024, 1024);
    // Writing back the width just read does not keep the factor of 2. The ratio of new to current
    // width is 1, and it is taken against the placed scale, so the factor becomes 1.0.
    yxMovieClip_setWidth(clip, yxMovieClip_getWidth(clip));
    EXPECT_NEAR(clip->xScale, 1.0, 1e-6);
    const float before = clip->xScale;
    clip->bounds = yxRect_empty();
    yxMovieClip_setWidth(clip, 5000); // a clip without width keeps its scale
    EXPECT_EQ(clip->xScale, before);
}

TEST(ClipTransform, AlphaAndVisibility) {
    TestPlayer p(movingSprite(65536), 100, 100);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    yxMovieClip *clip = clipAt(p.root(), 1);
    // 0.5 becomes 0.5 * 256 = 128, which converts back without rounding; that is why the getter
    // can be compared exactly.
    yxMovieClip_setAlpha(clip, 0.5);
    EXPECT_EQ(clip->cxform.aMult, 128);
    EXPECT_EQ(yxMovieClip_getAlpha(clip), 0.5); // 8.8 fixed point: 128 is one half
    yxMovieClip_setAlpha(clip, 1.0);
    EXPECT_EQ(clip->cxform.aMult, 256); // the identity again
    yxMovieClip_setVisible(clip, 0);
    EXPECT_EQ(yxMovieClip_getVisible(clip), 0);
    yxMovieClip_setVisible(clip, 1);
    EXPECT_EQ(yxMovieClip_getVisible(clip), 1);
}

// A root of three frames: a looping two-frame sprite (itself holding a looping sprite) at depth
// 1 in frame 1, removed in frame 2.
std::vector<uint8_t> removedSprite() {
    // The two sprites have two frames each so that they keep playing. A sprite of one frame would
    // leave the active list after its first cycle and the count of three clips would not hold.
    SwfWriter innermost;
    innermost.raw(place(1, 1)).raw(showFrame()).raw(showFrame());
    SwfWriter inner;
    inner.raw(place(2, 1)).raw(showFrame()).raw(showFrame());
    SwfWriter blocks;
    blocks.raw(background(0xFFFFFF)).raw(rectShape(1, 0, 0, px(10), px(10), 0xFF0000FF));
    blocks.raw(sprite(2, 2, innermost)).raw(sprite(3, 2, inner));
    blocks.raw(place(3, 1)).raw(showFrame()).raw(removeAt(1)).raw(showFrame()).raw(showFrame());
    return movie(20, 20, 3, blocks);
}

TEST(ClipUnload, RemovedClipIsUnloadedAtTheEndOfTheActionsWithEverythingBelowIt) {
    TestPlayer p(removedSprite(), 20, 20);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.pixel(5, 5), 0xFF0000FFu);
    EXPECT_EQ(p.player()->activeClips.size(), 3u) << "root, sprite and nested sprite";
    yxMovieClip *clip = clipAt(p.root(), 1);
    ASSERT_NE(clip, nullptr);

    // Advancing without running the actions stops halfway through the removal: the clip is off the
    // display list and flagged, but not yet freed, so its flags can still be read here.
    yxPlayer_advanceFrame(p.player());
    EXPECT_EQ(clipAt(p.root(), 1), nullptr);
    EXPECT_TRUE(clip->clipFlags & CLIP_REMOVED);
    // One entry stands for the whole subtree; the nested sprite is not listed separately and goes
    // together with its parent.
    ASSERT_EQ(p.player()->unloadClips.size(), 1u);
    EXPECT_EQ(p.player()->unloadClips[0], clip);
    // The removed clips are unloaded here. From this line on, `clip` must not be dereferenced.
    yxPlayer_runActions(p.player(), 0);
    EXPECT_TRUE(p.player()->unloadClips.empty());
    EXPECT_EQ(p.player()->activeClips.size(), 1u) << "only the root keeps playing";
    EXPECT_EQ(p.player()->liveClips, 1);
    std::vector<yxRect> rects;
    yxRect *out = nullptr;
    int n = 0;
    yxPlayer_render(p.player(), &out, &n);
    EXPECT_GT(n, 0) << "the square's area is redrawn";
    EXPECT_EQ(p.pixel(5, 5), 0xFFFFFFFFu);
    // These cycles go on to the last frame and then wrap to the first, which places the sprite
    // again after the earlier one was unloaded.
    p.cycle();
    p.cycle();
}

TEST(ClipUnload, PlayerDestroyedBeforeTheActionsRanFreesTheRemovedClips) {
    // The sanitizers report a leak or a stale clip if the unload list is forgotten.
    TestPlayer p(removedSprite(), 20, 20);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    // No action run follows, so the clip is still waiting on the unload list when `p` goes out of
    // scope and its destruction has to deal with it.
    yxPlayer_advanceFrame(p.player());
    EXPECT_EQ(p.player()->unloadClips.size(), 1u);
}

// PlaceObject2 placing a sprite with clip actions (version 6: 32-bit event flags).
SwfWriter placeWithEvents(int id, int depth,
                          const std::vector<std::pair<uint32_t, uint8_t>> &handlers) {
    // The union of all event flags comes first, then one record per handler: its flags, a length
    // of 2, the action code and the zero that ends the block. A zero flags word closes the list.
    // Handlers for 0x01 and 0x02 give a union of 0x03.
    SwfWriter body;
    body.u8(PO2_CHARACTER | 0x80).u16(depth).u16(id).u16(0);
    uint32_t all = 0;
    for (const auto &h : handlers)
        all |= h.first;
    body.u32(all);
    for (const auto &h : handlers)
        body.u32(h.first).u32(2).u8(h.second).u8(0);
    body.u32(0);
    return SwfWriter().block(SWF_PLACEOBJECT2, body);
}

TEST(ClipEvents, LoadRunsOnceAndEnterFrameEveryFrameUntilTheClipIsRemoved) {
    SwfWriter blocks;
    blocks.raw(sprite(1, 2, SwfWriter().raw(showFrame()).raw(showFrame())));
    blocks.raw(placeWithEvents(1, 1, {{0x01, 0x20}, {0x02, 0x21}})).raw(showFrame());
    blocks.raw(showFrame()).raw(removeAt(1)).raw(showFrame()).raw(showFrame());
    TestPlayer p(movie(20, 20, 4, blocks), 20, 20);
    ASSERT_TRUE(p.prepared());
    // The frame that places the clip queues load alone, without enterFrame. The third frame
    // removes the clip and yet still queues its enterFrame; the fourth has nothing left to queue.
    const std::vector<std::vector<int>> expected = {{0x20}, {0x21}, {0x21}, {}};
    for (size_t frame = 0; frame < expected.size(); frame++) {
        SCOPED_TRACE(frame);
        // The parts of a cycle are called one by one because the queue has to be read between the
        // advance and the action run.
        yxPlayer_advanceFrame(p.player());
        EXPECT_EQ(takeQueue(p.player()), expected[frame]);
        yxPlayer_render(p.player(), nullptr, nullptr);
    }
    // The clip's handler must leave the player's list along with the clip, or the list would keep
    // an entry for a clip that is gone.
    EXPECT_TRUE(p.player()->clipEventHandlers[CLIPHANDLER_ENTERFRAME].empty());
}

TEST(ClipLimits, FanOutOfSpritesStopsAtTheClipLimit) {
    // Sprite 2 holds 150 of sprite 1, sprite 3 holds 150 of sprite 2: 22,650 clips.
    SwfWriter many1, many2;
    for (int depth = 1; depth <= 150; depth++) {
        many1.raw(place(1, depth));
        many2.raw(place(2, depth));
    }
    SwfWriter blocks;
    blocks.raw(sprite(1, 1, showFrame()));
    blocks.raw(sprite(2, 1, SwfWriter().raw(many1).raw(showFrame())));
    blocks.raw(sprite(3, 1, SwfWriter().raw(many2).raw(showFrame())));
    blocks.raw(place(3, 1)).raw(showFrame());
    Messages messages;
    TestPlayer p(movie(20, 20, 1, blocks), 20, 20);
    ASSERT_TRUE(p.prepared());
    // Two cycles, and thousands of refused clips, must still give a single message. With sprite 3
    // and the root the movie asks for 22,652 clips against a limit of 16,384.
    p.cycle();
    p.cycle();
    EXPECT_LE(p.player()->liveClips, PLAYER_MAX_CLIPS);
    EXPECT_EQ(messages.count("More than 16384 movie clips at once; no more are placed"), 1);
}

TEST(ClipLimits, DeepNestingStopsAtTheNestingLimit) {
    // Sprite k places sprite k - 1: 80 levels below the root.
    SwfWriter blocks;
    // Sprite 1 is the innermost and places nothing. Each later one refers to the id before it, so
    // every character is defined before the sprite that uses it.
    blocks.raw(sprite(1, 1, showFrame()));
    for (int id = 2; id <= 80; id++)
        blocks.raw(sprite(id, 1, SwfWriter().raw(place(id - 1, 1)).raw(showFrame())));
    blocks.raw(place(80, 1)).raw(showFrame());
    Messages messages;
    TestPlayer p(movie(20, 20, 1, blocks), 20, 20);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    int depth = 0;
    // Every level places its child at depth 1, so the walk follows that depth until it meets the
    // clip whose child was refused. The root is counted too: a limit of 64 means the root and 63
    // clips below it.
    for (yxMovieClip *c = p.root(); c; c = clipAt(c, 1))
        depth++;
    EXPECT_EQ(depth, PLAYER_MAX_CLIP_NESTING);
    EXPECT_EQ(messages.count("Movie clips nested more than 64 deep; the inner ones are not placed"),
              1);
}

} // namespace
