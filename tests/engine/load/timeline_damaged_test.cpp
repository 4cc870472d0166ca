// Damaged timeline blocks: fields, counts and lengths past the block end are never read from
// the next block, and loading goes on with the block after.
#include "timeline_test_support.h"

#include "yx_limits.h"
#include "yx_movie.h"
#include "yx_timeline.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// In frame0 each entry is depth:character, with "-" for a record that has no character. The "9:10"
// comes from the block after the damage, so it shows that loading picked up again at the right
// byte.
struct DamageCase {
    const char *name;
    SwfWriter blocks; // after character 10; followed by a PlaceObject2 of 10 at depth 9
    std::string frame0;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name. Without
// it, a failure would dump the raw bytes of the struct.
void PrintTo(const DamageCase &c, std::ostream *os) { *os << c.name; }

class DamagedBlocks : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedBlocks, StayInsideTheBlock) {
    SwfWriter blocks;
    // Character 10 is defined first so that the damaged placements have something valid to refer
    // to; otherwise an empty depth could come from a failed lookup.
    blocks.raw(emptySprite(10)).raw(GetParam().blocks).raw(placeCharacter(10, 9));
    ParsedMovie p(movieWith(blocks));
    ASSERT_EQ(p.result, 0);
    EXPECT_EQ(frameState(p.movie(), p.movie()->timeline, 0), GetParam().frame0);
}

// A block whose header claims `length` bytes but whose body holds `body` (padded or cut).
SwfWriter blockOf(int code, const SwfWriter &body, uint32_t length) {
    Bytes b = body.bytes();
    // The body is brought to exactly the length in the header, so the outer block sequence stays
    // intact and only the fields inside are cut off. From 63 bytes on, the short header can't hold
    // the length.
    b.resize(length, 0);
    return SwfWriter().blockHeader(code, length, length >= 63).raw(b);
}

