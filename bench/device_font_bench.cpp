// Drawing 1,000 system-font glyphs (a paragraph of Latin letters at 12 pixels) into a 240x320
// image through the engine, next to FreeType rendering the same glyphs into its own bitmaps:
// - first time: a fresh device-font cache, so each glyph's outline is loaded and converted to a
//   shape before it is tessellated and rasterised;
// - cached: the shapes already converted, so only instancing, tessellation and rasterising.
// The engine's side makes a glyph instance with a glyph fill per glyph, updates it for its
// matrix and renders it into the image, as a text field does when it is laid out. FreeType's
// side sets the pixel size and loads and renders each glyph (no cache, no hinting, the same
// outlines) into its glyph slot's bitmap; it draws into no image. Each iteration runs both, in
// turn first, and takes their ratio; the medians over all iterations are reported (counters and
// one line per case at the end).
#include "bench_reporter.h"

#include "yx_device_font.h"
#include "yx_device_font_cache.h"
#include "yx_image.h"
#include "yx_shape_instance.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int WIDTH = 240, HEIGHT = 320;
constexpr int GLYPHS = 1000;
constexpr int FONT_HEIGHT = 240; // twips: 12 pixels
constexpr int PIXELS_PER_EM = 12;

// 1,000 letters in words of 2 to 9, upper and lower case, from a fixed generator.
const std::vector<uint32_t> &paragraph() {
    static const std::vector<uint32_t> codes = [] {
        std::vector<uint32_t> out;
        uint32_t state = 12345;
        auto next = [&state] {
            state = state * 1103515245u + 12345u;
            return state >> 16;
        };
        while (out.size() < GLYPHS) {
            const uint32_t length = 2 + next() % 8;
            for (uint32_t i = 0; i < length && out.size() < GLYPHS; i++)
                out.push_back((next() % 5 == 0 ? 'A' : 'a') + next() % 26);
        }
        return out;
    }();
    return codes;
}

struct Placed {
    const yxShape *shape;
    int32_t x, y;
};

// The glyphs of the paragraph from the cache, placed in lines of the image's width, 11 pixels
// apart (back to the top when the image is full: the work is what counts).
std::vector<Placed> placeParagraph(yxDeviceFontCache &cache, yxDeviceFont *font) {
    std::vector<Placed> out;
    int64_t x = 2 * 1024, y = 12 * 1024;
    for (uint32_t code : paragraph()) {
        const yxDeviceGlyph *glyph = cache.glyph(font, code);
        const int64_t advance = int64_t{glyph->advance} * FONT_HEIGHT / 1024;
        if (x + advance > (WIDTH - 2) * 1024) {
            x = 2 * 1024;
            y += 11 * 1024;
            if (y > (HEIGHT - 4) * 1024) y = 12 * 1024;
        }
        if (glyph->shape) out.push_back({glyph->shape, int32_t(x), int32_t(y)});
        x += advance;
    }
    return out;
}

