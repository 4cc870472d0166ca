// Masks through tansy-swf: `info` lists the place records with a clip depth of the root and of
// each sprite, once each (not again for every frame that keeps them); `render` draws the masked
// content only inside its mask and never the mask itself.
#include "png_reader.h"
#include "swf_writer.h"
#include "temp_folder.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum { PO2_CHARACTER = 0x02, PO2_MATRIX = 0x04, PO2_CLIP_DEPTH = 0x40 };
enum { SWF_REMOVEOBJECT2 = 28 };

constexpr int32_t px(int pixels) { return pixels * 20; } // twips

// DefineShape of a rectangle (pixels) filled with one colour (0xRRGGBB).
SwfWriter rectangle(int id, int x0, int y0, int x1, int y1, uint32_t rgb) {
    SwfWriter shape;
    shape.u16(id).rect(px(x0), px(x1), px(y0), px(y1));
    shape.styleCount(1).solidFill(rgb << 8 | 0xFF, false).styleCount(0);
    shape.ub(4, 1).ub(4, 0);
    SwfStyleChange start;
    start.moveX = px(x0);
    start.moveY = px(y0);
    start.fill1 = 1;
    shape.styleChange(start, 1, 0);
    shape.straightEdge(px(x1 - x0), 0).straightEdge(0, px(y1 - y0));
    shape.straightEdge(-px(x1 - x0), 0).straightEdge(0, -px(y1 - y0)).endShape();
    return SwfWriter().block(SWF_DEFINESHAPE, shape);
}

// PlaceObject2 of a character at a depth, a mask when clipDepth is given.
SwfWriter place(int id, int depth, int clipDepth = -1) {
    SwfWriter body;
    body.u8(PO2_CHARACTER | PO2_MATRIX | (clipDepth >= 0 ? PO2_CLIP_DEPTH : 0)).u16(depth).u16(id);
    body.matrix(SwfMatrix{});
    if (clipDepth >= 0) body.u16(clipDepth);
    return SwfWriter().block(SWF_PLACEOBJECT2, body);
}

SwfWriter showFrame() { return SwfWriter().block(SWF_SHOWFRAME, {}); }

// 40 x 40 on white: shape 1 the mask (columns 10..20), 2 red rows 0..20, 3 blue rows 20..40;
// sprite 4 masks its own content (shape 1 at depth 1 over depth 2, the red shape). Root frame
// 1: mask at depth 1 over depths below 3, the sprite at 2, blue at 3; frame 2 keeps them and
// adds a mask at depth 5 over depth 6.
std::vector<uint8_t> maskedMovie() {
    SwfWriter blocks;
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0xFFFFFF));
    blocks.raw(rectangle(1, 10, 0, 20, 40, 0x000000));
    blocks.raw(rectangle(2, 0, 0, 40, 20, 0xFF0000));
    blocks.raw(rectangle(3, 0, 20, 40, 40, 0x0000FF));
    SwfWriter inner;
    inner.u16(4).u16(1).raw(place(1, 1, 2)).raw(place(2, 2)).raw(showFrame());
    inner.block(SWF_END, {});
    blocks.block(SWF_DEFINESPRITE, inner);
    blocks.raw(place(1, 1, 3)).raw(place(4, 2)).raw(place(3, 3)).raw(showFrame());
    blocks.raw(place(1, 5, 6)).raw(showFrame()).block(SWF_END, {});
    SwfHeader header;
    header.frameXMax = px(40);
    header.frameYMax = px(40);
    header.frameCount = 2;
    return swfMovie(header, blocks);
}

class MaskCommands : public testing::Test {
protected:
    TempFolder folder_;
    void SetUp() override { ASSERT_TRUE(folder_.ok()); }
};

TEST_F(MaskCommands, InfoListsEveryMaskOnceWithItsClipDepth) {
    const std::string in = folder_.write("masked.swf", maskedMovie());
    const ChildResult run = tool({"info", in});
    ASSERT_EQ(run.describe(), "exit status 0") << run.err;
    const std::string expected = "clip depths: 3\n"
                                 "  root frame 1: depth 1 masks depths below 3 (character 1)\n"
                                 "  root frame 2: depth 5 masks depths below 6 (character 1)\n"
                                 "  sprite 4 frame 1: depth 1 masks depths below 2 (character 1)\n";
    const size_t at = run.out.find("clip depths:");
    ASSERT_NE(at, std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(at), expected);
}

TEST_F(MaskCommands, InfoOfAMovieWithoutMasksSaysNothingOfThem) {
    SwfWriter blocks;
    blocks.raw(rectangle(1, 0, 0, 10, 10, 0xFF0000)).raw(place(1, 1)).raw(showFrame());
    blocks.block(SWF_END, {});
    const std::string in = folder_.write("plain.swf", swfMovie(SwfHeader{}, blocks));
    const ChildResult run = tool({"info", in});
    ASSERT_EQ(run.describe(), "exit status 0") << run.err;
    EXPECT_EQ(run.out.find("clip depths"), std::string::npos) << run.out;
}

TEST_F(MaskCommands, RenderShowsMaskedContentOnlyInsideItsMask) {
    // The sprite's red is seen through columns 10..20 (its own mask, and the root's, which it
    // is given with its first frame, both cover them). Blue at depth 3 is unmasked; the black
    // mask shape is never drawn.
    const std::string in = folder_.write("masked.swf", maskedMovie());
    const ChildResult run = tool({"render", in, "-o", folder_ / "out.png"});
    ASSERT_EQ(run.describe(), "exit status 0") << run.err;
    EXPECT_EQ(run.err, "");
    PngImage png;
    ASSERT_EQ(readPngFile(folder_ / "out.png", png), "");
    ASSERT_EQ(png.width, 40u);
    ASSERT_EQ(png.height, 40u);
    for (uint32_t y = 0; y < 40; y++)
        for (uint32_t x = 0; x < 40; x++) {
            uint32_t expected = 0xFFFFFFFF;
            if (y >= 20) expected = 0x0000FFFF;
            if (y < 20 && x >= 10 && x < 20) expected = 0xFF0000FF;
            ASSERT_EQ(png.pixel(x, y), expected) << x << ", " << y;
        }
}

} // namespace
