// Stroke outlines. The area a round pen sweeps along a polyline is the union of one rectangle per
// segment (half the width to each side), the slice of the pen on the outer side of each joint
// and, for an open polyline, the whole pen at each end: any point within the half width of the
// polyline lies in one of them. Added all the same way round, their windings add up, and
// wherever two of them touch, the edge they share is met once each way and cancels. What is left
// is emitted directly: each side of the stroke (the left one forward, the right one back), joined
// at each joint by the slice's arc on the outer side and, on the inner side, by a straight edge
// between the two rectangles' corners when the triangle it cuts off lies where both rectangles
// overlap (both segments long enough), else by two edges through the joint itself.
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

// A corner in render units: edges that meet at a corner meet there exactly.
struct Point {
    int32_t x, y;
};

Point toUnits(Vec v) { return Point{yx_roundToInt32(v.x), yx_roundToInt32(v.y)}; }

void edge(yxCoverageGroup *group, Point a, Point b) {
    yxCoverageGroup_addEdge(group, a.x, a.y, b.x, b.y, 1);
}

// The radius of the pen's corners: a regular polygon of n corners at that radius has the area of
// the circle of radius r, so that the ink of a round pen is neither thinned nor thickened.
double cornerRadius(double r, int n) {
    const double angle = 2 * std::numbers::pi / n;
    return r * std::sqrt(angle / std::sin(angle));
}

// The whole pen at centre, turned the way the rectangles go round (negative signed area in the
// engine's coordinates, as (0, r) (L, r) (L, -r) (0, -r) is).
void addPen(yxCoverageGroup *group, Vec centre, double r) {
    const int n = yxStroke_penSteps(r);
    const double corner = cornerRadius(r, n);
    std::vector<Point> points;
    for (int i = 0; i < n; i++)
        points.push_back(
            toUnits(centre + rotate(Vec{1, 0}, -2 * std::numbers::pi * i / n) * corner));
    for (int i = 0; i < n; i++)
        edge(group, points[i], points[(i + 1) % n]);
}

// The pen's arc from a (at direction start from centre) through sweep to b: the ends are the
// rectangles' corners, the points between at the pen's corner radius.
void addArc(yxCoverageGroup *group, Vec centre, Vec start, double sweep, double r, Point a,
            Point b) {
    const int full = yxStroke_penSteps(r);
    const double step = 2 * std::numbers::pi / full;
    const double corner = cornerRadius(r, full);
    const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / step - 1e-9)));
    Point previous = a;
    for (int i = 1; i < n; i++) {
        const Point p = toUnits(centre + rotate(start, sweep * i / n) * corner);
        edge(group, previous, p);
        previous = p;
    }
    edge(group, previous, b);
}

// A segment: its ends, unit direction, left normal and length, and its rectangle's corners.
struct Segment {
    Vec from, to, u, n;
    double length;
    Point fromLeft, toLeft, fromRight, toRight, fromCentre, toCentre;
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
        addPen(group, p[0], r);
        return;
    }
    const bool closed = p.size() >= 3 && p.front().x == p.back().x && p.front().y == p.back().y;
    std::vector<Segment> segments;
    for (size_t i = 0; i + 1 < p.size(); i++) {
        Segment s;
        s.from = p[i];
        s.to = p[i + 1];
        const Vec d = s.to - s.from;
        s.length = std::hypot(d.x, d.y);
        s.u = d * (1 / s.length);
        s.n = Vec{-s.u.y, s.u.x};
        s.fromLeft = toUnits(s.from + s.n * r);
        s.toLeft = toUnits(s.to + s.n * r);
        s.fromRight = toUnits(s.from - s.n * r);
        s.toRight = toUnits(s.to - s.n * r);
        s.fromCentre = toUnits(s.from);
        s.toCentre = toUnits(s.to);
        segments.push_back(s);
        // The two sides: the left one forward, the right one back.
        edge(group, s.fromLeft, s.toLeft);
        edge(group, s.toRight, s.fromRight);
    }
    // The joint from segment a to segment b: their left sides joined going forward, their right
    // sides going back.
    auto joint = [&](const Segment &a, const Segment &b) {
        const double cross = a.u.x * b.u.y - a.u.y * b.u.x;
        const double dot = a.u.x * b.u.x + a.u.y * b.u.y;
        const double turn = std::atan2(cross, dot);
        if (turn == 0) return; // the rectangles' ends coincide and cancel
        const double reach = r * std::fabs(std::sin(turn));
        const bool straightInside = dot > 0 && a.length > reach + 2 && b.length > reach + 2;
        // The inner side from corner x to corner y.
        auto inner = [&](Point x, Point y) {
            if (straightInside) {
                edge(group, x, y);
            } else {
                edge(group, x, a.toCentre);
                edge(group, a.toCentre, y);
            }
        };
        if (turn > 0) {
            // Turning toward the left normal: the right side is outside.
            inner(a.toLeft, b.fromLeft);
            addArc(group, a.to, b.n * -1, -turn, r, b.fromRight, a.toRight);
        } else {
            addArc(group, a.to, a.n, turn, r, a.toLeft, b.fromLeft);
            inner(b.fromRight, a.toRight);
        }
    };
    for (size_t i = 0; i + 1 < segments.size(); i++)
        joint(segments[i], segments[i + 1]);
    if (closed) {
        joint(segments.back(), segments.front());
        return;
    }
    // Open ends: the first rectangle's start and the last one's end, and the whole pen at both,
    // so that segments shorter than the half width stay covered.
    const Segment &first = segments.front();
    const Segment &last = segments.back();
    edge(group, first.fromRight, first.fromLeft);
    edge(group, last.toLeft, last.toRight);
    addPen(group, p.front(), r);
    addPen(group, p.back(), r);
}
