// The layout of text fields drawn with a system font: where the glyphs go for each alignment,
// margin, indent and leading, how lines break (word wrap, line breaks in their real
// forms, one-line fields), how the text is decoded (UTF-8 from SWF 6 on, Latin-1 before),
// password fields, and the bounds that keep a long text cheap. Expected positions are worked
// out from the font's own advances and metrics, the way the field's settings say.
#include "yx_device_font.h"
#include "yx_device_text.h"
#include "yx_font_character.h"
#include "yx_limits.h"
#include "yx_shape.h"
#include "yx_text_character.h"
#include "yx_units.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The characters come from C-style constructors and carry their own destroy function, so the smart
// pointers release them through it instead of with delete. One deleter serves fields and fonts
// alike, since both convert to a yxCharacter pointer.
struct CharacterDeleter {
    void operator()(yxCharacter *c) const { c->destroy(c); }
};
using FieldPtr = std::unique_ptr<yxTextFieldCharacter, CharacterDeleter>;
using FontPtr = std::unique_ptr<yxFontCharacter, CharacterDeleter>;

// Space kept free between the bounds and the text on each side. With 1024 units to a pixel this is
// 2 pixels, so a field 200 pixels wide has 196 for its text before margins.
constexpr int32_t GUTTER = 2048;
constexpr int HEIGHT = 240; // twips: 12 pixels
// The origin is not zero, so a layout that measured from 0 instead of from the bounds would fail
// the position checks.
constexpr int32_t X0 = 10 * 1024, Y0 = 20 * 1024;

// A field at (10, 20) pixels of the size in pixels, without a font.
FieldPtr field(int width, int height, int flags = 0, int align = 0) {
    FieldPtr f(yxTextField_new());
    // The order is xMin, xMax, yMin, yMax: a field of 200 by 20 pixels spans x from 10240 to
    // 215040 and y from 20480 to 40960.
    f->bounds = yxRect_set(X0, X0 + width * 1024, Y0, Y0 + height * 1024);
    f->flags = flags;
    f->align = align;
    f->height = HEIGHT;
    return f;
}

// Wrapping takes both flags. Word wrap without multiline is still a one-line field, which a test
// below checks.
constexpr int WRAP = EDITTEXT_MULTILINE | EDITTEXT_WORDWRAP;

// A null family asks for the default font, and the result is null when the system has none. The
// helpers below use it unchecked, so call them only from tests whose fixture has skipped that
// case.
yxDeviceFont *sans() { return yxDeviceFont_get(nullptr); }

// Multiplies before it divides, so the result is cut down only once: 5000 at a height of 240 gives
// 1200000 / 1024 = 1171. Dividing first would give 4 * 240 = 960.
int64_t scaled(int64_t glyphSpace, int height = HEIGHT) { return glyphSpace * height / 1024; }
// A character's advance in the field at the height.
int64_t advance(uint32_t code, int height = HEIGHT) {
    // Each advance is rounded by itself and the tests add up the rounded values. A layout that
    // rounded the sum of a line instead could end a few units away.
    return scaled(yxDeviceFont_glyph(sans(), code)->advance, height);
}
const yxShape *shapeOf(uint32_t code, const char *family = nullptr) {
    // Shapes are compared by address throughout, so the tests rely on the font giving the same
    // shape object each time the same code is asked for.
    return yxDeviceFont_glyph(yxDeviceFont_get(family), code)->shape;
}
int64_t ascent(int height = HEIGHT) { return scaled(yxDeviceFont_ascent(sans()), height); }
// The two metrics are scaled separately and then added, which can be one unit less than scaling
// their sum: at 240, 1002 and 302 give 234 + 70 = 304, while 1304 gives 305.
int64_t lineStep(int height = HEIGHT) {
    return ascent(height) + scaled(yxDeviceFont_descent(sans()), height);
}

std::vector<yxGlyphPlacement> layout(const FieldPtr &f, std::string_view text, int version = 6) {
    return yxDeviceText_layout(f.get(), text, version);
}

// The placements line by line (by baseline, top first).
std::vector<std::vector<yxGlyphPlacement>> lines(const std::vector<yxGlyphPlacement> &placed) {
    // The map sorts the baselines, and within a line the glyphs keep the order in which they were
    // placed. A line without glyphs leaves no entry, so empty lines have to be read from the
    // distance between rows.
    std::map<int32_t, std::vector<yxGlyphPlacement>> byY;
    for (const yxGlyphPlacement &p : placed)
        byY[p.y].push_back(p);
    std::vector<std::vector<yxGlyphPlacement>> out;
    for (auto &[y, line] : byY)
        out.push_back(line);
    return out;
}

