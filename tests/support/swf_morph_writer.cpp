// DefineMorphShape bodies: the morph style forms and the block layout.
#include "swf_morph_writer.h"

#include <algorithm>

SwfWriter &morphSolidFill(SwfWriter &w, uint32_t startColour, uint32_t endColour) {
    return w.u8(SWF_FILL_SOLID).rgba(startColour).rgba(endColour);
}

SwfWriter &morphGradientFill(SwfWriter &w, int type, const SwfMatrix &start, const SwfMatrix &end,
                             const std::vector<SwfMorphGradientStop> &stops) {
    // The count is one byte, so 256 stops would store 0 while every stop is still written after
    // it.
    w.u8(static_cast<uint32_t>(type))
        .matrix(start)
        .matrix(end)
        .u8(static_cast<uint32_t>(stops.size()));
    // A stop takes ten bytes: the start ratio and its RGBA, then the end ratio and its RGBA.
    for (const SwfMorphGradientStop &stop : stops)
        w.u8(static_cast<uint32_t>(stop.startRatio))
            .rgba(stop.startColour)
            .u8(static_cast<uint32_t>(stop.endRatio))
            .rgba(stop.endColour);
    return w;
}

SwfWriter &morphBitmapFill(SwfWriter &w, int type, uint32_t bitmapId, const SwfMatrix &start,
                           const SwfMatrix &end) {
    return w.u8(static_cast<uint32_t>(type)).u16(bitmapId).matrix(start).matrix(end);
}

SwfWriter &morphLineStyle(SwfWriter &w, uint32_t startWidth, uint32_t endWidth,
                          uint32_t startColour, uint32_t endColour) {
    return w.u16(startWidth).u16(endWidth).rgba(startColour).rgba(endColour);
}

SwfWriter swfMorphShapeBody(const SwfMorphShape &morph) {
    // Both parts are turned into bytes first, because the offset field comes before them and needs
    // their sizes. bytes() pads a partial last byte, so these are whole-byte sizes.
    const std::vector<uint8_t> styles = morph.styles.bytes();
    const std::vector<uint8_t> startEdges = morph.startEdges.bytes();
    SwfWriter body;
    body.u16(static_cast<uint32_t>(morph.id));
    body.rect(morph.startBounds[0], morph.startBounds[1], morph.startBounds[2],
              morph.startBounds[3]);
    body.rect(morph.endBounds[0], morph.endBounds[1], morph.endBounds[2], morph.endBounds[3]);
    // The 1 is the byte holding the two bit counts, which lies between the styles and the start
    // edges. For a 200 by 200 twip square at the origin from swfRectMorph, the styles take 11
    // bytes and the start edges 11, so the offset is 11 + 1 + 11 = 23. A preset offset is written
    // unchanged.
    const uint32_t offset =
        morph.offset.value_or(static_cast<uint32_t>(styles.size() + 1 + startEdges.size()));
    body.u32(offset).raw(styles);
    // Two 4-bit counts fill exactly one byte, so the raw() that follows adds no padding and the
    // computed offset holds.
    body.ub(4, static_cast<uint32_t>(morph.fillBits)).ub(4, static_cast<uint32_t>(morph.lineBits));
    body.raw(startEdges);
    body.u8(0); // the end outline's fill and line bit counts: it has no styles
    body.raw(morph.endEdges);
    return body;
}

namespace {

// Takes r as x0, y0, x1, y1. Without withFill no fill index is written, which matches the zero bit
// counts that swfMorphShapeBody puts before the end outline.
void rectEdges(SwfWriter &w, const int32_t r[4], bool withFill) {
    SwfStyleChange start;
    start.moveX = r[0];
    start.moveY = r[1];
    if (withFill) start.fill0 = 1;
    w.styleChange(start, 1, 0);
    const int32_t width = r[2] - r[0];
    const int32_t height = r[3] - r[1];
    // A zero width or height still produces an edge record, so the start and end outlines keep
    // four edges each.
    w.straightEdge(width, 0).straightEdge(0, height).straightEdge(-width, 0);
    w.straightEdge(0, -height).endShape();
}

} // namespace

SwfMorphShape swfRectMorph(int id, const int32_t start[4], const int32_t end[4],
                           uint32_t startColour, uint32_t endColour) {
    SwfMorphShape morph;
    morph.id = id;
    // Corner order becomes bounds order: {10, 20, 110, 220} turns into {10, 110, 20, 220}.
    const int32_t startBounds[4] = {start[0], start[2], start[1], start[3]};
    const int32_t endBounds[4] = {end[0], end[2], end[1], end[3]};
    std::copy(startBounds, startBounds + 4, morph.startBounds);
    std::copy(endBounds, endBounds + 4, morph.endBounds);
    // styleCount returns the same writer, so the fill lands right after its count. The line count
    // of 0 must follow even without line styles, since it is the whole line array.
    morphSolidFill(morph.styles.styleCount(1), startColour, endColour);
    morph.styles.styleCount(0);
    morph.fillBits = 1;
    morph.lineBits = 0;
    // FillStyle0 is the fill on the inside of a clockwise morph outline.
    rectEdges(morph.startEdges, start, true);
    rectEdges(morph.endEdges, end, false);
    return morph;
}
