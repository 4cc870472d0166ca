// The font character: glyph slots, advances and the code table.
#include "yx_font_character.h"

#include "yx_diagnostics.h"

namespace {

// Keeps a font as glyph outlines and advances by slot, plus a table from character code to slot. A
// new font has null slots and no mapped codes; readers fill these in, and a lookup goes from code
// to index, then to the outline or advance. nGlyphs and the sizes of both vectors change together,
// so one index check covers both. The font owns its shapes and frees them through its destroy
// hook.
void destroyFont(yxCharacter *character) {
    yxFontCharacter *font = static_cast<yxFontCharacter *>(character);
    for (yxShape *glyph : font->glyphs)
        if (glyph) yxShape_destroy(glyph);
    delete font;
}

} // namespace

yxFontCharacter *yxFont_new(int nGlyphs) {
    yxFontCharacter *font = new yxFontCharacter;
    font->type = CHARACTER_FONT;
    // The dictionary skips a character whose destroy is null, so without this the font would leak.
    font->destroy = destroyFont;
    if (nGlyphs < 0) nGlyphs = 0;
    font->nGlyphs = nGlyphs;
    font->glyphs.assign(static_cast<size_t>(nGlyphs), nullptr);
    font->advances.assign(static_cast<size_t>(nGlyphs), 0);
    // The table has no initializer, and 0 is a valid glyph index, so unmapped needs -1.
    for (int &entry : font->codeTable)
        entry = -1;
    return font;
}

int yxFont_getGlyphForCode(const yxFontCharacter *font, int code) {
    if (code < 0) return -1;
    if (code >= FONT_CODE_TABLE_SIZE) {
        yx_warning("Only 256 char codes supported");
        return -1;
    }
    return font->codeTable[code];
}

bool yxFont_setCodeGlyph(yxFontCharacter *font, int glyphIndex, int code) {
    // Tested first so that a wide code returns true and callers don't also count it as skipped:
    // code 300 for glyph 9 of a 5-glyph font gives true.
    if (code >= FONT_CODE_TABLE_SIZE) {
        yx_warning("Only 256 char codes supported");
        return true;
    }
    if (code < 0 || glyphIndex < 0 || glyphIndex >= font->nGlyphs) return false;
    // When a code is mapped twice, the later glyph wins.
    font->codeTable[code] = glyphIndex;
    return true;
}

void yxFont_setGlyph(yxFontCharacter *font, int index, yxShape *shape) {
    if (index < 0) {
        if (shape) yxShape_destroy(shape);
        return;
    }
    if (index >= font->nGlyphs) {
        font->nGlyphs = index + 1;
        font->glyphs.resize(static_cast<size_t>(font->nGlyphs), nullptr);
        font->advances.resize(static_cast<size_t>(font->nGlyphs), 0);
    }
    yxShape *&slot = font->glyphs[static_cast<size_t>(index)];
    // Storing the same shape again must not destroy it, as the slot keeps that pointer.
    if (slot && slot != shape) yxShape_destroy(slot);
    slot = shape;
}

yxShape *yxFont_getGlyph(const yxFontCharacter *font, int index) {
    if (index < 0 || index >= font->nGlyphs) return nullptr;
    return font->glyphs[static_cast<size_t>(index)];
}

int yxFont_getAdvance(const yxFontCharacter *font, int index) {
    if (index < 0 || index >= font->nGlyphs) return 0;
    const int advance = font->advances[static_cast<size_t>(index)];
    // A stored 0 can't be told from a missing advance, so both fall back to the outline's width.
    if (advance != 0) return advance;
    const yxShape *glyph = font->glyphs[static_cast<size_t>(index)];
    if (!glyph || yxRect_isEmpty(glyph->bounds)) return 0;
    return yxRect_width(glyph->bounds);
}

yxFontCharacter *yxFont_cast(yxCharacter *character) {
    if (!character || character->type != CHARACTER_FONT) return nullptr;
    return static_cast<yxFontCharacter *>(character);
}
