// The layout of a text field drawn with a system font (yx_device_font.h): a field whose definition
// has no font, or whose font carries no glyph outlines. It honours the definition's alignment,
// margins, indent, leading, multiline and word-wrap settings and decodes the text as UTF-8 in
// SWF 6 movies and as Latin-1 before. Fields with embedded outlines are laid out by the edit text
// itself, as the movie's own players did.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct yxShape;
struct yxTextFieldCharacter;

// One glyph to draw: the shape under the matrix (height, 0, 0, height, x, y) in the field's
// coordinates (engine units; height in twips as a fixed-point scale, 1024 = 1.0).
struct yxGlyphPlacement {
    const yxShape *shape = nullptr; // not owned (the device font keeps it)
    int height = 0;
    int32_t x = 0, y = 0;
};

// True when the field is drawn with a system font: no font, or a font without any glyph shape.
bool yxDeviceText_isDeviceField(const yxTextFieldCharacter *field);
// The glyphs of text laid out in the field's bounds. Only what can show inside the bounds is
// placed, and at most MAX_FIELD_GLYPHS glyphs, so the work is bounded for any text length.
std::vector<yxGlyphPlacement> yxDeviceText_layout(const yxTextFieldCharacter *field,
                                                  std::string_view text, int swfVersion);
