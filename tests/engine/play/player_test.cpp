// The player: creation limits, prepare, the fit scale, the frame cycle's lists and the render
// pass's rectangles.
#include "play_test_support.h"

#include "yx_action.h"
#include "yx_diagnostics.h"
#include "yx_engine.h"
#include "yx_image.h"
#include "yx_movie.h"
#include "yx_movie_clip.h"
#include "yx_player.h"
#include "yx_timeline.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// The op codes of a decoded block.
std::vector<int> opCodes(const yxActionRef &block) {
    std::vector<int> codes;
    for (const yxActionOp &op : block->ops)
        codes.push_back(op.code);
    return codes;
}

// A one-frame movie with a red 10x10 pixel square in the top left corner. Pixel (5, 5) is
// therefore red once a frame is drawn, and (15, 15) shows the background 0x336699 at full alpha.
SwfWriter oneRect() {
    SwfWriter blocks;
    blocks.raw(background(0x336699)).raw(rectShape(1, 0, 0, px(10), px(10), 0xFF0000FF));
    blocks.raw(place(1, 1)).raw(showFrame());
    return blocks;
}

TEST(Player, RefusesImagesWiderThanTheRowBuffers) {
    Messages messages;
    // One image is a single pixel over the limit and the other exactly on it, so both sides of the
    // boundary are checked.
    yxImage *wide = yxImage_new(PLAYER_MAX_WIDTH + 1, 4);
    yxImage *widest = yxImage_new(PLAYER_MAX_WIDTH, 4);
    FILE *file = tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(yxPlayer_new(file, wide), nullptr);
    ASSERT_EQ(messages.warnings().size(), 1u);
    EXPECT_EQ(messages.warnings()[0], "Image is 2049 pixels wide; at most 2048 can be drawn");
    // The file is still empty here: creating a player does not need a valid movie, only prepare
    // does.
    yxPlayer *player = yxPlayer_new(file, widest);
    EXPECT_NE(player, nullptr);
    yxPlayer_destroy(player);
    // A missing image or a missing file also gives no player.
    EXPECT_EQ(yxPlayer_new(file, nullptr), nullptr);
    EXPECT_EQ(yxPlayer_new(nullptr, widest), nullptr);
    yxImage_free(wide);
    yxImage_free(widest);
    fclose(file);
}

TEST(Player, ResizeRefusesAWideImageAndKeepsTheOldOne) {
    Messages messages;
    TestPlayer p(movie(20, 20, 1, oneRect()), 20, 20);
    ASSERT_TRUE(p.prepared());
    yxImage *wide = yxImage_new(PLAYER_MAX_WIDTH + 1, 2);
    yxPlayer_resize(p.player(), wide);
    // The refusal comes before the player takes anything over, so it still draws into its first
    // image and the wide one can be freed.
    EXPECT_EQ(p.player()->image, p.image());
    EXPECT_EQ(p.player()->width, 20);
    yxImage_free(wide);
}

TEST(Player, PrepareFillsTheImageWithTheBackgroundBeforeAnyFrame) {
    // The image is 10 pixels wider than the movie, so the probes at x 29 show that the fill
    // reaches beyond the movie's own area. No cycle runs before they are read.
    TestPlayer p(movie(20, 20, 1, oneRect()), 30, 20);
    ASSERT_TRUE(p.prepared());
    EXPECT_EQ(p.player()->backgroundColor, 0x336699FFu);
    for (int y : {0, 19})
        for (int x : {0, 29})
            EXPECT_EQ(p.pixel(x, y), 0x336699FFu);
}

TEST(Player, PrepareOfANonMovieFailsAndLeavesTheImageAlone) {
    // The first three bytes are no SWF signature. The player itself is created, prepare fails, and
    // no root clip exists afterwards.
    const std::vector<uint8_t> junk = {'X', 'Y', 'Z', 1, 2, 3, 4, 5, 6, 7, 8, 9};
    TestPlayer p(junk, 8, 8);
    ASSERT_NE(p.player(), nullptr);
    EXPECT_FALSE(p.prepared());
    EXPECT_EQ(p.root(), nullptr);
}

TEST(Player, FitScaleKeepsTheAspectRatio) {
    struct Case {
        int movieW, movieH, imageW, imageH;
        // The expected factor in 1/1024, the smaller of the width and height ratios. For 550x400
        // into 240x180 the width gives 446.8 and the height 460.8, so the result is 447.
        int32_t scale;
    } cases[] = {
        {550, 400, 240, 180, 447},                              // width limits: 240 / 550
        {240, 180, 240, 180, 1024},                             // same size
        {240, 320, 240, 320, 1024}, {100, 100, 200, 300, 2048}, // height would allow 3, width 2
        {120, 90, 240, 180, 2048},                              // equal factors
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.movieW << "x" << c.movieH << " into " << c.imageW << "x" << c.imageH);
        TestPlayer p(movie(c.movieW, c.movieH, 1, oneRect()), c.imageW, c.imageH);
        ASSERT_TRUE(p.prepared());
        EXPECT_EQ(p.player()->fitMatrix.a, c.scale);
        EXPECT_EQ(p.player()->fitMatrix.d, c.scale);
        // The root clip carries the fit as its own matrix, which is how everything inside it gets
        // scaled.
        EXPECT_EQ(yxDrawable_getMatrix(p.root()).a, c.scale);
    }
}

