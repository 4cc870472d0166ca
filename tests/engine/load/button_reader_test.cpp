// Buttons as the readers build them: which state frames a record goes into and in what order,
// DefineButton's identity colour transform and its release code, DefineButton2's flags,
// ActionOffset and condition actions (sizes, the last one running to the block's end, flags and
// key bits kept whole), and damaged blocks: records and condition actions cut off or claiming
// more than the block holds, offsets that disagree, ids defined again, and the bounds.
#include "swf_button_writer.h"
#include "timeline_test_support.h"

#include "yx_block_parser.h"
#include "yx_button_character.h"
#include "yx_limits.h"
#include "yx_movie.h"
#include "yx_timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

namespace {

using Bytes = std::vector<uint8_t>;

// A decoder that keeps the bytes of every block it is given, then decodes them.
struct CodeSeen {
    // Keyed by the address of the decoded block, which is how code() gets from a button's entry
    // back to the bytes it was decoded from.
    std::map<const yxAction *, Bytes> bytes;
};

// The data pointer is the CodeSeen that was registered along with the decoder. Reading the bytes
// first moves the stream past the code, and the decoding then works on the copy, so the very bytes
// the reader handed over can be compared later.
yxActionRef recordingDecoder(void *data, yxInputStream *s, int64_t length) {
    Bytes code = yxInputStream_readBlock(s, length);
    yxActionRef block = decodeAction(nullptr, s, code.data(), static_cast<int64_t>(code.size()));
    static_cast<CodeSeen *>(data)->bytes[block.get()] = code;
    return block;
}

// A movie of the blocks (then an End block) read with the recording decoder, or with none.
struct ButtonMovie {
    explicit ButtonMovie(const SwfWriter &blocks, bool withDecoder = true)
        : stream(movieWith(blocks)) {
        // The decoder has to be set before readMovie, since buttons are decoded while their blocks
        // are read. The stream keeps the address of seen; seen is declared before stream, so it is
        // built earlier and destroyed later.
        yxInputStream_setActionDecoder(stream, withDecoder ? recordingDecoder : nullptr, &seen);
        result = readMovie(stream);
    }
    yxMovie *movie() const { return yxInputStream_getMovie(stream); }
    yxButtonCharacter *button(int id) const {
        // Gives null when the id holds no button, which the tests on damaged blocks depend on.
        return yxButton_cast(yxMovie_getCharacter(movie(), id));
    }
    // The state frame's records as "depth:id ...".
    std::string state(int id, int frame) const {
        // A missing button reads as "<no button>", while a button with nothing in the frame reads
        // as an empty string, so the two can't be mixed up.
        const yxButtonCharacter *b = button(id);
        return b ? frameState(movie(), b->states, frame) : "<no button>";
    }
    // The bytes the decoder was given for the entry.
    Bytes code(const yxButtonAction &entry) const {
        // An entry without recorded code, such as one with a null action, gives the single byte
        // 0xEE. An empty result therefore means that the decoder ran and was given no bytes.
        auto it = seen.bytes.find(entry.actions.get());
        return it == seen.bytes.end() ? Bytes{0xEE} : it->second;
    }
    bool warned(const std::string &part) const {
        return std::any_of(messages.warnings.begin(), messages.warnings.end(),
                           [&](const std::string &w) { return w.find(part) != std::string::npos; });
    }

