// button_input_bench: what a pointer move costs as a scene's buttons grow. A 240 x 320 movie of
// ten clips, each holding a clip with N/10 buttons (12 x 12 px squares in every state) in a grid,
// is played once; then the pointer moves along a fixed path of 64 points over buttons and empty
// space, one yxPlayer_mouseMove per iteration (each a hit test of the scene from the front,
// plus the button events it causes). Cases for 20, 200 and 2,000 buttons; the closing lines give
// the time per move of each next to the 20-button scene's.
#include "bench_reporter.h"
#include "swf_writer.h"

#include "yx_engine.h"
#include "yx_image.h"
#include "yx_player.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

enum { PO2_CHARACTER = 0x02, PO2_MATRIX = 0x04 };
enum { SWF_DEFINEBUTTON2 = 34 };

constexpr int32_t px(int pixels) { return pixels * 20; }

SwfWriter placeAt(int id, int depth, int x, int y) {
    SwfWriter body;
    SwfMatrix m;
    m.translateX = px(x);
    m.translateY = px(y);
    body.u8(PO2_CHARACTER | PO2_MATRIX).u16(depth).u16(id).matrix(m);
    return SwfWriter().block(SWF_PLACEOBJECT2, body);
}

std::vector<uint8_t> scene(int buttons) {
    SwfWriter blocks;
    SwfWriter square;
    square.u16(1).rect(0, px(12), 0, px(12)).styleCount(1).solidFill(0x3060C0FF, true);
    square.styleCount(0).ub(4, 1).ub(4, 0);
    SwfStyleChange start;
    start.moveX = 0;
    start.fill1 = 1;
    square.styleChange(start, 1, 0)
        .straightEdge(px(12), 0)
        .straightEdge(0, px(12))
        .straightEdge(-px(12), 0)
        .straightEdge(0, -px(12))
        .endShape();
    blocks.block(SWF_DEFINESHAPE3, square);
    // A button showing the square in every state, with no actions.
    SwfWriter button;
    button.u16(2).u8(0).u16(0);
    button.u8(0x0F).u16(1).u16(1).matrix(SwfMatrix{}).cxform(SwfCXform{}, true);
    button.u8(0);
    blocks.block(SWF_DEFINEBUTTON2, button);
    // Clip 3: a grid of buttons, 16 to a row, 14 px apart.
    const int perClip = buttons / 10;
    SwfWriter grid;
    grid.u16(3).u16(1);
    for (int i = 0; i < perClip; i++)
        grid.raw(placeAt(2, i + 1, (i % 16) * 14, (i / 16) * 14));
    grid.block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    blocks.block(SWF_DEFINESPRITE, grid);
    // Clip 4 holds clip 3; ten of it on the stage, 30 px apart.
    SwfWriter holder;
    holder.u16(4).u16(1).raw(placeAt(3, 1, 0, 0)).block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    blocks.block(SWF_DEFINESPRITE, holder);
    for (int k = 0; k < 10; k++)
        blocks.raw(placeAt(4, k + 1, 4, 4 + k * 30));
    blocks.block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    SwfHeader header;
    header.frameXMax = px(240);
    header.frameYMax = px(320);
    return swfMovie(header, blocks);
}

struct Played {
    std::vector<uint8_t> bytes;
    FILE *file = nullptr;
    yxImage *image = nullptr;
    yxPlayer *player = nullptr;
    explicit Played(int buttons) : bytes(scene(buttons)) {
        file = fmemopen(bytes.data(), bytes.size(), "rb");
        image = yxImage_new(240, 320);
        player = file && image ? yxPlayer_new(file, image) : nullptr;
        if (player && yxPlayer_prepare(player) == 0) {
            yxPlayer_advanceFrame(player);
            yxPlayer_runActions(player, 0);
            yxPlayer_render(player, nullptr, nullptr);
        } else if (player) {
            yxPlayer_destroy(player);
            player = nullptr;
        }
    }
    ~Played() {
        if (player) yxPlayer_destroy(player);
        if (image) yxImage_free(image);
        if (file) fclose(file);
    }
};

void BM_MouseMove(benchmark::State &state) {
    Played played(static_cast<int>(state.range(0)));
    if (!played.player) {
        state.SkipWithError("the scene did not load");
        return;
    }
    // A path over the grid and the gaps between the clips (and past the last buttons).
    std::vector<std::pair<int, int>> path;
    for (int i = 0; i < 64; i++)
        path.emplace_back(5 + (i * 37) % 230, 5 + (i * 53) % 310);
    size_t at = 0;
    int over = 0;
    for (auto _ : state) {
        over += yxPlayer_mouseMove(played.player, path[at].first, path[at].second);
        at = (at + 1) % path.size();
    }
    // The share of moves that ended over a button.
    state.counters["over"] = static_cast<double>(over) / static_cast<double>(state.iterations());
    // The button events queue no actions here (the buttons have none), so the queue stays
    // empty; run it anyway so nothing builds up.
    yxPlayer_runActions(played.player, 0);
}
BENCHMARK(BM_MouseMove)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CheckedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Each case's time per move (of its last repetition; the table above has the medians when
    // --benchmark_repetitions asks for them).
    const auto &ns = reporter.nanoseconds();
    const auto timeOf = [&](int buttons) {
        const auto it = ns.find("BM_MouseMove/" + std::to_string(buttons));
        return it == ns.end() ? -1.0 : it->second;
    };
    const double base = timeOf(20);
    for (int n : {200, 2000}) {
        const double t = timeOf(n);
        if (base > 0 && t > 0)
            printf("button_input_bench: %d buttons: %.2f us per move, %.1f times the 20-button "
                   "scene's %.2f us\n",
                   n, t / 1000, t / base, base / 1000);
    }
    return reporter.finish("button_input_bench");
}
