// The paint operations: one row of coverage to premultiplied pixels of the row buffer.
//
// Alpha of a column is bits 12 to 19 of its coverage sum. Full alpha replaces the row pixel;
// partial alpha adds the colour scaled by it.
#include "yx_paint.h"

#include "yx_arith.h"
#include "yx_image.h"

#include <algorithm>
#include <cstdint>

namespace {

uint32_t alphaOf(int32_t coverage) { return static_cast<uint32_t>(coverage >> 12) & 255; }

// The columns to paint: [minX, maxX) within the coverage array.
struct Columns {
    int from;
    int to;
};

Columns columnsOf(const yxFill *fill) {
    if (!fill->coverage) return Columns{0, 0};
    return Columns{std::max(fill->minX, 0), std::min(fill->maxX, fill->coverageSize)};
}

// Gradients and bitmaps: the paint matrix maps the top-left corner of each pixel into fill space,
// stepping by one device pixel per column; colourAt (gx, gy) gives the premultiplied colour.
template <typename ColourAt>
void paintMapped(uint32_t *row, yxFill *fill, int y, ColourAt colourAt) {
    const Columns columns = columnsOf(fill);
    if (columns.from >= columns.to) return;
    const yxMatrix &m = fill->paintMatrix;
    int32_t gx = columns.from * 1024;
    int32_t gy = yx_wrap32(int64_t{y} * 1024);
    yxMatrix_transformPoint(m, &gx, &gy);
    for (int x = columns.from; x < columns.to; x++) {
        const uint32_t e = alphaOf(fill->coverage[x]);
        const uint32_t c = colourAt(gx, gy);
        if (e == 255)
            row[x] = c;
        else
            row[x] += yxColor_scale(c, e);
        gx = yx_wrap32(int64_t{gx} + m.a);
        gy = yx_wrap32(int64_t{gy} + m.c);
    }
}

// A gradient colour: looked up, transformed, premultiplied.
uint32_t gradientColour(yxGradient *gradient, int position, yxCXform cxform, bool identity) {
    uint32_t c = yxGradient_lookup(gradient, position);
    if (!identity) c = yxCXform_apply(cxform, c);
    return yxColor_premultiply(c);
}

void paintBitmap(uint32_t *row, yxFill *fill, int y, yxCXform cxform, bool repeating) {
    const yxImage *image = fill->data.image;
    const bool identity = yxCXform_isIdentity(cxform);
    paintMapped(row, fill, y, [&](int32_t gx, int32_t gy) {
        const uint32_t c = yxImage_sampleBilinear(image, gx, gy, repeating);
        return identity ? c : yxCXform_applyPremultiplied(cxform, c);
    });
}

} // namespace

// The colour once per row; partial coverage is limited so that the row pixel's alpha never
// passes 255 where edges of several fills meet.
void yxFill_paintSolid(uint32_t *row, yxFill *fill, int, yxCXform cxform) {
    const Columns columns = columnsOf(fill);
    const uint32_t c = yxColor_premultiply(yxCXform_apply(cxform, fill->data.colour));
    for (int x = columns.from; x < columns.to; x++) {
        uint32_t e = alphaOf(fill->coverage[x]);
        if (e == 255) {
            row[x] = c;
            continue;
        }
        if (e == 0) continue;
        const uint32_t f = row[x] & 0xff;
        if (e + f >= 256) e = 255 - f;
        if (e != 0) row[x] += yxColor_scale(c, e);
    }
}

// Position: half the x of fill space, shifted so the square's left edge is 0.
void yxFill_paintLinear(uint32_t *row, yxFill *fill, int y, yxCXform cxform) {
    yxGradient *gradient = fill->data.gradient;
    if (!gradient) return;
    const bool identity = yxCXform_isIdentity(cxform);
    paintMapped(row, fill, y, [&](int32_t gx, int32_t) {
        const int position = static_cast<int>((int64_t{gx} + 65280) / 2);
        return gradientColour(gradient, position, cxform, identity);
    });
}

// Position: the distance from the centre of fill space. The sum of squares saturates instead of
// wrapping, so pixels far outside the gradient keep its last colour.
void yxFill_paintRadial(uint32_t *row, yxFill *fill, int y, yxCXform cxform) {
    yxGradient *gradient = fill->data.gradient;
    if (!gradient) return;
    const bool identity = yxCXform_isIdentity(cxform);
    paintMapped(row, fill, y, [&](int32_t gx, int32_t gy) {
        const int64_t u = gx >> 5;
        const int64_t v = gy >> 5;
        const uint64_t sum = static_cast<uint64_t>(u * u + v * v);
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(sum, UINT32_MAX));
        return gradientColour(gradient, static_cast<int>(yxIsqrt(n)), cxform, identity);
    });
}

void yxFill_paintClippedBitmap(uint32_t *row, yxFill *fill, int y, yxCXform cxform) {
    paintBitmap(row, fill, y, cxform, false);
}

void yxFill_paintRepeatingBitmap(uint32_t *row, yxFill *fill, int y, yxCXform cxform) {
    paintBitmap(row, fill, y, cxform, true);
}
