// Scene generation, curve flattening for the reference rasteriser, and the engine shapes and
// instances.
#include "raster_scene.h"

#include "yx_edge.h"
#include "yx_fill.h"
#include "yx_image.h"
#include "yx_shape.h"
#include "yx_shape_instance.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

// A small deterministic generator (xorshift32), so the scene is the same on every machine.
struct Random {
    // Must start non-zero: shifts and xors of zero give zero, so the generator would return 0 for
    // ever. makeScene replaces a zero start value for this reason.
    uint32_t state;

    // Each of the three steps can be undone, so a non-zero state never becomes zero.
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Uniform in [lo, hi).
    double range(double lo, double hi) { return lo + (hi - lo) * (next() / 4294967296.0); }
};

constexpr double BLOB_RADIUS_PIXELS = 20;     // mean radius at 240 pixels of the short side
constexpr int UNITS_PER_PIXEL = 1024;         // render units
constexpr int64_t FLATNESS = UNITS_PER_PIXEL; // longest control polygon left unsplit
// Bounds the recursion: one curve gives at most 2^12 = 4096 pieces.
constexpr int CURVE_MAX_DEPTH = 12;

int32_t units(double pixels) { return static_cast<int32_t>(std::lround(pixels * UNITS_PER_PIXEL)); }
// Matrix coefficients have 10 fraction bits.
int32_t coefficient(double value) { return static_cast<int32_t>(std::lround(value * 1024)); }

// A star-shaped loop: anchors on a wobbly circle, each control point on the bisecting ray just
// outside the chord, so the outline never crosses itself.
void makeOutline(SceneBlob &blob, Random &random) {
    // 5 to 10 anchors, evenly spaced by angle; only their radii vary.
    const int n = 5 + static_cast<int>(random.next() % 6);
    const double step = 2 * std::numbers::pi / n;
    const double phase = random.range(0, step);
    std::vector<double> radius(static_cast<size_t>(n));
    for (double &r : radius)
        r = BLOB_RADIUS_PIXELS * random.range(0.75, 1.25);
    auto at = [&](double angle, double r) {
        return ScenePoint{units(r * std::cos(angle)), units(r * std::sin(angle))};
    };
    blob.start = at(phase, radius[0]);
    for (int i = 0; i < n; i++) {
        const double r0 = radius[static_cast<size_t>(i)];
        const double r1 = radius[static_cast<size_t>((i + 1) % n)];
        const double mid = phase + (i + 0.5) * step;
        // With equal radii r, the tangents to the circle at the two anchors meet on the bisecting
        // ray at r / cos(step / 2). For 5 anchors that is about 1.24 r, which the random factor
        // then moves by up to a tenth either way.
        const double control = 0.5 * (r0 + r1) / std::cos(step / 2) * random.range(0.9, 1.1);
        // The last anchor copies the start point instead of computing it a full turn later, where
        // rounding could land one unit off and leave the loop open.
        const ScenePoint anchor = i + 1 == n ? blob.start : at(phase + (i + 1) * step, r1);
        blob.curves.push_back({at(mid, control), anchor});
    }
}

// The least x of the outline's control points under m: the curves stay right of it.
int32_t leftmost(const SceneBlob &blob, yxMatrix m) {
    int32_t least = INT32_MAX;
    auto include = [&](ScenePoint p) {
        yxMatrix_transformPoint(m, &p.x, &p.y);
        least = std::min(least, p.x);
    };
    // A quadratic curve lies within the triangle of its two anchors and its control point, so
    // testing these points bounds the whole outline without evaluating any curve.
    include(blob.start);
    for (const SceneCurve &curve : blob.curves) {
        include(curve.control);
        include(curve.anchor);
    }
    return least;
}

