#include "input_file.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// An engine message as the reason after a colon: "No FWS..." becomes "no FWS...", while a word
// in capitals ("LZMA-compressed") stays as it is.
std::string asReason(std::string text) {
    if (text.size() >= 2 && std::isupper(static_cast<unsigned char>(text[0])) &&
        std::islower(static_cast<unsigned char>(text[1])))
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

} // namespace

FILE *openMovieInput(const char *path) {
    FILE *file = fopen(path, "rb");
    int error = file ? 0 : errno;
    struct stat status {};
    if (!error && fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode))
        error = EISDIR; // a folder opens for reading, and then reads as nothing
    if (error) {
        if (file) fclose(file);
        fprintf(stderr, "tansy-swf: cannot open %s: %s\n", path, strerror(error));
        return nullptr;
    }
    return file;
}

void reportUnreadable(const std::string &path, const std::string &engineMessage) {
    const std::string reason =
        engineMessage.empty() ? "the engine cannot read it" : asReason(engineMessage);
    fprintf(stderr, "tansy-swf: %s: not a readable SWF file: %s\n", path.c_str(), reason.c_str());
}

bool reportDamage(const std::string &path, const char *damage) {
    if (!damage) return false;
    fprintf(stderr, "tansy-swf: %s: damaged file: %s\n", path.c_str(), asReason(damage).c_str());
    return true;
}