void drawGlyphs(const std::vector<Placed> &glyphs, yxImage *image) {
    const yxRect clip = yxRect_set(0, WIDTH * 1024, 0, HEIGHT * 1024);
    for (const Placed &g : glyphs) {
        yxShapeInstance *instance = yxShapeInstance_new(g.shape);
        yxShapeInstance_setGlyphFill(instance, 0x202020ff);
        yxShapeInstance_update(instance, nullptr,
                               yxMatrix_init(FONT_HEIGHT, 0, 0, FONT_HEIGHT, g.x, g.y));
        yxShapeInstance_render(instance, image, yxCXform_identity, clip);
        yxShapeInstance_free(instance);
    }
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// FreeType alone: the face of the same file, at the pixel size, each glyph loaded and rendered.
class FreeTypeAnchor {
public:
    FreeTypeAnchor() {
        FcPattern *pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>("sans-serif"));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern *match = FcFontMatch(nullptr, pattern, &result);
        FcChar8 *file = nullptr;
        int index = 0;
        FT_Init_FreeType(&library_);
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            if (FT_New_Face(library_, reinterpret_cast<const char *>(file), index, &face_) != 0)
                face_ = nullptr;
        }
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(pattern);
    }
    ~FreeTypeAnchor() {
        if (face_) FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    FreeTypeAnchor(const FreeTypeAnchor &) = delete;
    FreeTypeAnchor &operator=(const FreeTypeAnchor &) = delete;

    bool ok() const { return face_ != nullptr; }

    // Seconds to render the paragraph; inked pixels summed so that nothing is optimised away.
    double render(long *ink) {
        const auto start = std::chrono::steady_clock::now();
        FT_Set_Pixel_Sizes(face_, 0, PIXELS_PER_EM);
        long total = 0;
        for (uint32_t code : paragraph()) {
            const FT_UInt index = FT_Get_Char_Index(face_, code);
            if (FT_Load_Glyph(face_, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) continue;
            if (FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
            total += face_->glyph->bitmap.rows * face_->glyph->bitmap.width;
        }
        const double seconds = secondsSince(start);
        *ink = total;
        return seconds;
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The pairs of every run of a case (all repetitions), for the lines at the end.
struct Pairs {
    std::vector<double> engineMs, freetypeMs, ratios;
};
std::map<std::string, Pairs> summary;

// One pair per iteration: the engine's drawing (first time or cached) and FreeType's.
void runPairs(benchmark::State &state, bool firstTime, const char *name) {
    FreeTypeAnchor anchor;
    if (!anchor.ok()) {
        state.SkipWithError("FreeType cannot open the sans-serif face");
        return;
    }
    yxImage *image = yxImage_new(WIDTH, HEIGHT);
    const yxRect all = yxRect_set(0, WIDTH * 1024, 0, HEIGHT * 1024);
    yxDeviceFontCache warm;
    yxDeviceFont *warmFont = warm.font(nullptr);
    if (!warmFont) {
        state.SkipWithError("no system font");
        yxImage_free(image);
        return;
    }
    const std::vector<Placed> warmGlyphs = placeParagraph(warm, warmFont);
    std::vector<double> engine, freetype, ratios;
    long ink = 0;
    bool engineFirst = true;
    for (auto _ : state) {
        yxImage_clearRect(image, all);
        double engineSeconds = 0, freetypeSeconds = 0;
        auto runEngine = [&] {
            if (firstTime) {
                // The cache and its face are made outside the timing: only glyph work counts.
                yxDeviceFontCache fresh;
                yxDeviceFont *font = fresh.font(nullptr);
                const auto start = std::chrono::steady_clock::now();
                drawGlyphs(placeParagraph(fresh, font), image);
                engineSeconds = secondsSince(start);
            } else {
                const auto start = std::chrono::steady_clock::now();
                drawGlyphs(warmGlyphs, image);
                engineSeconds = secondsSince(start);
            }
        };
        if (engineFirst) runEngine();
        freetypeSeconds = anchor.render(&ink);
        if (!engineFirst) runEngine();
        engineFirst = !engineFirst;
        benchmark::DoNotOptimize(image->pixels);
        benchmark::ClobberMemory();
        state.SetIterationTime(engineSeconds);
        engine.push_back(engineSeconds * 1e3);
        freetype.push_back(freetypeSeconds * 1e3);
        ratios.push_back(freetypeSeconds > 0 ? engineSeconds / freetypeSeconds : 0);
    }
    Pairs &kept = summary[name];
    kept.engineMs.insert(kept.engineMs.end(), engine.begin(), engine.end());
    kept.freetypeMs.insert(kept.freetypeMs.end(), freetype.begin(), freetype.end());
    kept.ratios.insert(kept.ratios.end(), ratios.begin(), ratios.end());
    state.counters["engine_ms"] = median(engine);
    state.counters["freetype_ms"] = median(freetype);
    state.counters["engine_per_freetype"] = median(ratios);
    state.counters["glyphs"] = double(warmGlyphs.size());
    state.counters["ft_bitmap_px"] = double(ink);
    state.SetItemsProcessed(int64_t(state.iterations()) * GLYPHS);
    yxImage_free(image);
}

void BM_DeviceGlyphsFirstTime(benchmark::State &state) { runPairs(state, true, "first time"); }
void BM_DeviceGlyphsCached(benchmark::State &state) { runPairs(state, false, "cached"); }

BENCHMARK(BM_DeviceGlyphsFirstTime)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviceGlyphsCached)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CheckedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);
    for (const char *name : {"first time", "cached"}) {
        const auto it = summary.find(name);
        if (it == summary.end()) continue;
        const Pairs &p = it->second;
        std::printf("device glyphs %s, 1000 at 12 px into 240x320: engine %.3f ms, freetype "
                    "%.3f ms, ratio %.2f (engine / freetype, median of %zu pairs)\n",
                    name, median(p.engineMs), median(p.freetypeMs), median(p.ratios),
                    p.ratios.size());
    }
    benchmark::Shutdown();
    return reporter.finish("device_font_bench");
}
