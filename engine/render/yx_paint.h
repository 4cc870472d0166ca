// The paint operations behind yxFill_getPaint, one per fill type. Each composites one row of the
// fill's coverage into the row buffer for the columns [minX, maxX), limited to the coverage
// array: full coverage replaces the row pixel, partial coverage adds the scaled colour.
#pragma once

#include "yx_fill.h"

void yxFill_paintSolid(uint32_t *row, yxFill *fill, int y, yxCXform cxform);
void yxFill_paintRadial(uint32_t *row, yxFill *fill, int y, yxCXform cxform);
void yxFill_paintLinear(uint32_t *row, yxFill *fill, int y, yxCXform cxform);
void yxFill_paintClippedBitmap(uint32_t *row, yxFill *fill, int y, yxCXform cxform);
void yxFill_paintRepeatingBitmap(uint32_t *row, yxFill *fill, int y, yxCXform cxform);
