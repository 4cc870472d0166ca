// Stroke outlines: rectangles, joint slices and end pens, all the same way round.
#include "yx_stroke_outline.h"

#include "yx_arith.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

struct Vec {
    double x, y;
};

Vec operator+(Vec a, Vec b) { return Vec{a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return Vec{a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double s) { return Vec{a.x * s, a.y * s}; }
Vec rotate(Vec v, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return Vec{v.x * c - v.y * s, v.x * s + v.y * c};
}

int32_t toUnits(double v) { return yx_roundToInt32(v); }

// Adds the closed polygon so that its signed area is negative (the way a segment's rectangle
// goes round, see addSegment), whatever order the points came in.
void addPolygon(yxCoverageGroup *group, const std::vector<Vec> &polygon) {
    const size_t n = polygon.size();
    if (n < 3) return;
    double area = 0;
    for (size_t i = 0; i < n; i++) {
        const Vec &p = polygon[i];
        const Vec &q = polygon[(i + 1) % n];
        area += p.x * q.y - q.x * p.y;
    }
    const int sign = area > 0 ? -1 : 1;
    for (size_t i = 0; i < n; i++) {
        const Vec &p = polygon[i];
        const Vec &q = polygon[(i + 1) % n];
        yxCoverageGroup_addEdge(group, toUnits(p.x), toUnits(p.y), toUnits(q.x), toUnits(q.y),
                                sign);
    }
}

// The pen's points from direction start (a unit vector) turned through sweep, around centre.
void addArc(std::vector<Vec> *polygon, Vec centre, Vec start, double sweep, double r) {
    const int full = yxStroke_penSteps(r);
    const double step = 2 * std::numbers::pi / full;
    const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / step - 1e-9)));
    for (int i = 0; i <= n; i++)
        polygon->push_back(centre + rotate(start, sweep * i / n) * r);
}

void addPen(yxCoverageGroup *group, Vec centre, Vec start, double r) {
    std::vector<Vec> polygon;
    const int n = yxStroke_penSteps(r);
    for (int i = 0; i < n; i++)
        polygon.push_back(centre + rotate(start, 2 * std::numbers::pi * i / n) * r);
    addPolygon(group, polygon);
}

// Unit direction and left normal of a segment.
struct Segment {
    Vec from, to, u, n;
};

} // namespace

int yxStroke_penSteps(double halfWidth) {
    constexpr double tolerance = 128; // an eighth of a pixel
    if (!(halfWidth > tolerance)) return 8;
    const double step = 2 * std::acos(1 - tolerance / halfWidth);
    const int n = static_cast<int>(std::ceil(2 * std::numbers::pi / step));
    return std::clamp(n, 8, 256);
}

void yxStroke_addOutline(yxCoverageGroup *group, const std::vector<yxStrokePoint> &points,
                         double halfWidth) {
    if (points.empty() || !(halfWidth > 0)) return;
    std::vector<Vec> p;
    for (const yxStrokePoint &q : points) {
        const Vec v{double(q.x), double(q.y)};
        if (p.empty() || v.x != p.back().x || v.y != p.back().y) p.push_back(v);
    }
    const double r = halfWidth;
    if (p.size() == 1) {
        addPen(group, p[0], Vec{1, 0}, r);
        return;
    }
    const bool closed = p.size() >= 3 && p.front().x == p.back().x && p.front().y == p.back().y;
    std::vector<Segment> segments;
    for (size_t i = 0; i + 1 < p.size(); i++) {
        const Vec d = p[i + 1] - p[i];
        const double length = std::hypot(d.x, d.y);
        const Vec u = d * (1 / length);
        segments.push_back(Segment{p[i], p[i + 1], u, Vec{-u.y, u.x}});
    }
    for (const Segment &s : segments)
        addPolygon(group, {s.from + s.n * r, s.to + s.n * r, s.to - s.n * r, s.from - s.n * r});
    // Joints: the slice of the pen on the side away from the turn, from one segment's normal to
    // the next one's.
    auto joint = [&](const Segment &a, const Segment &b) {
        const double cross = a.u.x * b.u.y - a.u.y * b.u.x;
        const double dot = a.u.x * b.u.x + a.u.y * b.u.y;
        const double turn = std::atan2(cross, dot);
        if (turn == 0) return;
        const Vec outer = turn > 0 ? a.n * -1 : a.n;
        std::vector<Vec> slice{a.to};
        addArc(&slice, a.to, outer, turn, r);
        addPolygon(group, slice);
    };
    for (size_t i = 0; i + 1 < segments.size(); i++)
        joint(segments[i], segments[i + 1]);
    if (closed) {
        joint(segments.back(), segments.front());
        return;
    }
    // Open ends: the whole pen, so that segments shorter than the half width stay covered.
    addPen(group, p.front(), segments.front().n, r);
    addPen(group, p.back(), segments.back().n, r);
}