// What survives depends on which field is cut. Without a whole depth nothing is placed; with a
// depth but half an id the record exists without a character, "2:-"; missing ratio, name or clip
// actions still leave the character placed. Both remove cases place character 10 at depth 0 first,
// because a cut depth read as zero would delete just that entry. For a nested block that claims
// 1000 bytes, the sprite's end is the limit, so the block behind the sprite is still found.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedBlocks,
    ::testing::Values(
        DamageCase{"PlaceObject2DepthCutOff",
                   blockOf(SWF_PLACEOBJECT2, SwfWriter().u8(PO2_CHARACTER).u16(1), 2), "9:10"},
        DamageCase{"PlaceObject2CharacterCutOff",
                   blockOf(SWF_PLACEOBJECT2, SwfWriter().u8(PO2_CHARACTER).u16(2).u16(10), 4),
                   "2:- 9:10"},
        DamageCase{"PlaceObject2RatioAndNamePastTheEnd",
                   blockOf(SWF_PLACEOBJECT2,
                           SwfWriter().u8(PO2_CHARACTER | PO2_RATIO | PO2_NAME).u16(2).u16(10), 5),
                   "2:10 9:10"},
        DamageCase{"PlaceObjectDepthCutOff",
                   blockOf(SWF_PLACEOBJECT, SwfWriter().u16(10).u16(3), 3), "9:10"},
        DamageCase{"RemoveObject2DepthCutOff",
                   SwfWriter()
                       .raw(placeCharacter(10, 0))
                       .raw(blockOf(SWF_REMOVEOBJECT2, SwfWriter().u16(0), 1)),
                   "0:10 9:10"},
        DamageCase{"RemoveObjectDepthCutOff",
                   SwfWriter()
                       .raw(placeCharacter(10, 0))
                       .raw(blockOf(SWF_REMOVEOBJECT, SwfWriter().u16(10).u16(0), 3)),
                   "0:10 9:10"},
        DamageCase{"ClipActionLengthPastTheBlock",
                   SwfWriter().block(SWF_PLACEOBJECT2, SwfWriter()
                                                           .u8(PO2_CHARACTER | PO2_CLIPACTIONS)
                                                           .u16(2)
                                                           .u16(10)
                                                           .u16(0)
                                                           .u32(1)
                                                           .u32(1)
                                                           .u32(0x7FFFFFFF)
                                                           .u8(0x07)),
                   "2:10 9:10"},
        DamageCase{
            "ClipActionFlagsCutOff",
            SwfWriter().block(
                SWF_PLACEOBJECT2,
                SwfWriter().u8(PO2_CHARACTER | PO2_CLIPACTIONS).u16(2).u16(10).u16(0).u32(1).u8(1)),
            "2:10 9:10"},
        DamageCase{"SpriteHeaderCutOff", blockOf(SWF_DEFINESPRITE, SwfWriter().u16(20), 3), "9:10"},
        DamageCase{"NestedBlockPastTheSprite",
                   SwfWriter().block(SWF_DEFINESPRITE, SwfWriter()
                                                           .u16(20)
                                                           .u16(1)
                                                           .blockHeader(SWF_PLACEOBJECT2, 1000,
                                                                        true)
                                                           .u8(PO2_CHARACTER)
                                                           .u16(1)
                                                           .u16(10)),
                   "9:10"},
        DamageCase{"NestedHeaderCutOff",
                   SwfWriter().block(SWF_DEFINESPRITE, SwfWriter().u16(20).u16(1).u8(0x3F)),
                   "9:10"},
        DamageCase{"DoInitActionIdCutOff", blockOf(SWF_DOINITACTION, SwfWriter().u16(10), 1),
                   "9:10"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DamagedBlocks, PlaceObject2FieldsPastTheEndAreNotApplied) {
    SwfWriter blocks;
    blocks.raw(emptySprite(10))
        .raw(placeCharacter(10, 2))
        .raw(blockOf(SWF_PLACEOBJECT2,
                     SwfWriter().u8(PO2_RATIO | PO2_NAME | PO2_CLIPDEPTH).u16(2).u8(5), 4));
    ParsedMovie p(movieWith(blocks));
    const yxPlaceRecord *r = yxTimeline_getRecords(p.movie()->timeline, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(idOf(p.movie(), r->character), 10);
    EXPECT_EQ(r->ratio, -1);
    EXPECT_FALSE(r->name.has_value());
    EXPECT_EQ(r->clipDepth, -1);
}

TEST(DamagedBlocks, ClipActionBytesEndAtTheBlockEnd) {
    SwfWriter body;
    // The last number claims 1000 bytes of actions, but only two follow in the block. The length
    // is cut to those two, so the event is kept with a shortened body and the bytes of the next
    // placement are not decoded as actions.
    body.u8(PO2_CHARACTER | PO2_CLIPACTIONS).u16(2).u16(10).u16(0).u32(1).u32(1).u32(1000);
    body.u8(0x07).u8(0x00);
    SwfWriter blocks;
    blocks.raw(emptySprite(10)).block(SWF_PLACEOBJECT2, body).raw(placeCharacter(10, 9));
    ParsedMovie p(movieWith(blocks));
    const yxPlaceRecord *r = yxTimeline_getRecords(p.movie()->timeline, 0);
    ASSERT_NE(r, nullptr);
    // The handler was written with flag value 1, which is bit 0, and is found under event index 0.
    ASSERT_EQ(yxPlaceRecord_getEvents(r, 0).size(), 1u);
    // Stop and End, decoded from the two bytes the block holds.
    const std::vector<yxActionOp> &ops = yxPlaceRecord_getEvents(r, 0)[0]->ops;
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].code, ACTION_STOP);
    EXPECT_EQ(ops[1].code, ACTION_END);
}

