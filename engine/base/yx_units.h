// The engine's units and every conversion between them.
//
// Render units: coordinates, translations, rectangles and edge positions are 1/1024 pixel; a
// pixel index is a render unit shifted right by 10. SWF twips (1/20 pixel) become render units
// when the file is read. Matrix scale and rotate terms are fixed point with 10 fraction bits:
// the same 1024, but as the number 1.0 rather than a pixel. Script properties are in pixels
// and plain factors (doubles); they reach render units and fixed point through the rounding
// helper yx_roundToInt32 (floor(v + 0.5), held in the int32 range, NaN gives 0).
#pragma once

#include <cstdint>

// Render units in one pixel, and the shift from render units to a pixel index.
constexpr int32_t YX_UNITS_PER_PIXEL = 1024;
constexpr int YX_UNIT_SHIFT = 10;
// The fixed-point 1.0 of matrix scale and rotate terms (10 fraction bits).
constexpr int32_t YX_FIXED_ONE = 1024;
// SWF twips in one pixel.
constexpr int32_t YX_TWIPS_PER_PIXEL = 20;
// The widest row the engine draws, in pixels: the rasteriser's row buffers, a fill's coverage
// array and so the widest image a player accepts.
constexpr int YX_MAX_COLUMNS = 2048;

// Twips to render units: v * 1024 / 20 in wrapping 32-bit arithmetic, truncated toward zero.
int32_t yx_twipsToUnits(int32_t twips);
// A 16.16 fixed-point matrix term to a matrix coefficient (1.0 = 1024): floor(v / 65536 * 1024
// + 0.5) with the quotient and product in single precision, the rounding in double.
int32_t yx_fixed16ToCoefficient(int32_t value);
// Script pixels to render units: floor(v * 1024 + 0.5), held in the int32 range (NaN gives 0,
// as for every script number made an integer).
int32_t yx_pixelsToUnits(double pixels);
// Whole pixels to render units in wrapping 32-bit arithmetic.
int32_t yx_wholePixelsToUnits(int32_t pixels);
// Render units to pixels, exactly (units / 1024).
inline double yx_unitsToPixels(double units) { return units / YX_UNITS_PER_PIXEL; }
// A scale factor (1.0 = unscaled) to a fixed-point multiplier: floor(v * 1024 + 0.5), held in
// the int32 range (NaN gives 0).
int32_t yx_scaleToFixed(double scale);
// A fixed-point matrix term to the factor it stands for, exactly (v / 1024).
inline double yx_fixedToDouble(int32_t value) { return value / static_cast<double>(YX_FIXED_ONE); }
