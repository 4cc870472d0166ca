// Fonts, static texts and text fields as the readers build them: glyph counts from offset
// tables, empty glyphs, code tables, text records continuing each other's pen, colours of both
// text blocks, text fields with and without their optional parts, and damaged tables.
#include "load_test_support.h"
#include "swf_text_writer.h"

#include "yx_font_character.h"
#include "yx_movie.h"
#include "yx_text_character.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Converts twips to the engine's units, 1024 to every 20 twips: u(100) is 5120 and u(40) is 2048.
// The division drops the remainder, so u(1) is 51. The values used here are multiples of 5, which
// convert exactly, so sums of u() can be compared.
int32_t u(int32_t twips) { return twips * 1024 / 20; }

yxFontCharacter *fontAt(yxMovie *movie, int id) {
    return yxFont_cast(yxMovie_getCharacter(movie, id));
}

yxTextCharacter *textAt(yxMovie *movie, int id) {
    yxCharacter *c = yxMovie_getCharacter(movie, id);
    // The type tag is checked before the cast, so a missing id and a character of another kind
    // both give null and the tests need one ASSERT_NE for the two.
    return c && c->type == CHARACTER_TEXT ? static_cast<yxTextCharacter *>(c) : nullptr;
}

yxTextFieldCharacter *fieldAt(yxMovie *movie, int id) {
    yxCharacter *c = yxMovie_getCharacter(movie, id);
    return c && c->type == CHARACTER_TEXTFIELD ? static_cast<yxTextFieldCharacter *>(c) : nullptr;
}

bool warned(const MessageCapture &m, const std::string &part) {
    return std::any_of(m.warnings.begin(), m.warnings.end(),
                       [&](const std::string &w) { return w.find(part) != std::string::npos; });
}

} // namespace

TEST(FontReader, OffsetTableOfEightGivesFourGlyphsAndAnEmptyGlyphIsNull) {
    SwfWriter blocks;
    // The font stores no glyph count; it follows from the first offset. Four 2-byte offsets put
    // the first glyph at 8, and 8 / 2 gives 4. Empty glyphs still take an offset, so they count.
    blocks.block(SWF_DEFINEFONT, swfFontBody(1, {swfSquareGlyph(100), swfEmptyGlyph(),
                                                 swfSquareGlyph(40), swfEmptyGlyph()}));
    ParsedMovie p(movieWith(blocks));
    EXPECT_TRUE(p.messages.warnings.empty());
    yxFontCharacter *font = fontAt(p.movie(), 1);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->nGlyphs, 4);
    ASSERT_NE(yxFont_getGlyph(font, 0), nullptr);
    // An empty glyph and an index past the end give the same answers, null and advance 0, so
    // nGlyphs is what tells them apart.
    EXPECT_EQ(yxFont_getGlyph(font, 1), nullptr);
    EXPECT_EQ(yxFont_getAdvance(font, 1), 0);
    EXPECT_EQ(yxFont_getGlyph(font, 3), nullptr);
    EXPECT_EQ(yxFont_getGlyph(font, 4), nullptr);
    EXPECT_EQ(yxFont_getAdvance(font, 4), 0);
    // Without a layout the advance is the outline's width; every fill change selects fill 0.
    EXPECT_EQ(yxFont_getAdvance(font, 0), u(100));
    EXPECT_EQ(yxFont_getAdvance(font, 2), u(40));
    EXPECT_EQ(yxFont_getGlyph(font, 2)->vertices,
              (std::vector<yxVertex>{vMove(0, 0), vFill1(0), vLine(0, -u(40)), vLine(u(40), -u(40)),
                                     vLine(u(40), 0), vLine(0, 0)}));
}

TEST(FontReader, FontInfoNamesTheFontAndMapsItsCodes) {
    SwfWriter info;
    // The name is length-prefixed, 5 letters without a terminator, then a flags byte and one code
    // byte per glyph in glyph order. There is no code count, so it must come from the font, which
    // has to be defined first.
    info.u16(1).u8(5).raw(std::vector<uint8_t>{'A', 'r', 'i', 'a', 'l'}).u8(0).u8('a').u8('b');
    SwfWriter blocks;
    blocks.block(SWF_DEFINEFONT, swfFontBody(1, {swfSquareGlyph(100), swfSquareGlyph(50)}))
        .block(SWF_DEFINEFONTINFO, info);
    ParsedMovie p(movieWith(blocks));
    yxFontCharacter *font = fontAt(p.movie(), 1);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->name, "Arial");
    EXPECT_EQ(yxFont_getGlyphForCode(font, 'a'), 0);
    EXPECT_EQ(yxFont_getGlyphForCode(font, 'b'), 1);
    EXPECT_EQ(yxFont_getGlyphForCode(font, 'c'), -1);
}

