// Fill records: definition-side set-up, copies and morph interpolation, and the render-side
// coverage state and paint matrix.
#include "yx_fill.h"

#include "yx_coverage_rows.h"
#include "yx_diagnostics.h"
#include "yx_paint.h"

#include <algorithm>

namespace {

// Prepares fill records for their two uses and takes them down again. On the definition side a
// solid, gradient or bitmap style is set up, copied, mixed for morphs and freed. On the render
// side yxFill_init or yxFill_initLent makes a working fill that shares the style's gradient or
// image and adds coverage. A lent fill moves between the shared empty row and a borrowed one, and
// is cleared after a row pass to return to the first. The set-up does not compute the paint
// matrix, so yxFill_updatePaintMatrix must run before a gradient or bitmap is painted.
constexpr yxMatrix ZERO_MATRIX = {0, 0, 0, 0, 0, 0};

// Every field set: the style given, the render side empty (no coverage, nothing touched).
void initStyle(yxFill *fill, int type, yxMatrix matrix) {
    *fill = yxFill{};
    fill->type = type;
    fill->styleMatrix = matrix;
    fill->maxX = -1;
}

bool isGradient(int type) { return type == FILL_RADIAL || type == FILL_LINEAR; }
bool isBitmap(int type) { return type == FILL_BITMAP_CLIPPED || type == FILL_BITMAP_REPEAT; }

// Packs in the byte order yxGradient_setStop unpacks. Red is widened before the shift because 128
// << 24 does not fit a signed int.
uint32_t stopColour(const yxGradientStop &s) {
    return uint32_t{s.red} << 24 | uint32_t{s.green} << 16 | uint32_t{s.blue} << 8 | s.alpha;
}

} // namespace

void yxFill_initSolid(yxFill *fill, uint32_t colour) {
    initStyle(fill, FILL_SOLID, ZERO_MATRIX);
    fill->data.colour = colour;
}

void yxFill_initGradient(yxFill *fill, int type, yxGradient *gradient, yxMatrix matrix) {
    initStyle(fill, type, matrix);
    fill->data.gradient = gradient;
}

void yxFill_initBitmap(yxFill *fill, int type, yxImage *image, yxMatrix matrix) {
    initStyle(fill, type, matrix);
    fill->data.image = image;
}

yxFill yxFill_copy(const yxFill *fill) {
    yxFill copy;
    initStyle(&copy, fill->type, fill->styleMatrix);
    copy.data = fill->data;
    // Each copy needs its own ramp, or yxFill_free on both would delete the same one twice.
    if (isGradient(fill->type)) copy.data.gradient = yxGradient_copy(fill->data.gradient);
    return copy;
}

void yxFill_free(yxFill *fill) {
    // The union holds a colour or an image pointer for other types, so the type decides whether
    // gradient may be read at all.
    if (!isGradient(fill->type)) return;
    yxGradient_free(fill->data.gradient);
    fill->data.gradient = nullptr;
}

void yxFill_interpolate(yxFill *target, const yxFill *start, const yxFill *end, uint32_t ratio) {
    if (start->type != end->type) {
        yx_warning("mismatched fill types in yxFill_interpolate");
        return;
    }
    // The weights below are unsigned: a ratio above 65536 would make 65536 - ratio wrap.
    ratio = std::min<uint32_t>(ratio, 65536);
    const int type = start->type;
    if (type == FILL_NONE) return;
    if (type == FILL_SOLID) {
        // Both weights round down, so they sum to 256 at most: ratio 32768 gives 128 and 128,
        // ratio 100 gives 255 and 0.
        target->data.colour = yxColor_scale(start->data.colour, (65536 - ratio) >> 8) +
                              yxColor_scale(end->data.colour, ratio >> 8);
        return;
    }
    if (isGradient(type)) {
        yxGradient *t = target->data.gradient;
        const yxGradient *s = start->data.gradient;
        const yxGradient *e = end->data.gradient;
        // A missing gradient counts as no stops; the matrix is still mixed below.
        const int n = (t && s && e) ? std::min({t->nStops, s->nStops, e->nStops}) : 0;
        for (int i = 0; i < n; i++) {
            const yxGradientStop &a = s->stops[i];
            const yxGradientStop &b = e->stops[i];
            // The 127 rounds each weight to nearly the closest step, and the two still sum to 256
            // at most: ratio 200 gives 255 and 1.
            const uint32_t colour = yxColor_scale(stopColour(a), (65536 - ratio + 127) >> 8) +
                                    yxColor_scale(stopColour(b), (ratio + 127) >> 8);
            // The shift drops 16 bits of weight and 8 of position: halfway between 0 and 65280
            // gives 127. The sum peaks at 65536 * 65280, which just fits 32 bits.
            const uint32_t ratioByte = ((65536 - ratio) * a.position + ratio * b.position) >> 24;
            // Ascending order matters: each call derives the slopes of stop i - 1, which already
            // has its mixed colour and position.
            yxGradient_setStop(t, i, colour, static_cast<int>(ratioByte));
        }
    }
    if (isGradient(type) || isBitmap(type)) {
        target->styleMatrix = yxMatrix_interpolate(start->styleMatrix, end->styleMatrix, ratio);
        return;
    }
    yx_fatal("unknown fill type in yxFill_interpolate: %i", type);
}

