// Shape records to vertices: moves, edges, curves, new layers and style indices.
#include "load_test_support.h"

#include "yx_block_parser.h"
#include "yx_movie.h"
#include "yx_shape_reader.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Two solid fills and one line style (width 40, colour 0x102030), as DefineShape writes them.
SwfWriter twoFillsOneLine() {
    SwfWriter w;
    // false writes colours without their alpha byte, as DefineShape stores them; they read back
    // opaque. The fill list comes before the line list, each led by its count.
    w.styleCount(2).solidFill(0xFF0000FF, false).solidFill(0x00FF00FF, false);
    w.styleCount(1).lineStyle(40, 0x102030FF, false);
    return w;
}

// A DefineShape (id 1, bounds 0..200 twips) with the given styles and records.
std::vector<uint8_t> shapeMovie(const SwfWriter &styles, int fillBits, int lineBits,
                                const std::function<void(SwfWriter &)> &records,
                                int code = SWF_DEFINESHAPE) {
    SwfWriter body;
    // The last two fields are the bit widths of fill and line indices. The records follow them
    // directly in the bit stream, so every style change has to be written with the same widths
    // until new styles alter them.
    body.u16(1).rect(0, 200, 0, 200).raw(styles).ub(4, fillBits).ub(4, lineBits);
    records(body);
    SwfWriter blocks;
    blocks.block(code, body);
    return movieWith(blocks);
}

// A row of the table: what is written after the style header, and the complete vertex list
// expected from it, end vertex included.
struct RecordCase {
    const char *name;
    std::function<void(SwfWriter &)> records;
    std::vector<yxVertex> expected;
};

class ShapeRecords : public ::testing::TestWithParam<RecordCase> {};

// x and y are absolute twips. The style fields stay unset, so the record carries a move and
// nothing else unless the caller adds styles.
SwfStyleChange moveTo(int32_t x, int32_t y) {
    SwfStyleChange c;
    c.moveX = x;
    c.moveY = y;
    return c;
}

} // namespace

TEST_P(ShapeRecords, BecomeVertices) {
    // Two fill bits allow index 3, one beyond the two fills; one line bit allows only 0 and 1.
    ParsedMovie p(shapeMovie(twoFillsOneLine(), 2, 1, GetParam().records));
    ASSERT_EQ(p.result, 0);
    EXPECT_TRUE(p.messages.warnings.empty());
    yxShape *shape = shapeAt(p.movie(), 1);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->vertices, GetParam().expected);
}

