// `tansy-swf render FILE -o OUT.png [--frames N] [--size WxH] [--input EVENTS.json]`: plays N
// frames (1 by default) the way the Flash view does, fed the pointer and key events of the input
// file, and writes the image as PNG after the last one, or after every
// one when OUT numbers its frames (output_pattern.h).
#include "input_events.h"
#include "output_pattern.h"
#include "play_options.h"
#include "played_movie.h"
#include "png_writer.h"
#include "subcommands.h"

#include "yx_image.h"

#include <cstdio>

namespace {

const char *const USAGE =
    "usage: tansy-swf render FILE -o OUT.png [--frames N] [--size WxH] [--input EVENTS.json] "
    "[--quality low|high] [--realtime]\n";

bool writeImage(const yxImage *image, const std::string &path) {
    std::string error;
    if (writePngFile(path, yxImage_getPixels(image), yxImage_getWidth(image),
                     yxImage_getHeight(image), yxImage_getStride(image), error))
        return true;
    fprintf(stderr, "tansy-swf: cannot write %s: %s\n", path.c_str(), error.c_str());
    return false;
}

} // namespace

int runRender(int argc, char **argv) {
    if (argc == 0) {
        fputs(USAGE, stderr);
        return 1;
    }
    PlayOptions options;
    if (!parsePlayOptions(argc, argv, true, options)) return 1;
    if (options.output.empty()) {
        fprintf(stderr, "tansy-swf: render needs -o OUT.png\n");
        return 1;
    }
    OutputPattern output;
    std::string error;
    if (!output.parse(options.output, error)) {
        fprintf(stderr, "tansy-swf: -o %s: %s\n", options.output.c_str(), error.c_str());
        return 1;
    }
    InputEventList input;
    if (!options.input.empty() && !readInputEvents(options.input, options.frames, input)) return 1;

    PlayedMovie movie;
    const OpenRequest request = requestFor(options);
    if (!openMovieFile(request, movie) || !startPlayer(movie)) return 1;
    const bool written = playFrames(
        movie.player, options.input.empty() ? nullptr : &input, options.frames, [&](int frame) {
            const bool last = frame == options.frames;
            return !(output.numbered() || last) || writeImage(movie.image, output.fileFor(frame));
        });
    if (!written) return 1;
    return reportProblems(movie) ? 1 : 0;
}