// Takes start (a, b), control (c, d) and end (e, f), and appends only the end of each piece: the
// caller must already have put the start in out.
void flattenCurve(std::vector<ScenePoint> &out, int32_t a, int32_t b, int32_t c, int32_t d,
                  int32_t e, int32_t f, int depth) {
    // Sums horizontal and vertical distances, which is never less than the true length, so
    // slanting pieces split sooner: two legs of (300, 300) count as 1200 and split, though they
    // measure about 849. The 64-bit operands keep the differences of far-apart coordinates from
    // overflowing.
    const int64_t length = std::llabs(int64_t{c} - a) + std::llabs(int64_t{d} - b) +
                           std::llabs(int64_t{e} - c) + std::llabs(int64_t{f} - d);
    if (length <= FLATNESS || depth >= CURVE_MAX_DEPTH ||
        // The engine keeps curves beyond what it can draw as chords (blobs that run over the
        // top edge have such pieces): its own test decides.
        yxTessellate_curveOutsideDrawnArea(a, b, c, d, e, f)) {
        out.push_back({e, f});
        return;
    }
    // De Casteljau's split at the curve's middle: q0 and q2 become the control points of the
    // halves, and (mx, my), which lies on the curve, is their shared end. Sums are 64-bit, and the
    // division rounds towards zero.
    const int32_t q0x = static_cast<int32_t>((int64_t{a} + c) / 2);
    const int32_t q0y = static_cast<int32_t>((int64_t{b} + d) / 2);
    const int32_t q2x = static_cast<int32_t>((int64_t{c} + e) / 2);
    const int32_t q2y = static_cast<int32_t>((int64_t{d} + f) / 2);
    const int32_t mx = static_cast<int32_t>((int64_t{q0x} + q2x) / 2);
    const int32_t my = static_cast<int32_t>((int64_t{q0y} + q2y) / 2);
    // The first half goes first so that points are appended in drawing order.
    flattenCurve(out, a, b, q0x, q0y, mx, my, depth + 1);
    flattenCurve(out, mx, my, q2x, q2y, e, f, depth + 1);
}

} // namespace

// Every property is drawn from one generator in a fixed order, and range uses up one number
// whatever its bounds, so the image size cannot change which blobs come out. Adding, removing or
// reordering a draw changes all that follow.
std::vector<SceneBlob> makeScene(int width, int height, int count, uint32_t start) {
    Random random{start ? start : 1};
    const double scale = std::min(width, height) / 240.0;
    std::vector<SceneBlob> scene(static_cast<size_t>(std::max(count, 0)));
    for (SceneBlob &blob : scene) {
        makeOutline(blob, random);
        const double size = scale * random.range(0.5, 2.0);
        const double stretch = random.range(0.6, 1.4);
        // Stretch multiplies one axis and divides the other, so it alters the proportions but not
        // the area, which depends on size alone.
        yxMatrix m = yxMatrix_makeScale(coefficient(size * stretch), coefficient(size / stretch));
        m = yxMatrix_rotate(m, random.range(0, 2 * std::numbers::pi));
        m.tx = units(random.range(0, width));
        m.ty = units(random.range(0, height));
        // Needs tx already set, because leftmost measures the placed blob. If its least x is -500,
        // tx grows by 500 and that point moves to 0; a blob already right of the edge gets 0
        // added.
        m.tx += std::max(0, -leftmost(blob, m));
        blob.matrix = m;
        // Clears the low byte to make room for alpha, which is 64 to 191 for the see-through
        // blobs.
        const uint32_t rgb = random.next() & 0xffffff00u;
        // About a third see-through.
        const uint32_t alpha = random.next() % 3 == 0 ? 64 + random.next() % 128 : 255;
        blob.colour = rgb | alpha;
    }
    return scene;
}

std::vector<ScenePoint> flattenBlob(const SceneBlob &blob) {
    std::vector<ScenePoint> out;
    int32_t x = blob.start.x;
    int32_t y = blob.start.y;
    // Points are transformed before the curves are split, so flatness is judged in image units, at
    // the size the blob is drawn. An affine matrix maps a quadratic curve to the quadratic of its
    // transformed points, so the order does not change the shape.
    yxMatrix_transformPoint(blob.matrix, &x, &y);
    out.push_back({x, y});
    for (const SceneCurve &curve : blob.curves) {
        int32_t cx = curve.control.x;
        int32_t cy = curve.control.y;
        int32_t ax = curve.anchor.x;
        int32_t ay = curve.anchor.y;
        yxMatrix_transformPoint(blob.matrix, &cx, &cy);
        yxMatrix_transformPoint(blob.matrix, &ax, &ay);
        // flattenCurve ends by appending the curve's exact end, so the last point is the previous
        // anchor, already transformed.
        const ScenePoint pen = out.back();
        flattenCurve(out, pen.x, pen.y, cx, cy, ax, ay, 0);
    }
    return out;
}