TEST(Player, MovieWithoutAFrameSizeIsDrawnUnscaled) {
    // A 0x0 frame would give an infinite fit scale; the movie is drawn at its own size instead.
    Messages messages;
    TestPlayer p(movie(0, 0, 1, oneRect()), 20, 20);
    ASSERT_TRUE(p.prepared());
    // 1024 stands for a factor of one, so the square still ends at pixel 10 and (15, 15) stays
    // background.
    EXPECT_EQ(p.player()->fitMatrix.a, 1024);
    EXPECT_EQ(messages.count("Movie has no frame size; drawn unscaled"), 1);
    p.cycle();
    EXPECT_EQ(p.pixel(5, 5), 0xFF0000FFu);
    EXPECT_EQ(p.pixel(15, 15), 0x336699FFu);
}

TEST(Player, ResizeRefitsAndRedrawsEverything) {
    TestPlayer p(movie(20, 20, 1, oneRect()), 20, 20);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    yxImage *bigger = yxImage_new(40, 40);
    // The new image is cleared to a colour the movie does not use, so the pixels checked below can
    // only come from the redraw.
    yxImage_fillRect(bigger, yxRect_set(0, 40 * 1024, 0, 40 * 1024), 0);
    // Resize draws by itself; no cycle follows before the pixels are read. The factor is 40 / 20 =
    // 2, so the square now ends at pixel 20: (15, 15) is inside it and (30, 30) outside.
    yxPlayer_resize(p.player(), bigger);
    EXPECT_EQ(p.player()->fitMatrix.a, 2048);
    EXPECT_EQ(yxImage_getRow(bigger, 15)[15], 0xFF0000FFu) << "the rectangle, twice as large";
    EXPECT_EQ(yxImage_getRow(bigger, 30)[30], 0x336699FFu);
    yxImage_free(bigger);
}

