// Rounding of floating-point results back to fixed point.
#include "yx_arith.h"

#include <cmath>

int32_t yx_roundToInt32(double v) {
    if (std::isnan(v)) return 0;
    const double r = std::floor(v + 0.5);
    if (r >= 2147483647.0) return INT32_MAX;
    if (r <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(r);
}
