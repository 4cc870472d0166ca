/*
 * Turns the arguments after a command's name into a PlayOptions, walking them once from left to
 * right and stopping at the first bad one with a line on standard error. Options that take a value
 * consume the next argument, and the single argument that is no option becomes the movie. The
 * small parsers above the walk accept a number only when the whole text is used.
 */
#include "play_options.h"

#include "yx_player.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A whole decimal number from 1 to INT_MAX with nothing around it.
bool parsePositive(const char *text, const char *end, int &value) {
    // strtoll would skip leading spaces and accept a sign, so the first character must already be
    // a digit.
    if (text == end || *text < '0' || *text > '9') return false;
    errno = 0;
    char *stop = nullptr;
    const long long parsed = strtoll(text, &stop, 10);
    // The end is passed in because a width is followed by more text: in "240x320" the parse must
    // stop exactly at the x.
    if (errno != 0 || stop != end || parsed < 1 || parsed > INT_MAX) return false;
    value = static_cast<int>(parsed);
    return true;
}

// A whole decimal number from 0 to 4294967295 with nothing around it.
bool parseRandomStart(const char *text, uint32_t &value) {
    // Keeps out "-1", which strtoull would accept and wrap to a huge value.
    if (*text < '0' || *text > '9') return false;
    errno = 0;
    char *stop = nullptr;
    const unsigned long long parsed = strtoull(text, &stop, 10);
    if (errno != 0 || *stop != '\0' || parsed > UINT32_MAX) return false;
    value = static_cast<uint32_t>(parsed);
    return true;
}

bool parseSize(const char *text, int &width, int &height) {
    // Splits at the first x, so in "1x2x3" the height text is "2x3" and is refused.
    const char *cross = strchr(text, 'x');
    return cross && parsePositive(text, cross, width) &&
           parsePositive(cross + 1, cross + strlen(cross), height);
}

} // namespace

// Fields are not reset here, so what the caller set beforehand stands as the default. An option
// given twice keeps its last value, and after a failure the earlier ones are already stored.
bool parsePlayOptions(int argc, char **argv, bool acceptOutput, PlayOptions &options) {
    bool haveFile = false;
    for (int i = 0; i < argc; ++i) {
        const char *arg = argv[i];
        // Without acceptOutput, -o is not matched here and ends up as an unknown option.
        const bool takesValue = !strcmp(arg, "--frames") || !strcmp(arg, "--size") ||
                                !strcmp(arg, "--random-start") || !strcmp(arg, "--input") ||
                                !strcmp(arg, "--quality") || (acceptOutput && !strcmp(arg, "-o"));
        if (takesValue) {
            if (i + 1 >= argc) {
                fprintf(stderr, "tansy-swf: %s needs a value\n", arg);
                return false;
            }
            // The next argument is taken as the value whatever it looks like, even if it starts
            // with a dash.
            const char *value = argv[++i];
            if (!strcmp(arg, "-o")) {
                if (!*value) {
                    fprintf(stderr, "tansy-swf: -o needs a file name\n");
                    return false;
                }
                options.output = value;
            } else if (!strcmp(arg, "--input")) {
                if (!*value) {
                    fprintf(stderr, "tansy-swf: --input needs a file name\n");
                    return false;
                }
                options.input = value;
            } else if (!strcmp(arg, "--quality")) {
                if (!yxQuality_parse(value, &options.quality)) {
                    fprintf(stderr, "tansy-swf: --quality %s: expected low or high\n", value);
                    return false;
                }
            } else if (!strcmp(arg, "--frames")) {
                if (!parsePositive(value, value + strlen(value), options.frames)) {
                    fprintf(stderr, "tansy-swf: --frames %s: expected a whole number from 1\n",
                            value);
                    return false;
                }
            } else if (!strcmp(arg, "--random-start")) {
                uint32_t start = 0;
                if (!parseRandomStart(value, start)) {
                    fprintf(stderr,
                            "tansy-swf: --random-start %s: expected a whole number from 0 to %u\n",
                            value, UINT32_MAX);
                    return false;
                }
                // Setting the optional keeps a start of 0 distinct from no start given.
                options.randomStart = start;
            } else {
                // The one value option left at this point is --size.
                if (!parseSize(value, options.width, options.height)) {
                    fprintf(stderr,
                            "tansy-swf: --size %s: expected WIDTHxHEIGHT in pixels, such as "
                            "240x320\n",
                            value);
                    return false;
                }
                // parseSize only bounds both numbers by INT_MAX, so the engine's width limit is
                // tested separately; the height is not limited here.
                if (options.width > PLAYER_MAX_WIDTH) {
                    fprintf(stderr,
                            "tansy-swf: --size %s: the engine draws images at most %d pixels "
                            "wide\n",
                            value, PLAYER_MAX_WIDTH);
                    return false;
                }
                options.hasSize = true;
            }
        } else if (!strcmp(arg, "--realtime")) {
            options.realtime = true;
        } else if (arg[0] == '-' && arg[1] != '\0') {
            // A lone "-" does not come here and is taken as the movie's name.
            fprintf(stderr, "tansy-swf: unknown option \"%s\"\n", arg);
            return false;
        } else if (haveFile) {
            fprintf(stderr, "tansy-swf: more than one movie given (\"%s\" and \"%s\")\n",
                    options.file.c_str(), arg);
            return false;
        } else {
            options.file = arg;
            haveFile = true;
        }
    }
    if (!haveFile) {
        fprintf(stderr, "tansy-swf: no movie given\n");
        return false;
    }
    return true;
}
