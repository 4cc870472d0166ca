// mask_play_bench: the cost of masked rendering as a player sees it. Writes two 240 x 320 movies
// with the test SWF writer: a sprite (a gradient panel and a few discs) that moves every frame
// under a still round mask, and the same scene without the mask; then runs the built
// `tansy-swf bench --size 240x320` on each, alternating them several times, and prints the
// median frames per second and render time of each and the median ratio of the masked render
// time to the unmasked one.
//
//     mask_play_bench [--runs N] [--frames N] [--keep FOLDER]
//
// --keep writes the two movies into FOLDER (masked.swf, unmasked.swf) and keeps them, to be
// looked at with `tansy-swf render`.
#include "play_bench_support.h"
#include "swf_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

enum { PO2_MOVE = 0x01, PO2_CHARACTER = 0x02, PO2_MATRIX = 0x04, PO2_CLIP_DEPTH = 0x40 };

constexpr int32_t px(double pixels) { return static_cast<int32_t>(pixels * 20); } // twips

// A shape path of a disc: eight quadratic curves around (cx, cy), radius r (twips), the end
// points rounded first so that the path closes exactly.
void discPath(SwfWriter &shape, int32_t cx, int32_t cy, int32_t r) {
    const double pi = 3.14159265358979323846;
    auto at = [&](double angle, double radius, int32_t &x, int32_t &y) {
        x = cx + static_cast<int32_t>(std::lround(radius * std::cos(angle)));
        y = cy + static_cast<int32_t>(std::lround(radius * std::sin(angle)));
    };
    int32_t x = 0, y = 0;
    at(0, r, x, y);
    SwfStyleChange start;
    start.moveX = x;
    start.moveY = y;
    start.fill1 = 1;
    shape.styleChange(start, 1, 0);
    for (int i = 0; i < 8; i++) {
        int32_t mx, my, ex, ey;
        at((i + 0.5) * pi / 4, r / std::cos(pi / 8), mx, my);
        at((i + 1) * pi / 4, r, ex, ey);
        shape.curvedEdge(mx - x, my - y, ex - mx, ey - my);
        x = ex;
        y = ey;
    }
}

SwfWriter discShape(int id, int32_t cx, int32_t cy, int32_t r, uint32_t rgba) {
    SwfWriter shape;
    shape.u16(id).rect(cx - r, cx + r, cy - r, cy + r);
    shape.styleCount(1).solidFill(rgba, true).styleCount(0);
    shape.ub(4, 1).ub(4, 0);
    discPath(shape, cx, cy, r);
    shape.endShape();
    return SwfWriter().block(SWF_DEFINESHAPE3, shape);
}

// A w x h panel (twips) with a linear gradient across it.
SwfWriter panelShape(int id, int32_t w, int32_t h) {
    SwfMatrix m;
    m.hasScale = true;
    m.scaleX = static_cast<int32_t>(int64_t{w} * 65536 / 32768);
    m.scaleY = static_cast<int32_t>(int64_t{h} * 65536 / 32768);
    m.translateX = w / 2;
    m.translateY = h / 2;
    SwfWriter shape;
    shape.u16(id).rect(0, w, 0, h);
    shape.styleCount(1);
    shape.gradientFill(SWF_FILL_LINEAR, m, {{0, 0xFF8000FF}, {255, 0x2040C0FF}}, true);
    shape.styleCount(0).ub(4, 1).ub(4, 0);
    SwfStyleChange start;
    start.moveX = 0;
    start.moveY = 0;
    start.fill1 = 1;
    shape.styleChange(start, 1, 0);
    shape.straightEdge(w, 0).straightEdge(0, h).straightEdge(-w, 0).straightEdge(0, -h);
    shape.endShape();
    return SwfWriter().block(SWF_DEFINESHAPE3, shape);
}

SwfWriter placeAt(int flags, int id, int depth, int32_t x, int32_t y, int clipDepth = -1) {
    SwfMatrix m;
    m.translateX = x;
    m.translateY = y;
    SwfWriter body;
    body.u8(flags | (clipDepth >= 0 ? PO2_CLIP_DEPTH : 0)).u16(depth);
    if (flags & PO2_CHARACTER) body.u16(id);
    body.matrix(m);
    if (clipDepth >= 0) body.u16(clipDepth);
    return SwfWriter().block(SWF_PLACEOBJECT2, body);
}

const int MOVIE_FRAMES = 60;

