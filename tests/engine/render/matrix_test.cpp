// Matrices: the fixed multiply, composition order, rotation, inversion, interpolation and the
// change classes that decide whether a shape's edges can be kept.
#include "render_test_support.h"
#include "yx_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks the matrix functions against exact integers, in a fixed-point form where 1024 stands for
// 1.0 and products are shifted down by ten bits. The first test pins the scalar multiply, and the
// composition and point tests build on its rounding toward minus infinity. Rotation, inversion and
// interpolation follow, each with extreme input that must saturate or stay defined. The last test
// sorts pairs of old and new matrices into same, moved, scaled, stretched or changed. ODD has
// unequal, partly negative fields, so a swapped or dropped term shows up.
const yxMatrix ODD = {1500, -300, 77, 900, 12345, -6789};

TEST(MatrixTest, FixedMultiply) {
    // 1024 is 1.0, so it must return the other operand unchanged up to both ends of the 32-bit
    // range. That needs an intermediate product wider than 32 bits.
    for (int32_t x : {0, 1, -1, 1023, -1025, 123456789, INT32_MAX, INT32_MIN})
        EXPECT_EQ(yxFixed_mul(1024, x), x) << x;
    // Rounding is not symmetric around zero: 512 * 3 = 1536 shifts down to 1, but -1536 shifts
    // down to -2.
    struct {
        int32_t p, q, product;
    } cases[] = {
        {-1, 1, -1}, // the shift rounds toward minus infinity
        {1, 1, 0},          {512, 3, 1},          {-512, 3, -2},
        {2048, 2048, 4096}, {INT32_MIN, 2048, 0}, // -2^32 keeps only its low 32 bits
    };
    for (const auto &c : cases)
        EXPECT_EQ(yxFixed_mul(c.p, c.q), c.product) << c.p << " x " << c.q;
}

TEST(MatrixTest, IdentityOnEitherSideKeepsTheOtherBitForBit) {
    EXPECT_EQ(yxMatrix_multiply(yxMatrix_identity, ODD), ODD);
    EXPECT_EQ(yxMatrix_multiply(ODD, yxMatrix_identity), ODD);
    EXPECT_TRUE(yxMatrix_isIdentity(yxMatrix_init(1024, 0, 0, 1024, 0, 0)));
}

TEST(MatrixTest, MultiplyAppliesTheSecondOperandFirst) {
    const yxMatrix scale = yxMatrix_makeScale(2048, 3072);
    const yxMatrix move = {1024, 0, 0, 1024, 100, 200};
    // Scale after the move: the translation is scaled too.
    EXPECT_EQ(yxMatrix_multiply(scale, move), (yxMatrix{2048, 0, 0, 3072, 200, 600}));
    // In the other order the translation is applied last, so it stays 100, 200.
    EXPECT_EQ(yxMatrix_multiply(move, scale), (yxMatrix{2048, 0, 0, 3072, 100, 200}));

    const yxMatrix m = {1024, 2048, -1024, 512, 10, 20};
    const yxMatrix n = {512, 0, 1024, 2048, 7, -3};
    const yxMatrix p = yxMatrix_multiply(m, n);
    // The last field shows the rounding: -3 * 512 = -1536 shifts to -2, not -1, which gives -7 - 2
    // + 20 = 11.
    EXPECT_EQ(p, (yxMatrix{512 + 2048, 4096, -512 + 512, 1024, 7 - 6 + 10, -7 - 2 + 20}));
    int32_t x = 4096, y = -2048;
    int32_t px = x, py = y;
    // Going through n and then m must match the product in one step: n gives (2055, -3), m turns
    // that into (2059, -2037), and p gives the same pair. Each step rounds, so another point may
    // differ by a unit between the two routes.
    yxMatrix_transformPoint(n, &x, &y);
    yxMatrix_transformPoint(m, &x, &y);
    yxMatrix_transformPoint(p, &px, &py);
    EXPECT_EQ(px, x);
    EXPECT_EQ(py, y);
}

TEST(MatrixTest, TransformPointUsesTheOldCoordinates) {
    const yxMatrix swap = {0, 1024, 1024, 0, 5, 6};
    int32_t x = 100, y = 200;
    // The new y must come from the old x: 100 + 6 = 106. Using the x just written, 205, would give
    // 211.
    yxMatrix_transformPoint(swap, &x, &y);
    EXPECT_EQ(x, 205);
    EXPECT_EQ(y, 106);
}

