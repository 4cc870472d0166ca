// Integer helpers shared by the engine's fixed-point code: 32-bit wrapping without undefined
// behaviour, and rounding of floating-point results back to fixed point.
#pragma once

#include <cstdint>

// The low 32 bits of v as a signed value: the result 32-bit two's complement arithmetic gives.
// Compute sums and products in 64 bits, then wrap here.
inline int32_t yx_wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// The low 16 bits of v as a signed value.
inline int16_t yx_wrap16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// floor(v + 0.5) as int32: halves round up (2.5 gives 3, -2.5 gives -2); results beyond the
// int32 range, infinities included, saturate at INT32_MIN or INT32_MAX; NaN gives 0. The one
// rounding of floating-point results back to render units and fixed point (see yx_units.h).
int32_t yx_roundToInt32(double v);
