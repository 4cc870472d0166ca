// Fuzz target: the whole loader, readMovie over a memory stream, then a walk over what it
// built (dictionary entries and every frame's place records), so a dangling or half-built
// record shows up under AddressSanitizer. Messages are swallowed: damaged input is expected
// to produce many, and a fatal handler that returns is part of what is exercised.
#include "yx_action.h"
#include "yx_block_parser.h"
#include "yx_character.h"
#include "yx_diagnostics.h"
#include "yx_input_stream.h"
#include "yx_movie.h"
#include "yx_timeline.h"

#include <climits>
#include <cstddef>
#include <cstdint>

namespace {

void swallow(const char *) {}

// Reads every field a later stage would use; the sum keeps the reads from being dropped.
int walkMovie(const yxMovie *movie) {
    int sum = movie->nFrames + movie->framesLoaded + movie->width + movie->height;
    const yxDictionary *dictionary = yxMovie_getDictionary(movie);
    const int slots = yxDictionary_getSlotCount(dictionary);
    for (int id = 0; id < slots; ++id) {
        if (const yxCharacter *character = yxDictionary_get(dictionary, id)) sum += character->type;
    }
    const int frames = yxTimeline_getFrameCount(movie->timeline);
    for (int frame = 0; frame < frames; ++frame) {
        for (const yxPlaceRecord *r = yxTimeline_getRecords(movie->timeline, frame); r; r = r->next)
            sum += r->depth + (r->character ? r->character->type : 0);
    }
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool quiet = [] {
        yx_setWarningHandler(swallow);
        yx_setFatalHandler(swallow);
        return true;
    }();
    (void)quiet;
    if (size > static_cast<size_t>(INT_MAX)) return 0;
    yxInputStream *stream = yxInputStream_newMemory(data, static_cast<int>(size));
    yxInputStream_setActionDecoder(stream, yx_readActionHook, nullptr);
    if (readMovie(stream) == 0) {
        volatile int sink = walkMovie(yxInputStream_getMovie(stream));
        (void)sink;
    }
    yxInputStream_destroy(stream);
    return 0;
}
