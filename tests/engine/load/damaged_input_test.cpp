// Damaged input: truncated files, huge counts, lengths past the end and random corruption all
// load without touching memory outside the data, without hanging, and keep what was read.
#include "load_test_support.h"

#include "yx_block_parser.h"
#include "yx_movie.h"
#include "yx_timeline.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A movie using everything this loader reads: colour, exports, shapes of all three codes with
// every style kind, frames.
SwfWriter richBlocks() {
    SwfWriter blocks;
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0x336699));
    blocks.block(SWF_EXPORTASSETS, SwfWriter().u16(2).u16(1).str("one").u16(2).str("two"));
    int id = 1;
    for (int code : {SWF_DEFINESHAPE, SWF_DEFINESHAPE2, SWF_DEFINESHAPE3}) {
        // Only the third code stores colours with an alpha byte. The flag has to reach the nested
        // styles too, because a three-byte colour where the reader expects four would shift
        // everything after it.
        bool alpha = code == SWF_DEFINESHAPE3;
        SwfWriter newStyles;
        newStyles.styleCount(1).solidFill(0x808080FF, alpha).styleCount(1).lineStyle(5, 0, alpha);
        SwfWriter body;
        body.u16(id++).rect(-100, 100, -100, 100);
        body.styleCount(3)
            .solidFill(0xFF0000FF, alpha)
            .gradientFill(0x10, SwfMatrix{}, {{0, 0xFFFFFFFF}, {255, 0x000000FF}}, alpha)
            .bitmapFill(0x41, 65535, SwfMatrix{});
        // The two 4-bit values are the index widths for the edge records: 2 bits reach index 3,
        // enough for three fills, and 1 bit covers the single line style. styleChange must be
        // given the same 2 and 1.
        body.styleCount(1).lineStyle(20, 0x00FF00FF, alpha).ub(4, 2).ub(4, 1);
        SwfStyleChange start;
        start.moveX = -100;
        start.moveY = -100;
        start.fill0 = 1;
        start.line = 1;
        body.styleChange(start, 2, 1);
        body.straightEdge(200, 0).straightEdge(0, 200).curvedEdge(-100, 0, -100, -100);
        SwfStyleChange restyle;
        restyle.newStyles = &newStyles;
        // The new widths count only for records after this one. The record itself is still written
        // with 2 and 1, the next style change with 1 and 1; mixing them up would misalign the
        // bits.
        restyle.newFillBits = 1;
        restyle.newLineBits = 1;
        body.styleChange(restyle, 2, 1);
        SwfStyleChange use;
        use.fill1 = 1;
        body.styleChange(use, 1, 1).generalEdge(10, 10).endShape();
        blocks.block(code, body);
        blocks.block(SWF_SHOWFRAME, SwfWriter{});
    }
    return blocks;
}

void loadSwallowingMessages(const std::vector<uint8_t> &bytes) {
    ParsedMovie p(bytes);
    // Either outcome is accepted, since a cut can fall anywhere. The movie is read even after -1,
    // so a failed load must still leave a movie with a timeline, and damage must not raise its
    // frame count above three.
    EXPECT_TRUE(p.result == 0 || p.result == -1);
    EXPECT_LE(yxTimeline_getFrameCount(p.movie()->timeline), 3);
}

} // namespace

TEST(DamagedInput, TheRichMovieLoadsCleanly) {
    SwfHeader h;
    h.frameCount = 3;
    ParsedMovie p(movieWith(richBlocks(), h));
    ASSERT_EQ(p.result, 0);
    EXPECT_TRUE(p.messages.warnings.empty());
    EXPECT_TRUE(p.messages.fatals.empty());
    for (int id = 1; id <= 3; ++id) {
        yxShape *shape = shapeAt(p.movie(), id);
        ASSERT_NE(shape, nullptr) << id;
        // Three fills come from the shape's own list and one from the style change halfway, so new
        // styles are appended and the earlier ones stay.
        EXPECT_EQ(yxShape_getFillCount(shape), 4) << id;
        EXPECT_EQ(shape->vertices.back(), vEnd());
    }
    EXPECT_EQ(yxMovie_getFramesLoaded(p.movie()), 3);
}

TEST(DamagedInput, EveryTruncationLoads) {
    for (const char *signature : {"FWS", "CWS"}) {
        SwfHeader h;
        h.signature = signature;
        h.frameCount = 3;
        std::vector<uint8_t> file = movieWith(richBlocks(), h);
        // The lengths run from 0, an empty file, to one byte short of the whole, so headers, block
        // bodies and, for CWS, the compressed stream are cut at every byte.
        for (size_t n = 0; n < file.size(); ++n) {
            SCOPED_TRACE(n);
            loadSwallowingMessages(std::vector<uint8_t>(file.begin(), file.begin() + n));
        }
    }
}

TEST(DamagedInput, HugeStyleCountsStopAtTheBlockEnd) {
    SwfWriter body;
    body.u16(1).rect(0, 20, 0, 20).styleCount(65535).solidFill(0x112233FF, false);
    SwfWriter blocks;
    blocks.block(SWF_DEFINESHAPE, body).block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0x445566));
    ParsedMovie p(movieWith(blocks));
    ASSERT_EQ(p.result, 0);
    EXPECT_TRUE(p.messages.fatals.empty()); // the next block is not read as fill styles
    yxShape *shape = shapeAt(p.movie(), 1);
    ASSERT_NE(shape, nullptr);
    // Only the fill that was really there is kept, and the shape still gets its end marker
    // although no edge was read.
    EXPECT_EQ(yxShape_getFillCount(shape), 1);
    EXPECT_EQ(shape->vertices, (std::vector<yxVertex>{vEnd()}));
    EXPECT_EQ(yxInputStream_getBackgroundColor(p.stream), 0x445566FFu);
}

