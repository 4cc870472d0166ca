// The arguments of the commands that play a movie (render, bench, trace): one FILE and the
// options -o OUT, --frames N, --size WxH, --random-start N, --input EVENTS.json and
// --quality low|high and --realtime, in any order.
#pragma once

#include "yx_quality.h"

#include <cstdint>
#include <optional>
#include <string>

struct PlayOptions {
    std::string file;
    std::string output; // -o; empty when not given
    int frames = 1;
    bool hasSize = false; // --size given
    int width = 0;
    int height = 0;
    std::optional<uint32_t> randomStart; // --random-start: the scripts' random numbers start there
    std::string input; // --input: the file of pointer and key events; empty when not given
    yxQuality quality = YX_QUALITY_LOW; // --quality
    bool realtime = false; // --realtime: the scripts' clock is the wall clock, not the frames
};

// Fills options from the arguments after the command's name. acceptOutput says whether -o is
// one of the command's options. On a bad argument writes one line on standard error and returns
// false; options keeps its defaults for what was not given.
bool parsePlayOptions(int argc, char **argv, bool acceptOutput, PlayOptions &options);
