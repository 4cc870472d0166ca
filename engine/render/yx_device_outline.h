// A FreeType glyph outline, in unscaled font units, turned into an engine glyph shape: the em
// becomes 1024 font twips of glyph space (yx_device_font.h), y is negated, quadratic segments
// map one to one onto curves and cubic segments are split into a few quadratics each.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdint>

struct yxShape;

// Glyph space units of the em square: yx_twipsToUnits (1024).
int32_t yxDeviceOutline_emUnits();
// A distance in font units of an em of unitsPerEm, in glyph space units (rounded).
int32_t yxDeviceOutline_toGlyphSpace(int64_t fontUnits, int unitsPerEm);
// The outline as a new shape without fill styles whose edges all select fill 0 on the inside
// (the side FreeType's orientation of the outline names), or null when the outline has no
// contour or unitsPerEm is not positive. The caller destroys it.
yxShape *yxDeviceOutline_toShape(const FT_Outline *outline, int unitsPerEm);
// How far, in glyph space units, the quadratics that stand for a cubic may lie from it.
constexpr double DEVICE_CUBIC_TOLERANCE = 8.0;
