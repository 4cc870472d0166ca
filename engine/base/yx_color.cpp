// Colour transforms and the pixel operations. Colours are 0xRRGGBBAA, alpha in the low byte.
#include "yx_arith.h"
#include "yx_geometry.h"

#include <algorithm>

const yxCXform yxCXform_identity = {256, 256, 256, 256, 0, 0, 0, 0};

namespace {

int channelOf(uint32_t colour, int shift) { return static_cast<int>((colour >> shift) & 0xff); }

// (v * multiplier) >> 8 plus the addend, limited to 0..255.
uint32_t transformChannel(int v, int16_t multiplier, int16_t addend) {
    const int r = ((v * multiplier) >> 8) + addend;
    return static_cast<uint32_t>(std::clamp(r, 0, 255));
}

// The colour channels transformed, packed with the given alpha byte.
uint32_t transformColour(yxCXform t, uint32_t colour, uint32_t alpha) {
    return transformChannel(channelOf(colour, 24), t.rMult, t.rAdd) << 24 |
           transformChannel(channelOf(colour, 16), t.gMult, t.gAdd) << 16 |
           transformChannel(channelOf(colour, 8), t.bMult, t.bAdd) << 8 | alpha;
}

} // namespace

yxCXform yxCXform_init(int16_t rM, int16_t gM, int16_t bM, int16_t aM, int16_t rA, int16_t gA,
                       int16_t bA, int16_t aA) {
    return yxCXform{rM, gM, bM, aM, rA, gA, bA, aA};
}

bool yxCXform_equals(yxCXform x, yxCXform y) {
    return x.rMult == y.rMult && x.gMult == y.gMult && x.bMult == y.bMult && x.aMult == y.aMult &&
           x.rAdd == y.rAdd && x.gAdd == y.gAdd && x.bAdd == y.bAdd && x.aAdd == y.aAdd;
}

bool yxCXform_isIdentity(yxCXform x) { return yxCXform_equals(x, yxCXform_identity); }

yxCXform yxCXform_concat(yxCXform x, yxCXform y) {
    if (yxCXform_isIdentity(x)) return y;
    if (yxCXform_isIdentity(y)) return x;
    // y applied first, then x: v * ym / 256 + ya, then times xm / 256 plus xa. So the
    // multipliers multiply and y's addend is scaled by x's multiplier before x's addend is added
    // (a parent's fading also fades what its child adds).
    auto mult = [](int16_t p, int16_t q) { return yx_wrap16((p * q) >> 8); };
    auto add = [](int16_t xMult, int16_t xAdd, int16_t yAdd) {
        return yx_wrap16(((yAdd * xMult) >> 8) + xAdd);
    };
    return yxCXform{mult(x.rMult, y.rMult),       mult(x.gMult, y.gMult),
                    mult(x.bMult, y.bMult),       mult(x.aMult, y.aMult),
                    add(x.rMult, x.rAdd, y.rAdd), add(x.gMult, x.gAdd, y.gAdd),
                    add(x.bMult, x.bAdd, y.bAdd), add(x.aMult, x.aAdd, y.aAdd)};
}

uint32_t yxCXform_apply(yxCXform t, uint32_t colour) {
    if (yxCXform_isIdentity(t)) return colour;
    return transformColour(t, colour, transformChannel(channelOf(colour, 0), t.aMult, t.aAdd));
}

uint32_t yxCXform_applyPremultiplied(yxCXform t, uint32_t colour) {
    if (yxCXform_isIdentity(t)) return colour;
    const uint32_t alpha = transformChannel(channelOf(colour, 0), t.aMult, t.aAdd);
    const uint32_t opaque = transformColour(t, colour, 0xff);
    if (alpha == 255) return opaque;
    if (alpha == 0) return 0;
    return yxColor_scale(opaque, alpha);
}

// Each byte times factor / 256. Up to 256 no product reaches the next byte, so two bytes are
// scaled per multiply; larger factors (not used by the engine) keep each result to 8 bits.
uint32_t yxColor_scale(uint32_t pixel, uint32_t factor) {
    if (factor == 255) return pixel;
    if (factor <= 256) {
        const uint32_t even = ((pixel & 0x00ff00ffu) * factor >> 8) & 0x00ff00ffu;
        const uint32_t odd = ((pixel >> 8) & 0x00ff00ffu) * factor & 0xff00ff00u;
        return even | odd;
    }
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint64_t byte = (pixel >> shift) & 0xff;
        result |= static_cast<uint32_t>(((byte * factor) >> 8) & 0xff) << shift;
    }
    return result;
}

uint32_t yxColor_under(uint32_t dst, uint32_t src) {
    const uint32_t dstAlpha = dst & 0xff;
    if (dstAlpha == 255 || (src & 0xff) == 0) return dst;
    if (dstAlpha == 0) return src;
    return dst + yxColor_scale(src, 255 - dstAlpha);
}

uint32_t yxColor_premultiply(uint32_t colour) {
    const uint32_t alpha = colour & 0xff;
    if (alpha == 255) return colour;
    return yxColor_scale(colour | 0xff, alpha);
}