    MessageCapture messages;
    CodeSeen seen;
    TestStream stream;
    // Stays -1 until readMovie has returned, so it can't pass for the 0 of a successful read.
    int result = -1;
};

SwfWriter shape(int id) { return emptyShape(id); }

// Shapes 1 to 4 to place.
SwfWriter shapes() {
    SwfWriter w;
    for (int id = 1; id <= 4; ++id)
        w.raw(emptyShape(id));
    return w;
}

SwfButtonRecord record(int states, int character, int depth) {
    SwfButtonRecord r;
    r.states = states;
    r.character = character;
    r.depth = depth;
    return r;
}

// The size is left unset for the writer to fill in; tests that need a particular size set it
// afterwards.
SwfCondAction condAction(int conditions, const Bytes &code) {
    SwfCondAction c;
    c.conditions = conditions;
    c.actions = code;
    return c;
}

// A block whose header claims `length` bytes and whose body is cut (or padded with zeros) to it.
SwfWriter blockOf(int code, const SwfWriter &body, uint32_t length) {
    // The header's length always agrees with the cut body, so the damage lies inside the block and
    // the framing around it stays intact. From 63 bytes on the long header is needed, because 63
    // in the short length field is the mark of the long form.
    Bytes b = body.bytes();
    b.resize(length, 0);
    return SwfWriter().blockHeader(code, length, length >= 63).raw(b);
}

// Code of n bytes: n - 1 Play actions and the end code.
Bytes codeOf(size_t n) {
    // codeOf(3) is 06 06 00, codeOf(1) is just the end code, and codeOf(0) is empty.
    Bytes code(n, 0x06);
    if (n > 0) code.back() = 0x00;
    return code;
}

// --- Record flags ---------------------------------------------------------------------------

struct FlagsCase {
    const char *name;
    int flags;
    // Indexed by frame number, each in the "depth:id" form that state() returns.
    std::array<const char *, BUTTON_STATE_FRAMES> frames; // up, over, down, hit, unused
};

// Lets GoogleTest print the case's name on a failure instead of its raw bytes.
void PrintTo(const FlagsCase &c, std::ostream *os) { *os << c.name; }

class RecordFlags : public ::testing::TestWithParam<FlagsCase> {};

// A record with the flags at depth 3, then one in the up state at depth 9: the second shows the
// first was read whole whatever frames it went into.
TEST_P(RecordFlags, SelectTheStateFrames) {
    SwfButton b;
    b.id = 20;
    b.records = {record(GetParam().flags, 1, 3), record(SWF_BUTTON_UP, 2, 9)};
    // Both block types must sort the flags into frames in the same way, although their records
    // differ in length.
    for (int version : {1, 2}) {
        SwfWriter blocks;
        blocks.raw(shapes());
        blocks.block(version == 1 ? SWF_DEFINEBUTTON : SWF_DEFINEBUTTON2,
                     version == 1 ? swfButtonBody(b) : swfButton2Body(b));
        ButtonMovie m(blocks);
        ASSERT_NE(m.button(20), nullptr) << version;
        // The frames exist whether or not a record went into them.
        EXPECT_EQ(yxTimeline_getFrameCount(m.button(20)->states), BUTTON_STATE_FRAMES);
        for (int frame = 0; frame < BUTTON_STATE_FRAMES; ++frame) {
            std::string expected = GetParam().frames[frame];
            // The second record is in the up state only and has the greater depth, so it comes
            // last there: "3:1 9:2" when the first record is in the up state too, plain "9:2"
            // otherwise.
            if (frame == BUTTON_STATE_UP) expected += expected.empty() ? "9:2" : " 9:2";
            EXPECT_EQ(m.state(20, frame), expected) << "version " << version << " frame " << frame;
        }
        EXPECT_TRUE(m.messages.warnings.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecordFlags,
    ::testing::Values(FlagsCase{"Up", 0x01, {"3:1", "", "", "", ""}},
                      FlagsCase{"Over", 0x02, {"", "3:1", "", "", ""}},
                      FlagsCase{"Down", 0x04, {"", "", "3:1", "", ""}},
                      FlagsCase{"Hit", 0x08, {"", "", "", "3:1", ""}},
                      FlagsCase{"AllFour", 0x0F, {"3:1", "3:1", "3:1", "3:1", ""}},
                      FlagsCase{"OverAndHit", 0x0A, {"", "3:1", "", "3:1", ""}},
                      // Bits above the four states select nothing (and are not an end record).
                      FlagsCase{"NoStateBits", 0x30, {"", "", "", "", ""}}),
    [](const ::testing::TestParamInfo<FlagsCase> &info) { return std::string(info.param.name); });

// A record goes in front of those already at its depth. The up frame grows from 2:1 to 2:2 2:1,
// then 1:3 2:2 2:1, and ends as 1:3 2:4 2:2 2:1. The fourth record is also in the over state,
// where it stands alone.
TEST(ButtonReader, TwoRecordsAtOneDepthAreBothKeptTheLaterFirst) {
    SwfButton b;
    b.id = 20;
    b.records = {record(SWF_BUTTON_UP, 1, 2), record(SWF_BUTTON_UP, 2, 2),
                 record(SWF_BUTTON_UP, 3, 1), record(SWF_BUTTON_UP | SWF_BUTTON_OVER, 4, 2)};
    SwfWriter blocks;
    blocks.raw(shapes()).block(SWF_DEFINEBUTTON2, swfButton2Body(b));
    ButtonMovie m(blocks);
    EXPECT_EQ(m.state(20, BUTTON_STATE_UP), "1:3 2:4 2:2 2:1");
    EXPECT_EQ(m.state(20, BUTTON_STATE_OVER), "2:4");
}

TEST(ButtonReader, AnUnknownCharacterGivesARecordWithoutOne) {
    SwfButton b;
    b.id = 20;
    // No shapes are written, so id 77 is undefined. The record keeps its place at depth 4, with
    // "-" for the character.
    b.records = {record(SWF_BUTTON_UP, 77, 4)};
    SwfWriter blocks;
    blocks.block(SWF_DEFINEBUTTON, swfButtonBody(b));
    ButtonMovie m(blocks);
    EXPECT_EQ(m.state(20, BUTTON_STATE_UP), "4:-");
}

// --- Matrices and colour transforms -------------------------------------------------------------

TEST(ButtonReader, DefineButtonRecordsCarryTheIdentityColourTransformInEveryState) {
    SwfButton b;
    b.id = 20;
    SwfButtonRecord r = record(SWF_BUTTON_ALL_STATES, 1, 1);
    r.matrix.translateX = 200;
    r.matrix.translateY = -40;
    // Set here so that a reader that took a colour transform from anywhere but the identity would
    // stand out.
    r.cxform.hasAdd = true; // not written by DefineButton
    r.cxform.add[0] = 99;
    b.records = {r};
    SwfWriter blocks;
    blocks.raw(shapes()).block(SWF_DEFINEBUTTON, swfButtonBody(b));
    ButtonMovie m(blocks);
    ASSERT_NE(m.button(20), nullptr);
    // Stops at the hit frame because the fifth frame gets no records, so its list would be null.
    for (int frame = 0; frame <= BUTTON_STATE_HIT; ++frame) {
        const yxPlaceRecord *p = yxTimeline_getRecords(m.button(20)->states, frame);
        ASSERT_NE(p, nullptr) << frame;
        EXPECT_TRUE(yxCXform_equals(p->cxform, yxCXform_identity)) << frame;
        // The block gives the offset in twentieths of a pixel and the matrix holds 1024ths: 200 is
        // 10 pixels, or 10240, and -40 is -2 pixels, or -2048. The scale of 1024 below is 1.0 in
        // the same units.
        EXPECT_EQ(p->matrix.tx, 200 * 1024 / 20) << frame;
        EXPECT_EQ(p->matrix.ty, -40 * 1024 / 20) << frame;
        EXPECT_EQ(p->matrix.a, 1024) << frame;
    }
}

TEST(ButtonReader, DefineButton2RecordsCarryTheirColourTransformWithAlpha) {
    SwfButton b;
    b.id = 20;
    SwfButtonRecord r = record(SWF_BUTTON_DOWN | SWF_BUTTON_OVER, 1, 1);
    r.cxform.hasMult = true;
    r.cxform.mult[0] = 128;
    r.cxform.mult[3] = 64;
    r.cxform.hasAdd = true;
    r.cxform.add[1] = 20;
    r.cxform.add[3] = -10;
    b.records = {r};
    SwfWriter blocks;
    blocks.raw(shapes()).block(SWF_DEFINEBUTTON2, swfButton2Body(b));
    ButtonMovie m(blocks);
    ASSERT_NE(m.button(20), nullptr);
    // Four multipliers, then four addends, each in the order red, green, blue, alpha. A multiplier
    // of 256 means unchanged, so the channels left unset come out as 256 and 0.
    const yxCXform expected = {128, 256, 256, 64, 0, 20, 0, -10};
    for (int frame : {BUTTON_STATE_OVER, BUTTON_STATE_DOWN}) {
        // One record with two state bits puts a record with the same transform into both frames.
        const yxPlaceRecord *p = yxTimeline_getRecords(m.button(20)->states, frame);
        ASSERT_NE(p, nullptr) << frame;
        EXPECT_TRUE(yxCXform_equals(p->cxform, expected)) << frame;
    }
}

// --- Actions --------------------------------------------------------------------------------

TEST(ButtonReader, DefineButtonCodeAfterTheRecordsRunsOnRelease) {
    SwfButton b;
    b.id = 20;
    b.records = {record(SWF_BUTTON_UP, 1, 1)};
    b.actions = {0x07, 0x06, 0x00}; // Stop, Play, End
    SwfWriter blocks;
    blocks.raw(shapes()).block(SWF_DEFINEBUTTON, swfButtonBody(b));
    ButtonMovie m(blocks);
    const yxButtonCharacter *button = m.button(20);
    ASSERT_NE(button, nullptr);
    // DefineButton has no flags field, so the value is the reader's default.
    EXPECT_EQ(button->flags, 0);
    ASSERT_EQ(button->nActions, 1);
    ASSERT_EQ(button->actions.size(), 1u);
    // The block holds no conditions for its code, so the reader supplies this one, the release
    // over the button.
    EXPECT_EQ(button->actions[0].conditions, BUTTONCOND_OVERDOWN_TO_OVERUP);
    // The code is what remains of the block after the end record, its own end code included.
    EXPECT_EQ(m.code(button->actions[0]), b.actions);
}

TEST(ButtonReader, DefineButtonWithNothingAfterTheRecordsHasNoActions) {
    SwfButton b;
    b.id = 20;
    b.records = {record(SWF_BUTTON_UP, 1, 1)};
    SwfWriter blocks;
    blocks.raw(shapes()).block(SWF_DEFINEBUTTON, swfButtonBody(b));
    ButtonMovie m(blocks);
    ASSERT_NE(m.button(20), nullptr);
    // With no bytes left after the end record there is no entry at all, not an entry with empty
    // code.
    EXPECT_EQ(m.button(20)->nActions, 0);
}

TEST(ButtonReader, ConditionActionsKeepTheirOrderFlagsAndKeyBitsWhole) {
    SwfButton b;
    b.id = 20;
    b.flags = SWF_BUTTON_TRACK_AS_MENU;
    b.records = {record(SWF_BUTTON_ALL_STATES, 1, 1)};
    // The key sits in the top seven bits: 127 << 9 is 0xFE00. Over-down-to-idle adds 0x0100 and
    // release 0x0008, which makes 0xFF08. The top bit is set, so reading the field as a signed
    // 16-bit value would give a negative number.
    const int key = swfKeyCondition(127) | SWF_COND_RELEASE | SWF_COND_OVER_DOWN_TO_IDLE;
    // The three codes have different lengths, so entries that were swapped or split at the wrong
    // place would show in the byte comparison.
    b.condActions = {condAction(SWF_COND_ROLL_OVER, codeOf(3)), condAction(key, codeOf(1)),
                     condAction(SWF_COND_PRESS | SWF_COND_RELEASE_OUTSIDE, codeOf(5))};
    SwfWriter blocks;
    blocks.raw(shapes()).block(SWF_DEFINEBUTTON2, swfButton2Body(b));
    ButtonMovie m(blocks);
    const yxButtonCharacter *button = m.button(20);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->flags, BUTTON_TRACK_AS_MENU);
    ASSERT_EQ(button->nActions, 3);
    EXPECT_EQ(button->actions[0].conditions, BUTTONCOND_IDLE_TO_OVERUP);
    EXPECT_EQ(button->actions[1].conditions, 0xFF08 | BUTTONCOND_OVERDOWN_TO_IDLE);
    // One entry can have several triggers: press and release outside stay together in a single
    // value.
    EXPECT_EQ(button->actions[2].conditions,
              BUTTONCOND_OVERUP_TO_OVERDOWN | BUTTONCOND_OUTDOWN_TO_IDLE);
    EXPECT_EQ(m.code(button->actions[0]), codeOf(3));
    EXPECT_EQ(m.code(button->actions[1]), codeOf(1));
    EXPECT_EQ(m.code(button->actions[2]), codeOf(5));
    EXPECT_TRUE(m.messages.warnings.empty());
}

TEST(ButtonReader, SizeTwentyHoldsSixteenBytesAndTheLastRunsToTheBlockEnd) {
    SwfButton b;
    b.id = 20;
    b.records = {record(SWF_BUTTON_UP, 1, 1)};
    SwfCondAction first = condAction(SWF_COND_PRESS, codeOf(16));
    // The size counts its own 2 bytes and the 2 of the conditions, so 20 leaves 16 for code and
    // the next entry starts 20 bytes after this one.
    first.size = 20;
    b.condActions = {first, condAction(SWF_COND_RELEASE, codeOf(7))};
    SwfWriter blocks;
    // The shape after the button shows the last code stopped at the block's end.
    blocks.raw(shapes()).block(SWF_DEFINEBUTTON2, swfButton2Body(b)).raw(shape(30));
    ButtonMovie m(blocks);
    const yxButtonCharacter *button = m.button(20);
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->nActions, 2);
    EXPECT_EQ(m.code(button->actions[0]).size(), 16u);
    EXPECT_EQ(button->actions[1].conditions, BUTTONCOND_OVERDOWN_TO_OVERUP);
    EXPECT_EQ(m.code(button->actions[1]), codeOf(7));
    EXPECT_NE(shapeAt(m.movie(), 30), nullptr);
    EXPECT_TRUE(m.messages.warnings.empty());
}

TEST(ButtonReader, ActionOffsetZeroMeansNoActionsEvenWithBytesAfterTheRecords) {
    SwfButton b;
    b.id = 20;
    b.records = {record(SWF_BUTTON_UP, 1, 1)};
    b.condActions = {condAction(SWF_COND_RELEASE, codeOf(4))};
    // Overrides the offset the writer would work out. Zero is a valid value, hence no warning, and
    // the condition action after the records is left alone.
    b.actionOffset = 0;
    SwfWriter blocks;
    blocks.raw(shapes()).block(SWF_DEFINEBUTTON2, swfButton2Body(b));
    ButtonMovie m(blocks);
    ASSERT_NE(m.button(20), nullptr);
    EXPECT_EQ(m.button(20)->nActions, 0);
    EXPECT_EQ(m.state(20, BUTTON_STATE_UP), "1:1");
    EXPECT_TRUE(m.messages.warnings.empty());
}

TEST(ButtonReader, WithoutADecoderTheEntriesAreKeptWithoutCode) {
    SwfButton b;
    b.id = 20;
    b.records = {record(SWF_BUTTON_UP, 1, 1)};
    b.condActions = {condAction(SWF_COND_PRESS, codeOf(4)),
                     condAction(SWF_COND_RELEASE, codeOf(2))};
    SwfWriter blocks;
    blocks.raw(shapes()).block(SWF_DEFINEBUTTON2, swfButton2Body(b)).raw(shape(30));
    // Even with no decoder the reader has to step over each code: the second entry's conditions
    // and the shape after the button are right only if it moved past the first 4 bytes of code and
    // then to the block's end.
    ButtonMovie m(blocks, false);
    const yxButtonCharacter *button = m.button(20);
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->nActions, 2);
    EXPECT_EQ(button->actions[0].actions, nullptr);
    EXPECT_EQ(button->actions[1].conditions, BUTTONCOND_OVERDOWN_TO_OVERUP);
    EXPECT_NE(shapeAt(m.movie(), 30), nullptr);
}

