// DefineMorphShape: the start outline read into both shapes with the fill sides swapped, the
// end outline over the end shape's coordinates, start and end styles, the bounds that define
// nothing, an end outline with style records (reported, the rest kept), edges of different
// kinds in the two outlines, and every truncation of a morph movie.
#include "load_test_support.h"

#include "swf_morph_writer.h"
#include "yx_block_parser.h"
#include "yx_morph_character.h"
#include "yx_movie.h"

#include <gtest/gtest.h>

namespace {

// Builds DefineMorphShape movies, parses them and compares the vertex lists of the start and end
// shapes. The start outline decides the kinds and order of the vertices in both shapes, fills and
// lines included, while the end outline only replaces coordinates, edge by edge. Both lists
// therefore have the same length, also when the end outline is too long, cut off or contains style
// records. Outlines are written in twips as relative edges, and the expected vertices are absolute
// positions converted by u.
constexpr uint32_t RED = 0xFF0000FF;
// Colours are packed as 0xRRGGBBAA, so both of these are opaque.
constexpr uint32_t BLUE = 0x0000FFFF;

// Twips to engine units, as the reader converts them.
int32_t u(int32_t twips) { return twips * 1024 / 20; }

// Checks the type before the cast and gives nullptr for an absent or different character, which
// lets the tests tell "defines nothing" from a morph.
yxMorphCharacter *morphAt(yxMovie *movie, int id) {
    yxCharacter *c = yxMovie_getCharacter(movie, id);
    if (!c || c->type != CHARACTER_MORPHSHAPE) return nullptr;
    return static_cast<yxMorphCharacter *>(c);
}

// The empty ShowFrame body after the morph completes one frame.
std::vector<uint8_t> morphMovie(const SwfMorphShape &morph) {
    SwfWriter blocks;
    blocks.block(SWF_DEFINEMORPHSHAPE, swfMorphShapeBody(morph)).block(SWF_SHOWFRAME, {});
    return movieWith(blocks);
}

// Corner order is left, top, right, bottom, unlike yxRect and the file's RECT, which go xMin,
// xMax, yMin, yMax.
const int32_t START[4] = {0, 0, 200, 100};
const int32_t END[4] = {400, 200, 800, 600};

} // namespace

TEST(MorphReader, RectangleMorphGivesTwoCorrespondingShapes) {
    ParsedMovie p(morphMovie(swfRectMorph(7, START, END, RED, BLUE)));
    ASSERT_EQ(p.result, 0);
    EXPECT_TRUE(p.messages.warnings.empty());
    EXPECT_TRUE(p.messages.fatals.empty());
    yxMorphCharacter *morph = morphAt(p.movie(), 7);
    ASSERT_NE(morph, nullptr);
    const std::vector<yxVertex> start = {
        vMove(0, 0), vFill1(0), vLine(u(200), 0), vLine(u(200), u(100)), vLine(0, u(100)),
        vLine(0, 0), vEnd()};
    // Every entry has the same kind as the entry at that index in the start list. The fill vertex
    // is there although the end outline itself names no fill.
    const std::vector<yxVertex> end = {vMove(u(400), u(200)),
                                       vFill1(0),
                                       vLine(u(800), u(200)),
                                       vLine(u(800), u(600)),
                                       vLine(u(400), u(600)),
                                       vLine(u(400), u(200)),
                                       vEnd()};
    EXPECT_EQ(morph->startShape->vertices, start);
    EXPECT_EQ(morph->endShape->vertices, end);
    ASSERT_EQ(yxShape_getFillCount(morph->startShape), 1);
    ASSERT_EQ(yxShape_getFillCount(morph->endShape), 1);
    // One fill style carries both colours: each shape gets its own under the same index, so the
    // vertices can share fill index 0.
    EXPECT_EQ(morph->startShape->fills[0].data.colour, RED);
    EXPECT_EQ(morph->endShape->fills[0].data.colour, BLUE);
    const yxRect &b0 = morph->startShape->bounds;
    const yxRect &b1 = morph->endShape->bounds;
    EXPECT_EQ((std::vector<int32_t>{b0.xMin, b0.xMax, b0.yMin, b0.yMax}),
              (std::vector<int32_t>{0, u(200), 0, u(100)}));
    EXPECT_EQ((std::vector<int32_t>{b1.xMin, b1.xMax, b1.yMin, b1.yMax}),
              (std::vector<int32_t>{u(400), u(800), u(200), u(600)}));
}

