// Static texts and text fields played through the player, with results known by construction:
// square glyphs drawn at their advances (exact pixels), a field showing its initial text, then
// what a frame script assigns to its variable, then what a script reads back; fields bound to
// paths, taking over a variable, unbinding when they or their clips go, codes beyond 255, and a
// megabyte of text laid out within the field.
#include "action_writer.h"
#include "play_test_support.h"
#include "swf_text_writer.h"

#include "yx_action.h"
#include "yx_action_object.h"
#include "yx_display_list.h"
#include "yx_edit_text.h"
#include "yx_limits.h"
#include "yx_movie_clip.h"
#include "yx_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace actions;

constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t RED = 0xFF0000FF;
constexpr int STAGE_W = 240, STAGE_H = 160;

// Glyph 0: a square of 1000 em units (50 px at a height of 1024 twips, the scale 1.0), glyph 1
// a square of 500 (25 px). Both sit on the baseline.
SwfFont2 squareFont(int id) {
    SwfFont2 font;
    font.id = id;
    font.glyphs = {swfSquareGlyph(1000), swfSquareGlyph(500)};
    font.codes = {'A', 'B'};
    font.advances = {1100, 600}; // twips: 55 px and 30 px
    return font;
}

// The field: font 1 at 1024 twips, red, bounds 0..200 x -20..60 px, variable v, placed at
// (20, 40) px. Glyph i is drawn at x = its advance sum, its baseline at 1024 * 38 units = 38 px.
SwfEditText squareField(const std::string &variable, std::optional<std::string> text) {
    SwfEditText field;
    field.id = 2;
    field.font = 1;
    field.height = 1024;
    field.colour = RED;
    field.xMin = 0;
    field.xMax = px(200);
    field.yMin = px(-20);
    field.yMax = px(60);
    field.variable = variable;
    field.text = std::move(text);
    return field;
}

SwfWriter fontAndField(const SwfEditText &field) {
    SwfWriter blocks;
    blocks.raw(background(0xFFFFFF));
    blocks.block(SWF_DEFINEFONT2, swfFont2Body(squareFont(1)));
    blocks.block(SWF_DEFINEEDITTEXT, swfEditTextBody(field));
    return blocks;
}

ActionWriter setVar(const std::string &name, const std::string &value) {
    return seq({str(name), str(value), op(ACTION_SETVARIABLE)});
}
ActionWriter traceVar(const std::string &name) {
    return seq({str(name), op(ACTION_GETVARIABLE), op(ACTION_TRACE)});
}

yxDrawable *drawableAt(yxMovieClip *clip, int depth) {
    return yxDisplayList_find(clip->displayList, depth);
}

TEST(StaticTextPixels, SquareGlyphsLandAtTheRecordsAdvances) {
    // One record: x 10 px, baseline 60 px, height 1024 twips; three glyph-0 squares 60 px apart.
    SwfWriter blocks;
    blocks.raw(background(0xFFFFFF));
    blocks.block(SWF_DEFINEFONT, swfFontBody(1, {swfSquareGlyph(1000)}));
    SwfTextRecord record;
    record.font = 1;
    record.colour = RED;
    record.x = px(10);
    record.y = px(60);
    record.height = 1024;
    record.glyphs = {{0, px(60)}, {0, px(60)}, {0, px(60)}};
    blocks.block(SWF_DEFINETEXT2, swfTextBody(2, SWF_DEFINETEXT2, {record}));
    blocks.raw(place(2, 1)).raw(showFrame());
    TestPlayer p(movie(STAGE_W, STAGE_H, 1, blocks), STAGE_W, STAGE_H);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    for (int left : {10, 70, 130}) {
        SCOPED_TRACE(left);
        EXPECT_EQ(p.pixel(left, 10), RED);
        EXPECT_EQ(p.pixel(left + 49, 59), RED);
        EXPECT_EQ(p.pixel(left - 1, 30), WHITE);
        EXPECT_EQ(p.pixel(left + 50, 30), WHITE);
        EXPECT_EQ(p.pixel(left + 25, 9), WHITE);
        EXPECT_EQ(p.pixel(left + 25, 60), WHITE);
    }
    EXPECT_EQ(p.pixel(190, 30), WHITE);
}