// --- Damaged blocks -------------------------------------------------------------------------

// A button with two records (depths 1 and 2) and two condition actions of 3 and 2 bytes.
SwfButton sampleButton() {
    SwfButton b;
    b.id = 20;
    // The full DefineButton2 body is 33 bytes: 20 up to and including the end record, then 4 + 3
    // for the first condition action and 4 + 2 for the second. The cut lengths in the table are
    // counted from these.
    b.records = {record(SWF_BUTTON_UP, 1, 1), record(SWF_BUTTON_UP, 2, 2)};
    b.condActions = {condAction(SWF_COND_PRESS, codeOf(3)),
                     condAction(SWF_COND_RELEASE, codeOf(2))};
    return b;
}

// Bytes of the sample's DefineButton2 body up to the end record: id, flags, offset, two records
// of 1 + 2 + 2 + 1 (matrix) + 1 (cxform) bytes, the end record.
constexpr uint32_t SAMPLE_RECORDS_END = 2 + 1 + 2 + 2 * 7 + 1;

struct DamageCase {
    const char *name;
    SwfWriter block;          // the damaged button 20; followed by a whole button 21
    const char *up;           // button 20's up state, or "<no button>"
    // Its length is also the expected number of entries, so an empty list means that none were
    // kept.
    std::vector<size_t> code; // byte counts of button 20's condition actions
    const char *warning;      // part of a warning, or "" for none
};

