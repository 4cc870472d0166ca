// text_play_bench: the cost of text fields that scripts change, as a player sees it. Writes two
// 240 x 320 movies with the test SWF writer, both with a font of 40 glyphs, a static text of 504
// glyphs in 12 lines and a text field bound to the variable "counter":
//  - text.swf: frame 2 adds 1 to counter and frame 3 goes back to frame 2 and plays, so the
//    field shows a new number, laid out again, in every frame;
//  - still.swf: the same frames, but frame 2 adds 1 to another variable, so counter is set once
//    (frame 1) and the field never changes; the same script work without the relayout.
// Then it runs the built `tansy-swf bench --size 240x320` on each, alternating them several
// times, and prints the median frames per second and times per frame of each and the median ratio
// of the changing movie's time per frame to the still one's.
//
//     text_play_bench [--runs N (5)] [--frames N (3000)] [--keep FOLDER]
//
// --keep writes the two movies into FOLDER (text.swf, still.swf) and keeps them, to be looked at
// with `tansy-swf render`.
#include "action_writer.h"
#include "play_bench_support.h"
#include "swf_text_writer.h"
#include "swf_writer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

enum { PO2_CHARACTER = 0x02, PO2_MATRIX = 0x04 };

// The action codes the frame scripts use.
enum {
    OP_PLAY = 0x06,
    OP_GETVARIABLE = 0x1C,
    OP_SETVARIABLE = 0x1D,
    OP_ADD2 = 0x47,
    OP_TONUMBER = 0x4A,
};

// DefineEditText flags beyond the ones the writer sets: read only, glyphs from the font's
// outlines, not selectable.
enum { EDIT_READONLY = 0x0008, EDIT_USEOUTLINES = 0x0100, EDIT_NOSELECT = 0x1000 };

constexpr int32_t px(double pixels) { return static_cast<int32_t>(pixels * 20); } // twips

