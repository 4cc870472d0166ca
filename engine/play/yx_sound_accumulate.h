// Adding one stereo sample into a frame of the host's buffer through a 2 x 2 sound transform.
#pragma once

#include <cstdint>

// A float sum as an accumulator value: truncated, held inside the int32 range (NaN gives 0).
inline int32_t yxSound_toAccumulator(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483648.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// L and R add L*a + R*c to the left accumulator and L*b + R*d to the right one.
inline void yxSound_addFrame(int32_t *out, int32_t left, int32_t right, float a, float b, float c,
                             float d) {
    const float l = static_cast<float>(left);
    const float r = static_cast<float>(right);
    out[0] = yxSound_toAccumulator(static_cast<float>(out[0]) + l * a + r * c);
    out[1] = yxSound_toAccumulator(static_cast<float>(out[1]) + l * b + r * d);
}