// The pen adds up in twips and only the sum is converted. In generalEdges (20, 40) + (-1, -1) is
// (19, 39), which gives 972 and 1996; adding converted steps would give 973 and 1997.
INSTANTIATE_TEST_SUITE_P(
    Table, ShapeRecords,
    ::testing::Values(
        RecordCase{"endOnly", [](SwfWriter &w) { w.endShape(); }, {vEnd()}},
        RecordCase{"horizontalEdge",
                   [](SwfWriter &w) { w.straightEdge(20, 0).endShape(); },
                   {vLine(1024, 0), vEnd()}},
        RecordCase{"verticalEdge",
                   [](SwfWriter &w) { w.straightEdge(0, -40).endShape(); },
                   {vLine(0, -2048), vEnd()}},
        RecordCase{"generalEdges",
                   [](SwfWriter &w) { w.generalEdge(20, 40).generalEdge(-1, -1).endShape(); },
                   {vLine(1024, 2048), vLine(972, 1996), vEnd()}},
        RecordCase{"curve",
                   [](SwfWriter &w) { w.curvedEdge(10, 0, 0, 10).straightEdge(10, 0).endShape(); },
                   // the pen ends at the anchor (10, 10) twips
                   {vCurve(512, 0, 512, 512), vLine(1024, 512), vEnd()}},
        RecordCase{"moveIsAbsolute",
                   [](SwfWriter &w) {
                       // The move does not add to the pen's x of 100 twips: it goes to (-20, 40),
                       // and the next edge of 20 ends at x = 0.
                       w.straightEdge(100, 0).styleChange(moveTo(-20, 40), 2, 1);
                       w.straightEdge(20, 0).endShape();
                   },
                   {vLine(5120, 0), vMove(-1024, 2048), vLine(0, 2048), vEnd()}},
        RecordCase{"newLayerFromMoveToOriginWithAllStyles",
                   [](SwfWriter &w) {
                       // A move to (0, 0) that also sets both fills and the line starts a new
                       // layer, and the new layer vertex takes the place of the move.
                       SwfStyleChange c = moveTo(0, 0);
                       c.fill0 = 1;
                       c.fill1 = 2;
                       c.line = 1;
                       w.styleChange(c, 2, 1).endShape();
                   },
                   {vNewLayer(), vFill0(0), vFill1(1), vLineStyle(40, 0x102030FF), vEnd()}},
        RecordCase{"moveToOriginWithoutLineStyleIsAMove",
                   [](SwfWriter &w) {
                       // The line style is missing, so the same move to the origin stays an
                       // ordinary move.
                       SwfStyleChange c = moveTo(0, 0);
                       c.fill0 = 1;
                       c.fill1 = 2;
                       w.styleChange(c, 2, 1).endShape();
                   },
                   {vMove(0, 0), vFill0(0), vFill1(1), vEnd()}},
        RecordCase{"moveElsewhereWithAllStylesIsAMove",
                   [](SwfWriter &w) {
                       // All three styles are set but the target is not the origin, so this too is
                       // an ordinary move.
                       SwfStyleChange c = moveTo(20, 0);
                       c.fill0 = 1;
                       c.fill1 = 1;
                       c.line = 1;
                       w.styleChange(c, 2, 1).endShape();
                   },
                   {vMove(1024, 0), vFill0(0), vFill1(0), vLineStyle(40, 0x102030FF), vEnd()}},
        RecordCase{"indexZeroMeansNone",
                   [](SwfWriter &w) {
                       // An explicit 0 still produces a vertex, which switches the style off: -1
                       // for a fill, width 0 and colour 0 for a line. A field left unset produces
                       // none.
                       SwfStyleChange c;
                       c.fill0 = 0;
                       c.fill1 = 0;
                       c.line = 0;
                       w.styleChange(c, 2, 1).endShape();
                   },
                   {vFill0(-1), vFill1(-1), vLineStyle(0, 0), vEnd()}},
        RecordCase{"indicesBeyondTheStylesMeanNone",
                   [](SwfWriter &w) {
                       // Index 3 exceeds the two fills and counts as none, while index 2 is the
                       // last valid one and becomes 1.
                       SwfStyleChange c;
                       c.fill0 = 3;
                       c.fill1 = 2;
                       w.styleChange(c, 2, 1).endShape();
                   },
                   {vFill0(-1), vFill1(1), vEnd()}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ShapeRecords, LineIndexBeyondTheLineStylesMeansNoLine) {
    SwfWriter styles;
    styles.styleCount(0).styleCount(1).lineStyle(20, 0x112233FF, false);
    // Two line bits make room for index 2 although only one line style exists. The second record
    // selects index 1, so an invalid index does not disturb later ones.
    ParsedMovie p(shapeMovie(styles, 0, 2, [](SwfWriter &w) {
        SwfStyleChange c;
        c.line = 2;
        w.styleChange(c, 0, 2);
        c.line = 1;
        w.styleChange(c, 0, 2).endShape();
    }));
    yxShape *shape = shapeAt(p.movie(), 1);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->vertices,
              (std::vector<yxVertex>{vLineStyle(0, 0), vLineStyle(20, 0x112233FF), vEnd()}));
}

// New styles append fills: indices in later records are relative to the new array.
TEST(ShapeRecords, NewStylesShiftTheFillBaseAndReplaceTheLineStyles) {
    SwfWriter newStyles;
    newStyles.styleCount(3)
        .solidFill(0x000001FF, false)
        .solidFill(0x000002FF, false)
        .solidFill(0x000003FF, false)
        .styleCount(1)
        .lineStyle(60, 0xABCDEFFF, false);
    ParsedMovie p(shapeMovie(twoFillsOneLine(), 2, 1, [&](SwfWriter &w) {
        SwfStyleChange change;
        change.newStyles = &newStyles;
        change.newFillBits = 3;
        change.newLineBits = 2;
        // This record is still written with the old widths of 2 and 1; the new widths, 3 and 2,
        // hold from the next record on.
        w.styleChange(change, 2, 1);
        SwfStyleChange use;
        use.fill0 = 1;
        use.fill1 = 3;
        use.line = 1;
        w.styleChange(use, 3, 2);
        // Three new fills make 3 the highest index, so 4 means none. fill1 is still 3 from before
        // and gives the same vertex again.
        use.fill0 = 4; // beyond the new array
        // The old line style is gone, not kept in front: index 1 gives the new width 60 and index
        // 2 finds nothing.
        use.line = 2;
        w.styleChange(use, 3, 2).endShape();
    }));
    ASSERT_EQ(p.result, 0);
    yxShape *shape = shapeAt(p.movie(), 1);
    ASSERT_NE(shape, nullptr);
    // The two old fills stay in place and the three new ones follow. The base is now 2, so index 1
    // becomes 2 and index 3 becomes 4.
    ASSERT_EQ(yxShape_getFillCount(shape), 5);
    EXPECT_EQ(shape->fills[2].data.colour, 0x000001FFu);
    EXPECT_EQ(shape->fills[4].data.colour, 0x000003FFu);
    EXPECT_EQ(shape->vertices,
              (std::vector<yxVertex>{vFill0(2), vFill1(4), vLineStyle(60, 0xABCDEFFF), vFill0(-1),
                                     vFill1(4), vLineStyle(0, 0), vEnd()}));
}

TEST(ShapeRecords, HeaderBoundsReplaceTheGrownBounds) {
    ParsedMovie p(shapeMovie(twoFillsOneLine(), 2, 1,
                             [](SwfWriter &w) { w.straightEdge(4000, 0).endShape(); }));
    yxShape *shape = shapeAt(p.movie(), 1);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->bounds.xMin, 0);
    // The edge reaches 4000 twips, or 204800 units, but the header's 200 twips, 10240 units, are
    // what counts.
    EXPECT_EQ(shape->bounds.xMax, 10240);
    EXPECT_EQ(shape->bounds.yMin, 0);
    EXPECT_EQ(shape->bounds.yMax, 10240);
    EXPECT_EQ(shape->hasCurves, 0);
}

