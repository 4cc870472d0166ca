// Morph shapes through tansy-swf: `info` lists them in the dictionary, `render` draws them at
// the ratio of each frame (start, then the end less 1/1024).
#include "png_reader.h"
#include "swf_morph_writer.h"
#include "swf_writer.h"
#include "temp_folder.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t px(int pixels) { return pixels * 20; } // twips

// A 48 x 16 movie: a morph from a red square (0, 0)-(8, 8) to a blue rectangle (24, 4)-(40, 12),
// placed without a ratio in frame 1 and given ratio 65535 in frame 2.
std::vector<uint8_t> morphMovie() {
    const int32_t start[4] = {0, 0, px(8), px(8)};
    const int32_t end[4] = {px(24), px(4), px(40), px(12)};
    SwfWriter blocks;
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0xFFFFFF));
    blocks.block(SWF_DEFINEMORPHSHAPE,
                 swfMorphShapeBody(swfRectMorph(5, start, end, 0xFF0000FF, 0x0000FFFF)));
    blocks.block(SWF_PLACEOBJECT2, SwfWriter().u8(0x02).u16(1).u16(5)).block(SWF_SHOWFRAME, {});
    blocks.block(SWF_PLACEOBJECT2, SwfWriter().u8(0x11).u16(1).u16(65535));
    blocks.block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    SwfHeader header;
    header.frameXMax = px(48);
    header.frameYMax = px(16);
    header.frameCount = 2;
    return swfMovie(header, blocks);
}

class MorphCommands : public testing::Test {
protected:
    TempFolder folder_;
    void SetUp() override { ASSERT_TRUE(folder_.ok()); }
};

} // namespace

TEST_F(MorphCommands, InfoListsTheMorphInTheDictionary) {
    const std::string in = folder_.write("morph.swf", morphMovie());
    const ChildResult run = tool({"info", in});
    ASSERT_EQ(run.describe(), "exit status 0") << run.err;
    EXPECT_NE(run.out.find(" 46 DefineMorphShape "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("dictionary: 1 characters\n  morph shape: 1 (ids 5)\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, "");
}

TEST_F(MorphCommands, RenderShowsTheStartThenTheEnd) {
    const std::string in = folder_.write("morph.swf", morphMovie());
    const ChildResult run = tool({"render", in, "-o", folder_ / "f%d.png", "--frames", "2"});
    ASSERT_EQ(run.describe(), "exit status 0") << run.err;
    PngImage first, second;
    ASSERT_EQ(readPngFile(folder_ / "f1.png", first), "");
    ASSERT_EQ(readPngFile(folder_ / "f2.png", second), "");
    EXPECT_EQ(first.pixel(4, 4), 0xFF0000FFu);
    EXPECT_EQ(first.pixel(30, 8), 0xFFFFFFFFu);
    EXPECT_EQ(second.pixel(4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(second.pixel(30, 8), 0x0000FFFFu);
}
