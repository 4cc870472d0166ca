// moving_shapes_bench: a busy screen as a player sees it. Writes two 240 x 320 movies with the
// test SWF writers and runs the built `tansy-swf bench --size 240x320` on each, alternating them:
//  - shapes.swf: 300 curved blobs (a shape definition each, placed at depths 2..301) that every
//    frame move along their own loop and turn, by a PlaceObject2 each, for 60 frames that loop;
//  - extras.swf: the same with a line of static text over them, a bitmap panel that moves, and
//    a round mask (depth 1) over the first 49 blobs.
// It prints the median frames per second of each and gives them as rows of the benchmark table.
//
//     moving_shapes_bench [--runs N (5)] [--frames N (300)] [--keep FOLDER]
#include "bench_rows.h"
#include "bitmap_writer.h"
#include "paired_ratio.h"
#include "play_bench_support.h"
#include "swf_text_writer.h"
#include "swf_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

enum { PO2_MOVE = 0x01, PO2_CHARACTER = 0x02, PO2_MATRIX = 0x04, PO2_CLIP_DEPTH = 0x40 };

constexpr int32_t px(double pixels) { return static_cast<int32_t>(std::lround(pixels * 20)); }

const int SHAPES = 300;
const int FIRST_DEPTH = 2;
const int MOVIE_FRAMES = 60;
const int MASK_ID = 400, FONT_ID = 401, TEXT_ID = 402, BITMAP_ID = 403, PANEL_ID = 404;

// A closed loop of n quadratic curves around the origin with radius r (twips) that wobbles by
// the shape's number, filled with fill 1; the end points are rounded first so the path closes.
void blobPath(SwfWriter &shape, int n, int32_t r, int wobble) {
    const double step = 2 * std::numbers::pi / n;
    auto radius = [&](int i) { return r * (0.8 + 0.4 * (((i + wobble) * 7) % 5) / 4.0); };
    auto at = [&](double angle, double rr, int32_t &x, int32_t &y) {
        x = static_cast<int32_t>(std::lround(rr * std::cos(angle)));
        y = static_cast<int32_t>(std::lround(rr * std::sin(angle)));
    };
    int32_t x = 0, y = 0;
    at(0, radius(0), x, y);
    SwfStyleChange start;
    start.moveX = x;
    start.moveY = y;
    start.fill1 = 1;
    shape.styleChange(start, 1, 0);
    const int32_t x0 = x, y0 = y;
    for (int i = 0; i < n; i++) {
        int32_t mx, my, ex, ey;
        at((i + 0.5) * step, 0.5 * (radius(i) + radius(i + 1)) / std::cos(step / 2), mx, my);
        if (i + 1 == n) {
            ex = x0;
            ey = y0;
        } else {
            at((i + 1) * step, radius(i + 1), ex, ey);
        }
        shape.curvedEdge(mx - x, my - y, ex - mx, ey - my);
        x = ex;
        y = ey;
    }
}

SwfWriter blobShape(int id, int n, int32_t r, uint32_t rgba) {
    SwfWriter shape;
    shape.u16(id).rect(-2 * r, 2 * r, -2 * r, 2 * r);
    shape.styleCount(1).solidFill(rgba, true).styleCount(0);
    shape.ub(4, 1).ub(4, 0);
    blobPath(shape, n, r, id);
    shape.endShape();
    return SwfWriter().block(SWF_DEFINESHAPE3, shape);
}

SwfWriter place(int flags, int id, int depth, const SwfMatrix &m, int clipDepth = -1) {
    SwfWriter body;
    body.u8(flags | (clipDepth >= 0 ? PO2_CLIP_DEPTH : 0)).u16(depth);
    if (flags & PO2_CHARACTER) body.u16(id);
    body.matrix(m);
    if (clipDepth >= 0) body.u16(clipDepth);
    return SwfWriter().block(SWF_PLACEOBJECT2, body);
}

SwfMatrix turned(double angle, double x, double y) {
    SwfMatrix m;
    m.hasScale = m.hasRotate = true;
    m.scaleX = m.scaleY = static_cast<int32_t>(std::lround(std::cos(angle) * 65536));
    m.rotateSkew0 = static_cast<int32_t>(std::lround(std::sin(angle) * 65536));
    m.rotateSkew1 = -m.rotateSkew0;
    m.translateX = px(x);
    m.translateY = px(y);
    return m;
}

SwfMatrix at(double x, double y) {
    SwfMatrix m;
    m.translateX = px(x);
    m.translateY = px(y);
    return m;
}

// Blob k's place in a frame: a small loop around its home, turning once per movie loop.
SwfMatrix blobMatrix(int k, int frame) {
    const double home = k * 2.399963; // golden angle: homes spread over the stage
    const double hx = 120 + 105 * std::cos(home) * std::sqrt((k + 0.5) / SHAPES);
    const double hy = 160 + 145 * std::sin(home) * std::sqrt((k + 0.5) / SHAPES);
    const double phase = 2 * std::numbers::pi * frame / MOVIE_FRAMES + k;
    return turned(phase * (k % 2 ? 1 : -1), hx + 12 * std::cos(phase), hy + 12 * std::sin(phase));
}

