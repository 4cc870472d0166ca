// `tansy-swf trace FILE [--frames N] [--size WxH] [--input EVENTS.json]`: plays N frames (1 by
// default) the way the Flash view does, fed the pointer and key events of the input file, and
// prints every text the movie's scripts trace, one per line, on standard
// output and nothing else there; engine warnings and errors go to standard error. Rendering
// stays part of each frame (it readies the clips for the next one), into a small image: the
// movie fitted to at most 240 x 320 pixels, or the --size asked for.
#include "frame_size.h"
#include "input_events.h"
#include "play_options.h"
#include "played_movie.h"
#include "subcommands.h"

#include "yx_action_object.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

const char *const USAGE =
    "usage: tansy-swf trace FILE [--frames N] [--size WxH] [--input EVENTS.json] "
    "[--quality low|high] [--realtime]\n";

// The phone's screen: traces do not depend on the image size, so the cheapest useful one.
const int TRACE_MAX_WIDTH = 240;
const int TRACE_MAX_HEIGHT = 320;

// Each text as it is, followed by a line feed: a text is never taken as a format.
void printTrace(const char *text, void *data) {
    FILE *out = static_cast<FILE *>(data);
    fputs(text, out);
    fputc('\n', out);
}

// The movie's frame size in pixels, scaled down uniformly to fit maxWidth x maxHeight.
PixelSize fittedSize(int widthUnits, int heightUnits, int maxWidth, int maxHeight) {
    const int64_t width = std::max(1, widthUnits / 1024);
    const int64_t height = std::max(1, heightUnits / 1024);
    if (width <= maxWidth && height <= maxHeight)
        return {static_cast<int>(width), static_cast<int>(height)};
    // Scale by the smaller of maxWidth / width and maxHeight / height.
    if (width * maxHeight >= height * maxWidth) {
        const int64_t scaled = (height * maxWidth + width / 2) / width;
        return {maxWidth, static_cast<int>(std::max<int64_t>(1, scaled))};
    }
    const int64_t scaled = (width * maxHeight + height / 2) / height;
    return {static_cast<int>(std::max<int64_t>(1, scaled)), maxHeight};
}

// The image size for the movie: the one asked for, else the movie's own, fitted. A header that
// cannot be read leaves the request without a size, so opening the movie reports the reason.
OpenRequest traceRequest(const PlayOptions &options) {
    OpenRequest request = requestFor(options);
    if (request.hasSize) return request;
    FILE *file = fopen(options.file.c_str(), "rb");
    if (!file) return request;
    int widthUnits = 0, heightUnits = 0;
    if (readMovieFrameSize(file, widthUnits, heightUnits)) {
        const PixelSize size =
            fittedSize(widthUnits, heightUnits, TRACE_MAX_WIDTH, TRACE_MAX_HEIGHT);
        request.hasSize = true;
        request.width = size.width;
        request.height = size.height;
    }
    fclose(file);
    return request;
}

} // namespace

int runTrace(int argc, char **argv) {
    if (argc == 0) {
        fputs(USAGE, stderr);
        return 1;
    }
    PlayOptions options;
    if (!parsePlayOptions(argc, argv, false, options)) return 1;
    InputEventList input;
    if (!options.input.empty() && !readInputEvents(options.input, options.frames, input)) return 1;

    PlayedMovie movie;
    if (!openMovieFile(traceRequest(options), movie) || !startPlayer(movie)) return 1;
    // Set once the player is prepared (startPlayer makes and prepares it in one step); preparing
    // runs no script, so no text is missed.
    yx_setTraceHandler(movie.player, printTrace, stdout);
    playFrames(movie.player, options.input.empty() ? nullptr : &input, options.frames,
               [](int) { return true; });
    if (fflush(stdout) != 0 || ferror(stdout)) {
        fprintf(stderr, "tansy-swf: cannot write the traces to standard output\n");
        return 1;
    }
    return reportProblems(movie) ? 1 : 0;
}