TEST(TextFieldMovie, ShowsItsTextThenTheAssignedValueThenReadsItBack) {
    SwfWriter blocks = fontAndField(squareField("v", "AA"));
    blocks.raw(place(2, 1, px(20), px(40))).raw(showFrame());
    blocks.raw(doAction(setVar("v", "B").end().bytes())).raw(showFrame());
    blocks
        .raw(doAction(seq({traceVar("v"), str("v"), op(ACTION_GETVARIABLE), op(ACTION_TYPEOF),
                           op(ACTION_TRACE)})
                          .end()
                          .bytes()))
        .raw(showFrame());
    TestPlayer p(movie(STAGE_W, STAGE_H, 3, blocks), STAGE_W, STAGE_H);
    ASSERT_TRUE(p.prepared());
    Traces traces(p.player());

    // "AA": two 50 px squares from x 20 and 75, from y 28 (baseline 78) up.
    p.cycle();
    EXPECT_EQ(p.pixel(20, 28), RED);
    EXPECT_EQ(p.pixel(69, 77), RED);
    EXPECT_EQ(p.pixel(75, 28), RED);
    EXPECT_EQ(p.pixel(72, 50), WHITE);
    EXPECT_EQ(p.pixel(20, 27), WHITE);

    // "B": one 25 px square from x 20, y 53; the old squares' area is redrawn.
    p.cycle();
    EXPECT_EQ(p.pixel(20, 53), RED);
    EXPECT_EQ(p.pixel(44, 77), RED);
    EXPECT_EQ(p.pixel(20, 40), WHITE);
    EXPECT_EQ(p.pixel(80, 60), WHITE);
    EXPECT_EQ(p.pixel(45, 60), WHITE);

    p.cycle();
    EXPECT_EQ(traces.lines, (std::vector<std::string>{"B", "string"}));
}

// A text field whose variable is reached other ways: a path to another clip's variable, a
// variable that exists before the field, a clip object used as a prototype.
struct BindingCase {
    const char *name;
    const char *variable;        // the field's variable name
    const char *before;          // set on the root before the field is placed ("" for none)
    std::vector<uint8_t> script; // frame 2
    std::vector<std::string> traces;
    std::string fieldText; // the field's text after frame 2
};

class TextFieldBinding : public testing::TestWithParam<BindingCase> {};