// The fill sides of a morph outline are the other way round from an ordinary shape's.
struct FillSideCase {
    const char *name;
    // Style numbers count from 1 as in the file. nullopt leaves the field out of the record, while
    // 0 is written and selects no fill.
    std::optional<uint32_t> fill0, fill1;
    std::vector<yxVertex> expected; // after the move
};

class MorphFillSides : public ::testing::TestWithParam<FillSideCase> {};

TEST_P(MorphFillSides, FillStyleFlagsGiveTheOppositeVertex) {
    const FillSideCase &c = GetParam();
    SwfMorphShape morph;
    morph.styles.styleCount(2);
    morphSolidFill(morph.styles, RED, BLUE);
    morphSolidFill(morph.styles, BLUE, RED);
    morph.styles.styleCount(0);
    // Two bits hold 0 to 3, which leaves room for number 3, one beyond the two fills defined
    // above.
    morph.fillBits = 2;
    SwfStyleChange change;
    // Setting moveX alone is enough to write a move; y then stays 0.
    change.moveX = 0;
    change.fill0 = c.fill0;
    change.fill1 = c.fill1;
    morph.startEdges.styleChange(change, 2, 0).straightEdge(100, 0).endShape();
    SwfStyleChange move;
    move.moveX = 0;
    // The end outline has no style numbers, so both index widths are zero.
    morph.endEdges.styleChange(move, 0, 0).straightEdge(100, 0).endShape();
    ParsedMovie p(morphMovie(morph));
    yxMorphCharacter *m = morphAt(p.movie(), 1);
    ASSERT_NE(m, nullptr);
    // One expected list serves both shapes, because their edges are equal and the end shape takes
    // its fill vertices from the start outline.
    std::vector<yxVertex> expected = {vMove(0, 0)};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    expected.push_back(vLine(u(100), 0));
    expected.push_back(vEnd());
    EXPECT_EQ(m->startShape->vertices, expected);
    EXPECT_EQ(m->endShape->vertices, expected);
}

// Style 1 in the fill 0 field becomes vFill1(0): the side is swapped and the number drops by one
// to a zero-based index. In the last case 0 selects no fill and 3 is beyond the two styles, so
// both give -1.
INSTANTIATE_TEST_SUITE_P(Cases, MorphFillSides,
                         ::testing::Values(FillSideCase{"FillStyle0", 1, std::nullopt, {vFill1(0)}},
                                           FillSideCase{"FillStyle1", std::nullopt, 1, {vFill0(0)}},
                                           FillSideCase{"Both", 1, 2, {vFill1(0), vFill0(1)}},
                                           FillSideCase{
                                               "NoneAndBeyond", 0, 3, {vFill1(-1), vFill0(-1)}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MorphReader, LineStylesGoToTheirOwnShape) {
    SwfMorphShape morph;
    morph.styles.styleCount(0).styleCount(1);
    // One line style holds a width and a colour for each end: 20 and white for the start, 60 and
    // black for the end.
    morphLineStyle(morph.styles, 20, 60, 0xFFFFFFFF, 0x000000FF);
    morph.fillBits = 0;
    morph.lineBits = 1;
    SwfStyleChange change;
    change.moveX = 20;
    // Only the start outline selects the line style, yet a line vertex appears in both shapes,
    // each with its own width and colour.
    change.line = 1;
    morph.startEdges.styleChange(change, 0, 1).straightEdge(100, 0).endShape();
    SwfStyleChange move;
    move.moveX = 40;
    move.moveY = 20;
    morph.endEdges.styleChange(move, 0, 0).straightEdge(0, 200).endShape();
    ParsedMovie p(morphMovie(morph));
    yxMorphCharacter *m = morphAt(p.movie(), 1);
    ASSERT_NE(m, nullptr);
    // Line widths stay in twips (20 and 60 as written), while coordinates are converted: x runs
    // from 20 to 20 + 100 = 120 twips.
    EXPECT_EQ(m->startShape->vertices,
              (std::vector<yxVertex>{vMove(u(20), 0), vLineStyle(20, 0xFFFFFFFF), vLine(u(120), 0),
                                     vEnd()}));
    // The end edge is vertical although the start edge is horizontal; only the kind of edge has to
    // correspond. y runs from 20 to 20 + 200 = 220 twips.
    EXPECT_EQ(m->endShape->vertices,
              (std::vector<yxVertex>{vMove(u(40), u(20)), vLineStyle(60, 0x000000FF),
                                     vLine(u(40), u(220)), vEnd()}));
}

TEST(MorphReader, ZeroBoundsDefineNothing) {
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "start bounds" : "end bounds");
        SwfMorphShape morph = swfRectMorph(3, START, END, RED, BLUE);
        int32_t *bounds = which == 0 ? morph.startBounds : morph.endBounds;
        // One all-zero rectangle, at either end, is enough to leave the character undefined. The
        // parse itself still succeeds with result 0.
        std::fill(bounds, bounds + 4, 0);
        ParsedMovie p(morphMovie(morph));
        ASSERT_EQ(p.result, 0);
        EXPECT_EQ(yxMovie_getCharacter(p.movie(), 3), nullptr);
    }
}

