// Masks in played movies: a mask placed by a frame record with a clip depth over a sprite, the
// sprite's later content left unmasked, a mask arriving after its content, a mask removed, and a
// masked sprite moving under a still mask.
#include "play_test_support.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t RED = 0xFF0000FF;
constexpr uint32_t BLUE = 0x0000FFFF;
constexpr uint32_t GREEN = 0x00FF00FF;

constexpr int PO2_CLIP_DEPTH = 0x40;

// PlaceObject2 of a mask: the character at depth masking the depths below clipDepth.
SwfWriter placeMask(int id, int depth, int clipDepth) {
    SwfWriter body;
    body.u8(PO2_CHARACTER | PO2_MATRIX | PO2_CLIP_DEPTH).u16(depth).u16(id).matrix(SwfMatrix{});
    body.u16(clipDepth);
    return SwfWriter().block(SWF_PLACEOBJECT2, body);
}

// 40 x 40 pixels on white. Shapes: 1 the mask (columns 10..20, every row; black, never seen),
// 2 red rows 0..20, 3 blue rows 20..30, 4 green rows 30..40. Sprite 5: frame 1 the red shape,
// frame 2 adds the blue one.
SwfWriter definitions() {
    SwfWriter blocks;
    blocks.raw(background(0xFFFFFF));
    blocks.raw(rectShape(1, px(10), 0, px(20), px(40), 0x000000FF));
    blocks.raw(rectShape(2, 0, 0, px(40), px(20), RED));
    blocks.raw(rectShape(3, 0, px(20), px(40), px(30), BLUE));
    blocks.raw(rectShape(4, 0, px(30), px(40), px(40), GREEN));
    SwfWriter inner;
    inner.raw(place(2, 1)).raw(showFrame()).raw(place(3, 2)).raw(showFrame());
    blocks.raw(sprite(5, 2, inner));
    return blocks;
}

TEST(MaskedMovie, SpriteUnderAMaskShowsItsFirstFrameOnlyInsideAndLaterContentWhole) {
    // Root: mask at depth 1 with clip depth 3, the sprite at 2, green at 3 (not masked).
    SwfWriter blocks = definitions();
    blocks.raw(placeMask(1, 1, 3)).raw(place(5, 2)).raw(place(4, 3)).raw(showFrame());
    TestPlayer p(movie(40, 40, 1, blocks), 40, 40);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.pixel(15, 10), RED) << "inside the mask";
    EXPECT_EQ(p.pixel(5, 10), WHITE) << "outside the mask";
    EXPECT_EQ(p.pixel(25, 10), WHITE);
    EXPECT_EQ(p.pixel(5, 35), GREEN) << "depth 3 is at the clip depth: unmasked";
    EXPECT_EQ(p.pixel(15, 25), WHITE) << "the mask itself is not drawn";
    p.cycle();
    EXPECT_EQ(p.pixel(5, 25), BLUE) << "placed later by the sprite's own timeline: unmasked";
    EXPECT_EQ(p.pixel(5, 10), WHITE) << "the first frame's shape stays masked";
    EXPECT_EQ(p.pixel(15, 10), RED);
}

TEST(MaskedMovie, MaskPlacedAfterItsContentMasksWhatIsAlreadyThere) {
    // Frame 1: the sprite and a red shape at depths 2 and 3; frame 2: the mask at depth 1 over
    // depths up to 3, so the shape at 3 (placed by frame 1) is masked too.
    SwfWriter blocks = definitions();
    blocks.raw(place(5, 2)).raw(place(2, 3, 0, px(20))).raw(showFrame());
    blocks.raw(placeMask(1, 1, 4)).raw(showFrame());
    TestPlayer p(movie(40, 40, 2, blocks), 40, 40);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.pixel(5, 10), RED);
    EXPECT_EQ(p.pixel(5, 30), RED);
    p.cycle();
    EXPECT_EQ(p.pixel(5, 10), WHITE);
    EXPECT_EQ(p.pixel(15, 10), RED);
    EXPECT_EQ(p.pixel(5, 30), WHITE);
    EXPECT_EQ(p.pixel(15, 30), RED);
}

TEST(MaskedMovie, RemovedMaskShowsTheSpriteWhole) {
    SwfWriter blocks = definitions();
    blocks.raw(placeMask(1, 1, 3)).raw(place(5, 2)).raw(showFrame());
    blocks.raw(removeAt(1)).raw(showFrame());
    TestPlayer p(movie(40, 40, 2, blocks), 40, 40);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(p.pixel(5, 10), WHITE);
    p.cycle();
    EXPECT_EQ(p.pixel(5, 10), RED);
    EXPECT_EQ(p.pixel(15, 10), RED);
}

TEST(MaskedMovie, MovingMaskedSpriteIsSeenOnlyThroughTheStillMask) {
    // The sprite moves 10 pixels right each frame under the still mask: inside the mask it is
    // always seen where it is, outside never.
    SwfWriter blocks = definitions();
    blocks.raw(placeMask(1, 1, 3)).raw(place(5, 2, px(-30), 0)).raw(showFrame());
    for (int step = 1; step < 4; step++)
        blocks.raw(moveTo(2, px(-30 + 10 * step), 0)).raw(showFrame());
    TestPlayer p(movie(40, 40, 4, blocks), 40, 40);
    ASSERT_TRUE(p.prepared());
    for (int step = 0; step < 4; step++) {
        SCOPED_TRACE(step);
        p.cycle();
        const int right = 10 + 10 * step; // the sprite covers columns up to this one
        for (int x = 0; x < 40; x++) {
            const bool shown = x >= 10 && x < 20 && x < right;
            EXPECT_EQ(p.pixel(x, 10), shown ? RED : WHITE) << x;
        }
    }
}

} // namespace