// The glyph shapes the codes give, without those that have none.
std::vector<const yxShape *> shapesOf(const std::vector<uint32_t> &codes) {
    std::vector<const yxShape *> out;
    for (uint32_t c : codes)
        if (const yxShape *s = shapeOf(c)) out.push_back(s);
    return out;
}
// Unlike the overload for codes, this one drops nothing, so a placement with a null shape makes
// the comparison fail.
std::vector<const yxShape *> shapesOf(const std::vector<yxGlyphPlacement> &placed) {
    std::vector<const yxShape *> out;
    for (const yxGlyphPlacement &p : placed)
        out.push_back(p.shape);
    return out;
}

class DeviceText : public testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, which matters because the bodies
        // dereference the font.
        if (!sans()) GTEST_SKIP() << "no system font (install fonts-dejavu-core)";
    }
};

TEST_F(DeviceText, FieldsWithoutOutlinesAreDeviceFields) {
    FieldPtr f = field(100, 20);
    EXPECT_TRUE(yxDeviceText_isDeviceField(f.get()));
    // A font without glyphs counts as having no outlines, so the field falls back to the system
    // font just as one with no font at all does.
    FontPtr empty(yxFont_new(3));
    f->font = empty.get();
    EXPECT_TRUE(yxDeviceText_isDeviceField(f.get()));
    FontPtr outlined(yxFont_new(3));
    // One glyph slot is enough to turn the field into an outline field, even though the shape put
    // there has had nothing drawn into it.
    yxFont_setGlyph(outlined.get(), 2, yxShape_new());
    f->font = outlined.get();
    EXPECT_FALSE(yxDeviceText_isDeviceField(f.get()));
    EXPECT_FALSE(yxDeviceText_isDeviceField(nullptr));
}

TEST_F(DeviceText, OneLineSitsOnTheFirstBaselineInsideTheGutter) {
    FieldPtr f = field(200, 20);
    const auto placed = layout(f, "Hello");
    ASSERT_EQ(placed.size(), 5u);
    EXPECT_EQ(shapesOf(placed), shapesOf({'H', 'e', 'l', 'l', 'o'}));
    int64_t x = X0 + GUTTER;
    for (size_t i = 0; i < placed.size(); i++) {
        EXPECT_EQ(placed[i].x, x);
        // The baseline lies one ascent below the gutter: 20480 + 2048 = 22528, plus the scaled
        // ascent. Tops of lines, not baselines, touch the gutter.
        EXPECT_EQ(placed[i].y, Y0 + GUTTER + ascent());
        EXPECT_EQ(placed[i].height, HEIGHT);
        x += advance(std::string("Hello")[i]);
    }
}

TEST_F(DeviceText, AHeightOfZeroDrawsAtTwelvePixels) {
    FieldPtr f = field(200, 20);
    f->height = 0;
    const auto placed = layout(f, "Hi");
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].height, 240);
    // The replacement height has to be used for the advances as well as stored in the placement;
    // otherwise the glyphs would have the right size but sit on top of each other.
    EXPECT_EQ(placed[1].x - placed[0].x, advance('H', 240));
}

struct AlignCase {
    int align;
    const char *name;
};

class DeviceTextAlign : public DeviceText, public testing::WithParamInterface<AlignCase> {};