TEST(MorphReader, StyleRecordsInTheEndOutlineAreReportedAndTheRestKept) {
    // The end outline moves, draws one edge, then sets a fill: the fatal message comes once,
    // the move and the edge read before it are kept, the later end edges keep the start's
    // coordinates, and the next block is read as usual.
    SwfMorphShape morph = swfRectMorph(4, START, END, RED, BLUE);
    morph.endEdges = SwfWriter();
    SwfStyleChange move;
    move.moveX = 400;
    move.moveY = 200;
    morph.endEdges.styleChange(move, 0, 0).straightEdge(400, 0);
    SwfStyleChange fill;
    // The fill makes this a style record, which ends the use of the end outline. The two edges
    // written after it would lead to (800, 600) and (400, 600), but the end shape keeps (200, 100)
    // and (0, 100) from the start.
    fill.fill0 = 1;
    morph.endEdges.styleChange(fill, 1, 0).straightEdge(0, 400).straightEdge(-400, 0).endShape();
    SwfWriter blocks;
    blocks.block(SWF_DEFINEMORPHSHAPE, swfMorphShapeBody(morph));
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0x123456)).block(SWF_SHOWFRAME, {});
    ParsedMovie p(movieWith(blocks));
    ASSERT_EQ(p.result, 0);
    EXPECT_EQ(p.messages.fatals,
              std::vector<std::string>{"Unexpected records in morph end shape!"});
    yxMorphCharacter *m = morphAt(p.movie(), 4);
    ASSERT_NE(m, nullptr);
    const std::vector<yxVertex> end = {vMove(u(400), u(200)),
                                       vFill1(0),
                                       vLine(u(800), u(200)),
                                       vLine(u(200), u(100)),
                                       vLine(0, u(100)),
                                       vLine(0, 0),
                                       vEnd()};
    EXPECT_EQ(m->endShape->vertices, end);
    EXPECT_EQ(m->endShape->vertices.size(), m->startShape->vertices.size());
    // The colour arrives intact, so the reader continued at the next block's start and not among
    // the unread end records. The RGB value gains an opaque alpha byte.
    EXPECT_EQ(yxInputStream_getBackgroundColor(p.stream), 0x123456FFu);
}

TEST(MorphReader, EndRecordsBeyondTheOutlineAreIgnored) {
    SwfMorphShape morph = swfRectMorph(5, START, END, RED, BLUE);
    morph.endEdges = SwfWriter();
    SwfStyleChange move;
    move.moveX = 400;
    move.moveY = 200;
    morph.endEdges.styleChange(move, 0, 0);
    // Eight edges face the four of the start rectangle, so the last four are left over.
    for (int i = 0; i < 8; ++i)
        morph.endEdges.straightEdge(40, 0);
    morph.endEdges.endShape();
    ParsedMovie p(morphMovie(morph));
    yxMorphCharacter *m = morphAt(p.movie(), 5);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(p.messages.fatals.empty());
    // Seven vertices are the move, the fill, four edges and the end. Four edges of 40 twips lead
    // from x = 400 to 560, which is where the last edge stops.
    ASSERT_EQ(m->endShape->vertices.size(), 7u);
    EXPECT_EQ(m->endShape->vertices[5], vLine(u(560), u(200)));
    EXPECT_EQ(m->endShape->vertices[6], vEnd());
}