TEST(MatrixTest, ScaleAxesScalesRowsAndKeepsTranslation) {
    const yxMatrix m = {1024, 2048, -1024, 512, 10, 20};
    // The first two fields take the factor 512 (a half), the next two 2048 (double), so -1024
    // becomes -2048. Multiplying by a scale matrix from the left would scale 10 and 20 as well.
    EXPECT_EQ(yxMatrix_scaleAxes(m, 512, 2048), (yxMatrix{512, 1024, -2048, 1024, 10, 20}));
}

TEST(MatrixTest, Rotate) {
    const yxMatrix quarter = yxMatrix_rotate({1024, 0, 0, 1024, 33, 44}, M_PI / 2);
    // The translation 33, 44 stays as it was; it is not turned with the other fields.
    EXPECT_EQ(quarter, (yxMatrix{0, -1024, 1024, 0, 33, 44}));
    // The rotation comes after the matrix: a scale in x then a quarter turn.
    EXPECT_EQ(yxMatrix_rotate({2048, 0, 0, 1024, 0, 0}, M_PI / 2),
              (yxMatrix{0, -1024, 2048, 0, 0, 0}));
    // 30 degrees: cos 886.81 -> 887, sin 512 -> 512.
    EXPECT_EQ(yxMatrix_rotate(yxMatrix_identity, M_PI / 6), (yxMatrix{887, -512, 512, 887, 0, 0}));
    // A script may set any angle: not-a-number gives zero terms, not undefined conversions.
    EXPECT_EQ(yxMatrix_rotate(ODD, std::numeric_limits<double>::quiet_NaN()),
              (yxMatrix{0, 0, 0, 0, ODD.tx, ODD.ty}));
    const yxMatrix huge = yxMatrix_rotate({INT32_MAX, 0, 0, INT32_MAX, 0, 0}, M_PI / 4);
    EXPECT_EQ(huge.a, 1518500249); // still representable
    // Two terms of about 0.707 * INT32_MAX add up here, which is out of range, so the result is
    // held at the limit.
    EXPECT_EQ(yxMatrix_rotate({INT32_MAX, 0, INT32_MAX, 0, 0, 0}, -M_PI / 4).a, INT32_MAX);
}

