// tansy-swf: looks into SWF files through the engine. `tansy-swf COMMAND ARGS...`.
#include "subcommands.h"

#include <cstdio>
#include <cstring>

namespace {

// Printed with fputs, which adds no line end, so the text carries its own last line feed.
const char *const VERSION = "tansy-swf (Tansy Player beta 2)\n"
                            "reads SWF movies of versions 4 to 6, plain (FWS) or "
                            "zlib-compressed (CWS)\n";

// One row of the table that drives the program: main picks a row by name and runs it, while usage
// and commandHelp print its texts. The texts go out as %s arguments, so a %d or %% inside them
// reaches the reader exactly as written here.
struct Subcommand {
    // Compared whole and case-sensitively with the first argument. The first matching row wins, so
    // names must differ.
    const char *name;
    // One line without a line feed, shared by the command list and the command's own usage line.
    const char *arguments;
    const char *summary;
    // Must end in a line feed, since commandHelp adds none after it.
    const char *details; // what `tansy-swf NAME --help` adds below the usage line
    // Gets only what follows the command's name, so argv[0] is its first argument and not the
    // program's name. The result becomes the exit status.
    int (*run)(int argc, char **argv);
};

// What --random-start does, for the commands that play frames.
#define RANDOM_START_HELP                                                                          \
    "--random-start N (0 to 4294967295) starts the scripts' random numbers from N instead of\n"    \
    "the time, so that a movie using random() plays the same way every time.\n"

// What --quality does, for the commands that play frames.
#define QUALITY_HELP                                                                               \
    "--quality low|high draws lines one pixel wide and fills by the sides each edge names\n"       \
    "(low, the default), or lines as wide as drawn with round joins and caps and each fill\n"      \
    "style's region by odd crossings, as desktop players draw (high).\n"

// What --realtime does, for the commands that play frames.
#define REALTIME_HELP                                                                              \
    "--realtime gives the scripts' getTimer() the wall clock; without it the clock advances by\n"  \
    "one frame's length (1000 / frame rate ms) with each frame played.\n"

// What --input does, for render, trace and audio.
#define INPUT_HELP                                                                                 \
    "--input EVENTS.json feeds pointer and key events: a JSON array of {\"type\": ...}\n"          \
    "objects. \"Wait\" plays one of the N frames; \"MouseMove\", \"MouseDown\" and \"MouseUp\"\n"  \
    "carry \"pos\": [x, y] in stage pixels; \"KeyDown\" and \"KeyUp\" carry \"key\": a key name\n" \
    "(\"Tab\", \"Left\", ...) or {\"Char\": \"a\"}. The frames left when the list ends play\n"     \
    "without input. Other types are skipped with a warning.\n"

// Rows are listed by usage in this order. The *_HELP macros are string literals that the compiler
// joins to their neighbours, so one text serves several commands; a comma between them would start
// the next field instead.
const Subcommand SUBCOMMANDS[] = {
    {"info", "FILE", "header, blocks and dictionary of a movie",
     "Prints the movie's header as key: value lines, one line per block the engine's parser\n"
     "met (offset, code, name, length; in a compressed file offsets count from the end of the\n"
     "8-byte header), then the dictionary by character type.\n",
     runInfo},
    {"render",
     "FILE -o OUT.png [--frames N] [--size WxH] [--random-start N] [--input EVENTS.json] "
     "[--quality low|high] [--realtime]",
     "plays N frames (1) and writes the image; a %d in OUT writes every frame",
     "Plays N frames (1 by default) and writes the image as a PNG after the last one. When OUT\n"
     "holds a %d (%03d and so on; %% for a percent sign) every frame is written, numbered from\n"
     "1. The image is the movie's own size, fitted into 2048x2048, or the --size asked for (at\n"
     "most 2048 pixels wide).\n" RANDOM_START_HELP INPUT_HELP QUALITY_HELP REALTIME_HELP,
     runRender},
    {"bench", "FILE [--frames N] [--size WxH] [--random-start N] [--quality low|high] [--realtime]",
     "plays N frames (200) and prints load and per-frame times, fps and peak memory",
     "Plays N frames (200 by default) and prints one figure a line: the image size, the frame\n"
     "count, the load time (ms), the mean time per frame of advance, actions and render (us),\n"
     "the frames per second they add up to and the peak memory (MiB).\n" RANDOM_START_HELP
         QUALITY_HELP REALTIME_HELP,
     runBench},
    {"trace",
     "FILE [--frames N] [--size WxH] [--random-start N] [--input EVENTS.json] [--quality low|high] "
     "[--realtime]",
     "plays N frames (1) and prints what the scripts trace, one text a line",
     "Plays N frames (1 by default) and prints every text the movie's scripts trace, one a\n"
     "line, on standard output and nothing else there. Each frame is rendered into a small\n"
     "image: the movie fitted to 240x320, or the --size asked for.\n" RANDOM_START_HELP INPUT_HELP
         QUALITY_HELP REALTIME_HELP,
     runTrace},
    {"audio",
     "FILE -o OUT.wav [--frames N] [--random-start N] [--input EVENTS.json] [--quality low|high] "
     "[--realtime]",
     "plays N frames (all) and writes the movie's sound as a WAV",
     "Plays N frames (the movie's frame count by default) and after each one mixes the movie's\n"
     "sounds for the time the frame lasts at the movie's frame rate (one frame a second for a\n"
     "rate below 1), writing a 16-bit stereo WAV at 44000 frames a second. A movie without\n"
     "sound gives silence of that length.\n" RANDOM_START_HELP INPUT_HELP QUALITY_HELP
         REALTIME_HELP,
     runAudio},
};

// Matches the whole argument, so "-help" does not count as a request for help.
bool isHelp(const char *arg) { return !strcmp(arg, "-h") || !strcmp(arg, "--help"); }

int usage(FILE *out) {
    fprintf(out, "usage: tansy-swf COMMAND ARGS...\n");
    // The list is built from the table, so a new row shows up here with no other edit.
    for (const Subcommand &command : SUBCOMMANDS)
        fprintf(out, "  tansy-swf %s %s\t%s\n", command.name, command.arguments, command.summary);
    // Unlike the table's texts, this string is itself the format, so a percent sign added to it
    // would have to be doubled.
    fprintf(out,
            "  tansy-swf COMMAND --help\tthat command's arguments\n"
            "  tansy-swf --help | -h\tthis list\n"
            "  tansy-swf --version\tthe program's version\n"
            "Engine warnings and errors go to standard error. Exit status 0 on success, 1 for\n"
            "bad arguments, a file that cannot be read, is not a readable SWF or is cut\n"
            "short, an output that cannot be written, or an engine error.\n");
    // The stream also decides the exit status: help that was asked for goes to standard output and
    // succeeds, while the same text on standard error answers a missing command and gives 1.
    return out == stdout ? 0 : 1;
}

// Needs nothing but the row, so the help works without a movie and without calling the command's
// run.
int commandHelp(const Subcommand &command) {
    printf("usage: tansy-swf %s %s\n%s", command.name, command.arguments, command.details);
    return 0;
}

} // namespace

// Settles the words that are not commands first, then looks the command up in the table. A row
// named "help" or "--version" could therefore never be reached.
int main(int argc, char **argv) {
    if (argc < 2) return usage(stderr);
    // The bare word help counts only in first place; after a command's name it is passed on like
    // any other argument.
    if (isHelp(argv[1]) || !strcmp(argv[1], "help")) return usage(stdout);
    if (!strcmp(argv[1], "--version")) {
        fputs(VERSION, stdout);
        return 0;
    }
    for (const Subcommand &command : SUBCOMMANDS) {
        if (strcmp(argv[1], command.name) != 0) continue;
        // Help wins over every other argument, so "info --help" never opens a file of that name.
        for (int i = 2; i < argc; ++i)
            if (isHelp(argv[i])) return commandHelp(command);
        // For "tansy-swf info a.swf" argc is 3, so run gets a count of 1 and an argv starting at
        // a.swf. With nothing after the name the count is 0, which run has to handle itself.
        return command.run(argc - 2, argv + 2);
    }
    // Reached only when no row matched, because a matching row returns from inside the loop.
    fprintf(stderr, "tansy-swf: unknown command \"%s\" (try tansy-swf --help)\n", argv[1]);
    return 1;
}