TEST(DamagedInput, HugeGradientAndLineCountsStopAtTheBlockEnd) {
    SwfWriter body;
    // The gradient announces 255 stops and the block ends there, so the shape keeps its fill with
    // a gradient of 0 stops.
    body.u16(1).rect(0, 20, 0, 20).styleCount(1).u8(0x10).matrix(SwfMatrix{}).u8(255);
    SwfWriter lines;
    lines.u16(2).rect(0, 20, 0, 20).styleCount(0).styleCount(65535).lineStyle(1, 0, false);
    SwfWriter exports;
    exports.u16(65535).u16(1).str("a");
    SwfWriter blocks;
    blocks.block(SWF_DEFINESHAPE, body).block(SWF_DEFINESHAPE, lines);
    blocks.block(SWF_EXPORTASSETS, exports).block(SWF_SHOWFRAME, SwfWriter{});
    ParsedMovie p(movieWith(blocks));
    ASSERT_EQ(p.result, 0);
    EXPECT_TRUE(p.messages.fatals.empty());
    ASSERT_NE(shapeAt(p.movie(), 1), nullptr);
    EXPECT_EQ(shapeAt(p.movie(), 1)->fills[0].data.gradient->nStops, 0);
    ASSERT_NE(shapeAt(p.movie(), 2), nullptr);
    EXPECT_EQ(p.movie()->exports.size(), 1u);
    EXPECT_EQ(yxMovie_getFramesLoaded(p.movie()), 1);
}

TEST(DamagedInput, LengthPastTheEndOfTheData) {
    SwfWriter blocks;
    blocks.blockHeader(SWF_DEFINESHAPE, 100000, true).u16(1).rect(0, 20, 0, 20).styleCount(0);
    for (const char *signature : {"FWS", "CWS"}) {
        SwfHeader h;
        h.signature = signature;
        ParsedMovie p(swfMovie(h, blocks));
        EXPECT_EQ(p.result, 0);
        yxShape *shape = shapeAt(p.movie(), 1);
        ASSERT_NE(shape, nullptr) << signature;
        EXPECT_EQ(shape->vertices, (std::vector<yxVertex>{vEnd()}));
    }
}

TEST(DamagedInput, FileLengthFieldLargerThanTheData) {
    SwfHeader h;
    h.lengthField = 0x7FFFFFFF;
    ParsedMovie p(swfMovie(h, SwfWriter().block(SWF_SHOWFRAME, SwfWriter{})));
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(yxMovie_getFramesLoaded(p.movie()), 1);
}

TEST(DamagedInput, NegativeFileLengthStopsAtOnce) {
    SwfHeader h;
    // Read as a signed 32-bit number this is negative. No block is handled, so the frame is not
    // counted, yet the result is 0 and not an error.
    h.lengthField = 0x80000000u;
    ParsedMovie p(swfMovie(h, SwfWriter().block(SWF_SHOWFRAME, SwfWriter{})));
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(yxMovie_getFramesLoaded(p.movie()), 0);
}

TEST(DamagedInput, WideBitCountsInRecords) {
    SwfWriter body;
    body.u16(1).rect(0, 20, 0, 20, 31).styleCount(0).styleCount(0).ub(4, 15).ub(4, 15);
    SwfStyleChange c;
    c.moveX = INT32_MAX >> 1;
    c.moveY = INT32_MIN >> 1;
    c.moveBits = 31;
    c.fill0 = 0x7FFF;
    c.line = 0x7FFF;
    // 17 bits is the widest edge, a 4-bit count of 15 plus 2, and holds -65536 to 65535. Both ends
    // are used here.
    body.styleChange(c, 15, 15).generalEdge(-(1 << 16), (1 << 16) - 1, 17);
    body.curvedEdge(65535, 65535, 65535, 65535, 17).endShape();
    ParsedMovie p(movieWith(SwfWriter().block(SWF_DEFINESHAPE3, body)));
    ASSERT_EQ(p.result, 0);
    yxShape *shape = shapeAt(p.movie(), 1);
    ASSERT_NE(shape, nullptr);
    // Both style lists are empty, so index 32767 becomes fill -1 and line style (0, 0). Six
    // vertices fit the move, fill, line style, edge, curve and end.
    EXPECT_EQ(shape->vertices.size(), 6u);
    EXPECT_EQ(shape->vertices[1], vFill0(-1));
    EXPECT_EQ(shape->vertices[2], vLineStyle(0, 0));
}

// Random corruption of a valid movie: every load ends without a sanitizer report or a hang.
TEST(DamagedInput, RandomCorruptionLoads) {
    std::mt19937 random(1234567);
    SwfHeader h;
    h.frameCount = 3;
    std::vector<uint8_t> original = movieWith(richBlocks(), h);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> file = original;
        int edits = 1 + static_cast<int>(random() % 8);
        for (int e = 0; e < edits; ++e) {
            // Positions run from 8 to the last byte, so the first eight bytes stay as written. The
            // file must be longer than 8, or the remainder would divide by zero.
            size_t at = 8 + random() % (file.size() - 8); // keep the signature most of the time
            file[at] = static_cast<uint8_t>(random());
        }
        if (round % 3 == 0) file.resize(8 + random() % (file.size() - 8));
        MessageCapture quiet;
        TestStream s(file);
        int result = readMovie(s);
        ASSERT_TRUE(result == 0 || result == -1) << round;
    }
}
