// The font character of the dictionary: one glyph outline per slot (shapes whose fill changes
// all select fill 0, which the text drawable supplies with the text colour), glyph advances and
// metrics from a DefineFont2 layout, the name from DefineFontInfo and a table from character
// codes below 256 to glyph indices.
#pragma once

#include "yx_character.h"
#include "yx_shape.h"

#include <optional>
#include <string>
#include <vector>

constexpr int FONT_CODE_TABLE_SIZE = 256;

struct yxFontCharacter : yxCharacter {
    int nGlyphs = 0;
    std::vector<yxShape *> glyphs; // owned; null for an empty glyph
    std::vector<int> advances;     // engine units, 0 when the font has no layout
    int ascent = 0, descent = 0, leading = 0;
    bool hasLayout = false; // read from a DefineFont2 layout
    std::optional<std::string> name;
    int codeTable[FONT_CODE_TABLE_SIZE]; // code to glyph index, -1 when unmapped
};

// A font of nGlyphs null glyphs with advances 0 and an empty code table.
yxFontCharacter *yxFont_new(int nGlyphs);
// The glyph index for the code, or -1 (codes of 256 and above are reported and never mapped).
int yxFont_getGlyphForCode(const yxFontCharacter *font, int code);
// Maps the code to the glyph. A code of 256 or above is reported and ignored; a negative code or
// a glyph index outside the font is ignored: false, and the caller reports it.
bool yxFont_setCodeGlyph(yxFontCharacter *font, int glyphIndex, int code);
// Stores the glyph (the font takes it and destroys any glyph it replaces), growing the font to
// index + 1 slots when needed; a negative index destroys the shape.
void yxFont_setGlyph(yxFontCharacter *font, int index, yxShape *shape);
// The glyph, or null when the index is outside the font.
yxShape *yxFont_getGlyph(const yxFontCharacter *font, int index);
// The stored advance when not 0, else the width of the glyph's bounds; 0 for an index outside
// the font, a null glyph or a glyph with empty bounds.
int yxFont_getAdvance(const yxFontCharacter *font, int index);
// The character as a font, or null when it is missing or of another kind.
yxFontCharacter *yxFont_cast(yxCharacter *character);