void PrintTo(const DamageCase &c, std::ostream *os) { *os << c.name; }

class DamagedButtons : public ::testing::TestWithParam<DamageCase> {};

// Each damaged block is followed by an intact button 21. Whatever the reader makes of button 20,
// the read must succeed, keep what was whole, and start the next block at its own header.
TEST_P(DamagedButtons, StayInsideTheBlock) {
    SwfButton next;
    next.id = 21;
    next.records = {record(SWF_BUTTON_UP, 3, 5)};
    next.condActions = {condAction(SWF_COND_RELEASE, codeOf(2))};
    SwfWriter blocks;
    blocks.raw(shapes()).raw(GetParam().block).block(SWF_DEFINEBUTTON2, swfButton2Body(next));
    ButtonMovie m(blocks);
    ASSERT_EQ(m.result, 0);
    EXPECT_EQ(m.state(20, BUTTON_STATE_UP), GetParam().up);
    std::vector<size_t> sizes;
    // A missing button leaves the list empty, which is what the case without an id expects.
    if (const yxButtonCharacter *button = m.button(20))
        for (const yxButtonAction &entry : button->actions)
            sizes.push_back(m.code(entry).size());
    EXPECT_EQ(sizes, GetParam().code);
    // An empty text means that no warning at all may appear; otherwise one warning containing the
    // text is enough.
    const std::string warning = GetParam().warning;
    if (warning.empty())
        EXPECT_TRUE(m.messages.warnings.empty()) << m.messages.warnings.front();
    else
        EXPECT_TRUE(m.warned(warning))
            << (m.messages.warnings.empty() ? std::string("no warning") : m.messages.warnings[0]);
    // The next block is read from its own start.
    EXPECT_EQ(m.state(21, BUTTON_STATE_UP), "5:3");
    ASSERT_NE(m.button(21), nullptr);
    EXPECT_EQ(m.button(21)->nActions, 1);
}