// The scene: on a grey stage, sprite 10 (the panel and three discs) at depth 2, moving along
// a loop of 60 frames; with the mask, disc 1 (radius 100 pixels, in the middle) at depth 1
// masks it.
std::vector<uint8_t> scene(bool masked) {
    SwfWriter blocks;
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0x808080));
    blocks.raw(discShape(1, px(120), px(160), px(100), 0x000000FF));
    blocks.raw(panelShape(2, px(220), px(300)));
    blocks.raw(discShape(3, px(60), px(80), px(50), 0xFF0000C0));
    blocks.raw(discShape(4, px(160), px(150), px(70), 0x00FF0080));
    blocks.raw(discShape(5, px(90), px(240), px(60), 0xFFFF00FF));
    SwfWriter inner;
    inner.raw(placeAt(PO2_CHARACTER | PO2_MATRIX, 2, 1, 0, 0));
    for (int id = 3; id <= 5; id++)
        inner.raw(placeAt(PO2_CHARACTER | PO2_MATRIX, id, id - 1, 0, 0));
    inner.block(SWF_SHOWFRAME, {});
    SwfWriter sprite;
    sprite.u16(10).u16(1).raw(inner).block(SWF_END, {});
    blocks.block(SWF_DEFINESPRITE, sprite, true);
    if (masked) blocks.raw(placeAt(PO2_CHARACTER | PO2_MATRIX, 1, 1, 0, 0, 3));
    const double pi = 3.14159265358979323846;
    for (int frame = 0; frame < MOVIE_FRAMES; frame++) {
        const double angle = 2 * pi * frame / MOVIE_FRAMES;
        const int32_t x = px(10 + 30 * std::cos(angle));
        const int32_t y = px(10 + 30 * std::sin(angle));
        blocks.raw(frame == 0 ? placeAt(PO2_CHARACTER | PO2_MATRIX, 10, 2, x, y)
                              : placeAt(PO2_MOVE | PO2_MATRIX, 0, 2, x, y));
        blocks.block(SWF_SHOWFRAME, {});
    }
    blocks.block(SWF_END, {});
    SwfHeader header;
    header.frameXMax = px(240);
    header.frameYMax = px(320);
    header.frameCount = MOVIE_FRAMES;
    return swfMovie(header, blocks);
}

struct Run {
    double fps;
    double render; // us per frame
};

} // namespace

int main(int argc, char **argv) {
    int runs = 5;
    int frames = 600;
    const char *keep = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--runs")) runs = std::max(1, atoi(argv[i + 1]));
        if (!strcmp(argv[i], "--frames")) frames = std::max(1, atoi(argv[i + 1]));
        if (!strcmp(argv[i], "--keep")) keep = argv[i + 1];
    }
    const std::string masked = keep ? writeKept(scene(true), keep, "masked.swf")
                                    : writeTemporary(scene(true), "mask_play_bench", "masked");
    const std::string plain = keep ? writeKept(scene(false), keep, "unmasked.swf")
                                   : writeTemporary(scene(false), "mask_play_bench", "unmasked");
    if (masked.empty() || plain.empty()) {
        fprintf(stderr, "mask_play_bench: cannot write the movies\n");
        if (!masked.empty() && !keep) unlink(masked.c_str());
        return 1;
    }
    std::vector<Run> maskedRuns, plainRuns;
    std::vector<double> ratios;
    bool failed = false;
    for (int run = 0; run < runs && !failed; run++) {
        Run pair[2];
        for (int which = 0; which < 2 && !failed; which++) {
            bool ok = false;
            const std::string out =
                runProgram({TANSY_SWF_TOOL, "bench", which == 0 ? masked : plain, "--size",
                            "240x320", "--frames", std::to_string(frames)},
                           ok);
            pair[which] = {figure(out, "fps"), figure(out, "render")};
            if (!ok || std::isnan(pair[which].fps) || std::isnan(pair[which].render)) {
                fprintf(stderr, "mask_play_bench: tansy-swf bench failed:\n%s", out.c_str());
                failed = true;
            }
        }
        if (failed) break;
        maskedRuns.push_back(pair[0]);
        plainRuns.push_back(pair[1]);
        ratios.push_back(pair[0].render / pair[1].render);
    }
    if (!keep) {
        unlink(masked.c_str());
        unlink(plain.c_str());
    }
    if (failed) return 1;
    auto medianOf = [](const std::vector<Run> &list, double Run::*field) {
        std::vector<double> values;
        for (const Run &r : list)
            values.push_back(r.*field);
        return median(values);
    };
    printf("mask_play_bench: 240x320, %d frames per run, %d runs of each, alternating\n", frames,
           runs);
    printf("masked sprite moving every frame: %.1f fps, render %.1f us/frame (medians)\n",
           medianOf(maskedRuns, &Run::fps), medianOf(maskedRuns, &Run::render));
    printf("same scene unmasked:              %.1f fps, render %.1f us/frame (medians)\n",
           medianOf(plainRuns, &Run::fps), medianOf(plainRuns, &Run::render));
    printf("masked / unmasked render time: %.2f (median of the runs' ratios)\n", median(ratios));
    return 0;
}
