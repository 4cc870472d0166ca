// Affine matrices with 10-bit fixed-point coefficients and translations in render units.
// Integer results wrap as 32-bit values; rotation and inversion go through floating point and
// are rounded back with floor(v * 1024 + 0.5), saturating at the int32 range.
#include "yx_arith.h"
#include "yx_geometry.h"
#include "yx_units.h"

#include <algorithm>
#include <cmath>

const yxMatrix yxMatrix_identity = {YX_FIXED_ONE, 0, 0, YX_FIXED_ONE, 0, 0};

int32_t yxFixed_mul(int32_t p, int32_t q) { return yx_wrap32((int64_t{p} * q) >> 10); }

namespace {

// yxFixed_mul widened to 64 bits, so a sum of products wraps once, as 32-bit sums would.
int64_t mul64(int32_t p, int32_t q) { return int64_t{yxFixed_mul(p, q)}; }

// Back to a coefficient, or for the translations of an inverse from pixels to render units:
// both have 1024 to the unit.
int32_t toFixed(double v) { return yx_roundToInt32(v * YX_FIXED_ONE); }

} // namespace

yxMatrix yxMatrix_init(int32_t a, int32_t b, int32_t c, int32_t d, int32_t tx, int32_t ty) {
    return yxMatrix{a, b, c, d, tx, ty};
}

yxMatrix yxMatrix_makeScale(int32_t sx, int32_t sy) { return yxMatrix{sx, 0, 0, sy, 0, 0}; }

bool yxMatrix_equals(yxMatrix m, yxMatrix n) {
    return m.a == n.a && m.b == n.b && m.c == n.c && m.d == n.d && m.tx == n.tx && m.ty == n.ty;
}

bool yxMatrix_isIdentity(yxMatrix m) { return yxMatrix_equals(m, yxMatrix_identity); }

yxMatrix yxMatrix_multiply(yxMatrix m, yxMatrix n) {
    if (yxMatrix_isIdentity(m)) return n;
    if (yxMatrix_isIdentity(n)) return m;
    yxMatrix r;
    r.a = yx_wrap32(mul64(m.a, n.a) + mul64(m.b, n.c));
    r.b = yx_wrap32(mul64(m.a, n.b) + mul64(m.b, n.d));
    r.c = yx_wrap32(mul64(m.c, n.a) + mul64(m.d, n.c));
    r.d = yx_wrap32(mul64(m.c, n.b) + mul64(m.d, n.d));
    r.tx = yx_wrap32(mul64(m.a, n.tx) + mul64(m.b, n.ty) + m.tx);
    r.ty = yx_wrap32(mul64(m.c, n.tx) + mul64(m.d, n.ty) + m.ty);
    return r;
}

void yxMatrix_transformPoint(yxMatrix m, int32_t *x, int32_t *y) {
    const int32_t x0 = *x;
    const int32_t y0 = *y;
    *x = yx_wrap32(mul64(m.a, x0) + mul64(m.b, y0) + m.tx);
    *y = yx_wrap32(mul64(m.c, x0) + mul64(m.d, y0) + m.ty);
}

yxMatrix yxMatrix_scaleAxes(yxMatrix m, int32_t sx, int32_t sy) {
    m.a = yxFixed_mul(m.a, sx);
    m.b = yxFixed_mul(m.b, sx);
    m.c = yxFixed_mul(m.c, sy);
    m.d = yxFixed_mul(m.d, sy);
    return m;
}

// The rotation [[k, -s], [s, k]] applied after m.
yxMatrix yxMatrix_rotate(yxMatrix m, double angle) {
    const double s = std::sin(angle);
    const double k = std::cos(angle);
    const double a = yx_fixedToDouble(m.a);
    const double b = yx_fixedToDouble(m.b);
    const double c = yx_fixedToDouble(m.c);
    const double d = yx_fixedToDouble(m.d);
    m.a = toFixed(a * k - c * s);
    m.b = toFixed(b * k - d * s);
    m.c = toFixed(a * s + c * k);
    m.d = toFixed(b * s + d * k);
    return m;
}

// Single-precision inversion. A singular matrix (zero determinant, or one so small that the
// inverse is not finite) gives the zero matrix: everything maps to the origin of the target
// space, which is defined and harmless for paint matrices.
yxMatrix yxMatrix_invert(yxMatrix m) {
    const float fa = m.a / 1024.0f;
    const float fb = m.b / 1024.0f;
    const float fc = m.c / 1024.0f;
    const float fd = m.d / 1024.0f;
    const float det = fa * fd - fb * fc;
    if (det == 0.0f) return yxMatrix{0, 0, 0, 0, 0, 0};
    const float ia = fd / det;
    const float ib = -fb / det;
    const float ic = -fc / det;
    const float id = fa / det;
    const float ftx = m.tx / 1024.0f;
    const float fty = m.ty / 1024.0f;
    const float itx = -(ftx * ia + fty * ib);
    const float ity = -(ftx * ic + fty * id);
    if (!std::isfinite(ia) || !std::isfinite(ib) || !std::isfinite(ic) || !std::isfinite(id) ||
        !std::isfinite(itx) || !std::isfinite(ity))
        return yxMatrix{0, 0, 0, 0, 0, 0};
    return yxMatrix{toFixed(ia), toFixed(ib), toFixed(ic), toFixed(id), toFixed(itx), toFixed(ity)};
}

// ratio is a 16-bit fraction (0 = m, 65535 ~ n); values above 65536 count as 65536 (n).
yxMatrix yxMatrix_interpolate(yxMatrix m, yxMatrix n, uint32_t ratio) {
    const int64_t r = std::min<uint32_t>(ratio, 65536);
    const int64_t q = 65536 - r;
    auto mix = [&](int32_t p, int32_t s) { return yx_wrap32((p * q + s * r) >> 16); };
    return yxMatrix{mix(m.a, n.a), mix(m.b, n.b),   mix(m.c, n.c),
                    mix(m.d, n.d), mix(m.tx, n.tx), mix(m.ty, n.ty)};
}

bool yxMatrix_isMirrored(yxMatrix m) { return yxFixed_mul(m.a, m.d) < yxFixed_mul(m.b, m.c); }

int yxMatrix_compare(const yxMatrix *oldMatrix, const yxMatrix *newMatrix) {
    if (!oldMatrix || !newMatrix) return MATRIX_CHANGED;
    const yxMatrix &o = *oldMatrix;
    const yxMatrix &n = *newMatrix;
    if (o.a == 0 && o.b == 0 && o.c == 0 && o.d == 0) return MATRIX_CHANGED;
    if (o.a == n.a && o.b == n.b && o.c == n.c && o.d == n.d)
        return (o.tx == n.tx && o.ty == n.ty) ? MATRIX_SAME : MATRIX_MOVED;
    // The adjugate of old times new: diagonal and equal when new only scales old uniformly.
    const yxMatrix adjugate = {o.d, yx_wrap32(-int64_t{o.b}), yx_wrap32(-int64_t{o.c}), o.a, o.tx,
                               o.ty};
    const yxMatrix p = yxMatrix_multiply(adjugate, n);
    if (p.c != 0) return MATRIX_CHANGED;
    if (p.b != 0) return MATRIX_STRETCHED;
    return p.a == p.d ? MATRIX_SCALED : MATRIX_STRETCHED;
}
