// Fuzz target: the input bytes run as a script. They become the DoAction block of frame 1 of a
// small generated movie, which also holds a square, a two-frame sprite placed as clip "a" and
// exported as "clip" (so paths, clip properties and methods, duplication and attachMovie find
// something to work on) and a label "start" on frame 2. A player loads the movie (the loader
// decodes the block) and plays four frame cycles the way a host does (advance, run the actions
// until the queue is empty, render), so the byte-code reader, the interpreter, the objects and
// the clip runtime all see hostile code, and what the script left (handlers, queued blocks,
// clips) meets the later frames. The movie also exports a short sound as "tone" (for Sound
// objects); the player keeps the virtual clock (so intervals fire by frame, the same each run),
// and between the frame cycles the pointer moves, presses and releases, a key goes down and up
// and the stage is resized once, so script listeners and intervals run too. The player's op
// allowances are the fuzz targets' small ones (fuzz_op_limits.h): a hostile script that spends them
// all takes a few milliseconds, not the seconds the engine's allowance takes under the fuzz build's
// instrumentation. Warnings and fatal errors are swallowed (a fatal handler that returns is part of
// what is exercised); traced texts are dropped after their bytes are read.
#include "fuzz_op_limits.h"
#include "swf_sound_writer.h"
#include "swf_writer.h"

#include "yx_action_object.h"
#include "yx_diagnostics.h"
#include "yx_engine.h"
#include "yx_image.h"
#include "yx_player.h"
#include "yx_sound_mixer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const int IMAGE_SIZE = 32;
const int FRAME_CYCLES = 4;
// The host's loop runs the actions until the call returns 0; the bound keeps a wrong return
// value from hanging the target.
const int MAX_ACTION_RUNS = 1000;

const int SQUARE_ID = 1;
const int SPRITE_ID = 2;
const int SOUND_ID = 3;
const int SQUARE_TWIPS = 200;

enum { PLACE_MOVE = 0x01, PLACE_CHARACTER = 0x02, PLACE_MATRIX = 0x04, PLACE_NAME = 0x20 };

void swallow(const char *) {}

// Reads every byte of the text, so a text that is not a valid string shows in the sanitizer.
size_t tracedBytes = 0;
void dropTrace(const char *text, void *) { tracedBytes += strlen(text); }

SwfWriter square() {
    SwfWriter shape;
    shape.u16(SQUARE_ID).rect(0, SQUARE_TWIPS, 0, SQUARE_TWIPS);
    shape.styleCount(1).solidFill(0x3366CCFF, false).styleCount(0);
    shape.ub(4, 1).ub(4, 0);
    SwfStyleChange start;
    start.moveX = 0;
    start.fill1 = 1;
    shape.styleChange(start, 1, 0);
    shape.straightEdge(SQUARE_TWIPS, 0).straightEdge(0, SQUARE_TWIPS);
    shape.straightEdge(-SQUARE_TWIPS, 0).straightEdge(0, -SQUARE_TWIPS).endShape();
    return shape;
}

SwfWriter placeObject2(int flags, int depth, int id, int32_t x, const char *name) {
    SwfWriter place;
    place.u8(flags).u16(depth);
    if (flags & PLACE_CHARACTER) place.u16(id);
    SwfMatrix m;
    m.translateX = x;
    place.matrix(m);
    if (name) place.str(name);
    return place;
}

// Two frames: the square placed, then moved.
SwfWriter sprite() {
    SwfWriter body;
    body.u16(SPRITE_ID).u16(2);
    body.block(SWF_PLACEOBJECT2,
               placeObject2(PLACE_CHARACTER | PLACE_MATRIX, 1, SQUARE_ID, 0, nullptr));
    body.block(SWF_SHOWFRAME, {});
    body.block(SWF_PLACEOBJECT2, placeObject2(PLACE_MOVE | PLACE_MATRIX, 1, 0, 100, nullptr));
    body.block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    return body;
}

