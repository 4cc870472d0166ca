// Sprites and their own timelines, frame actions, init actions and frame labels.
#include "timeline_test_support.h"

#include "yx_block_parser.h"
#include "yx_frame_labels.h"
#include "yx_movie.h"
#include "yx_timeline.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using Bytes = std::vector<uint8_t>;

SwfWriter showFrame() { return SwfWriter().block(SWF_SHOWFRAME, SwfWriter{}); }

// The frame count is written exactly as passed and no End block is added, so a test can declare
// more or fewer frames than the nested ShowFrame blocks close, or leave the last frame open.
SwfWriter sprite(int id, int frames, const SwfWriter &nested) {
    return SwfWriter().block(SWF_DEFINESPRITE, SwfWriter().u16(id).u16(frames).raw(nested));
}

// Checks the type tag before the downcast, so a missing id and a character of another type both
// come back as nullptr. Callers assert on the result before they use the timeline.
yxMovie *spriteAt(const ParsedMovie &p, int id) {
    yxCharacter *c = yxMovie_getCharacter(p.movie(), id);
    if (!c || c->type != CHARACTER_MOVIECLIP) return nullptr;
    return static_cast<yxMovie *>(c);
}

// The op codes of a block. The blocks here hold only one-byte actions, each decoded to one op
// of its own code, so a block reads back as the bytes that were written.
Bytes opCodes(const yxActionRef &block) {
    // The block is dereferenced without a null check, so a test first asserts that an optional
    // block, such as a sprite's init actions, is present.
    Bytes codes;
    for (const yxActionOp &op : block->ops)
        codes.push_back(static_cast<uint8_t>(op.code));
    return codes;
}

// One inner list per action block, in stored order. A frame that doesn't exist gives the same
// empty result as a frame without actions, while a block with an empty body still adds an empty
// inner list. That is why {Bytes{}} and an empty vector are different expectations.
std::vector<Bytes> frameActions(const yxMovie *movie, int frame) {
    std::vector<Bytes> out;
    if (const yxFrame *f = yxTimeline_getFrame(movie->timeline, frame))
        for (const yxActionRef &b : f->actions)
            out.push_back(opCodes(b));
    return out;
}

TEST(Sprite, HasItsOwnTimelineAndFrameCount) {
    // Each frame starts from the state of the one before: frame 0 places character 10 at depth 1,
    // frame 1 adds 11 at depth 2, and frame 2 drops depth 1 and so keeps only "2:11".
    SwfWriter nested;
    nested.raw(placeCharacter(10, 1))
        .block(SWF_FRAMELABEL, SwfWriter().str("inner"))
        .raw(showFrame())
        .raw(placeCharacter(11, 2))
        .raw(showFrame())
        .raw(removeDepth(1))
        .raw(showFrame());
    SwfHeader h;
    // The root declares two frames but gets a single ShowFrame, so framesLoaded is 1 while the
    // timeline already holds a second, still open frame. In the sprite all three declared frames
    // are closed, and no fourth is opened.
    h.frameCount = 2;
    SwfWriter blocks;
    blocks.raw(emptySprite(10)).raw(emptySprite(11)).raw(sprite(20, 3, nested));
    blocks.raw(placeCharacter(20, 1)).raw(showFrame());
    ParsedMovie p(movieWith(blocks, h));
    ASSERT_EQ(p.result, 0);
    yxMovie *s = spriteAt(p, 20);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->nFrames, 3);
    EXPECT_EQ(s->framesLoaded, 3);
    // Sprite and root share one dictionary, which is how placements inside the sprite find
    // characters 10 and 11 that were defined at the top level.
    EXPECT_EQ(yxMovie_getDictionary(s), yxMovie_getDictionary(p.movie()));
    ASSERT_EQ(yxTimeline_getFrameCount(s->timeline), 3);
    EXPECT_EQ(frameState(p.movie(), s->timeline, 0), "1:10");
    EXPECT_EQ(frameState(p.movie(), s->timeline, 1), "1:10 2:11");
    EXPECT_EQ(frameState(p.movie(), s->timeline, 2), "2:11");
    EXPECT_EQ(yxMovie_findFrame(s, "inner"), 0);
    // The root's timeline and labels are its own.
    EXPECT_EQ(p.movie()->framesLoaded, 1);
    ASSERT_EQ(yxTimeline_getFrameCount(p.movie()->timeline), 2);
    EXPECT_EQ(frameState(p.movie(), p.movie()->timeline, 0), "1:20");
    EXPECT_EQ(yxMovie_findFrame(p.movie(), "inner"), -1);
}