TEST(Player, RenderWithNothingChangedHandsOutNoRectangles) {
    TestPlayer p(movie(20, 20, 1, oneRect()), 20, 20);
    ASSERT_TRUE(p.prepared());
    EXPECT_FALSE(p.cycle().empty());
    yxImage_getRow(p.image(), 15)[15] = 0x12345678; // would be overwritten by a redraw
    yxRect *rects = nullptr;
    // Starting from -1 proves that render writes the count even when it has nothing to hand out.
    int count = -1;
    yxPlayer_render(p.player(), &rects, &count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(p.cycle().empty());
    EXPECT_EQ(p.pixel(15, 15), 0x12345678u);
    yxPlayer_render(p.player(), nullptr, nullptr); // either out pointer may be null
}

TEST(Player, FrameActionsAreQueuedByTheAdvanceAndEmptiedByTheRun) {
    // Frame 1 has two DoAction blocks, frame 2 one. Their actions (ToggleQuality, StopSounds)
    // only warn when run, so the root goes on to frame 2.
    SwfWriter blocks;
    blocks.raw(doAction({0x08})).raw(doAction({0x09})).raw(showFrame());
    blocks.raw(doAction({0x08})).raw(showFrame());
    TestPlayer p(movie(20, 20, 2, blocks), 20, 20);
    ASSERT_TRUE(p.prepared());
    yxPlayer_advanceFrame(p.player());
    // The advance only queues the blocks, in the order they have in the frame; nothing has run
    // yet.
    ASSERT_EQ(p.player()->actionQueue.size(), 2u);
    // The closing 0 is the end code doAction() appends, which is kept as an op of its own.
    EXPECT_EQ(opCodes(p.player()->actionQueue[0].block), (std::vector<int>{0x08, 0}));
    EXPECT_EQ(opCodes(p.player()->actionQueue[1].block), (std::vector<int>{0x09, 0}));
    EXPECT_EQ(yxPlayer_runActions(p.player(), 0), 0);
    EXPECT_TRUE(p.player()->actionQueue.empty());
    // A clip runs its frame once per cycle: the render pass makes it ready for the next one.
    yxPlayer_render(p.player(), nullptr, nullptr);
    yxPlayer_advanceFrame(p.player());
    // Both frames hold a block with code 0x08, so the single entry is what tells frame 2 from a
    // repeat of frame 1.
    ASSERT_EQ(p.player()->actionQueue.size(), 1u);
    EXPECT_EQ(opCodes(p.player()->actionQueue[0].block), (std::vector<int>{0x08, 0}));
}

TEST(Player, WithoutAScriptSideTheMoviePlaysAndNoScriptRuns) {
    // Frame 1 stops the root and shows a red square; frame 2 replaces it with a blue one. With
    // the script side the stop holds the root on frame 1; without one the action code is
    // skipped while loading, no clip gets an object, nothing is queued and frame 2 shows.
    SwfWriter blocks;
    blocks.raw(background(0xFFFFFF)).raw(rectShape(1, 0, 0, px(10), px(10), 0xFF0000FF));
    blocks.raw(rectShape(2, 0, 0, px(10), px(10), 0x0000FFFF));
    blocks.raw(place(1, 1)).raw(doAction({ACTION_STOP})).raw(showFrame());
    blocks.raw(removeAt(1)).raw(place(2, 1)).raw(showFrame());
    // Both passes play the same bytes, so any difference comes from the script side alone.
    const std::vector<uint8_t> bytes = movie(10, 10, 2, blocks);
    for (bool withScripts : {true, false}) {
        SCOPED_TRACE(withScripts ? "with scripts" : "without scripts");
        TestPlayer p(bytes, 10, 10, withScripts);
        ASSERT_TRUE(p.prepared());
        EXPECT_EQ(p.player()->scripts != nullptr, withScripts);
        EXPECT_EQ(p.root()->object != nullptr, withScripts);
        // Frame indexes start at 0. The block is in the file both times, but without scripts the
        // loaded frame lists no actions.
        EXPECT_EQ(yxTimeline_getFrame(p.root()->movie->timeline, 0)->actions.size(),
                  withScripts ? 1u : 0u);
        p.cycle();
        EXPECT_EQ(p.pixel(5, 5), 0xFF0000FFu);
        // The first cycle looks alike in both passes, as the stop only matters when the root would
        // move on. This second one separates them: index 0 is the held first frame, 1 the second.
        p.cycle();
        EXPECT_EQ(p.root()->currentFrame, withScripts ? 0 : 1);
        EXPECT_EQ(p.pixel(5, 5), withScripts ? 0xFF0000FFu : 0x0000FFFFu);
        EXPECT_TRUE(p.player()->actionQueue.empty());
    }
}

TEST(Player, StoppedClipLeavesTheActiveListAtTheEndOfTheActionRun) {
    // A one-frame root stops at its first advance, but stays listed until the actions ran.
    TestPlayer p(movie(20, 20, 1, oneRect()), 20, 20);
    ASSERT_TRUE(p.prepared());
    // Prepare has already put the root on the active list, before any advance.
    ASSERT_EQ(p.player()->activeClips.size(), 1u);
    yxPlayer_advanceFrame(p.player());
    EXPECT_TRUE(p.root()->clipFlags & CLIP_STOPPED);
    EXPECT_EQ(p.player()->activeClips.size(), 1u);
    yxPlayer_runActions(p.player(), 0);
    // The run drops stopped clips even though this movie queues no actions, and the clip's active
    // flag goes together with its list entry.
    EXPECT_TRUE(p.player()->activeClips.empty());
    EXPECT_FALSE(p.root()->clipFlags & CLIP_ACTIVE);
}

TEST(Player, LogsEachFrameStepWhenLoggingIsOn) {
    const std::string path = testing::TempDir() + "/player_frames.log";
    ASSERT_EQ(yx_openLogAt(path.c_str()), 1);
    yx_setLogging(true);
    {
        // The inner scope destroys the player while the log is still open.
        TestPlayer p(movie(20, 20, 2, SwfWriter().raw(showFrame()).raw(showFrame())), 20, 20);
        ASSERT_TRUE(p.prepared());
        // The counter belongs to the engine and not to one player, so earlier tests may have
        // raised it; only the difference of two cycles is compared.
        const int before = yx_getFrameCounter();
        p.cycle();
        p.cycle();
        EXPECT_EQ(yx_getFrameCounter(), before + 2);
    }
    yx_setLogging(false);
    // Closing comes before reading, so that buffered text has reached the file.
    yx_closeLog();
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\n-- Frame "), std::string::npos) << text.str();
    std::remove(path.c_str());
}

TEST(Player, NonClipsAreRefusedByTheClipLists) {
    Messages messages;
    TestPlayer p(movie(20, 20, 1, oneRect()), 20, 20);
    ASSERT_TRUE(p.prepared());
    // A zeroed drawable is not a clip, so both lists must turn it away with a warning of their
    // own.
    yxDrawable shape{};
    yxPlayer_activateClip(p.player(), &shape);
    yxPlayer_unloadClip(p.player(), &shape);
    EXPECT_EQ(messages.count("Trying to add non-clip to active list!"), 1);
    EXPECT_EQ(messages.count("Trying to add non-clip to unload list!"), 1);
    // The one entry is the root, there since prepare.
    EXPECT_EQ(p.player()->activeClips.size(), 1u);
    EXPECT_TRUE(p.player()->unloadClips.empty());
}

} // namespace