// The field sits in sprite 3, placed on the root as "s" in frame 1.
TEST_P(TextFieldBinding, ScriptsReachTheFieldsText) {
    const BindingCase &c = GetParam();
    SwfWriter blocks = fontAndField(squareField(c.variable, "AA"));
    SwfWriter inner;
    inner.raw(place(2, 1)).raw(showFrame());
    blocks.raw(sprite(3, 1, inner));
    if (*c.before) blocks.raw(doAction(setVar(c.before, "B").end().bytes()));
    blocks.raw(placeNamed(3, 1, "s")).raw(showFrame());
    blocks.raw(doAction(c.script)).raw(showFrame());
    TestPlayer p(movie(STAGE_W, STAGE_H, 2, blocks), STAGE_W, STAGE_H);
    ASSERT_TRUE(p.prepared());
    Traces traces(p.player());
    p.cycle();
    p.cycle();
    EXPECT_EQ(traces.lines, c.traces);
    auto *s = reinterpret_cast<yxMovieClip *>(drawableAt(p.root(), 1));
    ASSERT_NE(s, nullptr);
    const std::string *text = yxEditText_getText(drawableAt(s, 1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, c.fieldText);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFieldBinding,
    testing::Values(
        // s.v reads the field; setting it changes the text.
        BindingCase{
            "member",
            "v",
            "",
            seq({str("s"), op(ACTION_GETVARIABLE), str("v"), op(ACTION_GETMEMBER), op(ACTION_TRACE),
                 str("s"), op(ACTION_GETVARIABLE), str("v"), str("AB"), op(ACTION_SETMEMBER)})
                .end()
                .bytes(),
            {"AA"},
            "AB"},
        // "_root.score" is the root's variable score.
        BindingCase{"dotted path",
                    "_root.score",
                    "",
                    seq({traceVar("score"), setVar("score", "BA")}).end().bytes(),
                    {"AA"},
                    "BA"},
        // "/:score" is the root's too.
        BindingCase{"slash path",
                    "/:score",
                    "",
                    seq({traceVar("score"), setVar("score", "B")}).end().bytes(),
                    {"AA"},
                    "B"},
        // The root's variable existed before the field: the field shows it.
        BindingCase{"existing variable", "_root.w", "w", traceVar("w").end().bytes(), {"B"}, "B"},
        // An object whose prototype is the clip's object reads the text, as a string.
        BindingCase{
            "through a prototype",
            "v",
            "",
            seq({str("o"), num(0), str("Object"), op(ACTION_NEWOBJECT), op(ACTION_SETVARIABLE),
                 str("o"), op(ACTION_GETVARIABLE), str("__proto__"), str("s"),
                 op(ACTION_GETVARIABLE), op(ACTION_SETMEMBER), str("o"), op(ACTION_GETVARIABLE),
                 str("v"), op(ACTION_GETMEMBER), op(ACTION_TYPEOF), op(ACTION_TRACE)})
                .end()
                .bytes(),
            {"string"},
            "AA"}),
    [](const testing::TestParamInfo<BindingCase> &info) {
        std::string n;
        for (const char *c = info.param.name; *c; c++)
            if (std::isalnum(static_cast<unsigned char>(*c))) n += *c;
        return n;
    });

// A field that leaves (its own removal, or its clip's) takes its variable with it; scripts that
// kept the clip's object read undefined, not freed memory (the sanitizer tree runs this).
TEST(TextFieldBinding, LeavingFieldsAndClipsTakeTheirVariablesAlong) {
    SwfWriter blocks = fontAndField(squareField("v", "AA"));
    SwfWriter inner;
    inner.raw(place(2, 1)).raw(showFrame());
    blocks.raw(sprite(3, 1, inner));
    // Frame 1: the field on the root (depth 1) and in clip s (depth 2); keep = s.
    blocks.raw(place(2, 1)).raw(placeNamed(3, 2, "s"));
    blocks
        .raw(doAction(seq({str("keep"), str("s"), op(ACTION_GETVARIABLE), op(ACTION_SETVARIABLE)})
                          .end()
                          .bytes()))
        .raw(showFrame());
    // Frame 2: both leave.
    blocks.raw(removeAt(1)).raw(removeAt(2)).raw(showFrame());
    // Frame 3: read both variables.
    blocks
        .raw(doAction(seq({traceVar("v"), str("keep"), op(ACTION_GETVARIABLE), str("v"),
                           op(ACTION_GETMEMBER), op(ACTION_TRACE)})
                          .end()
                          .bytes()))
        .raw(showFrame());
    TestPlayer p(movie(STAGE_W, STAGE_H, 3, blocks), STAGE_W, STAGE_H);
    ASSERT_TRUE(p.prepared());
    Traces traces(p.player());
    for (int i = 0; i < 3; i++)
        p.cycle();
    EXPECT_EQ(traces.lines, (std::vector<std::string>{"undefined", "undefined"}));
}

TEST(TextFieldLayout, CodesFrom256AreReportedOnceAndTheOthersShow) {
    // "A", U+012C (code 300), "A", U+012C in UTF-8: a SWF 6 movie decodes the two codes.
    const std::string text = "A\xC4\xAC"
                             "A\xC4\xAC";
    SwfWriter blocks = fontAndField(squareField("v", text));
    blocks.raw(place(2, 1)).raw(showFrame());
    Messages messages;
    TestPlayer p(movie(STAGE_W, STAGE_H, 1, blocks), STAGE_W, STAGE_H);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    EXPECT_EQ(messages.count("Only 256 char codes supported"), 1);
    const yxGlyphRun *glyphs = yxEditText_glyphs(drawableAt(p.root(), 1));
    ASSERT_NE(glyphs, nullptr);
    EXPECT_EQ(glyphs->size(), 2u);
}

TEST(TextFieldLayout, AMegabyteOfTextIsLaidOutOnlyWithinTheField) {
    // s = "A", doubled twenty times (1 MiB); v = s.
    ActionWriter script;
    script.raw(setVar("s", "A"));
    for (int i = 0; i < 20; i++)
        script.raw(seq({str("s"), str("s"), op(ACTION_GETVARIABLE), str("s"),
                        op(ACTION_GETVARIABLE), op(ACTION_ADD2), op(ACTION_SETVARIABLE)}));
    script.raw(seq({str("v"), str("s"), op(ACTION_GETVARIABLE), op(ACTION_SETVARIABLE)})).end();
    SwfWriter blocks = fontAndField(squareField("v", "A"));
    blocks.raw(place(2, 1, px(20), px(40))).raw(doAction(script.bytes())).raw(showFrame());
    TestPlayer p(movie(STAGE_W, STAGE_H, 1, blocks), STAGE_W, STAGE_H);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    yxDrawable *field = drawableAt(p.root(), 1);
    ASSERT_NE(yxEditText_getText(field), nullptr);
    EXPECT_EQ(yxEditText_getText(field)->size(), size_t{1} << 20);
    // 200 px of 55 px advances: glyphs start at 0, 55, 110 and 165 px.
    const yxGlyphRun *glyphs = yxEditText_glyphs(field);
    ASSERT_NE(glyphs, nullptr);
    EXPECT_EQ(glyphs->size(), 4u);
    EXPECT_LE(static_cast<int>(glyphs->size()), MAX_FIELD_GLYPHS);
    // Nothing drawn beyond the field's right edge (x 220).
    for (int x = 221; x < STAGE_W; x++)
        EXPECT_EQ(p.pixel(x, 60), WHITE) << x;
    EXPECT_EQ(p.pixel(200, 60), RED);
}

} // namespace

