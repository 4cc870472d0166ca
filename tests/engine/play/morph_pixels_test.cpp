// Morph shapes played through the player, with pixels known by construction: a rectangle
// morphing from a red square at the top left to a blue rectangle further right, shown at its
// start without a ratio, then at ratios 32768 and 65535 (where the 10-bit weights leave it at
// 1023/1024 of the end coordinates), the old area redrawn at each change and nothing redrawn
// when the ratio stays; and a morph whose end outline holds style records.
#include "play_test_support.h"

#include "swf_morph_writer.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t RED = 0xFF0000FF;
constexpr uint32_t BLUE = 0x0000FFFF;
constexpr int PO2_RATIO = 0x10;

uint8_t channel(uint32_t pixel, int shift) { return static_cast<uint8_t>(pixel >> shift); }

// PlaceObject2 changing the ratio of the object at the depth.
SwfWriter ratioAt(int depth, int ratio) {
    SwfWriter body;
    body.u8(PO2_MOVE | PO2_RATIO).u16(depth).u16(static_cast<uint32_t>(ratio));
    return SwfWriter().block(SWF_PLACEOBJECT2, body);
}

// Start: (0, 0)-(8, 8) pixels, red; end: (24, 4)-(40, 12), blue.
SwfWriter rectMorphBlock(int id) {
    const int32_t start[4] = {0, 0, px(8), px(8)};
    const int32_t end[4] = {px(24), px(4), px(40), px(12)};
    return SwfWriter().block(SWF_DEFINEMORPHSHAPE,
                             swfMorphShapeBody(swfRectMorph(id, start, end, RED, BLUE)));
}

} // namespace

TEST(MorphPixels, RatiosFromPlaceRecordsMoveAndRecolourTheShape) {
    SwfWriter blocks;
    blocks.raw(background(0xFFFFFF)).raw(rectMorphBlock(1));
    blocks.raw(place(1, 1)).raw(showFrame());       // no ratio: the start shape
    blocks.raw(ratioAt(1, 32768)).raw(showFrame()); // halfway
    blocks.raw(ratioAt(1, 65535)).raw(showFrame()); // the end, less 1/1024
    blocks.raw(ratioAt(1, 65535)).raw(showFrame()); // the same again
    TestPlayer p(movie(48, 16, 4, blocks), 48, 16);
    ASSERT_TRUE(p.prepared());

    p.cycle();
    EXPECT_EQ(p.pixel(4, 4), RED);
    EXPECT_EQ(p.pixel(7, 7), RED);
    EXPECT_EQ(p.pixel(8, 4), WHITE);
    EXPECT_EQ(p.pixel(30, 8), WHITE);

    // Halfway: (12, 2)-(24, 10), colour 0x7F007FFE over white.
    const std::vector<yxRect> half = p.cycle();
    EXPECT_TRUE(covers(half, 4, 4)) << "the start area is redrawn";
    EXPECT_EQ(p.pixel(4, 4), WHITE);
    const uint32_t mid = p.pixel(18, 6);
    EXPECT_NEAR(channel(mid, 24), 0x7F, 1) << std::hex << mid;
    // The white beneath shows through the 1/255 the colour leaves open (compositing with 8-bit
    // factors may lose one step).
    EXPECT_LE(channel(mid, 16), 1) << std::hex << mid;
    EXPECT_NEAR(channel(mid, 8), 0x7F, 1) << std::hex << mid;
    EXPECT_NEAR(channel(mid, 0), 0xFF, 1) << std::hex << mid;
    EXPECT_EQ(p.pixel(12, 2), mid);
    EXPECT_EQ(p.pixel(23, 9), mid);
    EXPECT_EQ(p.pixel(11, 6), WHITE);
    EXPECT_EQ(p.pixel(24, 6), WHITE);

    // Ratio 65535: the weights 0 and 1023 put the right edge at 40 * 1023/1024 = 39.96 pixels
    // and the top at 3.996, so column 39 is 984/1024 covered and row 3 4/1024.
    const std::vector<yxRect> end = p.cycle();
    EXPECT_TRUE(covers(end, 18, 6));
    EXPECT_EQ(p.pixel(18, 6), WHITE);
    EXPECT_EQ(p.pixel(30, 8), BLUE);
    EXPECT_EQ(p.pixel(25, 10), BLUE);
    const uint32_t right = p.pixel(39, 8);
    EXPECT_NEAR(channel(right, 8), 0xFF, 1) << std::hex << right;
    EXPECT_NEAR(channel(right, 24), 255.0 * 40 / 1024, 1.5) << std::hex << right;
    EXPECT_NEAR(channel(p.pixel(30, 3), 24), 255.0 * 1020 / 1024, 1.5);
    EXPECT_EQ(p.pixel(30, 12), WHITE);

    EXPECT_TRUE(p.cycle().empty()) << "an unchanged ratio redraws nothing";
    EXPECT_EQ(p.pixel(30, 8), BLUE);
}

TEST(MorphPixels, StyleRecordsInTheEndOutlineGiveTheirMessageAndTheMorphStillPlays) {
    // The end outline sets a fill after its move: reported once while loading; the morph is
    // kept with the start coordinates for the end edges, so every ratio shows the start square.
    const int32_t start[4] = {0, 0, px(8), px(8)};
    const int32_t end[4] = {px(24), px(4), px(40), px(12)};
    SwfMorphShape morph = swfRectMorph(1, start, end, RED, RED);
    morph.endEdges = SwfWriter();
    SwfStyleChange damaged;
    damaged.fill0 = 1;
    damaged.line = 1;
    morph.endEdges.styleChange(damaged, 1, 1).straightEdge(px(16), 0).endShape();
    SwfWriter blocks;
    blocks.raw(background(0xFFFFFF));
    blocks.block(SWF_DEFINEMORPHSHAPE, swfMorphShapeBody(morph));
    blocks.raw(place(1, 1)).raw(showFrame()).raw(ratioAt(1, 65535)).raw(showFrame());
    Messages messages;
    TestPlayer p(movie(48, 16, 2, blocks), 48, 16);
    ASSERT_TRUE(p.prepared());
    EXPECT_EQ(messages.count("Unexpected records in morph end shape!"), 1);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        p.cycle();
        EXPECT_EQ(p.pixel(4, 4), RED);
        EXPECT_EQ(p.pixel(30, 8), WHITE);
    }
}