TEST(DamagedBlocks, SpriteLongerThanTheFileKeepsWhatWasRead) {
    SwfWriter nested;
    nested.raw(placeCharacter(10, 1)).block(SWF_SHOWFRAME, SwfWriter{});
    SwfWriter blocks;
    blocks.raw(emptySprite(10))
        .blockHeader(SWF_DEFINESPRITE, 100000, true)
        .u16(20)
        .u16(2)
        .raw(nested);
    // No End block: the data simply stops inside the sprite.
    ParsedMovie p(swfMovie(SwfHeader{}, blocks));
    // Running out of data inside a sprite still counts as a successful load. The sprite is in the
    // dictionary with the one frame that was closed.
    ASSERT_EQ(p.result, 0);
    yxCharacter *c = yxMovie_getCharacter(p.movie(), 20);
    ASSERT_NE(c, nullptr);
    yxMovie *s = static_cast<yxMovie *>(c);
    EXPECT_EQ(s->framesLoaded, 1);
    EXPECT_EQ(frameState(p.movie(), s->timeline, 0), "1:10");
}

TEST(DamagedBlocks, SpriteFrameCountZeroStillHasOneFrame) {
    SwfWriter nested;
    // With a declared count of 0 the timeline still has one frame. The ShowFrame opens no second
    // one, so the placement after it joins frame 0, which ends as "1:10 2:10".
    nested.raw(placeCharacter(10, 1)).block(SWF_SHOWFRAME, SwfWriter{}).raw(placeCharacter(10, 2));
    SwfWriter blocks;
    blocks.raw(emptySprite(10)).block(SWF_DEFINESPRITE, SwfWriter().u16(20).u16(0).raw(nested));
    ParsedMovie p(movieWith(blocks));
    yxMovie *s = static_cast<yxMovie *>(yxMovie_getCharacter(p.movie(), 20));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(yxTimeline_getFrameCount(s->timeline), 1);
    EXPECT_EQ(frameState(p.movie(), s->timeline, 0), "1:10 2:10");
}

} // namespace

// Every frame is a full snapshot, so a few hundred kilobytes of ShowFrame blocks after many
// placed objects would ask for gigabytes: the copies stop at the movie's budget, with one warning,
// and the frames kept are whole.
TEST(TimelineBudget, SnapshotCopiesStopAtTheBudgetWithOneWarning) {
    const int depths = 100;
    const int showFrames = 30000; // 3,000,000 copies wanted, more than the budget
    SwfHeader h;
    // Well above the 30000 ShowFrames, so the declared frame count can't be what ends the
    // timeline.
    h.frameCount = 65535;
    SwfWriter blocks;
    blocks.raw(emptyShape(1));
    for (int d = 1; d <= depths; ++d)
        blocks.raw(placeCharacter(1, d));
    for (int i = 0; i < showFrames; ++i)
        blocks.block(SWF_SHOWFRAME, SwfWriter{});
    ParsedMovie p(movieWith(blocks, h));
    ASSERT_EQ(p.result, 0);
    const int kept = yxTimeline_getFrameCount(p.movie()->timeline);
    // Frame 0 holds the placed records themselves and costs no copies; every later frame costs
    // 100. The integer division counts whole frames only: with a budget of 250 records this would
    // give 1 + 2 = 3 frames, with 50 records unused.
    EXPECT_EQ(kept, 1 + static_cast<int>(MAX_SNAPSHOT_RECORDS / depths));
    // ShowFrame blocks are still counted after the budget is spent, so framesLoaded may be larger
    // than the number of frames in the timeline. Code that uses it as an index has to allow for
    // that.
    EXPECT_EQ(yxMovie_getFramesLoaded(p.movie()), showFrames);
    // The last frame kept has all 100 depths; a frame that doesn't fit is left out, not cut short.
    EXPECT_EQ(yxTimeline_lastFrameRecordCount(p.movie()->timeline), depths);
    // Counts matching messages, so that other warnings don't matter and a warning repeated for
    // each refused frame would fail the test.
    int budgetWarnings = 0;
    for (const std::string &w : p.messages.warnings)
        budgetWarnings += w.find("display records") != std::string::npos;
    EXPECT_EQ(budgetWarnings, 1);
}