std::vector<uint8_t> movieAround(const uint8_t *script, size_t size) {
    SwfWriter blocks;
    blocks.block(SWF_SETBACKGROUNDCOLOR, SwfWriter().rgb(0xFFFFFF));
    blocks.block(SWF_DEFINESHAPE, square());
    blocks.block(SWF_DEFINESPRITE, sprite());
    SwfSound tone;
    tone.id = SOUND_ID;
    tone.rate = SWF_RATE_5K;
    tone.sixteenBits = false;
    tone.data = swfSinePCM(440, 5500, 8, false, 256);
    tone.sampleCount = 256;
    blocks.block(SWF_DEFINESOUND, swfDefineSoundBody(tone));
    blocks.block(SWF_EXPORTASSETS,
                 SwfWriter().u16(2).u16(SPRITE_ID).str("clip").u16(SOUND_ID).str("tone"));
    blocks.block(SWF_PLACEOBJECT2,
                 placeObject2(PLACE_CHARACTER | PLACE_MATRIX | PLACE_NAME, 1, SPRITE_ID, 400, "a"));
    blocks.block(SWF_DOACTION, SwfWriter().raw(std::vector<uint8_t>(script, script + size)), true);
    blocks.block(SWF_SHOWFRAME, {});
    blocks.block(SWF_FRAMELABEL, SwfWriter().str("start"));
    blocks.block(SWF_SHOWFRAME, {}).block(SWF_END, {});
    SwfHeader header;
    header.frameXMax = 640; // 32 x 32 pixels
    header.frameYMax = 640;
    header.frameCount = 2;
    return swfMovie(header, blocks);
}

void runActions(yxPlayer *player) {
    for (int run = 0; run < MAX_ACTION_RUNS && yxPlayer_runActions(player, 0); ++run) {
    }
}

// Input between the frame cycles, as a host gives it; the second cycle ends with a resize into
// the second image.
void giveInput(yxPlayer *player, int cycle, yxImage *resized) {
    yxPlayer_mouseMove(player, 5 + cycle, 5);
    yxPlayer_mouseDown(player);
    yxPlayer_mouseUp(player, 6 + cycle, 5);
    yxPlayer_keyDown(player, 65 + cycle);
    yxPlayer_keyUp(player, 65 + cycle);
    if (cycle == 1 && resized) yxPlayer_resize(player, resized);
    runActions(player);
}

void play(yxPlayer *player, yxImage *resized) {
    for (int cycle = 0; cycle < FRAME_CYCLES; ++cycle) {
        yxPlayer_advanceFrame(player);
        runActions(player);
        yxPlayer_render(player, nullptr, nullptr);
        giveInput(player, cycle, resized);
    }
    // Whatever the sounds started is mixed once.
    std::vector<int32_t> mixed(2 * (1024 + SOUND_MIX_ROOM));
    int count = 1024;
    yxPlayer_mixSound(player, mixed.data(), &count);
}

} // namespace

// Scripts can churn through gigabytes of short-lived strings of up to a megabyte (a loop that
// copies a long string) while the engine never holds more than a few megabytes. Freed blocks
// that large wait in the address sanitizer's quarantine, whose default (256 MB) then lets the
// process grow past the fuzzer's memory limit; a smaller quarantine still catches a use soon
// after the free. Only sanitizer builds read this.
extern "C" const char *__asan_default_options() { return "quarantine_size_mb=16"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool quiet = [] {
        yx_setWarningHandler(swallow);
        yx_setFatalHandler(swallow);
        return true;
    }();
    (void)quiet;
    std::vector<uint8_t> movie = movieAround(data, size);
    FILE *file = fmemopen(movie.data(), movie.size(), "rb");
    if (!file) return 0;
    yxImage *image = yxImage_new(IMAGE_SIZE, IMAGE_SIZE);
    yxImage *resized = yxImage_new(IMAGE_SIZE + 8, IMAGE_SIZE);
    yxPlayer *player = image ? yxPlayer_new(file, image) : nullptr;
    if (player) {
        limitFuzzOps(player);
        yx_setTraceHandler(player, dropTrace, nullptr);
        yxPlayer_useVirtualClock(player, true);
    }
    if (player && yxPlayer_prepare(player) == 0) play(player, resized);
    if (player) yxPlayer_destroy(player);
    yxImage_free(image);
    yxImage_free(resized);
    fclose(file);
    return 0;
}
