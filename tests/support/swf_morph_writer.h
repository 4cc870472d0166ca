// DefineMorphShape bodies for tests, fuzzer inputs and benchmarks, built with the SWF writer:
// the morph forms of the fill and line styles (start and end values together) and the whole
// block body with its offset to the end outline computed.
//
//     SwfMorphShape morph;
//     morph.id = 1;
//     morphSolidFill(morph.styles.styleCount(1), 0xFF0000FF, 0x0000FFFF);
//     morph.styles.styleCount(0);
//     ... start edges into morph.startEdges, end edges into morph.endEdges ...
//     blocks.block(SWF_DEFINEMORPHSHAPE, swfMorphShapeBody(morph));
#pragma once

#include "swf_writer.h"

#include <cstdint>
#include <optional>
#include <vector>

struct SwfMorphGradientStop {
    int startRatio;
    uint32_t startColour; // 0xRRGGBBAA
    int endRatio;
    uint32_t endColour;
};

// Fill style entries (colours 0xRRGGBBAA, always with alpha in a morph).
SwfWriter &morphSolidFill(SwfWriter &w, uint32_t startColour, uint32_t endColour);
SwfWriter &morphGradientFill(SwfWriter &w, int type, const SwfMatrix &start, const SwfMatrix &end,
                             const std::vector<SwfMorphGradientStop> &stops);
SwfWriter &morphBitmapFill(SwfWriter &w, int type, uint32_t bitmapId, const SwfMatrix &start,
                           const SwfMatrix &end);
// A line style entry: widths in twips.
SwfWriter &morphLineStyle(SwfWriter &w, uint32_t startWidth, uint32_t endWidth,
                          uint32_t startColour, uint32_t endColour);

struct SwfMorphShape {
    int id = 1;
    int32_t startBounds[4] = {0, 200, 0, 200}; // xMin, xMax, yMin, yMax in twips
    int32_t endBounds[4] = {0, 200, 0, 200};
    SwfWriter styles; // fill style array then line style array, in their morph forms
    int fillBits = 1;
    int lineBits = 0;
    SwfWriter startEdges; // shape records with the bit counts above, ending with endShape()
    SwfWriter endEdges;   // shape records without styles, ending with endShape()
    // Offset from after its own field to the end outline; by default where it lies.
    std::optional<uint32_t> offset;
};

// The body of a DefineMorphShape block.
SwfWriter swfMorphShapeBody(const SwfMorphShape &morph);

// A morph from one rectangle to another (twips: x0, y0, x1, y1), each drawn clockwise from its
// top left corner and filled with one solid colour morphing from startColour to endColour.
SwfMorphShape swfRectMorph(int id, const int32_t start[4], const int32_t end[4],
                           uint32_t startColour, uint32_t endColour);