void yxFill_init(yxFill *fill, const yxFill *style) {
    initStyle(fill, style->type, style->styleMatrix);
    fill->data = style->data;
    fill->coverage = new int32_t[FILL_COVERAGE_SIZE]();
    fill->coverageSize = FILL_COVERAGE_SIZE;
    // An empty span has minX above maxX, so the first column touched can set both by plain minimum
    // and maximum.
    fill->minX = FILL_COVERAGE_SIZE;
    fill->maxX = -1;
}

void yxFill_initLent(yxFill *fill, const yxFill *style) {
    initStyle(fill, style->type, style->styleMatrix);
    fill->data = style->data;
    // This pointer is itself the marker that no row is held; yxFill_writableCoverage compares
    // against it.
    fill->coverage = yxCoverageRows_empty();
    fill->coverageSize = FILL_COVERAGE_SIZE;
    fill->minX = FILL_COVERAGE_SIZE;
    fill->maxX = -1;
}

// Call only while the fill is on the empty row: the old pointer is overwritten, so a row already
// borrowed would be lost.
int32_t *yxFill_borrowCoverage(yxFill *fill) {
    fill->coverage = yxCoverageRows_borrow();
    fill->lent = 1;
    return fill->coverage;
}

void yxFill_clearCoverage(yxFill *fill, int from, int to) {
    // The empty row is shared between fills and must stay zero, so it is neither written nor given
    // back.
    if (!fill->coverage || fill->coverage == yxCoverageRows_empty()) return;
    from = std::max(from, 0);
    to = std::min(to, fill->coverageSize);
    if (from < to) std::fill(fill->coverage + from, fill->coverage + to, 0);
    if (!fill->lent) return;
    // The next borrower expects zeroes, so the clearing above has to come first. minX, maxX and
    // the touched link are left to the caller.
    yxCoverageRows_giveBack(fill->coverage);
    fill->coverage = yxCoverageRows_empty();
    fill->lent = 0;
}

void yxFill_destroy(yxFill *fill) {
    if (fill->lent) {
        // A pass that ended early may have left columns set: the row goes back cleared.
        std::fill(fill->coverage, fill->coverage + fill->coverageSize, 0);
        yxCoverageRows_giveBack(fill->coverage);
    } else if (fill->coverage != yxCoverageRows_empty()) {
        // Also reached with a null row, as in a definition's fill, where delete[] does nothing.
        // The gradient or image stays, being shared with the style.
        delete[] fill->coverage;
    }
    fill->coverage = nullptr;
    fill->coverageSize = 0;
    fill->lent = 0;
}

void yxFill_updatePaintMatrix(yxFill *fill, yxMatrix world) {
    if (!isGradient(fill->type) && !isBitmap(fill->type)) return;
    // Painting starts from a device pixel and looks up the fill, the reverse of the way the two
    // matrices map, hence the inverse.
    fill->paintMatrix = yxMatrix_invert(yxMatrix_multiply(world, fill->styleMatrix));
}

yxPaintFunc yxFill_getPaint(const yxFill *fill) {
    if (!fill) return nullptr;
    switch (fill->type) {
    case FILL_NONE:
        return nullptr;
    case FILL_SOLID:
        return yxFill_paintSolid;
    case FILL_RADIAL:
        return yxFill_paintRadial;
    case FILL_LINEAR:
        return yxFill_paintLinear;
    case FILL_BITMAP_CLIPPED:
        return yxFill_paintClippedBitmap;
    case FILL_BITMAP_REPEAT:
        return yxFill_paintRepeatingBitmap;
    default:
        yx_warning("Unknown fill type: %i", fill->type);
        return nullptr;
    }
}