TEST(FontReader, FontInfoForANonFontAndFontInfo2ChangeNothing) {
    SwfWriter info;
    // Id 9 belongs to no character, so this block only draws the warning.
    info.u16(9).u8(1).u8('X').u8(0).u8('a');
    SwfWriter info2;
    // This one names the real font, with a 16-bit code, and is still ignored: the name stays unset
    // and 'a' stays unmapped.
    info2.u16(1).u8(1).u8('X').u8(0x01).u8(0).u16('a');
    SwfWriter blocks;
    blocks.block(SWF_DEFINEFONT, swfFontBody(1, {swfSquareGlyph(100)}))
        .block(SWF_DEFINEFONTINFO, info)
        .block(SWF_DEFINEFONTINFO2, info2);
    ParsedMovie p(movieWith(blocks));
    EXPECT_TRUE(warned(p.messages, "fontInfo found for non-font character"));
    yxFontCharacter *font = fontAt(p.movie(), 1);
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->name.has_value());
    EXPECT_EQ(yxFont_getGlyphForCode(font, 'a'), -1);
}

TEST(FontReader, Font2WideCodesMapLatinAndRefuseCodesFrom256) {
    SwfWriter blocks;
    blocks.block(SWF_DEFINEFONT2, swfFont2Body({.id = 2,
                                                .glyphs = {swfSquareGlyph(100), swfSquareGlyph(60)},
                                                .codes = {0x00E9, 0x4E2D},
                                                .wideCodes = true,
                                                .advances = {300, 400}}));
    ParsedMovie p(movieWith(blocks));
    yxFontCharacter *font = fontAt(p.movie(), 2);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->nGlyphs, 2);
    EXPECT_EQ(yxFont_getGlyphForCode(font, 0xE9), 0);
    EXPECT_TRUE(warned(p.messages, "Only 256 char codes supported"));
    // Code 0x4E2D is above 255 and must be refused, not cut to its low byte: a truncated code
    // would show up here as 0x2D mapped to glyph 1. The other 255 codes therefore have to stay at
    // -1.
    for (int code = 0; code < 256; ++code) {
        if (code != 0xE9) {
            EXPECT_EQ(yxFont_getGlyphForCode(font, code), -1) << code;
        }
    }
    EXPECT_TRUE(font->hasLayout);
    EXPECT_EQ(font->ascent, u(800));
    EXPECT_EQ(font->descent, u(200));
    EXPECT_EQ(font->leading, u(40));
    // With a layout the advance comes from its table: 300 twips, not the 100 of the outline's
    // width. The bounds below still come from the outline.
    EXPECT_EQ(yxFont_getAdvance(font, 0), u(300));
    EXPECT_EQ(yxFont_getAdvance(font, 1), u(400));
    ASSERT_NE(yxFont_getGlyph(font, 1), nullptr);
    EXPECT_EQ(yxFont_getGlyph(font, 1)->bounds.xMax, u(60));
}

