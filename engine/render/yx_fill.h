// Fill styles: solid colours, linear and radial gradients, clipped and repeating bitmaps.
//
// The same record serves a shape definition (type, data and style matrix only) and a shape
// instance, which adds the paint matrix (device render units to fill space) and the per-row
// coverage state the rasteriser fills in; the paint operation turns one row of coverage into
// premultiplied pixels of the row buffer.
//
// Fill space: for bitmaps 1024 units per bitmap pixel; for gradients the gradient square runs
// from -65280 to 65280 on both axes.
#pragma once

#include "yx_coverage_rows.h"
#include "yx_geometry.h"
#include "yx_units.h"

#include <cstdint>
#include <vector>

struct yxImage;

enum {
    FILL_NONE = 0,
    FILL_SOLID = 1,
    FILL_RADIAL = 2,
    FILL_LINEAR = 3,
    FILL_BITMAP_CLIPPED = 4,
    FILL_BITMAP_REPEAT = 5,
};

// Columns of a render fill's coverage array, and so the least width of the row buffer a paint
// operation is given.
constexpr int FILL_COVERAGE_SIZE = YX_MAX_COLUMNS;

struct yxGradientStop {
    uint16_t position;                                   // the SWF ratio times 256: 0..65280
    uint8_t red, green, blue, alpha;                     // not premultiplied
    int32_t redSlope, greenSlope, blueSlope, alphaSlope; // toward the next stop, 16.16 per unit
};

// A colour ramp. Made by yxGradient_new / yxGradient_copy, released by yxGradient_free.
struct yxGradient {
    std::vector<yxGradientStop> stops; // in order of position
    int nStops;                        // stops.size()
    int cursor;                        // stop where the last lookup ended
};

struct yxFill;
// Composites the fill into row buffer columns [fill->minX, fill->maxX) of pixel row y; columns
// outside [0, fill->coverageSize) are never touched.
typedef void (*yxPaintFunc)(uint32_t *row, yxFill *fill, int y, yxCXform cxform);

struct yxFill {
    int type;
    union {
        uint32_t colour;      // FILL_SOLID, not premultiplied
        yxGradient *gradient; // FILL_RADIAL, FILL_LINEAR
        yxImage *image;       // FILL_BITMAP_*: the bitmap's premultiplied pixels (not owned)
    } data;
    yxMatrix styleMatrix; // fill space to shape space
    // Render side only (empty in a definition's fill).
    yxMatrix paintMatrix; // device render units to fill space
    // coverageSize entries; alpha of column x: (coverage[x] >> 12) & 255. Owned (yxFill_init),
    // or the shared empty row with a row borrowed during a row pass (yxFill_initLent).
    int32_t *coverage;
    int coverageSize;
    int lent;            // 1 while coverage is a borrowed row
    int minX;            // first touched column (coverageSize when none)
    int maxX;            // one past the last touched column (-1 when none)
    yxFill *nextTouched; // link of the rasteriser's touched list
    int touched;         // 1 while on that list
};

// Definition side. The init operations set every field (the render side empty).
void yxFill_initSolid(yxFill *fill, uint32_t colour);
// Takes ownership of gradient.
void yxFill_initGradient(yxFill *fill, int type, yxGradient *gradient, yxMatrix matrix);
void yxFill_initBitmap(yxFill *fill, int type, yxImage *image, yxMatrix matrix);
// A definition-side copy; gradients are duplicated (cursor 0), bitmaps shared.
yxFill yxFill_copy(const yxFill *fill);
// Frees the gradient of a gradient fill; nothing else is owned.
void yxFill_free(yxFill *fill);
// Morph shapes: target (a copy of start) becomes start and end mixed at ratio (0 = start,
// 65535 ~ end). Mismatched types are reported and change nothing.
void yxFill_interpolate(yxFill *target, const yxFill *start, const yxFill *end, uint32_t ratio);

yxGradient *yxGradient_new();
void yxGradient_free(yxGradient *gradient);
yxGradient *yxGradient_copy(const yxGradient *gradient);
// Appends a stop (ratio 0..255), except that a second stop at ratio 0 replaces the first.
void yxGradient_addStop(yxGradient *gradient, uint32_t colour, int ratio);
// Stores stop index (an existing one; others are ignored) and the previous stop's slopes.
void yxGradient_setStop(yxGradient *gradient, int index, uint32_t colour, int ratio);
// The colour 0xRRGGBBAA (not premultiplied) at position (0..65280); 0 for a ramp without stops.
uint32_t yxGradient_lookup(yxGradient *gradient, int position);

// Render side.
// Copies type, data and style matrix of style (gradient and image are shared, not copied) and
// allocates a zeroed coverage array of FILL_COVERAGE_SIZE columns.
void yxFill_init(yxFill *fill, const yxFill *style);
// Like yxFill_init, without a row of its own: coverage is the shared empty row (all zero) until
// a row pass writes it (yxFill_writableCoverage). Shape instances use this.
void yxFill_initLent(yxFill *fill, const yxFill *style);
// The coverage row to write: a lent fill still on the empty row borrows a zeroed one first.
// Null for a fill without coverage. Inline: the rasteriser asks once per cell it writes.
int32_t *yxFill_borrowCoverage(yxFill *fill);
inline int32_t *yxFill_writableCoverage(yxFill *fill) {
    return fill->coverage == yxCoverageRows_empty() ? yxFill_borrowCoverage(fill) : fill->coverage;
}
// Zeroes columns [from, to) (within the row) after a row pass, which must be every column the
// pass wrote; a borrowed row then goes back and the fill is on the empty row again.
void yxFill_clearCoverage(yxFill *fill, int from, int to);
// Frees the coverage array (or gives a borrowed one back).
void yxFill_destroy(yxFill *fill);
// Gradient and bitmap fills: paint matrix = inverse of (world x style matrix).
void yxFill_updatePaintMatrix(yxFill *fill, yxMatrix world);
// The paint operation for the fill's type; null for no fill, type 0 and unknown types (which are
// reported).
yxPaintFunc yxFill_getPaint(const yxFill *fill);

// Bilinear sample of a premultiplied bitmap at (gx, gy) in fill units (1024 per pixel): wrapping
// (floor modulo) when repeating, clamped to the edge pixels otherwise. 0 for an image without
// pixels.
uint32_t yxImage_sampleBilinear(const yxImage *image, int32_t gx, int32_t gy, bool repeating);

// floor(sqrt(n)) * 32 (so 65535 * 32 for n above 0xfffe0000).
uint32_t yxIsqrt(uint32_t n);
