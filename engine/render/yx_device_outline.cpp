// Glyph outlines from FreeType to engine shapes. FreeType hands the outline over as moves, lines,
// quadratic (conic) and cubic segments, each contour closed; the shape gets the same path in
// glyph space with one fill side chosen for the whole outline.
#include "yx_device_outline.h"

#include "yx_shape.h"
#include "yx_units.h"

#include <algorithm>
#include <cmath>

namespace {

struct Point {
    double x, y;
};

// The path being built, with the pen in glyph space.
struct Builder {
    yxShape *shape;
    double scale; // glyph space units per font unit
    Point pen{0, 0};

    Point map(const FT_Vector *v) const {
        return {static_cast<double>(v->x) * scale, -static_cast<double>(v->y) * scale};
    }
};

int32_t round32(double v) { return static_cast<int32_t>(std::lround(v)); }

Builder *builderOf(void *user) { return static_cast<Builder *>(user); }

int moveTo(const FT_Vector *to, void *user) {
    Builder *b = builderOf(user);
    b->pen = b->map(to);
    yxShape_moveTo(b->shape, round32(b->pen.x), round32(b->pen.y));
    return 0;
}

// Segments of no length are left out: FreeType closes a contour whose last point is its first
// with one, and the rasteriser, which takes the side of a layer's topmost edge as its inside,
// cannot tell the sides of an edge that has no direction.
bool samePoint(Point p, Point q) {
    return round32(p.x) == round32(q.x) && round32(p.y) == round32(q.y);
}

int lineTo(const FT_Vector *to, void *user) {
    Builder *b = builderOf(user);
    const Point end = b->map(to);
    if (samePoint(end, b->pen)) return 0;
    b->pen = end;
    yxShape_lineTo(b->shape, round32(b->pen.x), round32(b->pen.y));
    return 0;
}

int conicTo(const FT_Vector *control, const FT_Vector *to, void *user) {
    Builder *b = builderOf(user);
    const Point c = b->map(control);
    const Point end = b->map(to);
    if (samePoint(end, b->pen) && samePoint(c, b->pen)) return 0;
    b->pen = end;
    yxShape_curveTo(b->shape, round32(c.x), round32(c.y), round32(b->pen.x), round32(b->pen.y));
    return 0;
}

Point lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// The cubic p0 c1 c2 p3 as n quadratics over equal steps of its parameter. A quadratic whose
// control point is (3 (c1 + c2) - p0 - p3) / 4 lies within sqrt(3) / 36 * |p3 - 3 c2 + 3 c1 - p0|
// of the cubic; a piece over 1/n of the parameter has that third difference divided by n^3.
int cubicTo(const FT_Vector *control1, const FT_Vector *control2, const FT_Vector *to, void *user) {
    Builder *b = builderOf(user);
    const Point p0 = b->pen;
    const Point c1 = b->map(control1);
    const Point c2 = b->map(control2);
    const Point p3 = b->map(to);
    if (samePoint(p0, c1) && samePoint(p0, c2) && samePoint(p0, p3)) return 0;
    const double dx = p3.x - 3 * c2.x + 3 * c1.x - p0.x;
    const double dy = p3.y - 3 * c2.y + 3 * c1.y - p0.y;
    const double error = std::sqrt(3.0) / 36.0 * std::hypot(dx, dy);
    const int n =
        std::clamp(static_cast<int>(std::ceil(std::cbrt(error / DEVICE_CUBIC_TOLERANCE))), 1, 64);
    for (int i = 0; i < n; i++) {
        // The piece [t0, t1] of the cubic by de Casteljau: first the tail from t0, then its head
        // up to t1 (in the tail's own parameter).
        const double t0 = static_cast<double>(i) / n;
        const double t1 = static_cast<double>(i + 1) / n;
        const Point ab = lerp(p0, c1, t0), bc = lerp(c1, c2, t0), cd = lerp(c2, p3, t0);
        const Point abc = lerp(ab, bc, t0), bcd = lerp(bc, cd, t0);
        const Point q0 = lerp(abc, bcd, t0);
        const double u = i + 1 == n ? 1.0 : (t1 - t0) / (1.0 - t0);
        const Point r01 = lerp(q0, bcd, u), r12 = lerp(bcd, cd, u), r23 = lerp(cd, p3, u);
        const Point r012 = lerp(r01, r12, u), r123 = lerp(r12, r23, u);
        const Point q3 = i + 1 == n ? p3 : lerp(r012, r123, u);
        const Point control = {(3 * (r01.x + r012.x) - q0.x - q3.x) / 4,
                               (3 * (r01.y + r012.y) - q0.y - q3.y) / 4};
        yxShape_curveTo(b->shape, round32(control.x), round32(control.y), round32(q3.x),
                        round32(q3.y));
    }
    b->pen = p3;
    return 0;
}

} // namespace

int32_t yxDeviceOutline_emUnits() { return yx_twipsToUnits(1024); }

int32_t yxDeviceOutline_toGlyphSpace(int64_t fontUnits, int unitsPerEm) {
    if (unitsPerEm <= 0) return 0;
    return round32(static_cast<double>(fontUnits) * yxDeviceOutline_emUnits() / unitsPerEm);
}

yxShape *yxDeviceOutline_toShape(const FT_Outline *outline, int unitsPerEm) {
    if (!outline || outline->n_contours <= 0 || outline->n_points <= 0 || unitsPerEm <= 0)
        return nullptr;
    yxShape *shape = yxShape_new();
    // Overlapping contours of a TrueType glyph add up: high quality fills them by the non-zero
    // rule.
    shape->nonZero = true;
    // The rasteriser gives each edge the fill named on each of its sides. FreeType's orientation
    // says on which side of its contours' direction the ink lies (right for TrueType outlines,
    // left for PostScript ones); with y negated the picture, and so that side, stays the same,
    // and fill 1 is the right-hand side of an edge as the engine walks it, fill 0 the left.
    // Holes run the other way round, so the same side of them is outside the ink.
    if (FT_Outline_Get_Orientation(const_cast<FT_Outline *>(outline)) == FT_ORIENTATION_FILL_LEFT)
        yxShape_setFill0(shape, 0, 1);
    else
        yxShape_setFill1(shape, 0, 1);
    Builder builder{shape, static_cast<double>(yxDeviceOutline_emUnits()) / unitsPerEm};
    FT_Outline_Funcs funcs{};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    if (FT_Outline_Decompose(const_cast<FT_Outline *>(outline), &funcs, &builder) != 0) {
        yxShape_destroy(shape);
        return nullptr;
    }
    return shape;
}