TEST(TextReader, RecordsContinueEachOthersPen) {
    SwfWriter blocks;
    // In a text record the fields are font, colour, X, Y and height, then pairs of glyph index and
    // advance. An empty {} is a field left out: the record before supplies it, for X through its
    // pen.
    blocks.block(SWF_DEFINEFONT, swfFontBody(1, {swfSquareGlyph(100), swfSquareGlyph(50)}))
        .block(SWF_DEFINETEXT,
               swfTextBody(5, SWF_DEFINETEXT,
                           {SwfTextRecord{1, 0x112233FF, 100, 300, 240, {{0, 120}, {1, 80}}},
                            SwfTextRecord{{}, {}, {}, {}, 240, {{1, 60}}},
                            SwfTextRecord{{}, {}, 1000, {}, 240, {{0, 20}}},
                            SwfTextRecord{{}, 0x445566FF, {}, {}, 240, {{0, 10}}}}));
    ParsedMovie p(movieWith(blocks));
    EXPECT_TRUE(p.messages.warnings.empty());
    yxTextCharacter *text = textAt(p.movie(), 5);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->records.size(), 4u);
    const auto &r = text->records;
    EXPECT_EQ(r[0].x, u(100));
    EXPECT_EQ(r[0].y, u(300));
    EXPECT_EQ(r[0].nGlyphs, 2);
    EXPECT_EQ(r[0].glyphIndices, (std::vector<int>{0, 1}));
    EXPECT_EQ(r[0].advances, (std::vector<int32_t>{u(120), u(80)}));
    // The pen ends at 100 + 120 + 80 = 300 twips, which is 15360 units. penX is thus the start
    // plus the advances, and the next record without an X begins there.
    EXPECT_EQ(r[0].penX, u(100) + u(120) + u(80));
    EXPECT_EQ(r[1].x, r[0].penX); // no XOffset: where the first run ends
    EXPECT_EQ(r[2].x, u(1000));   // an XOffset starts where it says
    EXPECT_EQ(r[3].x, u(1000) + u(20));
    // A record with only a colour keeps the font, height and position of the one before.
    EXPECT_EQ(r[3].colour, 0x445566FFu);
    for (const yxTextRecord &record : r) {
        EXPECT_EQ(record.font, fontAt(p.movie(), 1));
        EXPECT_EQ(record.height, 240);
        EXPECT_EQ(record.y, u(300));
    }
    EXPECT_EQ(r[1].colour, 0x112233FFu);
}

struct ColourCase {
    const char *name;
    int code;
    uint32_t written, expected;
};

class TextColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(TextColour, ColourTakesTheBlocksForm) {
    const ColourCase &c = GetParam();
    SwfWriter blocks;
    blocks.block(SWF_DEFINEFONT, swfFontBody(1, {swfSquareGlyph(100)}))
        .block(c.code,
               swfTextBody(5, c.code, {SwfTextRecord{1, c.written, 0, 0, 240, {{0, 100}}}}));
    ParsedMovie p(movieWith(blocks));
    yxTextCharacter *text = textAt(p.movie(), 5);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->records.size(), 1u);
    EXPECT_EQ(text->records[0].colour, c.expected);
    EXPECT_EQ(text->records[0].nGlyphs, 1);
}

// Both cases write 0x80402010. Code 11 has colours without alpha, so the last byte becomes FF;
// code 33 keeps 0x10.
INSTANTIATE_TEST_SUITE_P(Cases, TextColour,
                         ::testing::Values(ColourCase{"DefineText", 11, 0x80402010, 0x804020FF},
                                           ColourCase{"DefineText2", 33, 0x80402010, 0x80402010}),
                         [](const auto &info) { return std::string(info.param.name); });

struct EditCase {
    const char *name;
    int flags;
    // Whether the text is written. It must agree with EDITTEXT_HASTEXT in flags, or the reader
    // would look for a string that isn't there or leave one unread.
    bool withText;
    bool fontExpected;
    int heightExpected;
    std::optional<std::string> textExpected;
};

