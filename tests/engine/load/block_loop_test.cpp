// The block loop: framing, stop conditions, messages for unknown blocks, the block observer,
// ShowFrame counting, the background colour and exports.
#include "load_test_support.h"

#include "yx_block_parser.h"
#include "yx_movie.h"
#include "yx_timeline.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The block takes 5 bytes, a 2-byte short header and 3 colour bytes, and the offsets in the tests
// below rely on that. The stream reports a colour it has read with 0xFF in the low byte, so even
// black can't be confused with the 0 that means no colour was read.
SwfWriter background(uint32_t rgb) {
    SwfWriter b;
    b.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(rgb));
    return b;
}

// Offset of the first block in a plain file with the default header.
size_t firstBlockOffset() { return 8 + swfBody(SwfHeader{}, SwfWriter{}).size(); }

} // namespace

TEST(BlockLoop, EndBlockStopsEvenWhenDataFollows) {
    SwfWriter blocks;
    // swfMovie adds no End block, while movieWith does, so this End is the only one and the colour
    // after it must stay unread.
    blocks.block(SWF_END, SwfWriter{}).raw(background(0x112233));
    ParsedMovie p(swfMovie(SwfHeader{}, blocks));
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(yxInputStream_getBackgroundColor(p.stream), 0u);
}

TEST(BlockLoop, ReachingTheFileLengthStops) {
    SwfHeader h;
    // The header claims less than the file holds. Reading on past the claimed length would replace
    // the colour with 0x445566FF.
    h.lengthField = static_cast<uint32_t>(firstBlockOffset() + 5); // just the first block
    SwfWriter blocks;
    blocks.raw(background(0x112233)).raw(background(0x445566));
    ParsedMovie p(movieWith(blocks, h));
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(yxInputStream_getBackgroundColor(p.stream), 0x112233FFu);
}

TEST(BlockLoop, EndOfDataWithoutEndBlockStops) {
    // Running out of data between two blocks counts as a normal end: the result is 0 and what was
    // read is kept.
    ParsedMovie p(swfMovie(SwfHeader{}, background(0x010203)));
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(yxInputStream_getBackgroundColor(p.stream), 0x010203FFu);
}

TEST(BlockLoop, LongHeaderReadsA32BitLengthEvenForShortBlocks) {
    SwfWriter blocks;
    // The last argument forces the long header, 2 + 4 bytes, for a body of 3. The second colour
    // wins only if the loop steps over the whole header and body.
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0xA0B0C0), true).raw(background(0x0D0E0F));
    std::vector<uint8_t> file = movieWith(blocks);
    size_t at = firstBlockOffset();
    // 9 << 6 | 63 is 0x27F, stored low byte first, so this byte is 0x7F.
    EXPECT_EQ(file[at], (9 << 6 | 63) & 0xFF); // the long form: length field 63
    EXPECT_EQ(file[at + 2], 3);                // then the 32-bit length
    ParsedMovie p(file);
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(yxInputStream_getBackgroundColor(p.stream), 0x0D0E0FFFu);
    EXPECT_TRUE(p.messages.warnings.empty());
}

TEST(BlockLoop, LengthAbove31BitsStopsParsing) {
    SwfWriter blocks;
    // 0x80000000 is one more than a signed 32-bit length can hold. The colour bytes do follow, but
    // the block isn't read; parsing ends there, still with result 0.
    blocks.blockHeader(SWF_SETBACKGROUNDCOLOR, 0x80000000u, true).rgb(0x111111);
    ParsedMovie p(movieWith(blocks));
    EXPECT_EQ(p.result, 0);
    EXPECT_EQ(yxInputStream_getBackgroundColor(p.stream), 0u);
}

TEST(BlockLoop, ReadersAreCorrectedToTheBlockEnd) {
    SwfWriter blocks;
    // A colour block with two spare bytes, then one cut short: the reader gets only its own
    // block's bytes, and the next block is still found.
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0x123456).u8(0xEE).u8(0xEE))
        .block(SWF_SETBACKGROUNDCOLOR, SwfWriter().u8(0x99))
        .block(SWF_EXPORTASSETS, SwfWriter().u16(1).u16(3).str("after"));
    ParsedMovie p(movieWith(blocks));
    EXPECT_EQ(p.result, 0);
    // The name is found only if the loop lands on the third header: two bytes beyond the colour
    // the first block's reader needs, and no further than the single byte the second block has.
    EXPECT_EQ(yxMovie_findExport(p.movie(), "after", nullptr, nullptr), 1);
}

TEST(BlockLoop, UnknownBlockIsReportedWithItsPositionAndSkipped) {
    SwfWriter blocks;
    blocks.block(27, SwfWriter().u32(0xDEADBEEF)).raw(background(0x445566));
    ParsedMovie p(movieWith(blocks));
    EXPECT_EQ(p.result, 0);
    char expected[80];
    // The position is that of the block's header, not its body, and the newline is part of the
    // message.
    snprintf(expected, sizeof expected, "Unrecognized block at 0x%zx: type 27, length 4\n",
             firstBlockOffset());
    ASSERT_EQ(p.messages.warnings.size(), 1u);
    EXPECT_EQ(p.messages.warnings[0], expected);
    // The colour is read only if exactly the 4 bytes of the unknown body were skipped.
    EXPECT_EQ(yxInputStream_getBackgroundColor(p.stream), 0x445566FFu);
}

