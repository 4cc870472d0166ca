// DefineText and DefineText2 with their text records, and DefineEditText.
//
// Glyph indices come from the file: one outside the record's font is kept as -1 (nothing is
// drawn for it, its advance still moves the pen) and reported once per block.
#include "yx_diagnostics.h"
#include "yx_font_character.h"
#include "yx_font_reader.h"
#include "yx_input_stream.h"
#include "yx_limits.h"
#include "yx_movie.h"
#include "yx_text_character.h"
#include "yx_units.h"

namespace {

// The font with the id for a text record or field: null when missing; an entry of another kind
// is a fatal data error, and when the handler returns the record goes on without a font.
yxFontCharacter *selectFont(yxMovie *movie, int fontId) {
    yxCharacter *character = yxMovie_getCharacter(movie, fontId);
    if (character && character->type != CHARACTER_FONT) {
        yx_fatal("Selected character isn't a font!\n");
        return nullptr;
    }
    return yxFont_cast(character);
}

// Glyph indices outside the font met in the block being read, reported at its end.
int glyphsOutsideFont = 0;

} // namespace

int readTextRecord(yxInputStream *s, yxTextCharacter *text, int glyphBits, int advanceBits,
                   int code) {
    const int flags = yxInputStream_readUInt8(s);
    if (flags <= 0) return 0;
    if (text->records.front().nGlyphs > 0) yxText_newRecord(text);
    if (flags & 0x08) yxText_setFont(text, selectFont(s->movie, yxInputStream_readUInt16(s)));
    if (flags & 0x04)
        yxText_setColour(text, code == 33 ? yxInputStream_readRGBA(s) : yxInputStream_readRGB(s));
    if (flags & 0x01) yxText_setX(text, yx_twipsToUnits(yxInputStream_readSInt16(s)));
    if (flags & 0x02) yxText_setY(text, yx_twipsToUnits(yxInputStream_readSInt16(s)));
    if (flags & 0x08) yxText_setHeight(text, yxInputStream_readUInt16(s));
    const int count = yxInputStream_readUInt8(s);
    const yxFontCharacter *font = text->records.back().font;
    for (int i = 0; i < count; ++i) {
        const uint32_t index = yxInputStream_readBits(s, glyphBits);
        const int32_t advance = yx_twipsToUnits(yxInputStream_readSBits(s, advanceBits));
        if (s->glyphs >= MAX_MOVIE_GLYPHS) {
            if (!s->glyphLimitReported)
                yx_warning("More than %lld glyphs in the movie: further glyphs are dropped",
                           static_cast<long long>(MAX_MOVIE_GLYPHS));
            s->glyphLimitReported = true;
            continue;
        }
        ++s->glyphs;
        int glyph = static_cast<int>(index);
        if (index > INT32_MAX || (font && glyph >= font->nGlyphs)) {
            glyph = -1;
            ++glyphsOutsideFont;
        }
        yxText_addGlyph(text, glyph, advance);
    }
    return 1;
}

void readDefineText(yxMovie *movie, yxInputStream *s, int length, int code) {
    if (length < 2) return; // too short for the id: defines nothing
    const int64_t end = s->position + length;
    const int id = yxInputStream_readUInt16(s);
    yxTextCharacter *text = yxText_new();
    text->bounds = yxInputStream_readRect(s);
    yxInputStream_byteAlign(s);
    text->matrix = yxInputStream_readMatrix(s);
    const int glyphBits = yxInputStream_readUInt8(s);
    const int advanceBits = yxInputStream_readUInt8(s);
    glyphsOutsideFont = 0;
    while (s->position < end && yxInputStream_inBlock(s)) {
        if (readTextRecord(s, text, glyphBits, advanceBits, code) == 0) break;
    }
    if (glyphsOutsideFont > 0)
        yx_warning("Text %d: %d glyph ind%s outside %s font left out", id, glyphsOutsideFont,
                   glyphsOutsideFont == 1 ? "ex" : "ices",
                   glyphsOutsideFont == 1 ? "its" : "their");
    yxMovie_addCharacter(movie, id, text);
}

void readDefineEditText(yxMovie *movie, yxInputStream *s, int length) {
    if (length < 2) return; // too short for the id: defines nothing
    const int64_t end = s->position + length;
    const int id = yxInputStream_readUInt16(s);
    yxTextFieldCharacter *field = yxTextField_new();
    field->bounds = yxInputStream_readRect(s);
    const int flags = yxInputStream_readUInt16(s) & 0xFFFF;
    field->flags = flags;
    if (flags & EDITTEXT_HASFONT) {
        field->font = selectFont(movie, yxInputStream_readUInt16(s));
        field->height = yxInputStream_readUInt16(s);
    }
    if (flags & EDITTEXT_HASTEXTCOLOR) field->colour = yxInputStream_readRGBA(s);
    if (flags & EDITTEXT_HASMAXLENGTH) field->maxLength = yxInputStream_readUInt16(s);
    if (flags & EDITTEXT_HASLAYOUT) {
        field->align = yxInputStream_readUInt8(s);
        field->leftMargin = yxInputStream_readUInt16(s);
        field->rightMargin = yxInputStream_readUInt16(s);
        field->indent = yxInputStream_readUInt16(s);
        field->leading = yxInputStream_readUInt16(s);
    }
    field->variableName = yxInputStream_readString(s);
    if (s->position < end && yxInputStream_inBlock(s))
        field->initialText = yxInputStream_readString(s);
    yxInputStream_seek(s, end);
    yxMovie_addCharacter(movie, id, field);
}