class EditTextReader : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditTextReader, OptionalPartsAreReadOnlyWhenFlagged) {
    const EditCase &c = GetParam();
    SwfWriter body;
    body.u16(7)
        .rect(0, 2000, 0, 400)
        .u8(static_cast<uint32_t>(c.flags & 0xFF))
        .u8(static_cast<uint32_t>(c.flags >> 8));
    // The order of these parts is the order in the block and can't be changed: font with height,
    // colour, maximum length, layout, then the variable name, which is always present, and the
    // text. None carries a marker of its own, so a flag without its part shifts the rest.
    if (c.flags & EDITTEXT_HASFONT) body.u16(1).u16(360);
    if (c.flags & EDITTEXT_HASTEXTCOLOR) body.rgba(0x00FF00FF);
    if (c.flags & EDITTEXT_HASMAXLENGTH) body.u16(12);
    if (c.flags & EDITTEXT_HASLAYOUT) body.u8(2).u16(40).u16(60).u16(20).u16(80);
    body.str("score");
    if (c.withText) body.str("Hello");
    SwfWriter blocks;
    blocks.block(SWF_DEFINEFONT, swfFontBody(1, {swfSquareGlyph(100)}))
        .block(SWF_DEFINEEDITTEXT, body);
    ParsedMovie p(movieWith(blocks));
    EXPECT_TRUE(p.messages.warnings.empty());
    yxTextFieldCharacter *field = fieldAt(p.movie(), 7);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->flags, c.flags);
    EXPECT_EQ(field->font, c.fontExpected ? fontAt(p.movie(), 1) : nullptr);
    EXPECT_EQ(field->height, c.heightExpected);
    EXPECT_EQ(field->variableName, "score");
    EXPECT_EQ(field->initialText, c.textExpected);
    EXPECT_EQ(field->bounds.xMax, u(2000));
    if (c.flags & EDITTEXT_HASLAYOUT) {
        EXPECT_EQ(field->align, 2);
        // Margins, indent, leading and height stay in twips as written, 40 for 40, while the
        // bounds are converted: 2000 twips become 102400 units.
        EXPECT_EQ(field->leftMargin, 40);
        EXPECT_EQ(field->rightMargin, 60);
        EXPECT_EQ(field->indent, 20);
        EXPECT_EQ(field->leading, 80);
        // Colour and length are checked here because the one case with a layout sets their flags
        // too. A case with a layout but without them would need its own branch.
        EXPECT_EQ(field->colour, 0x00FF00FFu);
        EXPECT_EQ(field->maxLength, 12);
    } else {
        EXPECT_EQ(field->colour, 0u);
        EXPECT_EQ(field->maxLength, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditTextReader,
    ::testing::Values(EditCase{"Bare", 0, false, false, 0, std::nullopt},
                      EditCase{"TextWithoutFont", EDITTEXT_HASTEXT, true, false, 0, "Hello"},
                      EditCase{"FontWithoutText", EDITTEXT_HASFONT, false, true, 360, std::nullopt},
                      EditCase{"Everything",
                               EDITTEXT_HASFONT | EDITTEXT_HASTEXT | EDITTEXT_HASTEXTCOLOR |
                                   EDITTEXT_HASMAXLENGTH | EDITTEXT_HASLAYOUT,
                               true, true, 360, "Hello"}),
    [](const auto &info) { return std::string(info.param.name); });

// Damaged tables: each case is reported and reads nothing outside its block or its arrays.
struct DamagedFontCase {
    const char *name;
    int code;
    // Starts with font id 1, which is where the test looks the character up.
    std::vector<uint8_t> body;
    const char *warning;
    int glyphsExpected;
};

class DamagedFont : public ::testing::TestWithParam<DamagedFontCase> {};

TEST_P(DamagedFont, IsReportedAndKeepsInsideTheBlock) {
    const DamagedFontCase &c = GetParam();
    SwfWriter body;
    body.raw(c.body);
    SwfWriter blocks;
    blocks.block(c.code, body).block(SWF_SHOWFRAME, {});
    ParsedMovie p(movieWith(blocks));
    EXPECT_EQ(p.result, 0);
    EXPECT_TRUE(warned(p.messages, c.warning)) << c.name;
    yxFontCharacter *font = fontAt(p.movie(), 1);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->nGlyphs, c.glyphsExpected);
    // The results are not compared. The loop touches each glyph that was counted, so one left
    // without storage would show as a bad read when a memory checker runs.
    for (int i = 0; i < font->nGlyphs; ++i)
        yxFont_getAdvance(font, i);
}

// For code 10 the glyph count is half the first offset, rounded down: 0 gives no glyphs and 5
// gives 2. A table that doesn't fit keeps just the entries that do, here 1, while offsets pointing
// too far keep their glyphs in the count.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFont,
    ::testing::Values(
        DamagedFontCase{"FirstOffsetZero", 10, {1, 0, 0, 0, 0x10}, "is 0", 0},
        DamagedFontCase{"FirstOffsetOdd", 10, {1, 0, 5, 0, 5, 0, 0x10, 0x10, 0x10}, "odd", 2},
        DamagedFontCase{"OffsetPastTheBlock",
                        10,
                        {1, 0, 4, 0, 0xFF, 0x7F, 0x10, 0x10},
                        "point past the block",
                        2},
        DamagedFontCase{
            "TableLongerThanTheBlock", 10, {1, 0, 0x00, 0x40, 0x10}, "does not fit the block", 1},
        DamagedFontCase{"Font2TableLongerThanTheBlock",
                        48,
                        {1, 0, 0, 0, 0, 0xFF, 0xFF, 6, 0, 7, 0},
                        "does not fit the block",
                        1},
        DamagedFontCase{"Font2OffsetsPastTheBlock",
                        48,
                        {1,    0,    0x08, 0,    0,    2,    0,    0xFF, 0xFF, 0xFF,
                         0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0x10},
                        "point past the block",
                        2}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TextReaderDamage, GlyphIndexPastTheFontIsLeftOutAndReported) {
    SwfWriter blocks;
    blocks.block(SWF_DEFINEFONT, swfFontBody(1, {swfSquareGlyph(100), swfSquareGlyph(50)}))
        .block(SWF_DEFINETEXT,
               swfTextBody(5, SWF_DEFINETEXT,
                           {SwfTextRecord{1, {}, 0, 0, 240, {{1, 50}, {200, 70}, {0, 30}}}}));
    ParsedMovie p(movieWith(blocks));
    EXPECT_TRUE(warned(p.messages, "outside"));
    yxTextCharacter *text = textAt(p.movie(), 5);
    ASSERT_NE(text, nullptr);
    // The font has two glyphs, so index 200 becomes -1. Its place is kept, so indices and advances
    // stay paired: dropping the entry would give glyph 0 the advance 70.
    EXPECT_EQ(text->records[0].glyphIndices, (std::vector<int>{1, -1, 0}));
    // The advance of the glyph left out still moves the pen.
    EXPECT_EQ(text->records[0].penX, u(50) + u(70) + u(30));
}

