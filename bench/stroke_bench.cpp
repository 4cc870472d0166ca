// The 300-blob scene of raster_bench with a 3-pixel outline round every blob, at 240x320: the
// engine in low quality (the outline a one-pixel line), the engine in high quality (the outline
// as wide as drawn, with round joins and caps) and Cairo filling and stroking the same flattened
// paths (cairo_stroke, round joins and caps, width 3). Each round of the benchmark renders the
// scene once each way, one after the other, so that the three share the machine's state; the
// ratios are taken per round and their medians printed at the end, next to the median times.
// Building the edges (tessellation, which in high quality makes the outlines) is timed the same
// way in a second case.
#include "bench_reporter.h"
#include "raster_scene.h"

#include "yx_edge.h"
#include "yx_image.h"
#include "yx_quality.h"
#include "yx_shape.h"
#include "yx_shape_instance.h"

#include <benchmark/benchmark.h>

#ifdef TANSY_BENCH_CAIRO
#include <cairo.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int SHAPES = 300;
constexpr int WIDTH = 240;
constexpr int HEIGHT = 320;
constexpr double OUTLINE_PX = 3;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The outline colour of a blob: its fill colour at half brightness, opaque.
uint32_t outlineColour(uint32_t fill) {
    const uint32_t r = (fill >> 24) / 2, g = ((fill >> 16) & 0xff) / 2,
                   b = ((fill >> 8) & 0xff) / 2;
    return r << 24 | g << 16 | b << 8 | 0xff;
}

// The blob's shape with a line style whose width the blob's matrix makes OUTLINE_PX pixels.
yxShape *outlinedBlobShape(const SceneBlob &blob) {
    const yxMatrix &m = blob.matrix;
    const double scale = std::sqrt(std::fabs(double(m.a) * m.d - double(m.b) * m.c)) / 1024;
    const int widthTwips = static_cast<int>(std::lround(OUTLINE_PX * 20 / scale));
    yxShape *shape = yxShape_new();
    yxFill style{};
    yxFill_initSolid(&style, blob.colour);
    yxShape_addFill(shape, &style);
    yxFill_free(&style);
    yxShape_setFill0(shape, 0, 1);
    yxShape_setFill1(shape, 0, 0);
    yxShape_setLineStyle(shape, widthTwips, outlineColour(blob.colour));
    yxShape_moveTo(shape, blob.start.x, blob.start.y);
    for (const SceneCurve &curve : blob.curves)
        yxShape_curveTo(shape, curve.control.x, curve.control.y, curve.anchor.x, curve.anchor.y);
    yxShape_end(shape);
    return shape;
}

// The scene as engine instances, built in one quality.
class EngineScene {
public:
    explicit EngineScene(yxQuality quality)
        : quality_(quality), image_(yxImage_new(WIDTH, HEIGHT)) {
        if (!image_) abort();
        const yxQualityScope scope(quality_);
        for (const SceneBlob &blob : makeScene(WIDTH, HEIGHT, SHAPES)) {
            yxShape *shape = outlinedBlobShape(blob);
            yxShapeInstance *instance = yxShapeInstance_new(shape);
            yxShapeInstance_update(instance, nullptr, blob.matrix);
            shapes_.push_back(shape);
            instances_.push_back(instance);
            matrices_.push_back(blob.matrix);
        }
    }
    ~EngineScene() {
        for (yxShapeInstance *instance : instances_)
            yxShapeInstance_free(instance);
        for (yxShape *shape : shapes_)
            yxShape_destroy(shape);
        yxImage_free(image_);
    }
    EngineScene(const EngineScene &) = delete;
    EngineScene &operator=(const EngineScene &) = delete;

    // Clears the image and draws every blob, the topmost first.
    void render() {
        const yxRect clip = yxRect_set(0, WIDTH * 1024, 0, HEIGHT * 1024);
        yxImage_clearRect(image_, clip);
        for (auto it = instances_.rbegin(); it != instances_.rend(); ++it)
            yxShapeInstance_render(*it, image_, yxCXform_identity, clip);
        benchmark::DoNotOptimize(image_->pixels);
    }

    void tessellate() {
        const yxQualityScope scope(quality_);
        for (size_t i = 0; i < instances_.size(); i++) {
            yxEdgeLayer_free(instances_[i]->layers);
            instances_[i]->layers = yxTessellate(instances_[i], matrices_[i]);
        }
        benchmark::ClobberMemory();
    }

private:
    yxQuality quality_;
    yxImage *image_;
    std::vector<yxShape *> shapes_;
    std::vector<yxShapeInstance *> instances_;
    std::vector<yxMatrix> matrices_;
};

#ifdef TANSY_BENCH_CAIRO

struct CairoBlob {
    double fill[4];
    double line[4];
    std::vector<cairo_path_data_t> data;
    cairo_path_t path;
};

void channels(uint32_t c, double *out) {
    out[0] = (c >> 24) / 255.0;
    out[1] = ((c >> 16) & 0xff) / 255.0;
    out[2] = ((c >> 8) & 0xff) / 255.0;
    out[3] = (c & 0xff) / 255.0;
}

