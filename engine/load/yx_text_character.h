// The static-text and text-field characters of the dictionary. A static text is a list of text
// records, each a run of glyphs of one font, colour and height from a start point; a text field
// holds the layout settings, the variable name and the initial text of a DefineEditText.
#pragma once

#include "yx_character.h"
#include "yx_geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct yxFontCharacter;

struct yxTextRecord {
    yxFontCharacter *font = nullptr; // the dictionary's (not owned), or null
    uint32_t colour = 0x000000FF;    // 0xRRGGBBAA
    int height = 1024;               // TextHeight in twips as read
    int32_t x = 0, y = 0;            // start of the run, engine units
    int32_t penX = 0;                // x plus the advances added so far
    int nGlyphs = 0;
    std::vector<int> glyphIndices; // -1 for an index the reader found outside the font
    std::vector<int32_t> advances; // engine units
};

struct yxTextCharacter : yxCharacter {
    // The records in order: the first is records.front(), the current (last) records.back().
    // There is always at least one.
    std::vector<yxTextRecord> records;
    yxRect bounds = {YX_RECT_EMPTY, 0, 0, 0};
    yxMatrix matrix{};
};

// A text with one record holding the defaults.
yxTextCharacter *yxText_new();
// Starts a record that takes the current one's font, colour, height and y, and starts at its pen.
void yxText_newRecord(yxTextCharacter *text);
// Appends the glyph to the current record and moves its pen by the advance.
void yxText_addGlyph(yxTextCharacter *text, int glyphIndex, int32_t advance);
void yxText_setFont(yxTextCharacter *text, yxFontCharacter *font);
void yxText_setColour(yxTextCharacter *text, uint32_t colour);
void yxText_setHeight(yxTextCharacter *text, int height);
// Sets the current record's x and its pen.
void yxText_setX(yxTextCharacter *text, int32_t x);
void yxText_setY(yxTextCharacter *text, int32_t y);
// Glyphs in every record.
int64_t yxText_glyphCount(const yxTextCharacter *text);

enum {
    EDITTEXT_HASFONT = 0x0001,
    EDITTEXT_HASMAXLENGTH = 0x0002,
    EDITTEXT_HASTEXTCOLOR = 0x0004,
    EDITTEXT_READONLY = 0x0008,
    EDITTEXT_PASSWORD = 0x0010,
    EDITTEXT_MULTILINE = 0x0020,
    EDITTEXT_WORDWRAP = 0x0040,
    EDITTEXT_HASTEXT = 0x0080,
    EDITTEXT_USEOUTLINES = 0x0100,
    EDITTEXT_HTML = 0x0200,
    EDITTEXT_BORDER = 0x0800,
    EDITTEXT_NOSELECT = 0x1000,
    EDITTEXT_HASLAYOUT = 0x2000,
    EDITTEXT_AUTOSIZE = 0x4000,
};

struct yxTextFieldCharacter : yxCharacter {
    yxRect bounds = {YX_RECT_EMPTY, 0, 0, 0};
    int flags = 0; // the DefineEditText flags, whole
    int align = 0;
    uint32_t colour = 0;             // 0xRRGGBBAA
    yxFontCharacter *font = nullptr; // the dictionary's (not owned), or null
    int height = 0;                  // twips
    int maxLength = 0;
    std::optional<std::string> initialText;
    std::optional<std::string> variableName;
    int leftMargin = 0, rightMargin = 0, leading = 0, indent = 0;
};

yxTextFieldCharacter *yxTextField_new();