TEST(ShapeRecords, CurvesSetHasCurves) {
    ParsedMovie p(shapeMovie(twoFillsOneLine(), 2, 1,
                             [](SwfWriter &w) { w.curvedEdge(1, 1, 1, 1).endShape(); }));
    yxShape *shape = shapeAt(p.movie(), 1);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->hasCurves, 1);
}

TEST(ShapeRecords, RecordsPastTheBlockEndStopThereAndTheListIsTerminated) {
    SwfWriter body;
    body.u16(1).rect(0, 200, 0, 200).styleCount(0).styleCount(0).ub(4, 0).ub(4, 0);
    body.straightEdge(20, 0).straightEdge(20, 0);
    std::vector<uint8_t> bytes = body.bytes();
    // Drops the last byte, so the block's data runs out inside the second edge. What that edge
    // becomes is left open; the first edge, the closing end vertex and the following block are
    // what must hold.
    bytes.pop_back(); // cut into the second edge
    SwfWriter blocks;
    blocks.block(SWF_DEFINESHAPE, SwfWriter().raw(bytes)).block(SWF_SHOWFRAME, SwfWriter{});
    ParsedMovie p(movieWith(blocks));
    ASSERT_EQ(p.result, 0);
    yxShape *shape = shapeAt(p.movie(), 1);
    ASSERT_NE(shape, nullptr);
    ASSERT_FALSE(shape->vertices.empty());
    EXPECT_EQ(shape->vertices.front(), vLine(1024, 0));
    EXPECT_EQ(shape->vertices.back(), vEnd());
    EXPECT_EQ(yxMovie_getFramesLoaded(p.movie()), 1); // the next block was read as usual
}

