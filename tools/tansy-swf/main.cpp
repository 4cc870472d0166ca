// tansy-swf: looks into SWF files through the engine. `tansy-swf COMMAND ARGS...`.
#include "subcommands.h"

#include <cstdio>
#include <cstring>

namespace {

struct Subcommand {
    const char *name;
    const char *arguments;
    const char *summary;
    int (*run)(int argc, char **argv);
};

const Subcommand SUBCOMMANDS[] = {
    {"info", "FILE", "header, blocks and dictionary of a movie", runInfo},
    {"render", "FILE -o OUT.png [--frames N] [--size WxH]",
     "plays N frames (1) and writes the image; a %d in OUT writes every frame", runRender},
    {"bench", "FILE [--frames N] [--size WxH]",
     "plays N frames (200) and prints load and per-frame times, fps and peak memory", runBench},
    {"trace", "FILE [--frames N] [--size WxH]",
     "plays N frames (1) and prints what the scripts trace, one text a line", runTrace},
};

int usage(FILE *out) {
    fprintf(out, "usage: tansy-swf COMMAND ARGS...\n");
    for (const Subcommand &command : SUBCOMMANDS)
        fprintf(out, "  tansy-swf %s %s\t%s\n", command.name, command.arguments, command.summary);
    return out == stdout ? 0 : 1;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) return usage(stderr);
    if (!strcmp(argv[1], "-h") || !strcmp(argv[1], "--help") || !strcmp(argv[1], "help"))
        return usage(stdout);
    for (const Subcommand &command : SUBCOMMANDS) {
        if (!strcmp(argv[1], command.name)) return command.run(argc - 2, argv + 2);
    }
    fprintf(stderr, "tansy-swf: unknown command \"%s\" (try tansy-swf --help)\n", argv[1]);
    return 1;
}
