// The one rounding of floating-point results back to integers, and the conversions between
// pixels, render units, scale factors and fixed point built on it. Twips and 16.16 matrix terms
// are checked with the record readers (tests/engine/load/record_reader_test.cpp).
#include "yx_arith.h"
#include "yx_units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

struct RoundCase {
    double value;
    int32_t expected;
};

class RoundToInt32 : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundToInt32, HalvesUpSaturatingNaNZero) {
    EXPECT_EQ(yx_roundToInt32(GetParam().value), GetParam().expected) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RoundToInt32,
    ::testing::Values(
        // Halves go up, on both sides of zero.
        RoundCase{0.5, 1}, RoundCase{1.5, 2}, RoundCase{2.5, 3}, RoundCase{-0.5, 0},
        RoundCase{-1.5, -1}, RoundCase{-2.5, -2}, RoundCase{1.4999999, 1},
        RoundCase{-1.5000001, -2}, RoundCase{-0.0, 0}, RoundCase{5e-324, 0},
        // The largest double below a half: v + 0.5 rounds to 1.0 before the floor.
        RoundCase{0.49999999999999994, 1}, RoundCase{-0.49999999999999994, 0},
        // The edges of the int32 range, and past them.
        RoundCase{2147483646.5, INT32_MAX}, RoundCase{2147483647.0, INT32_MAX},
        RoundCase{2147483647.5, INT32_MAX}, RoundCase{1e10, INT32_MAX}, RoundCase{INF, INT32_MAX},
        RoundCase{-2147483647.5, -2147483647}, RoundCase{-2147483648.0, INT32_MIN},
        RoundCase{-2147483648.5, INT32_MIN}, RoundCase{-2147483648.6, INT32_MIN},
        RoundCase{-1e10, INT32_MIN}, RoundCase{-INF, INT32_MIN},
        // NaN of either sign.
        RoundCase{NaN, 0}, RoundCase{-NaN, 0}));

struct PixelsCase {
    double pixels;
    int32_t units;
};

class PixelsToUnits : public ::testing::TestWithParam<PixelsCase> {};

TEST_P(PixelsToUnits, RoundsHalfAUnitUpAndSaturates) {
    EXPECT_EQ(yx_pixelsToUnits(GetParam().pixels), GetParam().units) << GetParam().pixels;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PixelsToUnits,
    ::testing::Values(PixelsCase{0, 0}, PixelsCase{1.5, 1536}, PixelsCase{-3, -3072},
                      // Half a render unit goes up: 1 above zero, 0 below.
                      PixelsCase{0.5 / 1024, 1}, PixelsCase{-0.5 / 1024, 0},
                      PixelsCase{-1.5 / 1024, -1}, PixelsCase{1e-9, 0},
                      PixelsCase{2097151.999, INT32_MAX}, PixelsCase{2097152, INT32_MAX},
                      PixelsCase{-2097152, INT32_MIN}, PixelsCase{-2097152.0005, INT32_MIN},
                      PixelsCase{INF, INT32_MAX}, PixelsCase{-INF, INT32_MIN}, PixelsCase{NaN, 0}));

struct ScaleCase {
    double scale;
    int32_t fixed;
};

class ScaleToFixed : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleToFixed, RoundsToTenFractionBitsAndSaturates) {
    EXPECT_EQ(yx_scaleToFixed(GetParam().scale), GetParam().fixed) << GetParam().scale;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScaleToFixed,
    ::testing::Values(ScaleCase{1.0, 1024}, ScaleCase{0.5, 512}, ScaleCase{-1.0, -1024},
                      // A clip's scale is a float: 0.1f is 0.100000001..., 102.4 units.
                      ScaleCase{0.1f, 102}, ScaleCase{1.0 + 1.0 / 2048, 1025},
                      ScaleCase{-1.0 / 2048, 0}, ScaleCase{-3.0 / 2048, -1},
                      ScaleCase{3e6, INT32_MAX}, ScaleCase{-3e6, INT32_MIN},
                      ScaleCase{std::numeric_limits<float>::max(), INT32_MAX},
                      ScaleCase{INF, INT32_MAX}, ScaleCase{NaN, 0}));

struct WholePixelsCase {
    int32_t pixels;
    int32_t units;
};

class WholePixelsToUnits : public ::testing::TestWithParam<WholePixelsCase> {};

TEST_P(WholePixelsToUnits, WrapsAs32BitProducts) {
    EXPECT_EQ(yx_wholePixelsToUnits(GetParam().pixels), GetParam().units) << GetParam().pixels;
}

INSTANTIATE_TEST_SUITE_P(
    Table, WholePixelsToUnits,
    ::testing::Values(WholePixelsCase{0, 0}, WholePixelsCase{1, 1024}, WholePixelsCase{-3, -3072},
                      WholePixelsCase{2097151, 2147482624}, WholePixelsCase{2097152, INT32_MIN},
                      WholePixelsCase{-2097152, INT32_MIN}, WholePixelsCase{-2097153, 2147482624},
                      WholePixelsCase{INT32_MAX, -1024}, WholePixelsCase{INT32_MIN, 0}));

TEST(UnitsToPixels, IsExactSoEveryUnitComesBack) {
    EXPECT_EQ(yx_unitsToPixels(1536), 1.5);
    EXPECT_EQ(yx_unitsToPixels(-1), -1.0 / 1024);
    EXPECT_EQ(yx_unitsToPixels(INT32_MIN), -2097152.0);
    EXPECT_EQ(yx_fixedToDouble(512), 0.5);
    EXPECT_EQ(yx_fixedToDouble(-1536), -1.5);
    // A script reading a position and writing it back leaves it where it was.
    for (const int32_t units : {0, 1, -1, 511, 512, 513, -512, -513, 1023, 123456789, INT32_MAX,
                                INT32_MIN, INT32_MIN + 1}) {
        EXPECT_EQ(yx_pixelsToUnits(yx_unitsToPixels(units)), units) << units;
        EXPECT_EQ(yx_scaleToFixed(yx_fixedToDouble(units)), units) << units;
    }
}

} // namespace
