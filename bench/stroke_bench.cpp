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

#include "yx_image.h"
#include "yx_quality.h"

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

// The scene as engine instances with OUTLINE_PX outlines, built in one quality.
class EngineScene : public SceneInstances {
public:
    explicit EngineScene(yxQuality quality)
        : SceneInstances(WIDTH, HEIGHT, SHAPES, OUTLINE_PX, quality) {}
    void draw() {
        render();
        benchmark::DoNotOptimize(image()->pixels);
    }
    void build() {
        tessellate();
        benchmark::ClobberMemory();
    }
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
            channels(blobOutlineColour(blob.colour), out.line);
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
        low.draw();
        const double l = msSince(t);
        t = Clock::now();
        high.draw();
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
        low.build();
        const double l = msSince(t);
        t = Clock::now();
        high.build();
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