// The font's codes, one per glyph: digits, capitals and four signs.
const char GLYPH_CODES[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ.-+=";
const int GLYPH_COUNT = sizeof GLYPH_CODES - 1;

// Glyph geometry in em units (1024 the em square; y grows downwards, so ink is at negative y).
const int GLYPH_HEIGHT = 700; // cap height
const int STROKE = 90;        // width of stems and bars
const int BOWL_GAP = 30;      // between the box of bars and the bowl
const int SIDE_BEARING = 80;  // after each glyph

struct GlyphPlan {
    int width;    // of the box of stems and bars
    int bars;     // bits: 1 left stem, 2 right stem, 4 top bar, 8 middle bar, 16 bottom bar
    int bowl;     // 0 upper half, 1 lower half, 2 full height: a D-shaped curve right of the box
    int bowlSize; // how far the bowl reaches right of its straight side
};

// The masks of two or more of the five parts, in a fixed order: 26 of them.
std::vector<int> barMasks() {
    std::vector<int> masks;
    for (int m = 1; m < 32; m++)
        if (std::popcount(static_cast<unsigned>(m)) >= 2) masks.push_back(m);
    return masks;
}

// Glyph i: parts and bowl chosen so that no two glyphs are alike (glyphs 26 and up repeat a mask
// with another bowl), widths varying between 180 and 300 units.
GlyphPlan glyphPlan(int i) {
    static const std::vector<int> masks = barMasks();
    const int count = static_cast<int>(masks.size());
    return {180 + (i * 37) % 121, masks[i % count], (i + 2 * (i / count)) % 3, 60 + (i * 23) % 70};
}

int glyphAdvance(const GlyphPlan &g) {
    return g.width + BOWL_GAP + g.bowlSize + SIDE_BEARING; // em units
}

// A filled rectangle subpath, clockwise on screen (up, right, down, left) as the square glyphs
// of the writer are, so that fill 1 is inside.
void rectPath(SwfWriter &glyph, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    SwfStyleChange move;
    move.moveX = x0;
    move.moveY = y1;
    move.fill1 = 1;
    glyph.styleChange(move, 1, 0);
    glyph.straightEdge(0, y0 - y1).straightEdge(x1 - x0, 0).straightEdge(0, y1 - y0);
    glyph.straightEdge(x0 - x1, 0);
}

// The glyph's outline: non-overlapping stems and bars inside a box of the plan's width standing
// on the baseline, and a bowl (a straight side and one quadratic curve) to its right.
SwfWriter glyphShape(const GlyphPlan &g) {
    SwfWriter glyph;
    glyph.ub(4, 1).ub(4, 0);
    const int top = -GLYPH_HEIGHT, w = g.width;
    const int barLeft = g.bars & 1 ? STROKE : 0;
    const int barRight = g.bars & 2 ? w - STROKE : w;
    if (g.bars & 1) rectPath(glyph, 0, top, STROKE, 0);
    if (g.bars & 2) rectPath(glyph, w - STROKE, top, w, 0);
    if (g.bars & 4) rectPath(glyph, barLeft, top, barRight, top + STROKE);
    if (g.bars & 8) rectPath(glyph, barLeft, top / 2 - STROKE / 2, barRight, top / 2 + STROKE / 2);
    if (g.bars & 16) rectPath(glyph, barLeft, -STROKE, barRight, 0);
    const int bowlTop = g.bowl == 1 ? top / 2 : top;
    const int bowlBottom = g.bowl == 0 ? top / 2 : 0;
    const int half = (bowlBottom - bowlTop) / 2;
    SwfStyleChange move;
    move.moveX = w + BOWL_GAP;
    move.moveY = bowlTop + 2 * half;
    move.fill1 = 1;
    glyph.styleChange(move, 1, 0);
    glyph.straightEdge(0, -2 * half);
    glyph.curvedEdge(2 * g.bowlSize, half, -2 * g.bowlSize, half);
    glyph.endShape();
    glyph.align();
    return glyph;
}

SwfFont2 benchFont(int id) {
    SwfFont2 font;
    font.id = id;
    font.name = "Bench";
    for (int i = 0; i < GLYPH_COUNT; i++) {
        const GlyphPlan plan = glyphPlan(i);
        font.glyphs.push_back(glyphShape(plan));
        font.codes.push_back(static_cast<unsigned char>(GLYPH_CODES[i]));
        font.advances.push_back(glyphAdvance(plan));
    }
    return font;
}

const int TEXT_LINES = 12;
const int LINE_GLYPHS = 42;      // 504 glyphs in all
const int TEXT_HEIGHT = 200;     // twips
const int WORD_GAP = px(3);      // twips added after the last glyph of a word
const int32_t TEXT_TOP = px(70); // first baseline, under the field
const int32_t LINE_STEP = px(20);

int glyphIndex(char c) {
    const char *at = strchr(GLYPH_CODES, c);
    return c && at ? static_cast<int>(at - GLYPH_CODES) : -1;
}

// The static text's records: one per line, the first naming font, colour and height; lines of
// words cut from a pangram and digits, their glyphs at the font's advances scaled to the height.
std::vector<SwfTextRecord> textRecords(int font, const SwfFont2 &f) {
    const std::string words = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789 A+B=C. "
                              "PACK MY BOX WITH FIVE DOZEN LIQUOR JUGS - ";
    std::vector<SwfTextRecord> records;
    size_t at = 0;
    for (int line = 0; line < TEXT_LINES; line++) {
        SwfTextRecord record;
        if (line == 0) {
            record.font = font;
            record.colour = 0x102060FF;
            record.height = TEXT_HEIGHT;
        }
        record.x = px(6);
        record.y = TEXT_TOP + line * LINE_STEP;
        while (static_cast<int>(record.glyphs.size()) < LINE_GLYPHS) {
            const char c = words[at];
            at = (at + 1) % words.size();
            const int index = glyphIndex(c);
            if (index < 0) {
                if (!record.glyphs.empty()) record.glyphs.back().second += WORD_GAP;
                continue;
            }
            const int advance = (f.advances[static_cast<size_t>(index)] * TEXT_HEIGHT + 512) / 1024;
            record.glyphs.push_back({index, advance});
        }
        records.push_back(record);
    }
    return records;
}

SwfWriter placeAt(int id, int depth, int32_t x, int32_t y) {
    SwfMatrix m;
    m.translateX = x;
    m.translateY = y;
    SwfWriter body;
    body.u8(PO2_CHARACTER | PO2_MATRIX).u16(depth).u16(id).matrix(m);
    return SwfWriter().block(SWF_PLACEOBJECT2, body);
}

SwfWriter doAction(const ActionWriter &script) {
    return SwfWriter().block(SWF_DOACTION, SwfWriter().raw(script.bytes()));
}

// name = Number(name) + 1. The number conversion matters: a variable bound to a field reads as
// the field's text, and adding 1 to a string would append "1" instead.
ActionWriter increment(const std::string &name) {
    ActionWriter a;
    a.pushString(name).pushString(name).op(OP_GETVARIABLE).op(OP_TONUMBER).pushInt(1).op(OP_ADD2);
    a.op(OP_SETVARIABLE);
    return a;
}

// Frame 1 sets counter (and other) to 0 and places the static text and the field; frame 2 adds
// 1 to counter (changing) or to other (still); frame 3 goes to frame 2 and plays.
std::vector<uint8_t> scene(bool changing) {
    const SwfFont2 font = benchFont(1);
    SwfWriter blocks;
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0xF0F0E0));
    blocks.block(SWF_DEFINEFONT2, swfFont2Body(font));
    blocks.block(SWF_DEFINETEXT2, swfTextBody(2, SWF_DEFINETEXT2, textRecords(1, font)), true);
    SwfEditText field;
    field.id = 3;
    field.xMin = 0;
    field.xMax = px(228);
    field.yMin = 0;
    field.yMax = px(30);
    field.extraFlags = EDIT_READONLY | EDIT_USEOUTLINES | EDIT_NOSELECT;
    field.font = 1;
    field.height = 400;
    field.colour = 0xC02020FF;
    field.variable = "counter";
    field.text = "0";
    blocks.block(SWF_DEFINEEDITTEXT, swfEditTextBody(field));

    ActionWriter start;
    start.pushString("counter").pushInt(0).op(OP_SETVARIABLE);
    start.pushString("other").pushInt(0).op(OP_SETVARIABLE).end();
    blocks.raw(placeAt(2, 1, 0, 0)).raw(placeAt(3, 2, px(6), px(8))).raw(doAction(start));
    blocks.block(SWF_SHOWFRAME, {});
    ActionWriter step = increment(changing ? "counter" : "other");
    blocks.raw(doAction(step.end())).block(SWF_SHOWFRAME, {});
    ActionWriter loop;
    loop.gotoFrame(1).op(OP_PLAY).end();
    blocks.raw(doAction(loop)).block(SWF_SHOWFRAME, {});
    blocks.block(SWF_END, {});
    SwfHeader header;
    header.frameXMax = px(240);
    header.frameYMax = px(320);
    header.frameCount = 3;
    return swfMovie(header, blocks);
}