TEST(ShapeRecords, ShapeWithoutEndRecordStillEnds) {
    // No end record is written, only padding to a whole byte. Bits past the block end read as 0,
    // which is also how an end record looks, and the list still gets its end vertex.
    ParsedMovie p(
        shapeMovie(twoFillsOneLine(), 2, 1, [](SwfWriter &w) { w.straightEdge(20, 0).align(); }));
    yxShape *shape = shapeAt(p.movie(), 1);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->vertices, (std::vector<yxVertex>{vLine(1024, 0), vEnd()}));
}

TEST(ShapeRecords, EachShapeStartsWithThePenAtTheOrigin) {
    SwfWriter blocks;
    for (int id : {1, 2}) {
        SwfWriter body;
        body.u16(id).rect(0, 20, 0, 20).styleCount(0).styleCount(0).ub(4, 0).ub(4, 0);
        body.straightEdge(20, 0).endShape();
        blocks.block(SWF_DEFINESHAPE, body);
    }
    ParsedMovie p(movieWith(blocks));
    // A pen carried over from the first shape would put this edge's end at 40 twips, or 2048
    // units, instead of 1024.
    EXPECT_EQ(shapeAt(p.movie(), 2)->vertices, (std::vector<yxVertex>{vLine(1024, 0), vEnd()}));
}

// readShapeRecord on its own, for the return value and the updated state.
TEST(ShapeRecordReader, ReturnsZeroOnlyAfterTheEndRecord) {
    SwfWriter newStyles;
    // true writes the fill with its alpha byte, matching the DefineShape3 code passed to the
    // reader below, so 0x44 survives as alpha.
    newStyles.styleCount(1).solidFill(0x11223344, true).styleCount(0);
    SwfWriter w;
    SwfStyleChange change;
    change.newStyles = &newStyles;
    change.newFillBits = 5;
    change.newLineBits = 6;
    w.straightEdge(20, 20).styleChange(change, 1, 1).endShape();
    TestStream s(w);
    yxShape *shape = yxShape_new();
    // These three and the line styles are the state that lasts from one record to the next; the
    // caller owns them and readShapeRecord updates them through pointers.
    int fillBits = 1, lineBits = 1, fillBase = 0;
    // One existing line style, to show that new styles with a line count of 0 empty the list.
    std::vector<yxLineStyle> lines = {{20, 1}};
    EXPECT_EQ(
        readShapeRecord(s, shape, &fillBits, &lineBits, BLOCK_DEFINESHAPE3, &fillBase, &lines), 1);
    EXPECT_EQ(
        readShapeRecord(s, shape, &fillBits, &lineBits, BLOCK_DEFINESHAPE3, &fillBase, &lines), 1);
    EXPECT_EQ(fillBits, 5);
    EXPECT_EQ(lineBits, 6);
    // The new base is the number of fills present before the new ones. The shape had none, so it
    // stays 0.
    EXPECT_EQ(fillBase, 0);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(yxShape_getFillCount(shape), 1);
    EXPECT_EQ(shape->fills[0].data.colour, 0x11223344u);
    // The end record was written after the style change, so it is found only if that record's new
    // styles and widths were consumed completely.
    EXPECT_EQ(
        readShapeRecord(s, shape, &fillBits, &lineBits, BLOCK_DEFINESHAPE3, &fillBase, &lines), 0);
    yxShape_destroy(shape);
}
