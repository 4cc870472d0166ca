// Rasterising a scene of 300 overlapping anti-aliased blobs (outlines of quadratic curves, solid
// colours, about a third of them semi-transparent) at 240x320 and 1024x768. The engine's shape
// instances, already updated for their matrices, render the whole scene into a cleared image,
// front to back as the engine draws. Next to it, Cairo fills the same outlines, flattened into
// polygons the way the engine flattens curves, back to front into an ARGB32 image surface with
// its default anti-aliasing. Tessellation (curves to device edges) is timed on its own. After
// the runs one line per size gives both times per scene and their ratio (engine / Cairo); a size
// without its Cairo figure (Cairo not built, its case failed) is said and fails the run.
//
// The Cairo case also checks that both sides were given the same geometry (as many polygon
// segments as the engine has edges) and reports how far the two images lie apart.
#include "bench_reporter.h"
#include "bench_rows.h"
#include "paired_ratio.h"
#include "raster_scene.h"

#include "yx_edge.h"
#include "yx_image.h"
#include "yx_shape.h"
#include "yx_shape_instance.h"

#include <benchmark/benchmark.h>

#ifdef TANSY_BENCH_CAIRO
#include <cairo.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int SHAPES = 300;

using SizeKey = std::pair<int, int>; // width, height

// Milliseconds per scene of the runs that count: Google Benchmark calls a case with growing
// iteration counts until it runs long enough, then repeats that count for each repetition, so
// only the runs with the most iterations are kept.
struct Timing {
    int64_t iterations = 0;
    std::vector<double> ms;
};
std::map<SizeKey, Timing> engineTimes;
std::map<SizeKey, Timing> cairoTimes;

