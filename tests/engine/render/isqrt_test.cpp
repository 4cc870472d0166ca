// yxIsqrt against floor(sqrt(n)) * 32: every n up to 2^20, every square and its neighbours, the
// top of the range and a wide random sample.
#include "yx_fill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

namespace {

uint32_t reference(uint32_t n) {
    uint64_t r = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
    while (r * r > n)
        r--;
    while ((r + 1) * (r + 1) <= n)
        r++;
    return static_cast<uint32_t>(r * 32);
}

TEST(IsqrtTest, NamedValues) {
    struct {
        uint32_t n, root;
    } cases[] = {
        {0, 0},
        {1, 32},
        {255, 15 * 32},
        {256, 16 * 32},
        {65536, 256 * 32},
        {65280u * 65280u, 65280 * 32},
        {0xfffe0000u, 65534 * 32},
        {0xfffe0001u, 65535 * 32},
        {0xffffffffu, 65535 * 32},
    };
    for (const auto &c : cases)
        EXPECT_EQ(yxIsqrt(c.n), c.root) << c.n;
}

TEST(IsqrtTest, EveryValueUpTo2To20) {
    for (uint32_t n = 0; n <= (1u << 20); n++)
        if (yxIsqrt(n) != reference(n)) FAIL() << n << ": " << yxIsqrt(n);
}

TEST(IsqrtTest, EverySquareAndItsNeighbours) {
    for (uint64_t k = 1; k <= 65535; k++) {
        const uint32_t square = static_cast<uint32_t>(k * k);
        for (uint32_t n : {square - 1, square, square + 1})
            if (yxIsqrt(n) != reference(n)) FAIL() << n << ": " << yxIsqrt(n);
    }
}

TEST(IsqrtTest, RandomValuesAcrossTheRange) {
    std::mt19937 random(20240601);
    std::uniform_int_distribution<uint32_t> any(0, UINT32_MAX);
    for (int i = 0; i < 2000000; i++) {
        // Mix full-range values with values of every bit length.
        uint32_t n = any(random);
        if (i & 1) n >>= (i >> 1) % 32;
        if (yxIsqrt(n) != reference(n)) FAIL() << n << ": " << yxIsqrt(n);
    }
}

} // namespace
