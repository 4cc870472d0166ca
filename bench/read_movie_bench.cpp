// Loading a large movie: readMovie over a compressed file of thousands of DefineShape blocks
// (a few fills and dozens of edges each), next to zlib's uncompress of the same body alone, the
// part of loading no parser can avoid. BM_ReadMovie also times uncompress in every iteration
// (outside its own timing) and reports both and their ratio as counters.
#include "bench_reporter.h"
#include "bench_rows.h"
#include "paired_ratio.h"
#include "swf_writer.h"

#include "yx_action.h"
#include "yx_block_parser.h"
#include "yx_diagnostics.h"
#include "yx_input_stream.h"
#include "yx_movie.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Used as the highest shape id too, which is written as 16 bits, so it must not exceed 65535.
const int SHAPES = 4000;
const int EDGES_PER_SHAPE = 48;

// The writes follow the order of the format: id, bounds, fill styles, line styles, index widths,
// then the edge records and their end mark. A reader has no other way to tell the fields apart, so
// the order must stay.
SwfWriter shapeBody(int id) {
    SwfWriter shape;
    shape.u16(id).rect(0, 2000, 0, 2000);
    SwfMatrix m;
    m.hasScale = true;
    // Scales are 16.16 fixed point, so this is 2.0.
    m.scaleX = 65536 * 2;
    m.scaleY = 65536 * 2;
    m.translateX = id % 300;
    // Must equal the number of fills written below.
    shape.styleCount(3);
    shape.solidFill(0x10203040u + uint32_t(id), true);
    shape.gradientFill(SWF_FILL_LINEAR, m, {{0, 0xFF0000FF}, {128, 0x00FF00FF}, {255, 0x0000FFFF}},
                       true);
    shape.solidFill(0xFFFFFF80, true);
    shape.styleCount(1).lineStyle(20, 0x000000FF, true);
    shape.ub(4, 2).ub(4, 1);
    SwfStyleChange start;
    start.moveX = 100 + id % 50;
    start.moveY = 100;
    // Style indices count from 1, as 0 means no style; the id picks one of the three fills in
    // turn.
    start.fill1 = 1 + id % 3;
    start.line = 1;
    shape.styleChange(start, 2, 1);
    for (int e = 0; e < EDGES_PER_SHAPE; ++e) {
        // Lengths run from 10 to 99 and vary with shape and edge: id 1 with e 1 gives 10 + 20 =
        // 30, so a curve of (15, 15) then (15, -10). Every fourth edge is curved, 12 of the 48.
        const int step = 10 + (id * 7 + e * 13) % 90;
        switch (e % 4) {
        case 0:
            shape.straightEdge(step, 0);
            break;
        case 1:
            shape.curvedEdge(step / 2, step / 2, step / 2, -step / 3);
            break;
        case 2:
            shape.straightEdge(0, step);
            break;
        default:
            shape.straightEdge(-step, -step / 2);
            break;
        }
    }
    shape.endShape();
    return shape;
}

struct LargeMovie {
    std::vector<uint8_t> file; // "CWS" file
    std::vector<uint8_t> body; // its uncompressed body
};

const LargeMovie &largeMovie() {
    // Built on the first call and then shared by the benchmarks and pairedRow. Each fetches it
    // before its timed part, so building is never measured.
    static const LargeMovie movie = [] {
        SwfWriter blocks;
        blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0xFFFFFF));
        for (int id = 1; id <= SHAPES; ++id)
            blocks.block(SWF_DEFINESHAPE3, shapeBody(id));
        blocks.block(SWF_SHOWFRAME, {}).block(SWF_END, {});
        SwfHeader header;
        header.signature = "CWS";
        LargeMovie m;
        // Both come from the same header and blocks, so body is what inflating file must produce,
        // and inflateSeconds can check the length against it.
        m.body = swfBody(header, blocks);
        m.file = swfMovie(header, blocks);
        return m;
    }();
    return movie;
}

void ignoreMessage(const char *) {}

// Returns the seconds spent in uncompress alone. out must already be as large as the body, since
// its size is passed as the room available.
double inflateSeconds(const LargeMovie &movie, std::vector<uint8_t> &out) {
    const auto start = std::chrono::steady_clock::now();
    uLongf length = out.size();
    // The first 8 bytes of the file (signature, version and length) are not compressed, so the
    // zlib data starts after them. uncompress replaces length with the number of bytes it wrote.
    const int result =
        uncompress(out.data(), &length, movie.file.data() + 8, uLong(movie.file.size() - 8));
    const auto end = std::chrono::steady_clock::now();
    // Checked after the clock is read, so the test costs no measured time.
    if (result != Z_OK || length != movie.body.size()) abort();
    benchmark::DoNotOptimize(out.data());
    return std::chrono::duration<double>(end - start).count();
}

