// Geometry and colour arithmetic of the Flash engine: rectangles, affine matrices and colour
// transforms as small values passed by value, in fixed point.
//
// Units: coordinates, translations and rectangles are render units, 1/1024 pixel (SWF twips
// become value * 1024 / 20, truncated toward zero, when read). Matrix coefficients have 10
// fraction bits (1024 = 1.0). Colour multipliers have 8 fraction bits (256 = 1.0); addends are
// colour units on the 0..255 scale. Colours are 0xRRGGBBAA (alpha in the low byte); colours from
// the file are not premultiplied, pixels of images are. The units and their conversions are named
// in yx_units.h.
#pragma once

#include <cstdint>

// Axis-aligned bounds, edges inclusive. Empty when xMin is YX_RECT_EMPTY (0x7fffffff); an empty
// rectangle made by an operation is (0x7fffffff, 0, 0, 0).
struct yxRect {
    int32_t xMin;
    int32_t xMax;
    int32_t yMin;
    int32_t yMax;
};
constexpr int32_t YX_RECT_EMPTY = 0x7fffffff;

// x' = a*x + b*y + tx, y' = c*x + d*y + ty. a = ScaleX, b = RotateSkew1, c = RotateSkew0,
// d = ScaleY.
struct yxMatrix {
    int32_t a;
    int32_t b;
    int32_t c;
    int32_t d;
    int32_t tx;
    int32_t ty;
};

// Multipliers with 8 fraction bits (256 = 1.0), addends in colour units.
struct yxCXform {
    int16_t rMult;
    int16_t gMult;
    int16_t bMult;
    int16_t aMult;
    int16_t rAdd;
    int16_t gAdd;
    int16_t bAdd;
    int16_t aAdd;
};

extern const yxMatrix yxMatrix_identity;
extern const yxCXform yxCXform_identity;

// Change classes of yxMatrix_compare.
enum {
    MATRIX_SAME = 0,
    MATRIX_MOVED = 1,
    MATRIX_SCALED = 2,
    MATRIX_STRETCHED = 4,
    MATRIX_CHANGED = 8,
};

// (p * q) >> 10 in 64 bits (arithmetic shift), truncated to 32 bits.
int32_t yxFixed_mul(int32_t p, int32_t q);

yxRect yxRect_empty();
bool yxRect_isEmpty(yxRect r);
yxRect yxRect_set(int32_t x0, int32_t x1, int32_t y0, int32_t y1);
int32_t yxRect_width(yxRect r);
int32_t yxRect_height(yxRect r);
yxRect yxRect_includePoint(yxRect r, int32_t x, int32_t y);
bool yxRect_containsPoint(yxRect r, int32_t x, int32_t y);
bool yxRect_intersects(yxRect r, yxRect s);
yxRect yxRect_intersection(yxRect r, yxRect s);
yxRect yxRect_union(yxRect r, yxRect s);
// Minima down, maxima up to multiples of 1024; an empty rectangle stays empty.
yxRect yxRect_alignToPixels(yxRect r);
void yxRect_clampPoint(yxRect r, int32_t *x, int32_t *y);
// An empty rectangle stays empty.
yxRect yxRect_offset(yxRect r, int32_t dx, int32_t dy);

yxMatrix yxMatrix_init(int32_t a, int32_t b, int32_t c, int32_t d, int32_t tx, int32_t ty);
yxMatrix yxMatrix_makeScale(int32_t sx, int32_t sy);
// Applies n first, then m (the parent matrix is m); the other operand when one is the identity.
yxMatrix yxMatrix_multiply(yxMatrix m, yxMatrix n);
void yxMatrix_transformPoint(yxMatrix m, int32_t *x, int32_t *y);
yxMatrix yxMatrix_scaleAxes(yxMatrix m, int32_t sx, int32_t sy);
// The rotation by angle (radians) applied after m; translation kept. Results saturate at the
// int32 range, not-a-number gives 0.
yxMatrix yxMatrix_rotate(yxMatrix m, double angle);
// Single-precision inverse; a singular matrix gives the zero matrix.
yxMatrix yxMatrix_invert(yxMatrix m);
// Each field (m * (65536 - ratio) + n * ratio) >> 16; ratio 0 = m, ratios from 65536 up = n.
yxMatrix yxMatrix_interpolate(yxMatrix m, yxMatrix n, uint32_t ratio);
// The determinant is negative.
bool yxMatrix_isMirrored(yxMatrix m);
bool yxMatrix_isIdentity(yxMatrix m);
bool yxMatrix_equals(yxMatrix m, yxMatrix n);
// Null pointers stand for a missing matrix (class MATRIX_CHANGED).
int yxMatrix_compare(const yxMatrix *oldMatrix, const yxMatrix *newMatrix);

yxCXform yxCXform_init(int16_t rM, int16_t gM, int16_t bM, int16_t aM, int16_t rA, int16_t gA,
                       int16_t bA, int16_t aA);
yxCXform yxCXform_concat(yxCXform x, yxCXform y);
bool yxCXform_equals(yxCXform x, yxCXform y);
bool yxCXform_isIdentity(yxCXform x);
// Each channel (v * mult) >> 8 + add, limited to 0..255; the result is not premultiplied.
uint32_t yxCXform_apply(yxCXform t, uint32_t colour);
// The transformed colour premultiplied by the transformed alpha.
uint32_t yxCXform_applyPremultiplied(yxCXform t, uint32_t colour);

// Each byte (byte * factor) >> 8; factor 255 leaves the pixel unchanged.
uint32_t yxColor_scale(uint32_t pixel, uint32_t factor);
// The premultiplied pixel src composited beneath dst (the engine draws front to back).
uint32_t yxColor_under(uint32_t dst, uint32_t src);
// The colour premultiplied by its own alpha (alpha 255 leaves it unchanged).
uint32_t yxColor_premultiply(uint32_t colour);
