// Fuzz target: the input bytes played as a movie, the way a host plays one. A player reads them
// through a memory-backed FILE, and when prepare accepts them the target runs thirty frame
// cycles (advance, run the actions, render) into a small image, so timeline application, the
// display list, clip lifetimes and the rasteriser all see damaged data. Halfway the player
// adopts an image of another shape, as a host that resizes its view does, and the middle cycles
// draw in high quality (the shapes rebuilt for it when it starts and again when it ends). Before
// each of the first cycles the host feeds one pointer or key event chosen by a byte from the end of
// the input (inputEvent), so button states, drags and the mouse and key handlers see the same
// damaged movies, deterministically for each input. The images are small
// to keep rendering cheap; the rectangles each render hands out must lie inside the current
// stage and on pixel edges. After each cycle the player's sounds are mixed for the time the
// frame lasts (mixSound), into a buffer with exactly the room the mixer may use, so a source
// that writes further, or a channel or queued block left pointing at a removed clip, shows up
// under the sanitizers. The input is also written as "lib.swf" into a private folder made once
// per process, which is the movie's folder, so a movie importing "lib.swf" reads the same bytes
// as a library (and that library's own import of itself is refused). Messages are swallowed:
// damaged input is expected to produce many, and a fatal handler that returns is part of what is
// exercised.
#include "fuzz_op_limits.h"

#include "yx_action_state.h"
#include "yx_diagnostics.h"
#include "yx_engine.h"
#include "yx_geometry.h"
#include "yx_image.h"
#include "yx_player.h"
#include "yx_quality.h"
#include "yx_sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const int IMAGE_WIDTH = 64;
const int IMAGE_HEIGHT = 48;
// Narrower and taller: the stage shrinks on one axis and grows on the other.
const int RESIZED_WIDTH = 40;
const int RESIZED_HEIGHT = 56;
const int FRAME_CYCLES = 30;
// The cycles drawn in high quality: [HIGH_QUALITY_FROM, HIGH_QUALITY_UNTIL).
const int HIGH_QUALITY_FROM = 8;
const int HIGH_QUALITY_UNTIL = 22;
const int RESIZE_AT_CYCLE = 15;
// The host's loop runs the actions until the call returns 0 (the queue is empty); the bound
// keeps a wrong return value from hanging the target.
const int MAX_ACTION_RUNS = 1000;
// Script iterations one input may take over all its cycles, besides the player's own small
// allowances (fuzz_op_limits.h). A movie whose scripts spend the allowance every frame stops
// playing after a few cycles here (the script target covers scripts); the others play all
// cycles.
const int64_t MAX_SCRIPT_OPS = 4 * FUZZ_FRAME_OP_LIMIT;

// The last bytes of the input choose the input events, one event (or none) a byte, fed before
// the frame cycle of the same number: a movie's last bytes (its End block and the end of the
// block before) are where mutations change little else that matters.
const int INPUT_EVENT_BYTES = 24;

// Key codes an event byte chooses from: the named keys, letters, digits and punctuation, and
// codes no key has (negative, past 16 bits) that a host may still pass.
const int KEY_CODES[32] = {8,  9,  13, 16, 17, 18, 20, 27, 32,  33,  34,  35,  36,  37,  38, 39,
                           40, 45, 46, 48, 57, 65, 77, 90, 112, 186, 190, 191, 219, 222, -1, 70000};

void swallow(const char *) {}

// The private folder the input is written into as lib.swf; empty when it could not be made.
std::string libraryFolder;

void removeLibraryFolder() {
    unlink((libraryFolder + "/lib.swf").c_str());
    rmdir(libraryFolder.c_str());
}

void makeLibraryFolder() {
    const char *base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tansy-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) return;
    libraryFolder = pattern;
    atexit(removeLibraryFolder);
}

// The input as the library beside the movie; false when it could not be written.
bool writeLibrary(const uint8_t *data, size_t size) {
    if (libraryFolder.empty()) return false;
    FILE *file = fopen((libraryFolder + "/lib.swf").c_str(), "wb");
    if (!file) return false;
    const bool written = fwrite(data, 1, size, file) == size;
    return fclose(file) == 0 && written;
}

// One event from one byte: the low three bits choose the kind (five kinds, three values for
// none), the high five a place on a grid reaching a little past each edge of the image or a
// key code.
void inputEvent(yxPlayer *player, const yxImage *image, uint8_t byte) {
    const int choice = byte >> 3;
    const int width = yxImage_getWidth(image);
    const int height = yxImage_getHeight(image);
    const int x = (choice & 7) * (width + 16) / 7 - 8;
    const int y = (choice >> 3) * (height + 16) / 3 - 8;
    switch (byte & 7) {
    case 0:
        yxPlayer_mouseMove(player, x, y);
        break;
    case 1:
        yxPlayer_mouseMove(player, x, y);
        yxPlayer_mouseDown(player);
        break;
    case 2:
        yxPlayer_mouseUp(player, x, y);
        break;
    case 3:
        yxPlayer_keyDown(player, KEY_CODES[choice]);
        break;
    case 4:
        yxPlayer_keyUp(player, KEY_CODES[choice]);
        break;
    default:
        break;
    }
}