void addExtras(SwfWriter &blocks) {
    // The mask: a disc of radius 40 pixels in the middle, over depths 2..50.
    blocks.raw(blobShape(MASK_ID, 8, px(40), 0x000000FF));
    // A font of eight square glyphs and a line of 24 of them.
    SwfFont2 font;
    font.id = FONT_ID;
    for (int g = 0; g < 8; g++) {
        font.glyphs.push_back(swfSquareGlyph(400 + 60 * g));
        font.codes.push_back('A' + g);
    }
    blocks.block(SWF_DEFINEFONT2, swfFont2Body(font));
    SwfTextRecord line;
    line.font = FONT_ID;
    line.colour = 0x202020FF;
    line.x = px(4);
    line.y = px(16);
    line.height = px(12);
    for (int g = 0; g < 24; g++)
        line.glyphs.push_back({g % 8, px(9)});
    blocks.block(SWF_DEFINETEXT, swfTextBody(TEXT_ID, SWF_DEFINETEXT, {line}));
    // A 64 x 64 true-colour bitmap on a panel of the same size.
    LosslessBitmap bitmap;
    bitmap.width = bitmap.height = 64;
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            bitmap.pixels.push_back(uint32_t(x * 4) << 24 | uint32_t(y * 4) << 16 | 0x8000FF);
    blocks.raw(defineBitsLosslessBlock(SWF_DEFINEBITSLOSSLESS, BITMAP_ID, bitmap));
    SwfMatrix fill;
    fill.hasScale = true;
    fill.scaleX = fill.scaleY = 20 * 65536;
    blocks.raw(
        bitmapRectShape(PANEL_ID, BITMAP_ID, SWF_FILL_BITMAP_CLIPPED, 0, 0, px(64), px(64), fill));
}

std::vector<uint8_t> movie(bool extras) {
    SwfWriter blocks;
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0xF0F0E0));
    for (int k = 0; k < SHAPES; k++) {
        const uint32_t rgb = (uint32_t(k) * 2654435761u) & 0xFFFFFF00u;
        blocks.raw(blobShape(k + 1, 5 + k % 6, px(8 + k % 9), rgb | (k % 3 ? 0xFF : 0x90)));
    }
    const int top = FIRST_DEPTH + SHAPES;
    if (extras) addExtras(blocks);
    for (int frame = 0; frame < MOVIE_FRAMES; frame++) {
        if (frame == 0 && extras)
            blocks.raw(place(PO2_CHARACTER | PO2_MATRIX, MASK_ID, 1, at(120, 160), 50));
        for (int k = 0; k < SHAPES; k++)
            blocks.raw(frame == 0 ? place(PO2_CHARACTER | PO2_MATRIX, k + 1, FIRST_DEPTH + k,
                                          blobMatrix(k, frame))
                                  : place(PO2_MOVE | PO2_MATRIX, 0, FIRST_DEPTH + k,
                                          blobMatrix(k, frame)));
        if (extras) {
            const double t = 2 * std::numbers::pi * frame / MOVIE_FRAMES;
            if (frame == 0) blocks.raw(place(PO2_CHARACTER | PO2_MATRIX, TEXT_ID, top, at(0, 0)));
            blocks.raw(place(frame == 0 ? PO2_CHARACTER | PO2_MATRIX : PO2_MOVE | PO2_MATRIX,
                             PANEL_ID, top + 1, at(88 + 60 * std::cos(t), 128 + 90 * std::sin(t))));
        }
        blocks.block(SWF_SHOWFRAME, {});
    }
    blocks.block(SWF_END, {});
    SwfHeader header;
    header.frameXMax = px(240);
    header.frameYMax = px(320);
    header.frameCount = MOVIE_FRAMES;
    return swfMovie(header, blocks);
}

} // namespace

int main(int argc, char **argv) {
    int runs = 5;
    int frames = 300;
    const char *keep = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--runs")) runs = std::max(1, atoi(argv[i + 1]));
        if (!strcmp(argv[i], "--frames")) frames = std::max(1, atoi(argv[i + 1]));
        if (!strcmp(argv[i], "--keep")) keep = argv[i + 1];
    }
    const char *names[2] = {"shapes", "extras"};
    std::string paths[2];
    for (int which = 0; which < 2; which++) {
        const std::vector<uint8_t> bytes = movie(which == 1);
        const std::string file = std::string(names[which]) + ".swf";
        paths[which] = keep ? writeKept(bytes, keep, file.c_str())
                            : writeTemporary(bytes, "moving_shapes_bench", names[which]);
    }
    auto cleanUp = [&] {
        if (keep) return;
        for (const std::string &path : paths)
            if (!path.empty()) unlink(path.c_str());
    };
    if (paths[0].empty() || paths[1].empty()) {
        fprintf(stderr, "moving_shapes_bench: cannot write the movies\n");
        cleanUp();
        return 1;
    }
    std::vector<double> fps[2];
    for (int run = 0; run < runs; run++)
        for (int which = 0; which < 2; which++) {
            bool ok = false;
            const std::string out = runProgram({TANSY_SWF_TOOL, "bench", paths[which], "--size",
                                                "240x320", "--frames", std::to_string(frames)},
                                               ok);
            const double f = figure(out, "fps");
            if (!ok || std::isnan(f)) {
                fprintf(stderr, "moving_shapes_bench: tansy-swf bench failed:\n%s", out.c_str());
                cleanUp();
                return 1;
            }
            fps[which].push_back(f);
        }
    cleanUp();
    const char *work[2] = {"fps, 300 shapes moving and turning every frame, 240x320",
                           "fps, the same with text, a bitmap and a mask"};
    for (int which = 0; which < 2; which++) {
        const auto [lo, hi] = std::minmax_element(fps[which].begin(), fps[which].end());
        char detail[96];
        snprintf(detail, sizeof detail, "median of %d runs, %.1f..%.1f, %d frames a run", runs, *lo,
                 *hi, frames);
        printf("%s: %.1f fps (%s)\n", names[which], medianOf(fps[which]), detail);
        benchRow(work[which], medianOf(fps[which]), "fps", "", detail);
    }
    return 0;
}
