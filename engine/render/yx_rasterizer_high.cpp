// High-quality rows of one layer: stroke outlines and fill regions from their coverage groups,
// through the same paint operations, colour transform, mask rows and compositing beneath the
// image as the fills of the engine's own rasteriser.
#include "yx_edge.h"
#include "yx_fill.h"
#include "yx_image.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t rowBuffer[RASTER_ROW_SIZE];
// Per column, the coverage the fill regions of the current row have taken so far.
int32_t taken[RASTER_ROW_SIZE];
// The solid fill a stroke outline is painted with: its colour is the line style's.
int32_t strokeCoverage[FILL_COVERAGE_SIZE];
yxFill strokeFill = [] {
    yxFill fill{};
    fill.type = FILL_SOLID;
    fill.coverage = strokeCoverage;
    fill.coverageSize = FILL_COVERAGE_SIZE;
    fill.minX = FILL_COVERAGE_SIZE;
    fill.maxX = -1;
    return fill;
}();

bool rowMeets(const yxRect &bounds, int y) {
    return !yxRect_isEmpty(bounds) && (int64_t{bounds.yMin} >> 10) <= y &&
           y <= ((int64_t{bounds.yMax} - 1) >> 10);
}

// The mask row scales coverage column by column.
void applyMask(int32_t *coverage, int from, int to, const uint8_t *maskRow) {
    if (!maskRow) return;
    for (int x = from; x < to; x++) {
        const int32_t m = maskRow[x];
        if (m != 255) coverage[x] = m == 0 ? 0 : m * coverage[x] / 255;
    }
}

void clear(int32_t *coverage, int from, int to) { std::fill(coverage + from, coverage + to, 0); }

void drawStroke(yxCoverageGroup &group, int y, int clipStart, int clipEnd, yxImage *image,
                yxCXform cxform, const uint8_t *maskRow) {
    int from = 0;
    int to = 0;
    if (!yxCoverageGroup_coverRow(&group, y, clipStart, clipEnd, strokeCoverage, &from, &to))
        return;
    applyMask(strokeCoverage, from, to, maskRow);
    strokeFill.data.colour = group.lineColor;
    strokeFill.minX = from;
    strokeFill.maxX = to;
    std::fill(rowBuffer + from, rowBuffer + to, 0u);
    yxFill_getPaint (&strokeFill)(rowBuffer, &strokeFill, y, cxform);
    yxImage_blendSpan(image, rowBuffer, y, from, to);
    clear(strokeCoverage, from, to);
}

} // namespace

void yxEdgeLayer_highRow(yxEdgeLayer *layer, int y, int clipStart, int clipEnd, yxImage *image,
                         yxCXform cxform, const uint8_t *maskRow) {
    if (!layer || !image || y < 0 || y >= yxImage_getHeight(image) || clipStart >= clipEnd) return;
    if (!rowMeets(layer->bounds, y)) return;
    // Later line styles are in front; the compositing is beneath, so they go first.
    for (auto it = layer->strokeGroups.rbegin(); it != layer->strokeGroups.rend(); ++it)
        if (rowMeets(it->bounds, y)) drawStroke(*it, y, clipStart, clipEnd, image, cxform, maskRow);

    int rowMin = clipEnd;
    int rowMax = clipStart;
    std::fill(rowBuffer + clipStart, rowBuffer + clipEnd, 0u);
    std::fill(taken + clipStart, taken + clipEnd, 0);
    for (auto it = layer->fillGroups.rbegin(); it != layer->fillGroups.rend(); ++it) {
        yxFill *fill = it->fill;
        int from = 0;
        int to = 0;
        if (!fill || !fill->coverage || !rowMeets(it->bounds, y)) continue;
        const int end = std::min(clipEnd, fill->coverageSize);
        if (!yxCoverageGroup_coverRow(&*it, y, clipStart, end, yxFill_writableCoverage(fill), &from,
                                      &to)) {
            yxFill_clearCoverage(fill, 0, 0); // nothing written: the row goes back as it is
            continue;
        }
        applyMask(fill->coverage, from, to, maskRow);
        // A pixel's fills never add up past a whole pixel: what an earlier (higher) style took
        // is not given again.
        for (int x = from; x < to; x++) {
            const int32_t c = std::min(fill->coverage[x], COVERAGE_FULL - taken[x]);
            fill->coverage[x] = c;
            taken[x] += c;
        }
        fill->minX = from;
        fill->maxX = to;
        if (yxPaintFunc paint = yxFill_getPaint(fill)) paint(rowBuffer, fill, y, cxform);
        yxFill_clearCoverage(fill, from, to);
        fill->minX = fill->coverageSize;
        fill->maxX = -1;
        rowMin = std::min(rowMin, from);
        rowMax = std::max(rowMax, to);
    }
    if (rowMin < rowMax) yxImage_blendSpan(image, rowBuffer, y, rowMin, rowMax);
}

void yxEdgeLayer_highMaskRow(yxEdgeLayer *layer, int y, int clipStart, int clipEnd,
                             uint8_t *maskRow) {
    if (!layer || !maskRow || clipStart >= clipEnd || !rowMeets(layer->bounds, y)) return;
    for (yxCoverageGroup &group : layer->fillGroups) {
        if (!group.fill || !rowMeets(group.bounds, y)) continue;
        int from = 0;
        int to = 0;
        if (!yxCoverageGroup_coverRow(&group, y, clipStart, clipEnd, strokeCoverage, &from, &to))
            continue;
        for (int x = from; x < to; x++) {
            const int32_t sum = maskRow[x] + (strokeCoverage[x] >> 12);
            maskRow[x] = static_cast<uint8_t>(std::min(sum, 255));
        }
        clear(strokeCoverage, from, to);
    }
}
