// Conversions between twips, pixels, render units and fixed point.
#include "yx_units.h"

#include "yx_arith.h"

int32_t yx_twipsToUnits(int32_t twips) {
    const int32_t scaled = yx_wrap32(int64_t{twips} * YX_UNITS_PER_PIXEL);
    return scaled / YX_TWIPS_PER_PIXEL;
}

int32_t yx_fixed16ToCoefficient(int32_t value) {
    // |value| / 64 is below 2^25, so the rounding never saturates.
    const float coefficient =
        static_cast<float>(value) / 65536.0f * static_cast<float>(YX_FIXED_ONE);
    return yx_roundToInt32(static_cast<double>(coefficient));
}

int32_t yx_pixelsToUnits(double pixels) { return yx_roundToInt32(pixels * YX_UNITS_PER_PIXEL); }

int32_t yx_wholePixelsToUnits(int32_t pixels) {
    return yx_wrap32(int64_t{pixels} * YX_UNITS_PER_PIXEL);
}

int32_t yx_scaleToFixed(double scale) { return yx_roundToInt32(scale * YX_FIXED_ONE); }
