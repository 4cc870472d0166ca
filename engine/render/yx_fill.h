// Fill styles: solid colours, linear and radial gradients, clipped and repeating bitmaps.
//
// The same record serves a shape definition (type, data and style matrix only) and a shape
// instance, which adds the paint matrix (device render units to fill space) and the per-row
// coverage state the rasteriser fills in; the paint operation turns one row of coverage into
// premultiplied pixels of the row buffer.
#pragma once

#include "yx_geometry.h"

#include <cstdint>

struct yxImage;

enum {
    FILL_NONE = 0,
    FILL_SOLID = 1,
    FILL_RADIAL = 2,
    FILL_LINEAR = 3,
    FILL_BITMAP_CLIPPED = 4,
    FILL_BITMAP_REPEAT = 5,
};

struct yxGradientStop {
    uint16_t position; // the SWF ratio times 256: 0..65280
    uint8_t red, green, blue, alpha;
    int32_t redSlope, greenSlope, blueSlope, alphaSlope; // 16.16 per unit of position
};

struct yxGradient {
    yxGradientStop *stops;
    int nStops;
    int cursor;
};

struct yxFill;
// Composites the fill into row buffer columns [fill->minX, fill->maxX) of pixel row y.
typedef void (*yxPaintFunc)(uint32_t *row, yxFill *fill, int y, yxCXform cxform);

struct yxFill {
    int type;
    union {
        uint32_t colour;     // FILL_SOLID, not premultiplied
        yxGradient *gradient; // FILL_RADIAL, FILL_LINEAR
        yxImage *image;      // FILL_BITMAP_*: the bitmap's premultiplied pixels (not owned)
    } data;
    yxMatrix styleMatrix; // fill space to shape space
    // Render side only.
    yxMatrix paintMatrix; // device render units to fill space
    int32_t *coverage;
    int coverageSize;
    int minX;
    int maxX;
    yxFill *nextTouched;
    int touched;
};

// Definition side.
void yxFill_initSolid(yxFill *fill, uint32_t colour);
void yxFill_initGradient(yxFill *fill, int type, yxGradient *gradient, yxMatrix matrix);
void yxFill_initBitmap(yxFill *fill, int type, yxImage *image, yxMatrix matrix);
yxFill yxFill_copy(const yxFill *fill);
void yxFill_free(yxFill *fill);
void yxFill_interpolate(yxFill *target, const yxFill *start, const yxFill *end, uint32_t ratio);

yxGradient *yxGradient_new();
void yxGradient_free(yxGradient *gradient);
yxGradient *yxGradient_copy(const yxGradient *gradient);
void yxGradient_addStop(yxGradient *gradient, uint32_t colour, int ratio);
void yxGradient_setStop(yxGradient *gradient, int index, uint32_t colour, int ratio);
uint32_t yxGradient_lookup(yxGradient *gradient, int position);

// Render side.
void yxFill_init(yxFill *fill, const yxFill *style);
void yxFill_destroy(yxFill *fill);
void yxFill_updatePaintMatrix(yxFill *fill, yxMatrix world);
yxPaintFunc yxFill_getPaint(const yxFill *fill);

// floor(sqrt(n)) * 32; 65535 * 32 for n above 0xfffe0000.
uint32_t yxIsqrt(uint32_t n);
