#include "loaded_movie.h"

#include "input_file.h"

#include "yx_action.h"
#include "yx_block_parser.h"
#include "yx_diagnostics.h"
#include "yx_input_stream.h"
#include "yx_movie_files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// The handlers are process-wide. The movie last loaded collects the fatal errors for as long as
// it lives. While it loads, warnings are kept and go to standard error once it has loaded (a
// refused file gets one line only); later ones go there at once.
LoadedMovie *current = nullptr;
bool loading = false;

std::string_view withoutLineFeeds(const char *message) {
    std::string_view text(message);
    while (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    return text;
}

void printWarning(std::string_view text) {
    fprintf(stderr, "warning: %.*s\n", static_cast<int>(text.size()), text.data());
}

void recordWarning(const char *message) {
    if (current && loading)
        current->warnings.emplace_back(withoutLineFeeds(message));
    else
        printWarning(withoutLineFeeds(message));
}

void recordFatalError(const char *message) {
    const std::string_view text = withoutLineFeeds(message);
    if (current)
        current->fatalErrors.emplace_back(text);
    else
        fprintf(stderr, "tansy-swf: error: %.*s\n", static_cast<int>(text.size()), text.data());
}

void recordBlock(void *context, int64_t offset, int code, int64_t length, int depth) {
    static_cast<LoadedMovie *>(context)->blocks.push_back({offset, code, length, depth});
}

bool readWholeFile(const char *path, std::vector<uint8_t> &bytes) {
    FILE *file = openMovieInput(path);
    if (!file) return false;
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    const bool failed = ferror(file);
    fclose(file);
    if (failed) {
        fprintf(stderr, "tansy-swf: cannot read %s: %s\n", path, strerror(errno));
        return false;
    }
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        fprintf(stderr, "tansy-swf: %s: too large for the engine\n", path);
        return false;
    }
    return true;
}

} // namespace

LoadedMovie::~LoadedMovie() {
    if (current == this) current = nullptr;
    if (stream) yxInputStream_destroy(stream);
}

bool loadMovie(const char *path, LoadedMovie &movie) {
    movie.path = path;
    if (!readWholeFile(path, movie.bytes)) return false;
    yx_setWarningHandler(recordWarning);
    yx_setFatalHandler(recordFatalError);
    current = &movie;
    loading = true;
    movie.stream =
        yxInputStream_newMemory(movie.bytes.data(), static_cast<int>(movie.bytes.size()));
    // The libraries it imports are found beside it.
    movie.stream->folder = yx_movieFolderOf(path);
    yxInputStream_setBlockObserver(movie.stream, recordBlock, &movie);
    yxInputStream_setActionDecoder(movie.stream, yx_readActionHook, nullptr);
    const int result = readMovie(movie.stream);
    yxInputStream_setBlockObserver(movie.stream, nullptr, nullptr);
    loading = false;
    if (result != 0) {
        // The engine names the reason in its last message.
        reportUnreadable(movie.path, movie.warnings.empty() ? "" : movie.warnings.back());
        return false;
    }
    // Damage is reported once, as the command's verdict, rather than as a warning too.
    const char *damage = yxInputStream_getDamage(movie.stream);
    for (const std::string &warning : movie.warnings)
        if (!damage || warning != damage) printWarning(warning);
    return true;
}

bool reportDamage(const LoadedMovie &movie) {
    return reportDamage(movie.path, yxInputStream_getDamage(movie.stream));
}

bool reportFatalErrors(const LoadedMovie &movie) {
    for (const std::string &message : movie.fatalErrors)
        fprintf(stderr, "tansy-swf: %s: error: %s\n", movie.path.c_str(), message.c_str());
    return !movie.fatalErrors.empty();
}