// The offset counts from its own field, which lies 3 bytes into the body, so the sample's right
// value is 20 - 3 = 17. Giving 15 is reported as -2 bytes off, and 65535 as past the end. In both
// cases the reader carries on right after the end record and still finds both condition actions.
SwfButton withOffset(uint16_t offset) {
    SwfButton b = sampleButton();
    b.actionOffset = offset;
    return b;
}

// An unset size is left to the writer. A first size of 200 claims 200 - 4 = 196 bytes of code
// where 3 + 4 + 2 = 9 are left, so the entry takes those 9, swallowing the second one. A size of 3
// can't even cover its own 4-byte header, so that entry is dropped and the one before it is kept.
SwfButton withSizes(std::optional<uint16_t> first, std::optional<uint16_t> second) {
    SwfButton b = sampleButton();
    b.condActions[0].size = first;
    b.condActions[1].size = second;
    return b;
}

// The block's length follows from the body, so only the fields inside it are wrong.
SwfWriter button2(const SwfButton &b) {
    return SwfWriter().block(SWF_DEFINEBUTTON2, swfButton2Body(b));
}

// The cuts, in bytes: 4 ends halfway through the offset, which leaves a button without records and
// no warning. 5 + 7 + 5 holds the header, one whole record and the second up to its depth; one
// more byte adds its matrix but no colour transform. DefineButton records lack the transform, so
// there the first takes 6. Without the end record the body has 19 bytes, and offset 17 points to 3
// + 17 = 20. In each of these a record that isn't whole is dropped, and the ones before it stay.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedButtons,
    ::testing::Values(
        DamageCase{"Whole", button2(sampleButton()), "1:1 2:2", {3, 2}, ""},
        DamageCase{"TooShortForTheId",
                   blockOf(SWF_DEFINEBUTTON2, swfButton2Body(sampleButton()), 1),
                   "<no button>",
                   {},
                   ""},
        DamageCase{"CutInsideTheOffset",
                   blockOf(SWF_DEFINEBUTTON2, swfButton2Body(sampleButton()), 4),
                   "",
                   {},
                   ""},
        DamageCase{"SecondRecordCutAfterItsDepth",
                   blockOf(SWF_DEFINEBUTTON2, swfButton2Body(sampleButton()), 5 + 7 + 5),
                   "1:1",
                   {},
                   "a record runs past the end of its block"},
        DamageCase{"SecondRecordCutBeforeItsColourTransform",
                   blockOf(SWF_DEFINEBUTTON2, swfButton2Body(sampleButton()), 5 + 7 + 6),
                   "1:1",
                   {},
                   "a record runs past the end of its block"},
        DamageCase{"DefineButtonRecordCutInsideItsDepth",
                   blockOf(SWF_DEFINEBUTTON, swfButtonBody(sampleButton()), 2 + 6 + 4),
                   "1:1",
                   {},
                   "a record runs past the end of its block"},
        DamageCase{
            "NoEndRecord",
            blockOf(SWF_DEFINEBUTTON2, swfButton2Body(sampleButton()), SAMPLE_RECORDS_END - 1),
            "1:1 2:2",
            {},
            "ActionOffset 17 points past the end of its block"},
        DamageCase{
            "ConditionHeaderCut",
            blockOf(SWF_DEFINEBUTTON2, swfButton2Body(sampleButton()), SAMPLE_RECORDS_END + 7 + 3),
            "1:1 2:2",
            {3},
            "a condition action is cut off"},
        DamageCase{"SizePastTheBlockEnd",
                   button2(withSizes(200, std::nullopt)),
                   "1:1 2:2",
                   {3 + 4 + 2},
                   "claims 196 bytes, 9 left in its block"},
        DamageCase{"SizeBelowFour",
                   button2(withSizes(7, 3)),
                   "1:1 2:2",
                   {3},
                   "condition action size 3 is below 4"},
        DamageCase{
            "LastSizeGivenExactly", button2(withSizes(std::nullopt, 6)), "1:1 2:2", {3, 2}, ""},
        DamageCase{"ActionOffsetPastTheEnd",
                   button2(withOffset(0xFFFF)),
                   "1:1 2:2",
                   {3, 2},
                   "ActionOffset 65535 points past the end of its block"},
        DamageCase{"ActionOffsetShort",
                   button2(withOffset(SAMPLE_RECORDS_END - 5)),
                   "1:1 2:2",
                   {3, 2},
                   "does not point at the end of its records (-2 bytes off)"}),
    [](const ::testing::TestParamInfo<DamageCase> &info) { return std::string(info.param.name); });

