// A movie loaded for the subcommands: the file's bytes, the stream the engine parsed them
// through, every block header the parser met, and the engine's messages. Engine warnings go to
// standard error, never standard output; fatal errors are recorded and the engine goes on, so
// a command can describe what was read and then report them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct yxInputStream;

struct LoadedBlock {
    int64_t offset; // of the block header, as the engine counts positions
    int code;
    int64_t length;
    int depth; // 0 at the top level, 1 inside a sprite
};

struct LoadedMovie {
    std::string path;
    std::vector<uint8_t> bytes;      // the file as read
    yxInputStream *stream = nullptr; // null until loaded
    std::vector<LoadedBlock> blocks;
    std::vector<std::string> warnings; // while loading; printed on standard error after it
    std::vector<std::string> fatalErrors;

    LoadedMovie() = default;
    LoadedMovie(const LoadedMovie &) = delete;
    LoadedMovie &operator=(const LoadedMovie &) = delete;
    ~LoadedMovie();

    bool compressed() const { return !bytes.empty() && bytes[0] == 'C'; }
};

// Reads and parses the file; later engine warnings go straight to standard error. On failure
// (unreadable file or folder, not an SWF, a header cut short, failed inflation) writes one line
// on standard error and returns false. A file that ends inside a block loads what is there.
bool loadMovie(const char *path, LoadedMovie &movie);

// Writes the line naming the damage when the data ended inside a block: true when it did.
bool reportDamage(const LoadedMovie &movie);

// Writes the recorded fatal errors on standard error: true when there were any.
bool reportFatalErrors(const LoadedMovie &movie);