void setSizes(benchmark::State &state, const LargeMovie &movie) {
    state.counters["file_bytes"] = double(movie.file.size());
    state.counters["body_bytes"] = double(movie.body.size());
    // Counts uncompressed bytes for both benchmarks, which makes their throughputs comparable.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(movie.body.size()));
}

void BM_Uncompress(benchmark::State &state) {
    const LargeMovie &movie = largeMovie();
    std::vector<uint8_t> out(movie.body.size());
    // The library times this loop itself, so the returned seconds are dropped.
    for (auto _ : state)
        inflateSeconds(movie, out);
    setSizes(state, movie);
}
BENCHMARK(BM_Uncompress)->Unit(benchmark::kMillisecond);

void BM_ReadMovie(benchmark::State &state) {
    const LargeMovie &movie = largeMovie();
    yx_setWarningHandler(ignoreMessage);
    yx_setFatalHandler(ignoreMessage);
    std::vector<uint8_t> out(movie.body.size());
    double inflateTotal = 0, readTotal = 0;
    int characters = 0;
    for (auto _ : state) {
        // Keeps the uncompress run and the setting up of a new stream out of the library's timing;
        // only readMovie is left in it.
        state.PauseTiming();
        inflateTotal += inflateSeconds(movie, out);
        yxInputStream *stream = yxInputStream_newMemory(movie.file.data(), int(movie.file.size()));
        yxInputStream_setActionDecoder(stream, yx_readActionHook, nullptr);
        state.ResumeTiming();

        // A second clock beside the library's gives the total for the ratio, taken the same way as
        // in inflateSeconds.
        const auto start = std::chrono::steady_clock::now();
        if (readMovie(stream) != 0) abort();
        readTotal +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        // The movie is reached through the stream, so the count is read before the stream is
        // destroyed.
        characters =
            yxDictionary_getSlotCount(yxMovie_getDictionary(yxInputStream_getMovie(stream)));
        yxInputStream_destroy(stream);
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["uncompress_ms"] = inflateTotal / n * 1e3;
    state.counters["read_movie_ms"] = readTotal / n * 1e3;
    // A ratio of the two totals, not a mean of the ratios of single iterations.
    state.counters["read_per_uncompress"] = inflateTotal > 0 ? readTotal / inflateTotal : 0;
    state.counters["dictionary_slots"] = characters;
    setSizes(state, movie);
    // Puts back the null handlers, so the silence ends with this benchmark.
    yx_setWarningHandler(nullptr);
    yx_setFatalHandler(nullptr);
}
BENCHMARK(BM_ReadMovie)->Unit(benchmark::kMillisecond);

// readMovie and uncompress alternated in one process, readMovie / uncompress per pair.
void pairedRow() {
    const LargeMovie &movie = largeMovie();
    yx_setWarningHandler(ignoreMessage);
    yx_setFatalHandler(ignoreMessage);
    std::vector<uint8_t> out(movie.body.size());
    // Both callbacks time themselves and return milliseconds, so creating and destroying the
    // stream stays out of the first figure. readMovie comes first because the ratio is the first
    // over the second.
    const PairedRatio r = pairedRatioTimed(
        [&] {
            yxInputStream *stream =
                yxInputStream_newMemory(movie.file.data(), int(movie.file.size()));
            yxInputStream_setActionDecoder(stream, yx_readActionHook, nullptr);
            const auto start = std::chrono::steady_clock::now();
            if (readMovie(stream) != 0) abort();
            const std::chrono::duration<double, std::milli> ms =
                std::chrono::steady_clock::now() - start;
            yxInputStream_destroy(stream);
            return ms.count();
        },
        [&] { return inflateSeconds(movie, out) * 1e3; }, 11, 20);
    yx_setWarningHandler(nullptr);
    yx_setFatalHandler(nullptr);
    printf("readMovie paired: %.2f ms, uncompress %.2f ms, ratio %s\n", r.medianAMs, r.medianBMs,
           describeRatio(r).c_str());
    benchRow("readMovie of a " + std::to_string(movie.body.size() / 1000) +
                 " KB body of shapes, / zlib uncompress",
             r.median, "x", "<= 3", describeRatio(r));
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    // An unknown option ends the program with status 1 before anything is run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CheckedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Runs outside the benchmark library, with its own timing, but before finish, whose result is
    // the exit status.
    pairedRow();
    return reporter.finish("read_movie_bench");
}
