// `tansy-swf bench FILE [--frames N] [--size WxH]`: plays N frames (200 by default) the way the
// Flash view does and prints how long the player took to load, the mean time per frame of each
// step of the cycle, the frame rate they add up to and the process's peak memory.
#include "play_options.h"
#include "played_movie.h"
#include "subcommands.h"

#include "yx_player.h"

#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace {

const char *const USAGE =
    "usage: tansy-swf bench FILE [--frames N] [--size WxH] [--quality low|high] [--realtime]\n";
const int DEFAULT_FRAMES = 200;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point &mark) {
    const Clock::time_point now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - mark).count();
    mark = now;
    return seconds;
}

double peakMemoryMiB() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB
}

} // namespace

int runBench(int argc, char **argv) {
    if (argc == 0) {
        fputs(USAGE, stderr);
        return 1;
    }
    PlayOptions options;
    options.frames = DEFAULT_FRAMES;
    if (!parsePlayOptions(argc, argv, false, options)) return 1;
    if (!options.input.empty()) {
        // Its figures are the frame cycle's steps; input events would be a cost of their own.
        fprintf(stderr, "tansy-swf: bench does not take --input\n");
        return 1;
    }

    PlayedMovie movie;
    const OpenRequest request = requestFor(options);
    if (!openMovieFile(request, movie)) return 1;
    Clock::time_point mark = Clock::now();
    if (!startPlayer(movie)) return 1;
    const double load = secondsSince(mark);

    double advance = 0, actions = 0, render = 0;
    for (int frame = 0; frame < options.frames; ++frame) {
        yxPlayer_advanceFrame(movie.player);
        advance += secondsSince(mark);
        while (yxPlayer_runActions(movie.player, 0)) {
        }
        actions += secondsSince(mark);
        yxPlayer_render(movie.player, nullptr, nullptr);
        render += secondsSince(mark);
    }

    const double frames = options.frames;
    const double total = advance + actions + render;
    printf("size: %dx%d\n", movie.player->width, movie.player->height);
    printf("frames: %d\n", options.frames);
    printf("load: %.2f ms\n", load * 1e3);
    printf("advance: %.1f us/frame\n", advance * 1e6 / frames);
    printf("actions: %.1f us/frame\n", actions * 1e6 / frames);
    printf("render: %.1f us/frame\n", render * 1e6 / frames);
    if (total > 0)
        printf("fps: %.1f\n", frames / total);
    else
        printf("fps: too fast to measure\n");
    printf("peak memory: %.1f MiB\n", peakMemoryMiB());
    fflush(stdout);
    return reportProblems(movie) ? 1 : 0;
}