void record(std::map<SizeKey, Timing> &times, SizeKey size, int64_t iterations, double totalMs) {
    Timing &t = times[size];
    if (iterations < t.iterations || iterations <= 0) return;
    if (iterations > t.iterations) {
        t.iterations = iterations;
        t.ms.clear();
    }
    t.ms.push_back(totalMs / static_cast<double>(iterations));
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The scene as the engine draws it: one render clears the image and draws every blob.
class EngineScene : public SceneInstances {
public:
    EngineScene(int width, int height) : SceneInstances(width, height, SHAPES) {}
};

SizeKey sizeOf(const benchmark::State &state) {
    return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
}

void BM_EngineRender(benchmark::State &state) {
    const SizeKey size = sizeOf(state);
    EngineScene scene(size.first, size.second);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scene.render();
        benchmark::DoNotOptimize(scene.image()->pixels);
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    record(engineTimes, size, state.iterations(), elapsed.count());
    state.counters["edges"] = static_cast<double>(scene.edgeCount());
    state.SetItemsProcessed(state.iterations() * SHAPES);
}

void BM_EngineTessellate(benchmark::State &state) {
    const SizeKey size = sizeOf(state);
    EngineScene scene(size.first, size.second);
    for (auto _ : state) {
        scene.tessellate();
        benchmark::ClobberMemory();
    }
    state.counters["edges"] = static_cast<double>(scene.edgeCount());
    state.SetItemsProcessed(state.iterations() * SHAPES);
}

void sizes(benchmark::internal::Benchmark *b) {
    b->ArgNames({"w", "h"})->Args({240, 320})->Args({1024, 768})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_EngineRender)->Apply(sizes);
BENCHMARK(BM_EngineTessellate)->Apply(sizes);

#ifdef TANSY_BENCH_CAIRO

struct SurfaceDeleter {
    void operator()(cairo_surface_t *surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t *cr) const { cairo_destroy(cr); }
};

// One blob for Cairo: its colour and its flattened outline as a ready path (pixels).
struct CairoBlob {
    double red, green, blue, alpha;
    std::vector<cairo_path_data_t> data;
    cairo_path_t path;
    long segments;
};

std::vector<CairoBlob> cairoScene(int width, int height) {
    const std::vector<SceneBlob> blobs = makeScene(width, height, SHAPES);
    std::vector<CairoBlob> scene(blobs.size());
    for (size_t i = 0; i < blobs.size(); i++) {
        const uint32_t c = blobs[i].colour;
        CairoBlob &out = scene[i];
        out.red = (c >> 24) / 255.0;
        out.green = ((c >> 16) & 0xff) / 255.0;
        out.blue = ((c >> 8) & 0xff) / 255.0;
        out.alpha = (c & 0xff) / 255.0;
        const std::vector<ScenePoint> points = flattenBlob(blobs[i]);
        out.segments = static_cast<long>(points.size()) - 1;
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
        out.path.status = CAIRO_STATUS_SUCCESS;
        out.path.data = out.data.data();
        out.path.num_data = static_cast<int>(out.data.size());
    }
    return scene;
}

// Clears the surface and fills every blob over it, the bottom one first.
void cairoRender(cairo_t *cr, cairo_surface_t *surface, const std::vector<CairoBlob> &scene) {
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    for (const CairoBlob &blob : scene) {
        cairo_set_source_rgba(cr, blob.red, blob.green, blob.blue, blob.alpha);
        cairo_append_path(cr, &blob.path);
        cairo_fill(cr);
    }
    cairo_surface_flush(surface);
}

struct ImageDifference {
    double meanChannel;    // mean absolute difference over all channels, 0..255
    double pixelsBeyond16; // fraction of pixels with some channel more than 16 apart
};

// Engine pixels are 0xRRGGBBAA, Cairo's ARGB32 0xAARRGGBB; both premultiplied.
ImageDifference compare(const yxImage *image, cairo_surface_t *surface) {
    const int width = yxImage_getWidth(image);
    const int height = yxImage_getHeight(image);
    const unsigned char *data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    double total = 0;
    long beyond = 0;
    for (int y = 0; y < height; y++) {
        const uint32_t *ours = yxImage_getRow(image, y);
        const auto *theirs =
            reinterpret_cast<const uint32_t *>(data + static_cast<long>(y) * stride);
        for (int x = 0; x < width; x++) {
            const uint32_t p = ours[x];
            const uint32_t q = theirs[x];
            const int channels[4][2] = {{int(p >> 24), int((q >> 16) & 0xff)},
                                        {int((p >> 16) & 0xff), int((q >> 8) & 0xff)},
                                        {int((p >> 8) & 0xff), int(q & 0xff)},
                                        {int(p & 0xff), int(q >> 24)}};
            int worst = 0;
            for (const auto &c : channels) {
                const int d = std::abs(c[0] - c[1]);
                total += d;
                worst = std::max(worst, d);
            }
            if (worst > 16) beyond++;
        }
    }
    const double pixels = static_cast<double>(width) * height;
    return {total / (4 * pixels), static_cast<double>(beyond) / pixels};
}

void BM_CairoFill(benchmark::State &state) {
    const SizeKey size = sizeOf(state);
    const std::vector<CairoBlob> scene = cairoScene(size.first, size.second);
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.first, size.second));
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
        state.SkipWithError("cannot make a Cairo image surface");
        return;
    }
    EngineScene engine(size.first, size.second);
    long segments = 0;
    for (const CairoBlob &blob : scene)
        segments += blob.segments;
    if (segments != engine.edgeCount()) {
        const std::string what = "the polygons do not match the engine's edges (" +
                                 std::to_string(segments) + " segments, " +
                                 std::to_string(engine.edgeCount()) + " edges)";
        state.SkipWithError(what.c_str());
        return;
    }

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        cairoRender(cr.get(), surface.get(), scene);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface.get()));
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    record(cairoTimes, size, state.iterations(), elapsed.count());

    engine.render();
    const ImageDifference difference = compare(engine.image(), surface.get());
    state.counters["edges"] = static_cast<double>(segments);
    state.counters["mean_diff"] = difference.meanChannel;
    state.counters["px_diff_gt16"] = difference.pixelsBeyond16;
    state.SetItemsProcessed(state.iterations() * SHAPES);
}

BENCHMARK(BM_CairoFill)->Apply(sizes);

// The engine and Cairo at one size, alternated in one process (engine / Cairo per pair).
PairedRatio pairedAtSize(int width, int height, CheckedReporter &reporter) {
    const std::vector<CairoBlob> scene = cairoScene(width, height);
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    EngineScene engine(width, height);
    long segments = 0;
    for (const CairoBlob &blob : scene)
        segments += blob.segments;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS || segments != engine.edgeCount()) {
        reporter.fail("raster " + size + ": the polygons do not match the engine's edges (" +
                      std::to_string(segments) + " segments, " +
                      std::to_string(engine.edgeCount()) + " edges)");
        return {};
    }
    return pairedRatio(
        [&] {
            engine.render();
            benchmark::DoNotOptimize(engine.image()->pixels);
        },
        [&] {
            cairoRender(cr.get(), surface.get(), scene);
            benchmark::DoNotOptimize(cairo_image_surface_get_data(surface.get()));
        },
        11);
}

