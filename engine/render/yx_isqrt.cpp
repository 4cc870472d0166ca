// Integer square root for radial gradients: a table estimate from the leading bits, refined by
// Newton steps.
#include "yx_fill.h"

#include <array>

namespace {

// Entry i is floor(16 * sqrt(i)).
constexpr std::array<uint8_t, 256> SQRT_TABLE = [] {
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 256; i++) {
        int r = 0;
        while ((r + 1) * (r + 1) <= 256 * i)
            r++;
        table[i] = static_cast<uint8_t>(r);
    }
    return table;
}();

uint32_t floorSqrt(uint32_t n) {
    if (n < 256) return SQRT_TABLE[n] >> 4;
    // The smallest even shift that brings n below 256 leaves its top 6 to 8 bits as the index:
    // sqrt(n) ~ table[n >> shift] / 16 * 2^(shift / 2), within about 1 %.
    int shift = 2;
    while ((n >> shift) >= 256)
        shift += 2;
    uint64_t a = (uint64_t{SQRT_TABLE[n >> shift]} << (shift / 2)) >> 4;
    for (int step = 0; step < 3; step++)
        a = (a + n / a) / 2;
    while (a * a > n)
        a--;
    while ((a + 1) * (a + 1) <= n)
        a++;
    return static_cast<uint32_t>(a);
}

} // namespace

uint32_t yxIsqrt(uint32_t n) { return floorSqrt(n) * 32; }