TEST(ButtonReader, AnIdDefinedAgainTakesTheSlotAndTheEarlierButtonStaysForItsPlacement) {
    SwfButton first;
    first.id = 20;
    first.records = {record(SWF_BUTTON_UP, 1, 1)};
    // The copy keeps id 20, so the second block defines the same id with a different record.
    SwfButton second = first;
    second.records = {record(SWF_BUTTON_UP, 2, 7)};
    SwfWriter blocks;
    blocks.raw(shapes()).block(SWF_DEFINEBUTTON2, swfButton2Body(first)).raw(placeCharacter(20, 1));
    // The order of the blocks matters: the first button is placed at depth 1 before the id is
    // defined again, and the second at depth 2 afterwards. Each placement is bound to the button
    // that held the id at that moment.
    blocks.block(SWF_DEFINEBUTTON, swfButtonBody(second)).raw(placeCharacter(20, 2));
    ButtonMovie m(blocks);
    EXPECT_EQ(m.state(20, BUTTON_STATE_UP), "7:2");
    const yxPlaceRecord *placed = yxTimeline_getRecords(m.movie()->timeline, 0);
    ASSERT_NE(placed, nullptr);
    ASSERT_NE(placed->next, nullptr);
    const yxButtonCharacter *earlier = yxButton_cast(placed->character);
    ASSERT_NE(earlier, nullptr);
    // The slot has moved on to the new button, while the placement still reaches the old one with
    // its frames intact, so defining an id again must not free a button that is in use.
    EXPECT_NE(earlier, m.button(20));
    EXPECT_EQ(frameState(m.movie(), earlier->states, BUTTON_STATE_UP), "1:1");
    EXPECT_EQ(placed->next->character, m.button(20));
}