// Least-squares slope of milliseconds over pixels, in nanoseconds a pixel.
double nsPerPixel(const std::vector<double> &pixels, const std::vector<double> &ms) {
    const double n = static_cast<double>(pixels.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < pixels.size(); i++) {
        sx += pixels[i];
        sy += ms[i];
        sxx += pixels[i] * pixels[i];
        sxy += pixels[i] * ms[i];
    }
    const double d = n * sxx - sx * sx;
    return d != 0 ? (n * sxy - sx * sy) / d * 1e6 : 0;
}

// The table's rows: the ratio at 240x320 and 1024x768, and the cost per pixel of each side
// fitted over the sizes, its engine / Cairo ratio taken per pair index (pair i of every size).
void pairedRows(CheckedReporter &reporter) {
    const SizeKey fitSizes[] = {{240, 320}, {480, 640}, {1024, 768}, {1600, 1200}, {2048, 1536}};
    std::vector<double> pixels;
    std::vector<PairedRatio> results;
    for (const SizeKey &s : fitSizes) {
        PairedRatio r = pairedAtSize(s.first, s.second, reporter);
        if (r.ratios.empty()) return;
        std::printf("raster %dx%d paired: engine %.3f ms, cairo %.3f ms, engine/cairo %s\n",
                    s.first, s.second, r.medianAMs, r.medianBMs, describeRatio(r).c_str());
        if (s == SizeKey{240, 320} || s == SizeKey{1024, 768}) {
            char detail[128];
            std::snprintf(detail, sizeof detail, "%s; engine %.2f ms, Cairo %.2f ms",
                          describeRatio(r).c_str(), r.medianAMs, r.medianBMs);
            benchRow("rasterise 300 blobs " + std::to_string(s.first) + "x" +
                         std::to_string(s.second) + ", engine / Cairo",
                     r.median, "x", "<= 0.7", detail);
        }
        pixels.push_back(static_cast<double>(s.first) * s.second);
        results.push_back(std::move(r));
    }
    std::vector<double> ratios, engineNs, cairoNs;
    for (size_t pair = 0; pair < results.front().ratios.size(); pair++) {
        std::vector<double> a, b;
        for (const PairedRatio &r : results) {
            a.push_back(r.aMs[pair]);
            b.push_back(r.bMs[pair]);
        }
        engineNs.push_back(nsPerPixel(pixels, a));
        cairoNs.push_back(nsPerPixel(pixels, b));
        ratios.push_back(cairoNs.back() != 0 ? engineNs.back() / cairoNs.back() : 0);
    }
    const PairedRatio fit = summariseRatios(ratios);
    char detail[160];
    std::snprintf(detail, sizeof detail,
                  "%s; engine %.2f ns a pixel, Cairo %.2f (240x320..2048x1536)",
                  describeRatio(fit).c_str(), medianOf(engineNs), medianOf(cairoNs));
    benchRow("cost per pixel, engine / Cairo", fit.median, "x", "<= 1", detail);
}

#endif

// One line per size; with repetitions, the median of each side. A size whose Cairo half is
// missing (Cairo not built, or its case failed) cannot be compared, which fails the run.
void printSummary(CheckedReporter &reporter) {
    std::cout.flush();
    for (const auto &[size, engine] : engineTimes) {
        if (engine.ms.empty()) continue;
        const double engineMs = median(engine.ms);
        std::printf("raster %dx%d: engine %.3f ms", size.first, size.second, engineMs);
        const auto cairo = cairoTimes.find(size);
        if (cairo != cairoTimes.end() && !cairo->second.ms.empty()) {
            const double cairoMs = median(cairo->second.ms);
            std::printf(", cairo %.3f ms, ratio %.2f (engine / cairo)\n", cairoMs,
                        cairoMs > 0 ? engineMs / cairoMs : 0.0);
        } else {
            std::printf(", cannot compare: no cairo figure\n");
            reporter.fail("raster " + std::to_string(size.first) + "x" +
                          std::to_string(size.second) + ": cannot compare, no Cairo figure");
        }
    }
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
#ifdef TANSY_BENCH_CAIRO
    pairedRows(reporter);
#endif
    benchmark::Shutdown();
    return reporter.finish("raster_bench");
}
