// Frame snapshots built by the display-list blocks: placing, changing, removing, the copy of
// the records into the next frame, and the fields PlaceObject and PlaceObject2 set.
#include "timeline_test_support.h"

#include "yx_block_parser.h"
#include "yx_diagnostics.h"
#include "yx_movie.h"
#include "yx_timeline.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Characters 10 and 11 exist in every case below.
SwfWriter twoCharacters() {
    SwfWriter w;
    // The tables use id 99 as the unknown character, so it must stay undefined here.
    w.raw(emptySprite(10)).raw(emptySprite(11));
    return w;
}

// Carries no body. Blocks written after it edit the next frame's snapshot, until the last counted
// frame is reached.
SwfWriter showFrame() { return SwfWriter().block(SWF_SHOWFRAME, SwfWriter{}); }

// One movie and the text expected for each of its frames, in the form frameState gives: "1:10
// 2:11" is character 10 at depth 1 and 11 at depth 2, "-" stands for a record without a character,
// and an empty string for a frame without records.
struct SnapshotCase {
    const char *name;
    // Goes into the header as the frame count. The entries in frames must match it in number,
    // whatever the count of ShowFrame blocks.
    int headerFrames;
    SwfWriter blocks; // after the two characters
    std::vector<std::string> frames;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SnapshotCase. Without it a failing case is printed as the raw bytes of the struct.
void PrintTo(const SnapshotCase &c, std::ostream *os) { *os << c.name; }

class Snapshots : public ::testing::TestWithParam<SnapshotCase> {};

// Loads the whole movie first and inspects the frames afterwards, so a later block that altered an
// earlier snapshot would show up as a wrong earlier frame.
TEST_P(Snapshots, EachFrameHoldsItsWholeDisplayState) {
    const SnapshotCase &c = GetParam();
    SwfHeader h;
    // The header field holds 16 bits, so a case must keep its count within 0 to 65535.
    h.frameCount = static_cast<uint16_t>(c.headerFrames);
    ParsedMovie p(movieWith(SwfWriter().raw(twoCharacters()).raw(c.blocks), h));
    ASSERT_EQ(p.result, 0);
    const yxTimeline *t = p.movie()->timeline;
    // This must be an ASSERT: the loop below runs to the timeline's count and indexes c.frames
    // with it, which would read past the end if the two differed.
    ASSERT_EQ(yxTimeline_getFrameCount(t), static_cast<int>(c.frames.size()));
    for (int i = 0; i < yxTimeline_getFrameCount(t); ++i)
        EXPECT_EQ(frameState(p.movie(), t, i), c.frames[i]) << "frame " << i;
    // Holds for the odd cases as well: an unknown id or a removal that matches nothing must not
    // raise a warning.
    EXPECT_TRUE(p.messages.warnings.empty());
}

// The body gives the id before the depth, the reverse of PlaceObject2. Both have to match a record
// for it to be removed.
SwfWriter removeObject(int id, int depth) {
    return SwfWriter().block(SWF_REMOVEOBJECT, SwfWriter().u16(id).u16(depth));
}

// The matrix is a fixed part of this body, with no flag to leave it out. The optional colour
// transform is not written.
SwfWriter placeObject(int id, int depth) {
    return SwfWriter().block(SWF_PLACEOBJECT, SwfWriter().u16(id).u16(depth).matrix(SwfMatrix{}));
}

// The last snapshot needs no closing ShowFrame, so many cases end on a place or remove block. In
// RecordsAfterTheLastCountedFrameGoToTheLast the first ShowFrame moves from frame 0 to frame 1,
// and the later two cannot move past it, so both characters land in frame 1. In
// RemoveObjectNeedsTheRightCharacter, id 11 does not match the 10 at depth 1 and depth 2 is empty,
// so just the third removal takes effect.
INSTANTIATE_TEST_SUITE_P(
    Table, Snapshots,
    ::testing::Values(
        SnapshotCase{
            "CopiedIntoTheNextFrame",
            2,
            SwfWriter().raw(placeCharacter(10, 1)).raw(showFrame()).raw(placeCharacter(11, 2)),
            {"1:10", "1:10 2:11"}},
        SnapshotCase{"RemoveLeavesTheEarlierFrame",
                     2,
                     SwfWriter()
                         .raw(placeCharacter(10, 1))
                         .raw(placeCharacter(11, 2))
                         .raw(showFrame())
                         .raw(removeDepth(1)),
                     {"1:10 2:11", "2:11"}},
        SnapshotCase{"KeptInDepthOrder",
                     1,
                     SwfWriter()
                         .raw(placeCharacter(10, 5))
                         .raw(placeCharacter(11, 1))
                         .raw(placeObject(10, 3))
                         .raw(placeCharacter(11, 65535)),
                     {"1:11 3:10 5:10 65535:11"}},
        SnapshotCase{
            "CharacterReplacedAtItsDepth",
            2,
            SwfWriter().raw(placeCharacter(10, 1)).raw(showFrame()).raw(placeCharacter(11, 1)),
            {"1:10", "1:11"}},
        SnapshotCase{"ModifyWithoutCharacterKeepsIt",
                     1,
                     SwfWriter()
                         .raw(placeCharacter(10, 1))
                         .block(SWF_PLACEOBJECT2,
                                SwfWriter().u8(PO2_MOVE | PO2_MATRIX).u16(1).matrix(SwfMatrix{})),
                     {"1:10"}},
        SnapshotCase{"MatrixOnlyOnAnEmptyDepth",
                     1,
                     SwfWriter().block(SWF_PLACEOBJECT2,
                                       SwfWriter().u8(PO2_MATRIX).u16(4).matrix(SwfMatrix{})),
                     {"4:-"}},
        SnapshotCase{"UnknownCharacterLeavesNone", 1, placeCharacter(99, 2), {"2:-"}},
        SnapshotCase{"PlaceObjectWithUnknownIdKeepsThePrevious",
                     1,
                     SwfWriter().raw(placeCharacter(10, 1)).raw(placeObject(99, 1)),
                     {"1:10"}},
        SnapshotCase{"RemoveObjectNeedsTheRightCharacter",
                     3,
                     SwfWriter()
                         .raw(placeCharacter(10, 1))
                         .raw(removeObject(11, 1))
                         .raw(showFrame())
                         .raw(removeObject(10, 2))
                         .raw(showFrame())
                         .raw(removeObject(10, 1)),
                     {"1:10", "1:10", ""}},
        SnapshotCase{"RemoveOfAnEmptyDepthChangesNothing",
                     1,
                     SwfWriter().raw(placeCharacter(10, 1)).raw(removeDepth(7)),
                     {"1:10"}},
        SnapshotCase{"RecordsAfterTheLastCountedFrameGoToTheLast",
                     2,
                     SwfWriter()
                         .raw(showFrame())
                         .raw(showFrame())
                         .raw(placeCharacter(10, 1))
                         .raw(showFrame())
                         .raw(placeCharacter(11, 2)),
                     {"", "1:10 2:11"}},
        SnapshotCase{
            "PlaceAfterRemoveStartsAFreshRecord",
            2,
            SwfWriter()
                .raw(placeCharacter(10, 1))
                .raw(showFrame())
                .raw(removeDepth(1))
                .block(SWF_PLACEOBJECT2, SwfWriter().u8(PO2_MATRIX).u16(1).matrix(SwfMatrix{})),
            {"1:10", "1:-"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Expected fields of one place record.
struct RecordCase {
    const char *name;
    // Left empty when the tested block should create the record, or set to fullPlace() when it
    // should change an existing one.
    SwfWriter before; // blocks before the one under test
    // Must name depth 3, which the test checks for every case.
    SwfWriter body;   // PlaceObject2 body
    // As idOf returns it, so -1 means the record has no character.
    int characterId;
    yxMatrix matrix;
    yxCXform cxform;
    // -1 means PlaceObject2 never set a ratio, which differs from a ratio of 0.
    int ratio;
    // nullopt means no name was given. The EmptyName case needs it kept apart from a name that was
    // given as "".
    std::optional<std::string> instanceName;
    // -1 when the record has no clip depth.
    int clipDepth;
};

void PrintTo(const RecordCase &c, std::ostream *os) { *os << c.name; }

class PlaceObject2Flags : public ::testing::TestWithParam<RecordCase> {};

// Engine matrices hold 1.0 as 1024. The order is x scale, the two skew terms, y scale, then the x
// and y translation.
constexpr yxMatrix IDENTITY = {1024, 0, 0, 1024, 0, 0};
// Four multipliers in the order red, green, blue, alpha, where 256 is 1.0, then four addends in
// the same order.
constexpr yxCXform NO_COLOUR_CHANGE = {256, 256, 256, 256, 0, 0, 0, 0};

// Compares all fields of the record, not just the flagged ones, so a field that is wrongly reset
// or overwritten fails too.
TEST_P(PlaceObject2Flags, SetExactlyTheFlaggedFields) {
    const RecordCase &c = GetParam();
    SwfWriter blocks;
    // The earlier blocks come first and no ShowFrame separates them, so the tested block works on
    // the record in the same frame.
    blocks.raw(twoCharacters()).raw(c.before).block(SWF_PLACEOBJECT2, c.body);
    ParsedMovie p(movieWith(blocks));
    ASSERT_EQ(p.result, 0);
    const yxPlaceRecord *r = yxTimeline_getRecords(p.movie()->timeline, 0);
    ASSERT_NE(r, nullptr);
    // One record in total: a block for an occupied depth must edit the record there and not link
    // in a second one.
    EXPECT_EQ(r->next, nullptr);
    EXPECT_EQ(r->depth, 3);
    EXPECT_EQ(idOf(p.movie(), r->character), c.characterId);
    EXPECT_TRUE(yxMatrix_equals(r->matrix, c.matrix));
    EXPECT_TRUE(yxCXform_equals(r->cxform, c.cxform));
    EXPECT_EQ(r->ratio, c.ratio);
    EXPECT_EQ(r->name, c.instanceName);
    EXPECT_EQ(r->clipDepth, c.clipDepth);
}

SwfMatrix scaledMoved() {
    SwfMatrix m;
    m.hasScale = true;
    // The file format stores scales in 16.16 fixed point, so 65536 is 1.0 and these are 2.0 and
    // 0.5. Translations are in twips, 20 to a pixel.
    m.scaleX = 2 * 65536;
    m.scaleY = 65536 / 2;
    m.translateX = 20; // one pixel
    m.translateY = -40;
    return m;
}
// scaledMoved() after conversion. Scales are divided by 64: 131072 / 64 = 2048 and 32768 / 64 =
// 512. A pixel becomes 1024 units, so 20 twips give 1024 and -40 give -2048.
constexpr yxMatrix SCALED_MOVED = {2048, 0, 0, 512, 1024, -2048};

SwfCXform halfRedPlusBlue() {
    SwfCXform c;
    c.hasMult = true;
    // 128 out of 256 halves red. The multipliers not set here are expected to stay at 256.
    c.mult[0] = 128;
    c.hasAdd = true;
    c.add[2] = 255;
    // Written to the block only when the transform carries alpha, so PlaceObject2 and PlaceObject
    // give different results from the same values.
    c.add[3] = -10;
    return c;
}
constexpr yxCXform HALF_RED_PLUS_BLUE = {128, 256, 256, 256, 0, 0, 255, -10};

// A record at depth 3 with character 10, a matrix, a name, ratio and clip depth.
SwfWriter fullPlace() {
    // Optional fields follow the depth in rising order of their flag bits, whatever order the
    // flags are joined in. Here 7 is the ratio and 9 the clip depth. No colour transform is
    // flagged, so cases built on this record expect NO_COLOUR_CHANGE unless they set one.
    return SwfWriter().block(
        SWF_PLACEOBJECT2, SwfWriter()
                              .u8(PO2_CHARACTER | PO2_MATRIX | PO2_RATIO | PO2_NAME | PO2_CLIPDEPTH)
                              .u16(3)
                              .u16(10)
                              .matrix(scaledMoved())
                              .u16(7)
                              .str("old")
                              .u16(9));
}

// Cases with an empty before show the defaults of a new record; those starting from fullPlace()
// show what survives a change. The ratio 65535 in EveryField checks that the largest 16-bit value
// is not mistaken for the unset -1. WithoutMoveAnExistingRecordIsStillChanged sends only the
// ratio, without the move flag: 7 becomes 0 while character 10, the matrix, "old" and 9 remain.
INSTANTIATE_TEST_SUITE_P(
    Table, PlaceObject2Flags,
    ::testing::Values(RecordCase{"CharacterOnly",
                                 {},
                                 SwfWriter().u8(PO2_CHARACTER).u16(3).u16(11),
                                 11,
                                 IDENTITY,
                                 NO_COLOUR_CHANGE,
                                 -1,
                                 std::nullopt,
                                 -1},
                      RecordCase{"EveryField",
                                 {},
                                 SwfWriter()
                                     .u8(PO2_CHARACTER | PO2_MATRIX | PO2_CXFORM | PO2_RATIO |
                                         PO2_NAME | PO2_CLIPDEPTH)
                                     .u16(3)
                                     .u16(10)
                                     .matrix(scaledMoved())
                                     .cxform(halfRedPlusBlue(), true)
                                     .u16(65535)
                                     .str("hero")
                                     .u16(12),
                                 10,
                                 SCALED_MOVED,
                                 HALF_RED_PLUS_BLUE,
                                 65535,
                                 "hero",
                                 12},
                      RecordCase{"MoveChangesOnlyTheMatrix", fullPlace(),
                                 SwfWriter().u8(PO2_MOVE | PO2_MATRIX).u16(3).matrix(SwfMatrix{}),
                                 10, IDENTITY, NO_COLOUR_CHANGE, 7, "old", 9},
                      RecordCase{"MoveWithCharacterKeepsTheRest", fullPlace(),
                                 SwfWriter().u8(PO2_MOVE | PO2_CHARACTER).u16(3).u16(11), 11,
                                 SCALED_MOVED, NO_COLOUR_CHANGE, 7, "old", 9},
                      RecordCase{"NewNameAndColour", fullPlace(),
                                 SwfWriter()
                                     .u8(PO2_MOVE | PO2_CXFORM | PO2_NAME)
                                     .u16(3)
                                     .cxform(halfRedPlusBlue(), true)
                                     .str("new"),
                                 10, SCALED_MOVED, HALF_RED_PLUS_BLUE, 7, "new", 9},
                      RecordCase{"WithoutMoveAnExistingRecordIsStillChanged", fullPlace(),
                                 SwfWriter().u8(PO2_RATIO).u16(3).u16(0), 10, SCALED_MOVED,
                                 NO_COLOUR_CHANGE, 0, "old", 9},
                      RecordCase{"ClipDepthAlone",
                                 {},
                                 SwfWriter().u8(PO2_CLIPDEPTH).u16(3).u16(5),
                                 -1,
                                 IDENTITY,
                                 NO_COLOUR_CHANGE,
                                 -1,
                                 std::nullopt,
                                 5},
                      RecordCase{"EmptyName",
                                 {},
                                 SwfWriter().u8(PO2_NAME).u16(3).str(""),
                                 -1,
                                 IDENTITY,
                                 NO_COLOUR_CHANGE,
                                 -1,
                                 "",
                                 -1}),
    [](const auto &info) { return std::string(info.param.name); });

// The older block has no flags: it stores ratio 0, where a PlaceObject2 without a ratio leaves -1.
TEST(PlaceObject, WithoutColourTransformStoresNoChangeAndRatioZero) {
    SwfWriter blocks;
    // The first block ends after its matrix, the second goes on with a colour transform. The
    // reader has to tell the two apart by what is left of the block.
    blocks.raw(twoCharacters())
        .block(SWF_PLACEOBJECT, SwfWriter().u16(10).u16(2).matrix(scaledMoved()))
        .block(SWF_PLACEOBJECT,
               SwfWriter().u16(11).u16(4).matrix(SwfMatrix{}).cxform(halfRedPlusBlue(), false));
    ParsedMovie p(movieWith(blocks));
    ASSERT_EQ(p.result, 0);
    const yxPlaceRecord *r = yxTimeline_getRecords(p.movie()->timeline, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(idOf(p.movie(), r->character), 10);
    EXPECT_TRUE(yxMatrix_equals(r->matrix, SCALED_MOVED));
    EXPECT_TRUE(yxCXform_equals(r->cxform, NO_COLOUR_CHANGE));
    EXPECT_EQ(r->ratio, 0);
    EXPECT_EQ(r->clipDepth, -1);
    ASSERT_NE(r->next, nullptr);
    // Records are linked by rising depth, so next is the one at depth 4.
    EXPECT_EQ(idOf(p.movie(), r->next->character), 11);
    // The colour transform without alpha leaves the alpha terms alone.
    EXPECT_TRUE(yxCXform_equals(r->next->cxform, yxCXform{128, 256, 256, 256, 0, 0, 255, 0}));
}

// The engine log's text after loading the blocks with logging on.
std::string logOfLoading(const SwfWriter &blocks) {
    // The process id keeps test processes running at the same time from writing to each other's
    // log.
    std::string path = "/tmp/timeline_test_" + std::to_string(getpid()) + ".log";
    EXPECT_EQ(yx_openLogAt(path.c_str()), 1);
    // Switched on just around the load, whose movie lives in its own scope, so messages from
    // destroying it are captured as well.
    yx_setLogging(true);
    { ParsedMovie p(movieWith(blocks)); }
    yx_setLogging(false);
    // Closed before the file is read, so text still held in a buffer cannot be missed.
    yx_closeLog();
    std::ifstream in(path);
    std::stringstream text;
    // With an empty log this inserts no characters and sets the stream's failbit, but str() still
    // returns the empty string the caller compares with.
    text << in.rdbuf();
    unlink(path.c_str());
    return text.str();
}

// Checks both sides: the odd matrix gives exactly one message and an ordinary one gives none,
// while the odd values still reach the record.
TEST(PlaceObject, SuspectMatrixIsLoggedAndKept) {
    SwfMatrix skewed;
    skewed.hasRotate = true;
    // The loader divides by 64, as for the scales, so the product comes back exactly. At -64000064
    // it still fits a 32-bit int.
    skewed.rotateSkew1 = -1000001 * 64; // -1000001 in engine units
    SwfWriter blocks;
    blocks.raw(twoCharacters()).block(SWF_PLACEOBJECT, SwfWriter().u16(10).u16(1).matrix(skewed));
    SwfWriter plain;
    plain.raw(twoCharacters())
        .block(SWF_PLACEOBJECT, SwfWriter().u16(10).u16(1).matrix(SwfMatrix{}));
    EXPECT_EQ(logOfLoading(blocks), "bad matrix!\n");
    EXPECT_EQ(logOfLoading(plain), "");
    // Loaded again because logOfLoading returns only the text and its movie is already gone.
    ParsedMovie p(movieWith(blocks));
    const yxPlaceRecord *r = yxTimeline_getRecords(p.movie()->timeline, 0);
    ASSERT_NE(r, nullptr);
    // The value is neither clamped nor replaced by the identity.
    EXPECT_EQ(r->matrix.b, -1000001);
}

// Clip action records: bytes after the PlaceObject2 fields.
SwfWriter clipActions(int version,
                      const std::vector<std::pair<uint32_t, std::vector<uint8_t>>> &handlers) {
    // Layout: a zero word, the union of all flags, then for each handler its flags, code length
    // and code, and last a zero flag word. For handlers 0x0024 and 0x0040 the union is 0x0064.
    SwfWriter w;
    // Flag words take 32 bits above version 5 and 16 bits up to it. The movie's header must carry
    // a matching version, or the reader loses its place.
    auto flags = [&](uint32_t f) -> SwfWriter & { return version > 5 ? w.u32(f) : w.u16(f); };
    w.u16(0);
    uint32_t all = 0;
    for (const auto &h : handlers)
        all |= h.first;
    flags(all);
    for (const auto &h : handlers) {
        flags(h.first);
        // The length counts bytes of code and is 32 bits wide in both versions.
        w.u32(static_cast<uint32_t>(h.second.size())).raw(h.second);
    }
    // Ends the list, so no handler may use 0 as its flags. It has the same width as the other flag
    // words.
    flags(0);
    return w;
}

using Bytes = std::vector<uint8_t>;

// The op codes of each block of the slot. These handlers hold only one-byte actions, each
// decoded to one op of its own code, so a block reads back as the bytes that were written.
std::vector<Bytes> slotBytes(const yxPlaceRecord *r, int slot) {
    // Keeps the slot's own order. A slot without blocks gives an empty list, while a block without
    // ops gives a list holding one empty entry, which the EmptyHandler case relies on.
    std::vector<Bytes> out;
    for (const yxActionRef &b : yxPlaceRecord_getEvents(r, slot)) {
        Bytes codes;
        for (const yxActionOp &op : b->ops)
            codes.push_back(static_cast<uint8_t>(op.code));
        out.push_back(codes);
    }
    return out;
}

// Bit n of a handler's flags selects slot n, so 0x0003 puts one block in slots 0 and 1.
struct ClipActionCase {
    const char *name;
    int version;
    std::vector<std::pair<uint32_t, Bytes>> handlers;
    // The test indexes this by slot without a check, so each case must list all CLIPEVENT_SLOTS
    // entries, empty ones included.
    std::vector<std::vector<Bytes>> slots; // expected contents of slots 0..8
};

void PrintTo(const ClipActionCase &c, std::ostream *os) { *os << c.name; }

class ClipActions : public ::testing::TestWithParam<ClipActionCase> {};

TEST_P(ClipActions, BlocksGoToTheFrontOfEverySelectedSlot) {
    const ClipActionCase &c = GetParam();
    SwfHeader h;
    // The same version drives the header and clipActions(), which keeps the written flag width and
    // the one the loader reads in step.
    h.version = c.version;
    SwfWriter body;
    body.u8(PO2_CHARACTER | PO2_CLIPACTIONS).u16(3).u16(10).raw(clipActions(c.version, c.handlers));
    SwfWriter blocks;
    // The extra placement at depth 4 is a probe: if the clip actions were read with a wrong
    // length, it would be lost or garbled.
    blocks.raw(twoCharacters()).block(SWF_PLACEOBJECT2, body).raw(placeCharacter(11, 4));
    ParsedMovie p(movieWith(blocks, h));
    ASSERT_EQ(p.result, 0);
    const yxPlaceRecord *r = yxTimeline_getRecords(p.movie()->timeline, 0);
    ASSERT_NE(r, nullptr);
    for (int slot = 0; slot < CLIPEVENT_SLOTS; ++slot)
        EXPECT_EQ(slotBytes(r, slot), c.slots[slot]) << "slot " << slot;
    // The block after the clip actions is read from where they end.
    ASSERT_NE(r->next, nullptr);
    EXPECT_EQ(idOf(p.movie(), r->next->character), 11);
}

// The closing zero byte is kept as an op too, so the expected slots contain both bytes.
const Bytes STOP = {0x07, 0x00};
const Bytes PLAY = {0x06, 0x00};

// In LaterBlocksFirst, 0x0101 has bits 0 and 8: PLAY goes in front of STOP in slot 0 and alone
// into slot 8. In BitsAboveEightIgnored, 0x00040200 has only bits 9 and 18, so STOP reaches no
// slot, yet its code must be passed over for PLAY to be read. In Version5ReadsSixteenBitFlags,
// 0x0024 is bits 2 and 5.
INSTANTIATE_TEST_SUITE_P(
    Table, ClipActions,
    ::testing::Values(ClipActionCase{"OneBlockInLoadAndEnterFrame",
                                     6,
                                     {{0x0003, STOP}},
                                     {{STOP}, {STOP}, {}, {}, {}, {}, {}, {}, {}}},
                      ClipActionCase{"LaterBlocksFirst",
                                     6,
                                     {{0x0001, STOP}, {0x0101, PLAY}},
                                     {{PLAY, STOP}, {}, {}, {}, {}, {}, {}, {}, {PLAY}}},
                      ClipActionCase{"BitsAboveEightIgnored",
                                     6,
                                     {{0x00040200, STOP}, {0x0080, PLAY}},
                                     {{}, {}, {}, {}, {}, {}, {}, {PLAY}, {}}},
                      ClipActionCase{"Version5ReadsSixteenBitFlags",
                                     5,
                                     {{0x0024, PLAY}, {0x0040, STOP}},
                                     {{}, {}, {PLAY}, {}, {}, {PLAY}, {STOP}, {}, {}}},
                      ClipActionCase{"EmptyHandler",
                                     6,
                                     {{0x0010, {}}},
                                     {{}, {}, {}, {}, {Bytes{}}, {}, {}, {}, {}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ClipActions, SharedWithLaterFramesUntilChanged) {
    // The version stays at the header's default, which has to be above 5 because clipActions(6,
    // ...) writes 32-bit flags.
    SwfHeader h;
    h.frameCount = 3;
    SwfWriter body;
    body.u8(PO2_CHARACTER | PO2_CLIPACTIONS).u16(3).u16(10).raw(clipActions(6, {{0x0003, STOP}}));
    SwfWriter more;
    // A change without a character: the new handler joins those already in the record and does not
    // replace them.
    more.u8(PO2_MOVE | PO2_CLIPACTIONS).u16(3).raw(clipActions(6, {{0x0001, PLAY}}));
    SwfWriter blocks;
    blocks.raw(twoCharacters())
        .block(SWF_PLACEOBJECT2, body)
        .raw(showFrame())
        .raw(showFrame())
        .block(SWF_PLACEOBJECT2, more);
    ParsedMovie p(movieWith(blocks, h));
    const yxPlaceRecord *first = yxTimeline_getRecords(p.movie()->timeline, 0);
    const yxPlaceRecord *second = yxTimeline_getRecords(p.movie()->timeline, 1);
    const yxPlaceRecord *third = yxTimeline_getRecords(p.movie()->timeline, 2);
    ASSERT_TRUE(first && second && third);
    // One block in two slots, and the same block in the copy of the next frame.
    ASSERT_EQ(yxPlaceRecord_getEvents(first, 0).size(), 1u);
    EXPECT_EQ(yxPlaceRecord_getEvents(first, 0)[0], yxPlaceRecord_getEvents(first, 1)[0]);
    EXPECT_EQ(yxPlaceRecord_getEvents(second, 0), yxPlaceRecord_getEvents(first, 0));
    // A handler added in the third frame leaves the earlier frames alone.
    EXPECT_EQ(slotBytes(first, 0), (std::vector<Bytes>{STOP}));
    EXPECT_EQ(slotBytes(second, 0), (std::vector<Bytes>{STOP}));
    // The new block goes to the front of the inherited list, as it does within a single block of
    // clip actions.
    EXPECT_EQ(slotBytes(third, 0), (std::vector<Bytes>{PLAY, STOP}));
    // The added handler had only bit 0, so slot 1 still holds just what it inherited.
    EXPECT_EQ(slotBytes(third, 1), (std::vector<Bytes>{STOP}));
    // Slot numbers one past either end give an empty list and not a read out of range.
    EXPECT_TRUE(yxPlaceRecord_getEvents(third, CLIPEVENT_SLOTS).empty());
    EXPECT_TRUE(yxPlaceRecord_getEvents(third, -1).empty());
}

TEST(ClipActions, WithoutADecoderTheCodeIsSkippedAndReadingGoesOn) {
    // A stream given no action decoder consumes the handlers' code and the frame's DoAction
    // unread: no handler and no frame action is kept, and the records after them are read.
    SwfWriter body;
    body.u8(PO2_CHARACTER | PO2_CLIPACTIONS)
        .u16(3)
        .u16(10)
        .raw(clipActions(6, {{0x0003, STOP}, {0x0100, PLAY}}));
    SwfWriter blocks;
    blocks.raw(twoCharacters())
        .block(SWF_PLACEOBJECT2, body)
        .block(SWF_DOACTION, SwfWriter{}.raw(STOP))
        .raw(placeCharacter(11, 4));
    TestStream stream(movieWith(blocks));
    // Has to come before readMovie, since actions are decoded while the blocks are being read.
    yxInputStream_setActionDecoder(stream, nullptr, nullptr);
    // Must exist before the load to collect its warnings.
    MessageCapture messages;
    ASSERT_EQ(readMovie(stream), 0);
    EXPECT_TRUE(messages.warnings.empty());
    const yxTimeline *timeline = yxInputStream_getMovie(stream)->timeline;
    const yxPlaceRecord *r = yxTimeline_getRecords(timeline, 0);
    ASSERT_NE(r, nullptr);
    for (int slot = 0; slot < CLIPEVENT_SLOTS; ++slot)
        EXPECT_TRUE(yxPlaceRecord_getEvents(r, slot).empty()) << "slot " << slot;
    EXPECT_TRUE(yxTimeline_getFrame(timeline, 0)->actions.empty());
    // Reaching character 11 shows that both the clip actions and the DoAction block were consumed
    // to their exact end.
    ASSERT_NE(r->next, nullptr);
    EXPECT_EQ(idOf(yxInputStream_getMovie(stream), r->next->character), 11);
}

} // namespace