TEST_P(DeviceTextAlign, TheLineLiesWhereTheAlignmentPutsIt) {
    const int align = GetParam().align;
    FieldPtr f = field(200, 20, 0, align);
    f->leftMargin = 100; // 5 pixels
    f->rightMargin = 200;
    const auto placed = layout(f, "Hello");
    ASSERT_EQ(placed.size(), 5u);
    // In numbers, the left edge is 10240 + 2048 + 5120 = 17408 and the right edge below is 10240 +
    // 204800 - 2048 - 10240 = 202752. The margins differ, so mixing them up shows.
    const int64_t left = X0 + GUTTER + yx_twipsToUnits(100);
    const int64_t right = X0 + 200 * 1024 - GUTTER - yx_twipsToUnits(200);
    const int64_t inkLeft = placed.front().x;
    const int64_t inkRight = placed.back().x + advance('o');
    EXPECT_EQ(inkRight - inkLeft, advance('H') + advance('e') + 2 * advance('l') + advance('o'));
    // Justified text is expected to lie like left-aligned text here, as its single line is also
    // the last of its paragraph.
    if (align == 0 || align == 3) {
        EXPECT_EQ(inkLeft, left);
    } else if (align == 1) {
        EXPECT_EQ(inkRight, right);
    } else {
        // Halving an odd amount of free space leaves one side a unit wider than the other, hence
        // the tolerance of 1.
        EXPECT_LE(std::abs((inkLeft - left) - (right - inkRight)), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Alignments, DeviceTextAlign,
                         testing::Values(AlignCase{0, "left"}, AlignCase{1, "right"},
                                         AlignCase{2, "centre"}, AlignCase{3, "justify"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DeviceText, IndentMovesTheFirstLineOfEachParagraphOnly) {
    // The gutters and the margin of 5 pixels leave 51 pixels a line; the indent of 15 cuts the
    // first line of a paragraph to 36.
    FieldPtr f = field(60, 100, WRAP);
    f->leftMargin = 100;
    f->indent = 300;
    // Two words that cannot share the indented first line, then a second paragraph.
    const auto rows = lines(layout(f, "ww ww\nww"));
    ASSERT_EQ(rows.size(), 3u);
    const int64_t left = X0 + GUTTER + yx_twipsToUnits(100);
    EXPECT_EQ(rows[0].front().x, left + yx_twipsToUnits(300));
    EXPECT_EQ(rows[1].front().x, left);                        // wrapped: no indent
    EXPECT_EQ(rows[2].front().x, left + yx_twipsToUnits(300)); // a new paragraph
}

TEST_F(DeviceText, LeadingAddsToTheLineStep) {
    for (int leading : {0, 100}) {
        FieldPtr f = field(100, 100, EDITTEXT_MULTILINE);
        f->leading = leading;
        const auto rows = lines(layout(f, "a\nb"));
        ASSERT_EQ(rows.size(), 2u) << leading;
        // Leading counts between lines only, so the first baseline stays where it is for either
        // value.
        EXPECT_EQ(rows[0][0].y, Y0 + GUTTER + ascent());
        EXPECT_EQ(rows[1][0].y - rows[0][0].y, lineStep() + yx_twipsToUnits(leading)) << leading;
        EXPECT_EQ(rows[1][0].x, X0 + GUTTER);
    }
}

TEST_F(DeviceText, WordWrapBreaksAtTheSpaceBeforeTheWordThatDoesNotFit) {
    // Room for "aaaa bb" but not "aaaa bbbb".
    const int64_t room = 4 * advance('a') + advance(' ') + 2 * advance('b') + 100;
    // The division rounds down and the added 1 goes past it, so the field is at most one pixel
    // wider than needed. That must stay less than the two further b's would take.
    FieldPtr f = field(int((room + 2 * GUTTER) / 1024 + 1), 60, WRAP);
    const auto rows = lines(layout(f, "aaaa bbbb"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(shapesOf(rows[0]), shapesOf({'a', 'a', 'a', 'a'}));
    EXPECT_EQ(shapesOf(rows[1]), shapesOf({'b', 'b', 'b', 'b'}));
    // The space at which the line broke is not carried over: the second line begins with its first
    // b right at the left edge.
    int64_t x = X0 + GUTTER;
    for (const yxGlyphPlacement &p : rows[1]) {
        EXPECT_EQ(p.x, x);
        x += advance('b');
    }
}

TEST_F(DeviceText, AWordLongerThanTheLineBreaksBetweenCharacters) {
    FieldPtr f = field(40, 200, WRAP);
    const int64_t right = f->bounds.xMax - GUTTER;
    const auto placed = layout(f, "mmmmmmmmmmmm");
    // Breaking inside a word must neither lose nor repeat a character, and no hyphen is added.
    EXPECT_EQ(placed.size(), 12u);
    const auto rows = lines(placed);
    EXPECT_GE(rows.size(), 3u);
    for (const auto &row : rows) {
        EXPECT_EQ(row.front().x, X0 + GUTTER);
        EXPECT_LE(row.back().x + advance('m'), right);
    }
}

TEST_F(DeviceText, AOneLineFieldKeepsOneLineAndDrawsLineBreaksAsNothing) {
    // Word wrap alone must not start new lines, so both flag values have to give the same single
    // row.
    for (int flags : {0, int(EDITTEXT_WORDWRAP)}) {
        FieldPtr f = field(200, 60, flags);
        const auto placed = layout(f, "a\nb\rc d e f g h i j k l m n o p q r s t u v w x y z");
        const auto rows = lines(placed);
        ASSERT_EQ(rows.size(), 1u) << flags;
        // The second placement is the b, directly after the a: the line feed between them takes no
        // width and yields no glyph.
        EXPECT_EQ(placed[1].x - placed[0].x, advance('a')) << flags;
        for (const yxGlyphPlacement &p : placed)
            EXPECT_LT(p.x, f->bounds.xMax) << flags;
    }
}

TEST_F(DeviceText, WithoutWordWrapLinesRunOnAndWhatPassesTheEdgeIsNotPlaced) {
    FieldPtr f = field(50, 60, EDITTEXT_MULTILINE, 1);
    const auto rows = lines(layout(f, "abcdefghijklmnopqrstuvwxyz\nab"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].front().x, X0 + GUTTER); // too long to align: it shows from its start
    for (const yxGlyphPlacement &p : rows[0])
        EXPECT_LT(p.x, f->bounds.xMax);
    EXPECT_LT(rows[0].size(), 26u);
    // Each line is aligned by its own width. The row also shows that the layout still finds the
    // line feed after the letters it left out at the edge.
    EXPECT_EQ(rows[1].back().x + advance('b'), f->bounds.xMax - GUTTER); // right-aligned
}

struct DecodeCase {
    const char *text;
    int version;
    std::vector<uint32_t> codes;
};

class DeviceTextDecode : public DeviceText, public testing::WithParamInterface<DecodeCase> {};

TEST_P(DeviceTextDecode, TextBecomesTheseCharacters) {
    const DecodeCase &k = GetParam();
    FieldPtr f = field(200, 20);
    // The comparison is by shape, so two codes that the font draws with one shared shape cannot be
    // told apart, and codes without a shape drop out of both sides.
    EXPECT_EQ(shapesOf(layout(f, k.text, k.version)), shapesOf(k.codes)) << k.text;
}

// C3 A9 decodes to (3 << 6) + 0x29 = 0xE9. A sequence that is cut short, overlong (E0 80 AF would
// be 0x2F) or a surrogate (ED A0 80 would be 0xD800) is not decoded; its bytes each become a
// character of their own.
INSTANTIATE_TEST_SUITE_P(
    Encodings, DeviceTextDecode,
    testing::Values(DecodeCase{"\xC3\xA9", 6, {0xE9}},         // UTF-8 from SWF 6 on
                    DecodeCase{"\xC3\xA9", 5, {0xC3, 0xA9}},   // Latin-1 before
                    DecodeCase{"\xC3\xA9", 4, {0xC3, 0xA9}},   //
                    DecodeCase{"x\xE9y", 6, {'x', 0xE9, 'y'}}, // a stray byte: its Latin-1
                    DecodeCase{"\xC3", 6, {0xC3}},             // cut short
                    DecodeCase{"\xE4\xB8\xAD!", 6, {0x4E2D, '!'}},
                    DecodeCase{"\xE0\x80\xAF", 6, {0xE0, 0x80, 0xAF}}, // overlong
                    DecodeCase{"\xED\xA0\x80", 6, {0xED, 0xA0, 0x80}}, // a surrogate
                    DecodeCase{"a\\b\\", 6, {'a', '\\', 'b', '\\'}}));

TEST_F(DeviceText, EveryFormOfLineBreakStartsOneNewLine) {
    for (const char *text : {"a\nb", "a\rb", "a\r\nb"}) {
        FieldPtr f = field(100, 100, EDITTEXT_MULTILINE);
        const auto rows = lines(layout(f, text));
        ASSERT_EQ(rows.size(), 2u) << text;
        EXPECT_EQ(rows[1][0].y - rows[0][0].y, lineStep()) << text;
        EXPECT_EQ(rows[1][0].shape, shapeOf('b')) << text;
    }
    FieldPtr f = field(100, 100, EDITTEXT_MULTILINE);
    const auto rows = lines(layout(f, "a\n\nb"));
    // There are three lines but only two rows, since the empty line has no glyphs; the doubled
    // step below gives it away.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][0].y - rows[0][0].y, 2 * lineStep()); // an empty line between
}

TEST_F(DeviceText, TabsAdvanceToTheNextFourSpaceStop) {
    for (const char *text : {"a\tb"}) {
        FieldPtr f = field(200, 20);
        const auto placed = layout(f, text);
        ASSERT_EQ(placed.size(), 2u) << text;
        // Stops are counted from the start of the line, not from the a, which must be narrower
        // than four spaces for the first stop to be the next one. The tab itself places no glyph.
        EXPECT_EQ(placed[1].x, X0 + GUTTER + 4 * advance(' ')) << text;
    }
}

TEST_F(DeviceText, PasswordFieldsShowStars) {
    FieldPtr f = field(200, 20, EDITTEXT_PASSWORD);
    const auto placed = layout(f, "ab c\xC3\xA9");
    // Six bytes but five characters: stars are counted after decoding, and the space gets one too.
    ASSERT_EQ(placed.size(), 5u);
    for (const yxGlyphPlacement &p : placed)
        EXPECT_EQ(p.shape, shapeOf('*'));
}

TEST_F(DeviceText, TheFontNameChoosesTheFamily) {
    FontPtr font(yxFont_new(0));
    font->name = "_typewriter";
    FieldPtr f = field(200, 20);
    f->font = font.get();
    const yxShape *mono = shapeOf('i', "_typewriter");
    // If both families resolved to the same glyph, the check at the end would prove nothing, so
    // the test stops here.
    ASSERT_NE(mono, shapeOf('i'));
    const auto placed = layout(f, "i");
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].shape, mono);
}

TEST_F(DeviceText, LinesBelowTheBoundsAreNotLaidOut) {
    FieldPtr f = field(100, 20, EDITTEXT_MULTILINE);
    const auto placed = layout(f, "a\nb\nc\nd\ne");
    const auto rows = lines(placed);
    ASSERT_FALSE(rows.empty());
    for (const auto &row : rows)
        EXPECT_LT(row[0].y - ascent(), f->bounds.yMax);
    // Line tops lie at GUTTER + k * step and count while below the height of 20480. With a step of
    // 14000, 18431 / 14000 + 1 = 2: tops at 2048 and 16048 fit, the next at 30048 does not.
    EXPECT_EQ(rows.size(), size_t((20 * 1024 - GUTTER - 1) / lineStep() + 1));
}

TEST_F(DeviceText, EmptyBoundsOrTextPlaceNothing) {
    FieldPtr f = field(100, 20);
    EXPECT_TRUE(layout(f, "").empty());
    // Spaces advance the pen but have no shape, so they leave no placements.
    EXPECT_TRUE(layout(f, "   ").empty());
    f->bounds = yxRect_empty();
    EXPECT_TRUE(layout(f, "abc").empty());
    EXPECT_TRUE(yxDeviceText_layout(nullptr, "abc", 6).empty());
}

std::string mebibyteOf(const std::string &piece) {
    std::string text;
    // Whole pieces are added until the size is reached, so no multi-byte character is cut: "word "
    // ends at 1048580 bytes, 4 past the mebibyte.
    while (text.size() < (1u << 20))
        text += piece;
    return text;
}

// A script may set a field's text to a string of megabytes: only what fits is placed, and never
// more than the field's glyph bound.
TEST_F(DeviceText, AMebibyteOfTextPlacesOnlyWhatShowsInsideTheBounds) {
    struct Case {
        int width, height, flags;
        std::string piece;
    };
    const std::vector<Case> cases = {
        {240, 320, WRAP, "word "},
        {240, 320, WRAP, "x"},
        {240, 320, EDITTEXT_MULTILINE, "word "},
        {240, 320, 0, "word "},
        {2000, 60000, WRAP, "ab "},       // room for more than the bound
        {2000, 60000, WRAP, "a\xCC\x81"}, // combining marks: no advance of their own
    };
    for (const Case &k : cases) {
        FieldPtr f = field(k.width, k.height, k.flags);
        const auto placed = layout(f, mebibyteOf(k.piece));
        EXPECT_LE(placed.size(), size_t(MAX_FIELD_GLYPHS)) << k.piece;
        EXPECT_FALSE(placed.empty()) << k.piece;
        // In the two large fields the bounds do not end the text first, so the count must meet the
        // limit exactly. Combining marks use up no width, and only the glyph limit can stop them.
        if (k.width == 2000) {
            EXPECT_EQ(placed.size(), size_t(MAX_FIELD_GLYPHS)) << k.piece;
        }
        for (const yxGlyphPlacement &p : placed) {
            EXPECT_GE(p.x, f->bounds.xMin);
            EXPECT_LT(p.x, f->bounds.xMax);
            EXPECT_GT(p.y, f->bounds.yMin);
            EXPECT_LT(p.y - ascent(), f->bounds.yMax);
        }
    }
}

} // namespace