yxShape *makeBlobShape(const SceneBlob &blob, double outlinePx, uint32_t outlineColour) {
    yxShape *shape = yxShape_new();
    yxFill style{};
    yxFill_initSolid(&style, blob.colour);
    yxShape_addFill(shape, &style);
    yxFill_free(&style);
    yxShape_setFill0(shape, 0, 1);
    yxShape_setFill1(shape, 0, 0);
    if (outlinePx > 0) {
        // Line widths are twips of shape space: the matrix scales them by the square root of
        // how much it scales areas.
        const yxMatrix &m = blob.matrix;
        // With a = d = 2048 and b = c = 0, scale is 2, and a 1-pixel outline becomes 20 / 2 = 10
        // twips. The determinant must not be zero, as the width is divided by scale.
        const double scale = std::sqrt(std::fabs(double(m.a) * m.d - double(m.b) * m.c)) / 1024;
        yxShape_setLineStyle(shape, static_cast<int>(std::lround(outlinePx * 20 / scale)),
                             outlineColour);
    }
    // Coordinates stay in shape space here; blob.matrix is applied later, through the instance.
    yxShape_moveTo(shape, blob.start.x, blob.start.y);
    for (const SceneCurve &curve : blob.curves)
        yxShape_curveTo(shape, curve.control.x, curve.control.y, curve.anchor.x, curve.anchor.y);
    yxShape_end(shape);
    return shape;
}

// Channels are halved separately so that no bit slips into its neighbour: 0x80402040 gives
// 0x402010ff.
uint32_t blobOutlineColour(uint32_t fill) {
    const uint32_t r = (fill >> 24) / 2;
    const uint32_t g = ((fill >> 16) & 0xff) / 2;
    const uint32_t b = ((fill >> 8) & 0xff) / 2;
    return r << 24 | g << 16 | b << 8 | 0xff;
}

SceneInstances::SceneInstances(int width, int height, int count, double outlinePx,
                               yxQuality quality)
    : width_(width), height_(height), quality_(quality), image_(yxImage_new(width, height)) {
    if (!image_) abort();
    const yxQualityScope scope(quality_);
    for (const SceneBlob &blob : makeScene(width, height, count)) {
        yxShape *shape = makeBlobShape(blob, outlinePx, blobOutlineColour(blob.colour));
        yxShapeInstance *instance = yxShapeInstance_new(shape);
        yxShapeInstance_update(instance, nullptr, blob.matrix);
        // The three vectors run in parallel: index i is the same blob in each, which tessellate
        // relies on.
        shapes_.push_back(shape);
        instances_.push_back(instance);
        matrices_.push_back(blob.matrix);
    }
}

SceneInstances::~SceneInstances() {
    // Instances were made from the shapes, so they go before them.
    for (yxShapeInstance *instance : instances_)
        yxShapeInstance_free(instance);
    for (yxShape *shape : shapes_)
        yxShape_destroy(shape);
    yxImage_free(image_);
}

void SceneInstances::render() {
    const yxRect clip = yxRect_set(0, width_ * 1024, 0, height_ * 1024);
    yxImage_clearRect(image_, clip);
    // The scene is stored bottom first, so walking it backwards starts with the topmost blob.
    for (auto it = instances_.rbegin(); it != instances_.rend(); ++it)
        yxShapeInstance_render(*it, image_, yxCXform_identity, clip);
}

void SceneInstances::tessellate() {
    const yxQualityScope scope(quality_);
    for (size_t i = 0; i < instances_.size(); i++) {
        // The old list is freed before its pointer is replaced, so repeated calls do not pile up
        // layers.
        yxEdgeLayer_free(instances_[i]->layers);
        instances_[i]->layers = yxTessellate(instances_[i], matrices_[i]);
    }
}

long SceneInstances::edgeCount() const {
    long count = 0;
    for (const yxShapeInstance *instance : instances_)
        for (const yxEdgeLayer *layer = instance->layers; layer; layer = layer->next)
            count += static_cast<long>(layer->edges.size());
    return count;
}