struct Run {
    double fps;
    double advance, actions, render; // us per frame
};

} // namespace

int main(int argc, char **argv) {
    int runs = 5;
    int frames = 3000; // the first frame draws every glyph; enough frames to measure the rest
    const char *keep = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--runs")) runs = std::max(1, atoi(argv[i + 1]));
        if (!strcmp(argv[i], "--frames")) frames = std::max(1, atoi(argv[i + 1]));
        if (!strcmp(argv[i], "--keep")) keep = argv[i + 1];
    }
    const std::string changing = keep ? writeKept(scene(true), keep, "text.swf")
                                      : writeTemporary(scene(true), "text_play_bench", "text");
    const std::string still = keep ? writeKept(scene(false), keep, "still.swf")
                                   : writeTemporary(scene(false), "text_play_bench", "still");
    if (changing.empty() || still.empty()) {
        fprintf(stderr, "text_play_bench: cannot write the movies\n");
        if (!changing.empty() && !keep) unlink(changing.c_str());
        return 1;
    }
    const std::vector<std::string> options = {"--size", "240x320", "--frames",
                                              std::to_string(frames)};
    std::vector<Run> changingRuns, stillRuns;
    std::vector<double> ratios;
    bool failed = false;
    for (int run = 0; run < runs && !failed; run++) {
        Run pair[2];
        for (int which = 0; which < 2 && !failed; which++) {
            std::vector<std::string> args = {TANSY_SWF_TOOL, "bench",
                                             which == 0 ? changing : still};
            args.insert(args.end(), options.begin(), options.end());
            bool ok = false;
            const std::string out = runProgram(args, ok);
            pair[which] = {figure(out, "fps"), figure(out, "advance"), figure(out, "actions"),
                           figure(out, "render")};
            const Run &r = pair[which];
            if (!ok || std::isnan(r.fps) || std::isnan(r.advance) || std::isnan(r.actions) ||
                std::isnan(r.render)) {
                fprintf(stderr, "text_play_bench: tansy-swf bench failed:\n%s", out.c_str());
                failed = true;
            }
        }
        if (failed) break;
        changingRuns.push_back(pair[0]);
        stillRuns.push_back(pair[1]);
        ratios.push_back(pair[1].fps / pair[0].fps);
    }
    if (!keep) {
        unlink(changing.c_str());
        unlink(still.c_str());
    }
    if (failed) return 1;
    auto medianOf = [](const std::vector<Run> &list, double Run::*field) {
        std::vector<double> values;
        for (const Run &r : list)
            values.push_back(r.*field);
        return median(values);
    };
    std::string command = std::string(TANSY_SWF_TOOL) + " bench MOVIE";
    for (const std::string &option : options)
        command += " " + option;
    printf("text_play_bench: %s, %d runs of each, alternating\n", command.c_str(), runs);
    auto report = [&](const char *what, const std::vector<Run> &list) {
        printf("%s %.1f fps; advance %.1f, actions %.1f, render %.1f us/frame (medians)\n", what,
               medianOf(list, &Run::fps), medianOf(list, &Run::advance),
               medianOf(list, &Run::actions), medianOf(list, &Run::render));
    };
    report("field changed every frame + 504-glyph text:", changingRuns);
    report("same movie, field set once:                ", stillRuns);
    printf("changing / still time per frame: %.2f (median of the runs' ratios, from fps)\n",
           median(ratios));
    return 0;
}