namespace {

// target.attachMovie(id, name, depth), its result dropped.
ActionWriter attach(const std::string &target, const std::string &id, const std::string &name,
                    int depth) {
    return seq({num(depth), str(name), str(id), num(3), str(target), op(ACTION_GETVARIABLE),
                str("attachMovie"), op(ACTION_CALLMETHOD), op(ACTION_POP)});
}

ActionWriter traceMember(const std::string &object, const std::string &member) {
    return seq(
        {str(object), op(ACTION_GETVARIABLE), str(member), op(ACTION_GETMEMBER), op(ACTION_TRACE)});
}

// A clip attached with a field inside, then replaced by another attached at its depth: the
// object kept from the first reads undefined, the second's field answers. The clips go into h,
// a one-frame sprite, whose frame is not applied again to take them out.
TEST(TextFieldBinding, AClipReplacedByAttachMovieTakesItsFieldsVariableAlong) {
    SwfWriter blocks = fontAndField(squareField("v", "AA"));
    SwfWriter inner;
    inner.raw(place(2, 1)).raw(showFrame());
    blocks.raw(sprite(3, 1, inner));
    blocks.raw(sprite(4, 1, SwfWriter().raw(showFrame())));
    blocks.block(SWF_EXPORTASSETS, SwfWriter().u16(1).u16(3).str("F"));
    blocks.raw(placeNamed(4, 1, "h"));
    blocks
        .raw(doAction(seq({attach("h", "F", "a", 5), str("keep"), str("h"), op(ACTION_GETVARIABLE),
                           str("a"), op(ACTION_GETMEMBER), op(ACTION_SETVARIABLE)})
                          .end()
                          .bytes()))
        .raw(showFrame());
    // The attached clip has run its first frame: its field answers. Then it is replaced.
    blocks.raw(doAction(seq({traceMember("keep", "v"), attach("h", "F", "a", 5)}).end().bytes()))
        .raw(showFrame());
    blocks
        .raw(doAction(seq({traceMember("keep", "v"), str("h"), op(ACTION_GETVARIABLE), str("a"),
                           op(ACTION_GETMEMBER), str("v"), op(ACTION_GETMEMBER), op(ACTION_TRACE)})
                          .end()
                          .bytes()))
        .raw(showFrame());
    TestPlayer p(movie(STAGE_W, STAGE_H, 3, blocks), STAGE_W, STAGE_H);
    ASSERT_TRUE(p.prepared());
    Traces traces(p.player());
    for (int i = 0; i < 3; i++)
        p.cycle();
    EXPECT_EQ(traces.lines, (std::vector<std::string>{"AA", "undefined", "AA"}));
}

} // namespace

namespace {

constexpr uint32_t BLUE = 0x0000FFFF;

struct Ink {
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    int solid = 0;     // pixels exactly the text colour
    int offColour = 0; // inked pixels that are not a blend of blue over white
};

Ink inkOf(const TestPlayer &p, int width, int height) {
    Ink ink;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const uint32_t c = p.pixel(x, y);
            if (c == WHITE) continue;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
            if (c == BLUE) ink.solid++;
            // Blue over white: red and green fall together, blue stays full (within the step
            // that compositing with 8-bit factors may lose).
            const int r = c >> 24, g = (c >> 16) & 0xFF, b = (c >> 8) & 0xFF;
            if (std::abs(r - g) > 1 || b < 0xFD) ink.offColour++;
        }
    return ink;
}