TEST(Sprite, SkipsDefinitionsAndEndBlocksInside) {
    // Definitions inside a sprite are passed over without a warning, so ids 30 and 31 never reach
    // the dictionary. The placement comes after the nested End block on purpose: seeing it at
    // depth 5 shows that End doesn't stop the sprite, only the sprite's own length does.
    SwfWriter nested;
    nested.raw(emptyShape(30))
        .raw(sprite(31, 1, {}))
        .block(SWF_END, SwfWriter{})
        .raw(placeCharacter(10, 5))
        .block(SWF_DOINITACTION, SwfWriter().u16(20).u8(0x07).u8(0));
    SwfWriter blocks;
    blocks.raw(emptySprite(10)).raw(sprite(20, 1, nested)).raw(placeCharacter(10, 1));
    ParsedMovie p(movieWith(blocks));
    ASSERT_EQ(p.result, 0);
    EXPECT_TRUE(p.messages.warnings.empty());
    EXPECT_EQ(yxMovie_getCharacter(p.movie(), 30), nullptr);
    EXPECT_EQ(yxMovie_getCharacter(p.movie(), 31), nullptr);
    yxMovie *s = spriteAt(p, 20);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(frameState(p.movie(), s->timeline, 0), "5:10");
    // The nested init action names sprite 20 itself, yet nothing is stored: init actions are taken
    // from top-level blocks.
    EXPECT_EQ(s->timeline->initActions, nullptr);
    // The block after the sprite is read at the top level again.
    EXPECT_EQ(frameState(p.movie(), p.movie()->timeline, 0), "1:10");
}

TEST(Sprite, ObserverSeesNestedBlocksAtDepthOne) {
    // Character 10 is never defined here, which doesn't matter because the test looks at block
    // headers and not at the display list.
    SwfWriter nested;
    nested.raw(placeCharacter(10, 1)).raw(showFrame()).block(SWF_END, SwfWriter{});
    SwfWriter blocks;
    blocks.raw(sprite(20, 1, nested)).raw(showFrame());
    TestStream s(movieWith(blocks));
    std::vector<SeenBlock> seen;
    // The observer has to be attached before the read starts, since blocks are reported while they
    // are being read.
    yxInputStream_setBlockObserver(s, recordBlock, &seen);
    ASSERT_EQ(readMovie(s), 0);
    std::vector<std::pair<int, int>> codes;
    for (const SeenBlock &b : seen)
        codes.emplace_back(b.code, b.depth);
    // A sprite is reported before the blocks inside it, and the depth falls back to 0 once its
    // body is done. The last End at depth 0 is the one movieWith puts after the given blocks.
    EXPECT_EQ(codes, (std::vector<std::pair<int, int>>{{SWF_DEFINESPRITE, 0},
                                                       {SWF_PLACEOBJECT2, 1},
                                                       {SWF_SHOWFRAME, 1},
                                                       {SWF_END, 1},
                                                       {SWF_SHOWFRAME, 0},
                                                       {SWF_END, 0}}));
    // Stops the test here if blocks are missing, because the checks below index into the list.
    ASSERT_EQ(seen.size(), 6u);
    // Nested positions: after the sprite's header (2 bytes) and its id and frame count.
    EXPECT_EQ(seen[1].position, seen[0].position + 2 + 4);
    // Five bytes are one of flags, two of depth and two of character id, so the next block follows
    // after a 2-byte header plus 5.
    EXPECT_EQ(seen[1].length, 5);
    EXPECT_EQ(seen[2].position, seen[1].position + 2 + 5);
}

TEST(DoAction, BytesKeptPerFrameInFileOrder) {
    // Only two of the three declared frames are closed. The last DoAction therefore lands in frame
    // 2, which is open but has no ShowFrame, and must be kept all the same.
    SwfHeader h;
    h.frameCount = 3;
    SwfWriter blocks;
    blocks.block(SWF_DOACTION, SwfWriter().u8(0x07).u8(0))
        .block(SWF_DOACTION, SwfWriter().u8(0x06).u8(0))
        .raw(showFrame())
        .raw(showFrame())
        .block(SWF_DOACTION, SwfWriter{});
    ParsedMovie p(movieWith(blocks, h));
    ASSERT_EQ(p.result, 0);
    // Two blocks in the same frame stay two entries; they are not joined into one.
    EXPECT_EQ(frameActions(p.movie(), 0), (std::vector<Bytes>{{0x07, 0}, {0x06, 0}}));
    EXPECT_TRUE(frameActions(p.movie(), 1).empty()); // actions are not copied forward
    // An empty block is stored as a block without ops and is not dropped.
    EXPECT_EQ(frameActions(p.movie(), 2), (std::vector<Bytes>{Bytes{}}));
}

TEST(DoAction, InsideASpriteGoesToTheSpriteFrame) {
    SwfWriter nested;
    // The ShowFrame before the action moves the sprite on to frame 1, while the root stays in its
    // frame 0, so an action filed under the wrong timeline or frame would show up in one of the
    // checks.
    nested.raw(showFrame()).block(SWF_DOACTION, SwfWriter().u8(0x07).u8(0)).raw(showFrame());
    ParsedMovie p(movieWith(sprite(20, 2, nested)));
    yxMovie *s = spriteAt(p, 20);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(frameActions(s, 0).empty());
    EXPECT_EQ(frameActions(s, 1), (std::vector<Bytes>{{0x07, 0}}));
    EXPECT_TRUE(frameActions(p.movie(), 0).empty());
}