TEST(MorphReader, AStraightEdgeFacingACurveBecomesACurve) {
    // Start: a line from (0, 0) to (200, 0), then a curve over (300, 0) to (300, 100).
    // End: a curve over (100, 100) to (200, 0), then a line to (300, 200).
    SwfMorphShape morph;
    morph.styles.styleCount(1);
    morphSolidFill(morph.styles, RED, BLUE);
    morph.styles.styleCount(0);
    SwfStyleChange start;
    start.moveX = 0;
    start.fill0 = 1;
    // A curved edge gives the control point relative to the pen and then the anchor relative to
    // the control point. From (200, 0) this makes control (300, 0) and anchor (300, 100).
    morph.startEdges.styleChange(start, 1, 0).straightEdge(200, 0).curvedEdge(100, 0, 0, 100);
    morph.startEdges.endShape();
    SwfStyleChange move;
    move.moveX = 0;
    morph.endEdges.styleChange(move, 0, 0).curvedEdge(100, 100, 100, -100).straightEdge(100, 200);
    morph.endEdges.endShape();
    ParsedMovie p(morphMovie(morph));
    yxMorphCharacter *m = morphAt(p.movie(), 1);
    ASSERT_NE(m, nullptr);
    // The line is turned into a curve whose control point is its midpoint, which keeps it
    // straight: (0, 0) to (200, 0) gets (100, 0).
    EXPECT_EQ(m->startShape->vertices,
              (std::vector<yxVertex>{vMove(0, 0), vFill1(0), vCurve(u(100), 0, u(200), 0),
                                     vCurve(u(300), 0, u(300), u(100)), vEnd()}));
    // The same happens on the end side: the line from (200, 0) to (300, 200) gets the control
    // point (250, 100).
    EXPECT_EQ(m->endShape->vertices,
              (std::vector<yxVertex>{vMove(0, 0), vFill1(0), vCurve(u(100), u(100), u(200), 0),
                                     vCurve(u(250), u(100), u(300), u(200)), vEnd()}));
    EXPECT_EQ(m->startShape->hasCurves, 1);
}

TEST(MorphReader, EveryTruncationLoads) {
    SwfMorphShape morph = swfRectMorph(2, START, END, RED, BLUE);
    SwfWriter blocks;
    blocks.block(SWF_DEFINEMORPHSHAPE, swfMorphShapeBody(morph)).block(SWF_SHOWFRAME, {});
    const std::vector<uint8_t> file = movieWith(blocks);
    // Cuts the file at every length from 0 to one byte short of complete. The parse result is left
    // open, since a cut may fall before or after the data that matters.
    for (size_t n = 0; n < file.size(); ++n) {
        SCOPED_TRACE(n);
        ParsedMovie p(std::vector<uint8_t>(file.begin(), file.begin() + n));
        // A cut that leaves no morph is accepted. Where one exists, its two lists must still pair
        // up and the start list must be terminated.
        if (yxMorphCharacter *m = morphAt(p.movie(), 2)) {
            EXPECT_EQ(m->startShape->vertices.size(), m->endShape->vertices.size());
            EXPECT_EQ(m->startShape->vertices.back(), vEnd());
        }
    }
}

TEST(MorphReader, OffsetPastTheBlockStopsAtItsEnd) {
    SwfMorphShape morph = swfRectMorph(6, START, END, RED, BLUE);
    // The offset leads to the end outline; this one is the largest signed 32-bit value and points
    // far beyond the block.
    morph.offset = 0x7FFFFFFF;
    SwfWriter blocks;
    blocks.block(SWF_DEFINEMORPHSHAPE, swfMorphShapeBody(morph));
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0x654321)).block(SWF_SHOWFRAME, {});
    ParsedMovie p(movieWith(blocks));
    ASSERT_EQ(p.result, 0);
    yxMorphCharacter *m = morphAt(p.movie(), 6);
    ASSERT_NE(m, nullptr);
    // With no end outline to be found at that offset, the end shape must still have a counterpart
    // for each start vertex, and the block after it must be read from its proper start.
    EXPECT_EQ(m->startShape->vertices.size(), m->endShape->vertices.size());
    EXPECT_EQ(yxInputStream_getBackgroundColor(p.stream), 0x654321FFu);
}
