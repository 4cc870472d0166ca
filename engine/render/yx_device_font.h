// System fonts for text fields that carry no glyph outlines of their own ("device font" fields):
// a font found through fontconfig is loaded with FreeType and each glyph's outline becomes an
// engine shape in the same space as an embedded font's glyphs, so it is drawn by the same
// rasteriser, under the same matrices and colour transforms.
//
// Glyph space: the em square is 1024 font twips, in engine units (yx_twipsToUnits (1024), about
// 52429 units), y growing downward, the origin on the baseline at the pen. A glyph drawn with the
// matrix (h, 0, 0, h, x, y), h a font height in twips as a fixed-point scale (1024 = 1.0), is h
// twips tall, as text records draw embedded glyphs.
//
// Every glyph is converted once and kept for the life of the process (the engine is
// single-threaded); shapes handed out stay valid until the process ends.
#pragma once

#include <cstdint>

struct yxShape;
struct yxDeviceFont;

struct yxDeviceGlyph {
    // The outline, every fill change selecting fill 0 (the text colour, given by
    // yxShapeInstance_setGlyphFill); null for a glyph without ink (a space) or a code no system
    // font has.
    const yxShape *shape = nullptr;
    int32_t advance = 0; // pen advance in glyph space units
};

// The system font for a family name (a font name from the movie such as "Arial" or "_sans"; null
// or unknown names give the default sans-serif face), or null when fontconfig finds no font at
// all (the caller then draws nothing). Fonts are loaded once per family name and kept.
yxDeviceFont *yxDeviceFont_get(const char *family);
// The glyph for a Unicode code point: from the font, or, when it lacks the code, from a system
// font that has it (Chinese text falls back to a CJK face). Never null; a code no font has gives
// an empty glyph with the advance of the font's missing-glyph box.
const yxDeviceGlyph *yxDeviceFont_glyph(yxDeviceFont *font, uint32_t code);
// Ascent and descent (both positive) of the font's em, in glyph space units.
int32_t yxDeviceFont_ascent(const yxDeviceFont *font);
int32_t yxDeviceFont_descent(const yxDeviceFont *font);