TEST(DoInitAction, KeptOnItsSpriteTheLastOneWins) {
    // Sprite 20 gets two init blocks, with one for sprite 21 between them. The second replaces the
    // first outright, so 20 ends with 09 0A 00 and nothing of 07 00. The block for 21 has no
    // closing zero byte, and none is added when it is decoded.
    SwfWriter blocks;
    blocks.raw(sprite(20, 1, {}))
        .raw(sprite(21, 1, {}))
        .block(SWF_DOINITACTION, SwfWriter().u16(20).u8(0x07).u8(0))
        .block(SWF_DOINITACTION, SwfWriter().u16(21).u8(0x06))
        .block(SWF_DOINITACTION, SwfWriter().u16(20).u8(0x09).u8(0x0A).u8(0));
    ParsedMovie p(movieWith(blocks));
    ASSERT_EQ(p.result, 0);
    EXPECT_TRUE(p.messages.warnings.empty());
    ASSERT_NE(spriteAt(p, 20)->timeline->initActions, nullptr);
    EXPECT_EQ(opCodes(spriteAt(p, 20)->timeline->initActions), (Bytes{0x09, 0x0A, 0}));
    ASSERT_NE(spriteAt(p, 21)->timeline->initActions, nullptr);
    EXPECT_EQ(opCodes(spriteAt(p, 21)->timeline->initActions), (Bytes{0x06}));
    // Init actions must not show up as ordinary actions of the root frame in which they were read.
    EXPECT_TRUE(frameActions(p.movie(), 0).empty());
}

TEST(DoInitAction, MissingOrNonSpriteCharacterIsReportedAndSkipped) {
    // Id 77 is never defined and id 5 is a shape. Each gives its own warning, in file order, and
    // loading still succeeds.
    SwfWriter blocks;
    blocks.raw(emptyShape(5))
        .block(SWF_DOINITACTION, SwfWriter().u16(77).u8(0x07))
        .block(SWF_DOINITACTION, SwfWriter().u16(5).u8(0x07));
    ParsedMovie p(movieWith(blocks));
    ASSERT_EQ(p.result, 0);
    EXPECT_EQ(p.messages.warnings,
              (std::vector<std::string>{"Couldn't find character id 77",
                                        "Clip action character isn't a movie clip!"}));
}

TEST(FrameLabel, BelongsToTheFrameTheNextShowFrameCloses) {
    SwfHeader h;
    h.frameCount = 3;
    SwfWriter blocks;
    blocks.block(SWF_FRAMELABEL, SwfWriter().str("start"))
        .raw(showFrame())
        .block(SWF_FRAMELABEL, SwfWriter().str("12"))
        .raw(showFrame())
        .block(SWF_FRAMELABEL, SwfWriter().str("start"))
        .block(SWF_FRAMELABEL, SwfWriter().str("1a"));
    ParsedMovie p(movieWith(blocks, h));
    ASSERT_EQ(p.result, 0);
    // All four labels are kept, including the repeated "start". The last two sit on frame 2, which
    // never gets its ShowFrame.
    ASSERT_EQ(p.movie()->labels.size(), 4u);
    EXPECT_EQ(p.movie()->labels[0].frame, 0);
    EXPECT_EQ(p.movie()->labels[1].frame, 1);
    EXPECT_EQ(p.movie()->labels[3].frame, 2);
}

// A frame of -1 stands for "not found".
struct FindCase {
    const char *name;
    int frame;
};

class FindFrame : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindFrame, NumbersThenExactLabels) {
    yxMovie *movie = yxMovie_new(nullptr);
    for (auto [frame, name] : {std::pair{0, "start"}, {1, "12"}, {2, "start"}, {3, "1a"}}) {
        // A label takes its frame from framesLoaded at the time it is added, so setting the field
        // by hand places the labels without parsing any blocks.
        movie->framesLoaded = frame;
        yxMovie_addFrameLabel(movie, name);
    }
    EXPECT_EQ(yxMovie_findFrame(movie, GetParam().name), GetParam().frame);
    yxMovie_destroy(movie);
}

// A name made only of digits is a frame number even when a label matches: "12" gives 12, not frame
// 1, and the number isn't checked against the frames that exist. "1a" isn't a number, so it is
// looked up as a label and gives 3. Of two equal labels the first wins, case matters, a leading
// space rules out a number, and digits too large for an int stop at INT_MAX.
INSTANTIATE_TEST_SUITE_P(Table, FindFrame,
                         ::testing::Values(FindCase{"12", 12}, FindCase{"start", 0},
                                           FindCase{"START", -1}, FindCase{"1a", 3},
                                           FindCase{"", 0}, FindCase{"007", 7},
                                           FindCase{"missing", -1}, FindCase{" 1", -1},
                                           FindCase{"99999999999999999999", INT_MAX}));

} // namespace