TEST(MatrixTest, Invert) {
    // The inverse's translation is the old one sent through the inverted scale and negated: in the
    // first case 1024 halved gives -512 and 1024 doubled gives -2048.
    struct {
        yxMatrix m, inverse;
    } cases[] = {
        {{2048, 0, 0, 512, 1024, 1024}, {512, 0, 0, 2048, -512, -2048}},
        {yxMatrix_identity, yxMatrix_identity},
        {{1024, 0, 0, 1024, 5120, -2048}, {1024, 0, 0, 1024, -5120, 2048}},
        {{0, 1024, -1024, 0, 0, 0}, {0, -1024, 1024, 0, 0, 0}},
        {{-1024, 0, 0, 2048, 3072, 0}, {-1024, 0, 0, 512, 3072, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(yxMatrix_invert(c.m), c.inverse);
    // Singular matrices give the zero matrix.
    EXPECT_EQ(yxMatrix_invert({0, 0, 0, 0, 100, 100}), (yxMatrix{0, 0, 0, 0, 0, 0}));
    // 1024 * 1024 equals 2048 * 512, so the determinant is 0 although no field is.
    EXPECT_EQ(yxMatrix_invert({1024, 2048, 512, 1024, 7, 7}), (yxMatrix{0, 0, 0, 0, 0, 0}));
    // A tiny but non-zero determinant saturates instead of overflowing.
    const yxMatrix tiny = yxMatrix_invert({1, 0, 0, 1, INT32_MAX, 0});
    // A scale of 1/1024 inverts to 1024, written 1024 * 1024. Applied to a translation of
    // INT32_MAX it leaves the range, so the negated result stops at INT32_MIN.
    EXPECT_EQ(tiny.a, 1024 * 1024);
    EXPECT_EQ(tiny.tx, INT32_MIN);
}

TEST(MatrixTest, Interpolate) {
    const yxMatrix m = {1024, 0, -100, 2048, -1, 1000};
    const yxMatrix n = {3072, 512, 100, 0, -1, -1000};
    EXPECT_EQ(yxMatrix_interpolate(m, n, 0), m);
    EXPECT_EQ(yxMatrix_interpolate(m, n, 32768), (yxMatrix{2048, 256, 0, 1024, -1, 0}));
    // The full ratio is 65536, so 65535 falls just short and rounds down: 3071.97 becomes 3071 and
    // -999.97 becomes -1000.
    EXPECT_EQ(yxMatrix_interpolate(m, n, 65535), (yxMatrix{3071, 511, 99, 0, -1, -1000}));
    EXPECT_EQ(yxMatrix_interpolate(m, n, 65536), n);
    // Extreme fields and ratios stay defined.
    const yxMatrix big = {INT32_MAX, INT32_MIN, 0, 0, 0, 0};
    // Both ends are equal, so the ratio must not matter, even one far above 65536.
    EXPECT_EQ(yxMatrix_interpolate(big, big, 0xffffffffu), big);
}

TEST(MatrixTest, IsMirrored) {
    // The expected answers follow the sign of first * fourth - second * third field: swapped axes
    // give a negative value, while the two minus signs of a half turn cancel out.
    EXPECT_FALSE(yxMatrix_isMirrored(yxMatrix_identity));
    EXPECT_TRUE(yxMatrix_isMirrored({1024, 0, 0, -1024, 0, 0}));
    EXPECT_TRUE(yxMatrix_isMirrored({-1024, 0, 0, 1024, 0, 0}));
    EXPECT_FALSE(yxMatrix_isMirrored({-1024, 0, 0, -1024, 0, 0})); // a half turn
    EXPECT_TRUE(yxMatrix_isMirrored({0, 1024, 1024, 0, 0, 0}));    // axes swapped
    EXPECT_FALSE(yxMatrix_isMirrored({0, -1024, 1024, 0, 0, 0}));  // a quarter turn
}

struct CompareCase {
    const char *name;
    yxMatrix oldMatrix;
    yxMatrix newMatrix;
    int expected;
};

TEST(MatrixTest, CompareClasses) {
    const yxMatrix I = yxMatrix_identity;
    const yxMatrix ZERO = {0, 0, 0, 0, 0, 0};
    // In the stretched cases the third field is 0, so the new y does not depend on x and rows stay
    // rows; the shear along y and the quarter turn break that and count as changed. An old matrix
    // whose first four fields are zero is changed even where just the translation differs, which
    // would otherwise be a mere move.
    const CompareCase cases[] = {
        {"same", ODD, ODD, MATRIX_SAME},
        {"moved", I, {1024, 0, 0, 1024, 5, 0}, MATRIX_MOVED},
        {"moved in y", ODD, {1500, -300, 77, 900, 12345, 0}, MATRIX_MOVED},
        {"never built", ZERO, I, MATRIX_CHANGED},
        {"never built, whatever the translation", {0, 0, 0, 0, 5, 5}, ZERO, MATRIX_CHANGED},
        {"uniform scale", I, {2048, 0, 0, 2048, 0, 0}, MATRIX_SCALED},
        {"uniform scale and move", I, {512, 0, 0, 512, 99, 99}, MATRIX_SCALED},
        {"uniform scale of a stretched matrix",
         {1024, 0, 0, 2048, 0, 0},
         {2048, 0, 0, 4096, 0, 0},
         MATRIX_SCALED},
        {"uneven scale", I, {2048, 0, 0, 1024, 0, 0}, MATRIX_STRETCHED},
        {"shear along x", I, {1024, 512, 0, 1024, 0, 0}, MATRIX_STRETCHED},
        {"shear along y", I, {1024, 0, 512, 1024, 0, 0}, MATRIX_CHANGED},
        {"quarter turn", I, {0, -1024, 1024, 0, 0, 0}, MATRIX_CHANGED},
        {"mirror", I, {-1024, 0, 0, 1024, 0, 0}, MATRIX_STRETCHED},
    };
    for (const CompareCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(yxMatrix_compare(&c.oldMatrix, &c.newMatrix), c.expected);
    }
    EXPECT_EQ(yxMatrix_compare(nullptr, &I), MATRIX_CHANGED);
    EXPECT_EQ(yxMatrix_compare(&I, nullptr), MATRIX_CHANGED);
    // Negating INT32_MIN in the adjugate wraps instead of overflowing.
    const yxMatrix extreme = {1024, INT32_MIN, INT32_MIN, 1024, 0, 0};
    // The result is ignored; the call just has to finish without undefined arithmetic.
    yxMatrix_compare(&extreme, &I);
}

} // namespace