struct DeviceCase {
    const char *name;
    bool emptyFont; // a DefineFont2 without glyphs, or no font at all
    int align;
};

class DeviceFontField : public testing::TestWithParam<DeviceCase> {};

// "Hello" at 30 px in blue, in a field from (20, 20) to (220, 70) px: the system font draws it
// inside the bounds, in the field's colour, where the alignment puts it.
TEST_P(DeviceFontField, DrawsItsTextInsideItsBoundsInItsColour) {
    const DeviceCase &c = GetParam();
    SwfWriter blocks;
    blocks.raw(background(0xFFFFFF));
    SwfEditText field;
    field.id = 2;
    if (c.emptyFont) {
        SwfFont2 font;
        font.id = 1;
        blocks.block(SWF_DEFINEFONT2, swfFont2Body(font));
        field.font = 1;
    }
    field.height = 600;
    field.colour = BLUE;
    field.xMin = px(20);
    field.xMax = px(220);
    field.yMin = px(20);
    field.yMax = px(70);
    field.hasLayout = true;
    field.align = c.align;
    field.variable = "v";
    field.text = "Hello";
    blocks.block(SWF_DEFINEEDITTEXT, swfEditTextBody(field)).raw(place(2, 1)).raw(showFrame());
    TestPlayer p(movie(STAGE_W, STAGE_H, 1, blocks), STAGE_W, STAGE_H);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    const Ink ink = inkOf(p, STAGE_W, STAGE_H);
    ASSERT_GE(ink.maxX, 0) << "nothing drawn";
    EXPECT_GE(ink.minX, 20);
    EXPECT_LT(ink.maxX, 220);
    EXPECT_GE(ink.minY, 20);
    EXPECT_LT(ink.maxY, 70);
    if (c.emptyFont) {
        EXPECT_GT(ink.solid, 0); // the stems of 30 px letters cover whole pixels
    }
    EXPECT_EQ(ink.offColour, 0);
    const int leftGap = ink.minX - 20, rightGap = 219 - ink.maxX;
    if (c.align == 0) {
        EXPECT_LT(leftGap, 6);
    } else if (c.align == 1) {
        EXPECT_LT(rightGap, 6);
    } else {
        EXPECT_NEAR(leftGap, rightGap, 4);
    }
    // Five letters at 30 px, or at the 12 px a field without a font (so without a size) gets.
    EXPECT_GT(ink.maxX - ink.minX, c.emptyFont ? 60 : 20);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeviceFontField,
                         testing::Values(DeviceCase{"NoFontLeft", false, 0},
                                         DeviceCase{"NoFontCentred", false, 2},
                                         DeviceCase{"EmptyFontRight", true, 1},
                                         DeviceCase{"EmptyFontCentred", true, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

// The reader hands the initial text over with its line feed escaped; the field shows and gives
// scripts the line feed itself. An HTML field draws its text without the markup.
TEST(TextFieldMovie, InitialLineBreaksAreKeptAndHtmlMarkupIsNotDrawn) {
    SwfWriter blocks = fontAndField(squareField("v", "A\nB"));
    SwfEditText html = squareField("w", "<p><b>A</b>&amp;B</p>");
    html.id = 3;
    html.extraFlags = 0x0200; // HTML
    blocks.block(SWF_DEFINEEDITTEXT, swfEditTextBody(html));
    blocks.raw(place(2, 1)).raw(place(3, 2, 0, px(80))).raw(showFrame());
    TestPlayer p(movie(STAGE_W, STAGE_H, 1, blocks), STAGE_W, STAGE_H);
    ASSERT_TRUE(p.prepared());
    p.cycle();
    ASSERT_NE(yxEditText_getText(drawableAt(p.root(), 1)), nullptr);
    EXPECT_EQ(*yxEditText_getText(drawableAt(p.root(), 1)), "A\nB");
    EXPECT_EQ(*yxEditText_getText(drawableAt(p.root(), 2)), "<p><b>A</b>&amp;B</p>");
    // "A&B": the font has no '&', so two glyphs, A and B.
    const yxGlyphRun *glyphs = yxEditText_glyphs(drawableAt(p.root(), 2));
    ASSERT_NE(glyphs, nullptr);
    EXPECT_EQ(glyphs->size(), 2u);
}

} // namespace