// Render rectangles are clipped to the stage and aligned to pixels; anything else would make
// the image operations (which do not clip) touch pixels outside the image.
void checkRects(const yxRect *rects, int count, const yxImage *image) {
    if (count < 0 || (count > 0 && !rects)) {
        fprintf(stderr, "render handed out %d rectangles at %p\n", count,
                static_cast<const void *>(rects));
        abort();
    }
    const int32_t right = yxImage_getWidth(image) * 1024;
    const int32_t bottom = yxImage_getHeight(image) * 1024;
    for (int i = 0; i < count; ++i) {
        const yxRect &r = rects[i];
        if (r.xMin == YX_RECT_EMPTY) continue;
        const bool inside = r.xMin >= 0 && r.yMin >= 0 && r.xMax <= right && r.yMax <= bottom &&
                            r.xMin <= r.xMax && r.yMin <= r.yMax;
        const bool aligned = ((r.xMin | r.xMax | r.yMin | r.yMax) & 1023) == 0;
        if (!inside || !aligned) {
            fprintf(stderr, "render rectangle %d (%d, %d, %d, %d) is %s the %d x %d stage\n", i,
                    r.xMin, r.xMax, r.yMin, r.yMax, inside ? "not pixel-aligned in" : "outside",
                    yxImage_getWidth(image), yxImage_getHeight(image));
            abort();
        }
    }
}

// Frame rates below this are timed as this one, as tansy-swf audio does: a rate of 0 would give
// a frame no end, and a tiny one a huge buffer.
const double MIN_FRAME_RATE = 1.0;

// The output frames of the first `cycles` cycles at the frame rate, rounded over the run.
int soundFramesAfter(int cycles, double frameRate) {
    return static_cast<int>(std::lround(cycles * SOUND_OUTPUT_RATE / frameRate));
}

// Mixes the sound of one frame cycle. The buffer holds the frame's frames and SOUND_MIX_ROOM
// more, no further, so the sanitizer sees any write past that; the count handed back must lie
// in the same range. A fresh buffer each time: one kept from a longer frame would have room
// beyond its size that the sanitizer does not watch.
void mixSound(yxPlayer *player, int cycle) {
    const double rate = std::max<double>(player->frameRate, MIN_FRAME_RATE);
    const int frames = soundFramesAfter(cycle + 1, rate) - soundFramesAfter(cycle, rate);
    std::vector<int32_t> buffer(static_cast<size_t>(frames + SOUND_MIX_ROOM) * 2, 0);
    int count = frames;
    const int result = yxPlayer_mixSound(player, buffer.data(), &count);
    if (result != 1 || count < frames || count > frames + SOUND_MIX_ROOM) {
        fprintf(stderr, "mixing %d frames returned %d with a count of %d\n", frames, result, count);
        abort();
    }
}

void play(yxPlayer *player, yxImage *image, yxImage *resized, const uint8_t *eventBytes,
          int eventCount) {
    int64_t scriptOps = 0;
    for (int cycle = 0; cycle < FRAME_CYCLES; ++cycle) {
        if (cycle == HIGH_QUALITY_FROM) yxPlayer_setQuality(player, YX_QUALITY_HIGH);
        if (cycle == HIGH_QUALITY_UNTIL) yxPlayer_setQuality(player, YX_QUALITY_LOW);
        if (cycle == RESIZE_AT_CYCLE && resized) {
            yxPlayer_resize(player, resized);
            image = resized;
        }
        // Fed between cycles, as a host does; the handlers it reaches run at once.
        if (cycle < eventCount) inputEvent(player, image, eventBytes[eventCount - 1 - cycle]);
        yxPlayer_advanceFrame(player);
        scriptOps += player->script->frameOps;
        for (int run = 0; run < MAX_ACTION_RUNS && yxPlayer_runActions(player, 0); ++run) {
        }
        scriptOps += player->script->frameOps;
        yxRect *rects = nullptr;
        int count = 0;
        yxPlayer_render(player, &rects, &count);
        checkRects(rects, count, image);
        mixSound(player, cycle);
        if (scriptOps > MAX_SCRIPT_OPS) break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool quiet = [] {
        yx_setWarningHandler(swallow);
        yx_setFatalHandler(swallow);
        makeLibraryFolder();
        return true;
    }();
    (void)quiet;
    // fmemopen refuses an empty buffer; an empty file is no movie anyway.
    if (size == 0) return 0;
    // Opened for reading only: the bytes are never written.
    FILE *file = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    if (!file) return 0;
    yxImage *image = yxImage_new(IMAGE_WIDTH, IMAGE_HEIGHT);
    yxImage *resized = yxImage_new(RESIZED_WIDTH, RESIZED_HEIGHT);
    yxPlayer *player = image ? yxPlayer_new(file, image) : nullptr;
    if (player) limitFuzzOps(player);
    if (player && writeLibrary(data, size)) yxPlayer_setMovieFolder(player, libraryFolder.c_str());
    const int eventCount = static_cast<int>(std::min<size_t>(size, INPUT_EVENT_BYTES));
    if (player && yxPlayer_prepare(player) == 0)
        play(player, image, resized, data + size - eventCount, eventCount);
    if (player) yxPlayer_destroy(player);
    yxImage_free(resized);
    yxImage_free(image);
    fclose(file);
    return 0;
}