// --- Bounds ---------------------------------------------------------------------------------

TEST(ButtonReader, RecordsPastTheButtonBoundAreDroppedAndTheActionsStillRead) {
    SwfButton b;
    b.id = 20;
    // Each record gets a depth of its own, and they share the up frame so that one list shows how
    // many were kept.
    for (int i = 0; i < MAX_BUTTON_RECORDS + 5; ++i)
        b.records.push_back(record(SWF_BUTTON_UP, 1, i));
    b.condActions = {condAction(SWF_COND_RELEASE, codeOf(2))};
    SwfWriter blocks;
    blocks.raw(shapes()).block(SWF_DEFINEBUTTON2, swfButton2Body(b));
    ButtonMovie m(blocks);
    ASSERT_NE(m.button(20), nullptr);
    int kept = 0;
    for (const yxPlaceRecord *r = yxTimeline_getRecords(m.button(20)->states, 0); r; r = r->next)
        ++kept;
    EXPECT_EQ(kept, MAX_BUTTON_RECORDS);
    // The records beyond the bound still have to be read through, because the condition actions
    // come after them.
    EXPECT_EQ(m.button(20)->nActions, 1);
    EXPECT_TRUE(m.warned("Button 20: 5 records dropped"));
}

TEST(ButtonReader, RecordsPastTheMovieBoundAreDropped) {
    // This many full buttons use up the movie's bound, and the loop below writes one more. The
    // last button ends up empty only if the bound is a whole multiple of the button's own.
    constexpr int full = static_cast<int>(MAX_MOVIE_BUTTON_RECORDS / MAX_BUTTON_RECORDS);
    SwfButton b;
    for (int i = 0; i < MAX_BUTTON_RECORDS; ++i)
        b.records.push_back(record(SWF_BUTTON_HIT, 1, i));
    SwfWriter blocks;
    blocks.raw(shapes());
    for (int id = 100; id <= 100 + full; ++id) {
        b.id = id;
        blocks.block(SWF_DEFINEBUTTON2, swfButton2Body(b));
    }
    ButtonMovie m(blocks);
    // The buttons have the same ids at the same depths, so equal text lengths mean equally many
    // records.
    EXPECT_EQ(m.state(100 + full - 1, BUTTON_STATE_HIT).size(),
              m.state(100, BUTTON_STATE_HIT).size());
    EXPECT_EQ(m.state(100 + full, BUTTON_STATE_HIT), "");
    // There is one warning for the button, not one for each dropped record.
    EXPECT_EQ(m.messages.warnings.size(), 1u);
    EXPECT_TRUE(m.warned("Button " + std::to_string(100 + full) + ": " +
                         std::to_string(MAX_BUTTON_RECORDS) + " records dropped"));
}