TEST(TextReaderDamage, CodesForGlyphsPastTheFontAreSkipped) {
    SwfWriter info;
    info.u16(1).u8(0).u8(0).u8('a').u8('b').u8('c');
    SwfWriter blocks;
    blocks.block(SWF_DEFINEFONT, swfFontBody(1, {swfSquareGlyph(100)}))
        .block(SWF_DEFINEFONTINFO, info);
    ParsedMovie p(movieWith(blocks));
    EXPECT_TRUE(warned(p.messages, "glyphs the font does not have"));
    yxFontCharacter *font = fontAt(p.movie(), 1);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(yxFont_getGlyphForCode(font, 'a'), 0);
    EXPECT_EQ(yxFont_getGlyphForCode(font, 'b'), -1);
    EXPECT_EQ(yxFont_getGlyphForCode(font, 'c'), -1);
}

TEST(TextReaderDamage, ANonFontIsFatalAndTheRecordGoesOnWithoutAFont) {
    SwfWriter shape;
    // A shape without styles or edges, stored under id 3, stands where the text and the field both
    // expect a font.
    shape.u16(3).rect(0, 20, 0, 20).styleCount(0).styleCount(0).ub(4, 0).ub(4, 0).endShape();
    SwfWriter edit;
    edit.u16(8).rect(0, 2000, 0, 400).u8(EDITTEXT_HASFONT | EDITTEXT_HASTEXT).u8(0);
    edit.u16(3).u16(360).str("v").str("x");
    SwfWriter blocks;
    blocks.block(SWF_DEFINESHAPE, shape)
        .block(SWF_DEFINETEXT2,
               swfTextBody(5, SWF_DEFINETEXT2,
                           {SwfTextRecord{3, 0x10203040, 100, 200, 300, {{4, 20}}}}))
        .block(SWF_DEFINEEDITTEXT, edit);
    ParsedMovie p(movieWith(blocks));
    // One message comes from the text record and one from the field. Neither ends the load, as
    // both characters exist afterwards.
    ASSERT_EQ(p.messages.fatals.size(), 2u);
    EXPECT_EQ(p.messages.fatals[0], "Selected character isn't a font!\n");
    yxTextCharacter *text = textAt(p.movie(), 5);
    ASSERT_NE(text, nullptr);
    const yxTextRecord &r = text->records[0];
    EXPECT_EQ(r.font, nullptr);
    EXPECT_EQ(r.colour, 0x10203040u);
    EXPECT_EQ(r.x, u(100));
    EXPECT_EQ(r.y, u(200));
    EXPECT_EQ(r.height, 300);
    // With no font there is no glyph count to check against, so index 4 stays as read and isn't
    // turned into -1.
    EXPECT_EQ(r.glyphIndices, (std::vector<int>{4}));
    yxTextFieldCharacter *field = fieldAt(p.movie(), 8);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->font, nullptr);
    // The height is read even though the font was refused. Leaving it in the data would make the
    // two strings that follow start at the wrong byte.
    EXPECT_EQ(field->height, 360);
    EXPECT_EQ(field->variableName, "v");
    EXPECT_EQ(field->initialText, "x");
}