// The parameter is the block's type code.
class QuietBlock : public ::testing::TestWithParam<int> {};

// Skipped on purpose, or read by a reader: no message either way.
TEST_P(QuietBlock, ProducesNoMessage) {
    SwfWriter blocks;
    // The body is empty, so a reader for the type has no bytes to work with and must still stay
    // silent.
    blocks.block(GetParam(), SwfWriter{}).raw(background(0x445566));
    ParsedMovie p(movieWith(blocks));
    EXPECT_EQ(p.result, 0);
    // The streamed text is evaluated only when the check fails, so warnings[0] isn't touched while
    // the vector is empty.
    EXPECT_TRUE(p.messages.warnings.empty()) << p.messages.warnings[0];
    EXPECT_EQ(yxInputStream_getBackgroundColor(p.stream), 0x445566FFu);
}

INSTANTIATE_TEST_SUITE_P(Table, QuietBlock,
                         ::testing::Values(17, 24, 58, 1, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 18,
                                           19, 20, 21, 26, 28, 33, 34, 35, 36, 37, 39, 43, 45, 46,
                                           48, 59, 62));

class ReportedBlock : public ::testing::TestWithParam<int> {};

TEST_P(ReportedBlock, ProducesTheUnrecognizedMessage) {
    SwfWriter blocks;
    blocks.block(GetParam(), SwfWriter().u8(0)).raw(background(0x445566));
    ParsedMovie p(movieWith(blocks));
    ASSERT_EQ(p.messages.warnings.size(), 1u);
    // The comma after the number keeps type 3 from matching a longer number such as 38.
    EXPECT_NE(p.messages.warnings[0].find("type " + std::to_string(GetParam()) + ", length 1"),
              std::string::npos);
    EXPECT_EQ(yxInputStream_getBackgroundColor(p.stream), 0x445566FFu);
}

// 1023 is the largest code that fits in the 10 type bits of a header. 69 has a name in
// yx_blockName and is reported all the same, so a name doesn't imply that a block is handled.
INSTANTIATE_TEST_SUITE_P(Table, ReportedBlock,
                         ::testing::Values(3, 16, 23, 25, 27, 29, 38, 40, 60, 63, 69, 83, 1023));

TEST(BlockLoop, ObserverSeesEveryBlockIncludingEnd) {
    SwfWriter blocks;
    blocks.raw(background(0x010203))
        .block(SWF_SHOWFRAME, SwfWriter{})
        .block(SWF_PROTECT, SwfWriter().u8(1).u8(2), true);
    TestStream s(movieWith(blocks));
    std::vector<SeenBlock> seen;
    // The observer has to be in place before readMovie, and the vector must outlive the reading
    // because the stream is given its address.
    yxInputStream_setBlockObserver(s, recordBlock, &seen);
    ASSERT_EQ(readMovie(s), 0);
    int64_t at = static_cast<int64_t>(firstBlockOffset());
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].position, at);
    EXPECT_EQ(seen[0].code, SWF_SETBACKGROUNDCOLOR);
    EXPECT_EQ(seen[0].length, 3);
    EXPECT_EQ(seen[1].position, at + 5);
    EXPECT_EQ(seen[1].code, SWF_SHOWFRAME);
    // The colour takes 5 bytes and ShowFrame 2, hence 7. The forced long header (6) and 2 body
    // bytes then put the End block, added by movieWith, at 15.
    EXPECT_EQ(seen[2].position, at + 7);
    EXPECT_EQ(seen[2].code, SWF_PROTECT);
    EXPECT_EQ(seen[2].length, 2);
    EXPECT_EQ(seen[3].position, at + 15);
    EXPECT_EQ(seen[3].code, SWF_END);
    for (const SeenBlock &b : seen)
        EXPECT_EQ(b.depth, 0);
}

// The expected timeline length is one frame more than the ShowFrame blocks, capped at the header's
// count, which is itself taken as at least 1. Header 5 with one ShowFrame gives min(5, 2) = 2;
// header 0 with four gives min(1, 5) = 1.
struct FrameCase {
    int headerFrames;
    int showFrames;
    int timelineFrames;
};

class ShowFrameCount : public ::testing::TestWithParam<FrameCase> {};

TEST_P(ShowFrameCount, TimelineNeverExceedsTheHeaderCount) {
    SwfHeader h;
    h.frameCount = static_cast<uint16_t>(GetParam().headerFrames);
    SwfWriter blocks;
    for (int i = 0; i < GetParam().showFrames; ++i)
        blocks.block(SWF_SHOWFRAME, SwfWriter{});
    ParsedMovie p(movieWith(blocks, h));
    ASSERT_EQ(p.result, 0);
    // The loaded count isn't capped: header 3 with five ShowFrame blocks gives 5 here, though the
    // timeline stays at 3.
    EXPECT_EQ(yxMovie_getFramesLoaded(p.movie()), GetParam().showFrames);
    EXPECT_EQ(yxTimeline_getFrameCount(p.movie()->timeline), GetParam().timelineFrames);
}