TEST(ButtonReader, ConditionActionsPastTheButtonBoundAreSkipped) {
    SwfButton b;
    b.id = 20;
    b.records = {record(SWF_BUTTON_UP, 1, 1)};
    for (int i = 0; i < MAX_BUTTON_ACTIONS + 3; ++i)
        b.condActions.push_back(condAction(SWF_COND_PRESS, codeOf(1)));
    // Only the final entry has another condition. If the last one kept is still a press, the
    // surplus was dropped from the end and didn't overwrite earlier entries.
    b.condActions.back().conditions = SWF_COND_RELEASE;
    SwfWriter blocks;
    blocks.raw(shapes()).block(SWF_DEFINEBUTTON2, swfButton2Body(b)).raw(shape(30));
    ButtonMovie m(blocks);
    ASSERT_NE(m.button(20), nullptr);
    EXPECT_EQ(m.button(20)->nActions, MAX_BUTTON_ACTIONS);
    EXPECT_EQ(m.button(20)->actions.back().conditions, BUTTONCOND_OVERUP_TO_OVERDOWN);
    EXPECT_TRUE(m.warned("Button 20: 3 condition actions dropped"));
    // The skipped entries must not disturb the framing: the shape after the button is still read.
    EXPECT_NE(shapeAt(m.movie(), 30), nullptr);
}

TEST(ButtonReader, ConditionActionsPastTheMovieBoundAreSkipped) {
    constexpr int full = static_cast<int>(MAX_MOVIE_BUTTON_ACTIONS / MAX_BUTTON_ACTIONS);
    SwfButton b;
    for (int i = 0; i < MAX_BUTTON_ACTIONS; ++i)
        b.condActions.push_back(condAction(SWF_COND_PRESS, {}));
    SwfWriter blocks;
    for (int id = 100; id <= 100 + full; ++id) {
        b.id = id;
        blocks.block(SWF_DEFINEBUTTON2, swfButton2Body(b));
    }
    ButtonMovie m(blocks);
    // Once the movie's bound is used up, a further button is still defined; it just has no
    // condition actions.
    ASSERT_NE(m.button(100 + full), nullptr);
    EXPECT_EQ(m.button(100 + full - 1)->nActions, MAX_BUTTON_ACTIONS);
    EXPECT_EQ(m.button(100 + full)->nActions, 0);
    EXPECT_EQ(m.messages.warnings.size(), 1u);
    EXPECT_TRUE(m.warned("Button " + std::to_string(100 + full) + ": " +
                         std::to_string(MAX_BUTTON_ACTIONS) + " condition actions dropped"));
}

} // namespace