// Cairo's scene: each blob's flattened outline (the engine's own flattening) as a closed path.
class CairoScene {
public:
    CairoScene()
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, WIDTH, HEIGHT)),
          cr_(cairo_create(surface_)) {
        for (const SceneBlob &blob : makeScene(WIDTH, HEIGHT, SHAPES)) {
            CairoBlob out;
            channels(blob.colour, out.fill);
            channels(outlineColour(blob.colour), out.line);
            const std::vector<ScenePoint> points = flattenBlob(blob);
            for (size_t k = 0; k < points.size(); k++) {
                cairo_path_data_t header;
                header.header.type = k == 0 ? CAIRO_PATH_MOVE_TO : CAIRO_PATH_LINE_TO;
                header.header.length = 2;
                cairo_path_data_t point;
                point.point.x = points[k].x / 1024.0;
                point.point.y = points[k].y / 1024.0;
                out.data.push_back(header);
                out.data.push_back(point);
            }
            cairo_path_data_t close;
            close.header.type = CAIRO_PATH_CLOSE_PATH;
            close.header.length = 1;
            out.data.push_back(close);
            blobs_.push_back(std::move(out));
        }
        for (CairoBlob &blob : blobs_) {
            blob.path.status = CAIRO_STATUS_SUCCESS;
            blob.path.data = blob.data.data();
            blob.path.num_data = static_cast<int>(blob.data.size());
        }
        cairo_set_line_width(cr_, OUTLINE_PX);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    }
    ~CairoScene() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    CairoScene(const CairoScene &) = delete;
    CairoScene &operator=(const CairoScene &) = delete;
    bool ok() const { return cairo_status(cr_) == CAIRO_STATUS_SUCCESS; }

    // Clears the surface, then fills and strokes every blob over it, the bottom one first.
    void render() {
        cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr_);
        cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
        for (const CairoBlob &blob : blobs_) {
            cairo_append_path(cr_, &blob.path);
            cairo_set_source_rgba(cr_, blob.fill[0], blob.fill[1], blob.fill[2], blob.fill[3]);
            cairo_fill_preserve(cr_);
            cairo_set_source_rgba(cr_, blob.line[0], blob.line[1], blob.line[2], blob.line[3]);
            cairo_stroke(cr_);
        }
        cairo_surface_flush(surface_);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface_));
    }

private:
    cairo_surface_t *surface_;
    cairo_t *cr_;
    std::vector<CairoBlob> blobs_;
};

#endif

// Per-round times (ms) and ratios of the render case, for the summary.
struct Rounds {
    std::vector<double> low, high, cairo, highOverLow, highOverCairo;
} renderRounds, buildRounds;

void BM_OutlinedSceneRender(benchmark::State &state) {
    EngineScene low(YX_QUALITY_LOW);
    EngineScene high(YX_QUALITY_HIGH);
#ifdef TANSY_BENCH_CAIRO
    CairoScene cairo;
    if (!cairo.ok()) {
        state.SkipWithError("cannot make a Cairo image surface");
        return;
    }
#endif
    Rounds rounds;
    for (auto _ : state) {
        auto t = Clock::now();
        low.render();
        const double l = msSince(t);
        t = Clock::now();
        high.render();
        const double h = msSince(t);
        rounds.low.push_back(l);
        rounds.high.push_back(h);
        rounds.highOverLow.push_back(h / l);
#ifdef TANSY_BENCH_CAIRO
        t = Clock::now();
        cairo.render();
        const double c = msSince(t);
        rounds.cairo.push_back(c);
        rounds.highOverCairo.push_back(h / c);
#endif
    }
    renderRounds = rounds;
    state.counters["high_over_low"] = median(rounds.highOverLow);
    state.counters["high_over_cairo"] = median(rounds.highOverCairo);
}

void BM_OutlinedSceneBuild(benchmark::State &state) {
    EngineScene low(YX_QUALITY_LOW);
    EngineScene high(YX_QUALITY_HIGH);
    Rounds rounds;
    for (auto _ : state) {
        auto t = Clock::now();
        low.tessellate();
        const double l = msSince(t);
        t = Clock::now();
        high.tessellate();
        const double h = msSince(t);
        rounds.low.push_back(l);
        rounds.high.push_back(h);
        rounds.highOverLow.push_back(h / l);
    }
    buildRounds = rounds;
    state.counters["high_over_low"] = median(rounds.highOverLow);
}

BENCHMARK(BM_OutlinedSceneRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutlinedSceneBuild)->Unit(benchmark::kMillisecond);

void printSummary(CheckedReporter &reporter) {
    std::fflush(stdout);
    const Rounds &r = renderRounds;
    if (!r.low.empty()) {
        std::printf("outlined scene %dx%d render: low %.3f ms, high %.3f ms, high / low %.2f",
                    WIDTH, HEIGHT, median(r.low), median(r.high), median(r.highOverLow));
        if (!r.cairo.empty())
            std::printf(", cairo fill+stroke %.3f ms, high / cairo %.2f\n", median(r.cairo),
                        median(r.highOverCairo));
        else
            std::printf(", cannot compare: no cairo figure\n");
    }
    if (r.cairo.empty())
        reporter.fail("outlined scene: cannot compare with Cairo, no Cairo figure");
    const Rounds &b = buildRounds;
    if (!b.low.empty())
        std::printf("outlined scene %dx%d build: low %.3f ms, high %.3f ms, high / low %.2f\n",
                    WIDTH, HEIGHT, median(b.low), median(b.high), median(b.highOverLow));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CheckedReporter reporter;
#ifndef TANSY_BENCH_CAIRO
    reporter.fail("cannot compare with Cairo: built without it (install libcairo2-dev, then "
                  "configure the build again)");
#endif
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter);
    benchmark::Shutdown();
    return reporter.finish("stroke_bench");
}