INSTANTIATE_TEST_SUITE_P(Table, ShowFrameCount,
                         ::testing::Values(FrameCase{3, 5, 3}, FrameCase{3, 3, 3},
                                           FrameCase{3, 2, 3}, FrameCase{5, 1, 2},
                                           FrameCase{0, 4, 1}, FrameCase{1, 1, 1},
                                           FrameCase{0, 0, 1}));

TEST(Exports, FoundIgnoringCaseFirstOneWins) {
    SwfWriter blocks;
    blocks.block(SWF_EXPORTASSETS, SwfWriter().u16(2).u16(7).str("Hero").u16(8).str("hERO"))
        .block(SWF_EXPORTASSETS, SwfWriter().u16(1).u16(9).str("Other"));
    ParsedMovie p(movieWith(blocks));
    ASSERT_EQ(p.result, 0);
    // Both names of the first block are kept although they differ only in case, and the second
    // block adds to the list instead of replacing it.
    ASSERT_EQ(p.movie()->exports.size(), 3u);
    EXPECT_EQ(p.movie()->exports[0].id, 7);
    EXPECT_EQ(p.movie()->exports[1].id, 8);

    // The pointers start out non-null so that the null checks below prove findExport wrote to
    // them. They are never dereferenced.
    yxCharacter *character = reinterpret_cast<yxCharacter *>(1);
    yxActionObject *classObject = reinterpret_cast<yxActionObject *>(1);
    EXPECT_EQ(yxMovie_findExport(p.movie(), "HERO", &character, &classObject), 1);
    EXPECT_EQ(character, nullptr); // id 7 is not defined
    EXPECT_EQ(classObject, nullptr);
    EXPECT_EQ(yxMovie_findExport(p.movie(), "other", nullptr, nullptr), 1);
    // The whole name has to match: neither a shorter nor a longer one will do.
    EXPECT_EQ(yxMovie_findExport(p.movie(), "Her", nullptr, nullptr), 0);
    EXPECT_EQ(yxMovie_findExport(p.movie(), "Heroes", nullptr, nullptr), 0);
}

TEST(Exports, ClassGoesToTheFirstMatchIgnoringCase) {
    yxMovie *movie = yxMovie_new(nullptr);
    yxMovie_addExport(movie, 1, "clip");
    yxMovie_addExport(movie, 2, "CLIP");
    // A made-up address, used only for comparing.
    yxActionObject *marker = reinterpret_cast<yxActionObject *>(0x1000);
    yxMovie_setExportClass(movie, "Clip", marker);
    yxMovie_setExportClass(movie, "none", marker); // no match: nothing happens
    EXPECT_EQ(movie->exports[0].classObject, marker);
    EXPECT_EQ(movie->exports[1].classObject, nullptr);
    yxActionObject *found = nullptr;
    EXPECT_EQ(yxMovie_findExport(movie, "CLIP", nullptr, &found), 1);
    EXPECT_EQ(found, marker);
    yxMovie_destroy(movie);
}

TEST(Exports, OnlyAsciiLettersFoldCase) {
    yxMovie *movie = yxMovie_new(nullptr);
    // 0xC4 and 0xE4 differ by 0x20, just as 'A' and 'a' do, so folding by that bit alone would
    // wrongly match them. The x after each is an ASCII letter and does fold.
    yxMovie_addExport(movie, 1, "\xC4x");
    EXPECT_EQ(yxMovie_findExport(movie, "\xE4X", nullptr, nullptr), 0);
    EXPECT_EQ(yxMovie_findExport(movie, "\xC4X", nullptr, nullptr), 1);
    yxMovie_destroy(movie);
}

TEST(BlockNames, NamesTheFormatsBlocks) {
    EXPECT_STREQ(yx_blockName(0), "End");
    EXPECT_STREQ(yx_blockName(1), "ShowFrame");
    EXPECT_STREQ(yx_blockName(2), "DefineShape");
    EXPECT_STREQ(yx_blockName(26), "PlaceObject2");
    EXPECT_STREQ(yx_blockName(39), "DefineSprite");
    EXPECT_STREQ(yx_blockName(56), "ExportAssets");
    EXPECT_STREQ(yx_blockName(69), "FileAttributes");
    // 27 lies inside the range of codes but has no name; -1 and 5000 lie outside it and must give
    // the same answer.
    EXPECT_STREQ(yx_blockName(27), "Unknown");
    EXPECT_STREQ(yx_blockName(-1), "Unknown");
    EXPECT_STREQ(yx_blockName(5000), "Unknown");
    EXPECT_TRUE(yx_isHandledBlock(17));
    // End has a name but isn't a handled block.
    EXPECT_FALSE(yx_isHandledBlock(0));
    EXPECT_FALSE(yx_isHandledBlock(3));
}
