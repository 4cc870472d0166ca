// Resolving the names of the files a movie brings: relative names inside the movie's folder.
#include "yx_movie_files.h"

#include <cctype>
#include <vector>

namespace {

// A scheme ("http:", "file:", "C:") before any slash.
bool hasScheme(const std::string &name) {
    // The first character that settles the question ends the scan: "http:x" stops at its colon and
    // has a scheme, "a/b:c" stops at the slash and has none, and a leading colon has nothing
    // before it to be one.
    for (size_t i = 0; i < name.size(); i++) {
        // std::isalnum is undefined for negative values, which a plain char may hold for bytes
        // above 127.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == ':') return i > 0;
        if (c == '/' || !(std::isalnum(c) || c == '+' || c == '-' || c == '.')) return false;
    }
    return false;
}

} // namespace

bool yx_resolveMovieFile(const std::string &folder, const std::string &name, std::string *path,
                         std::string *why) {
    auto refuse = [&](const char *reason) {
        if (why) *why = reason;
        return false;
    };
    if (folder.empty()) return refuse("the movie has no folder to load files from");
    if (name.empty()) return refuse("no file name");
    if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos)
        return refuse("a name with a backslash or a NUL");
    if (name[0] == '/') return refuse("an absolute name");
    if (hasScheme(name)) return refuse("a URL (only files beside the movie are loaded)");
    std::vector<std::string> segments;
    size_t start = 0;
    // The bound includes name.size(), so a trailing slash yields one last empty segment, dropped
    // like the one in "a//b".
    while (start <= name.size()) {
        const size_t slash = name.find('/', start);
        const size_t end = slash == std::string::npos ? name.size() : slash;
        const std::string segment = name.substr(start, end - start);
        // Refused wherever it stands, so "a/../b" fails too, although it would end inside the
        // folder.
        if (segment == "..") return refuse("a name leaving the movie's folder (\"..\")");
        if (!segment.empty() && segment != ".") segments.push_back(segment);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (segments.empty()) return refuse("no file name");
    std::string out = folder;
    for (const std::string &segment : segments) {
        // The root folder already ends in a slash: "/" and "a" give "/a".
        if (out.back() != '/') out += '/';
        out += segment;
    }
    if (path) *path = out;
    return true;
}

std::string yx_movieFolderOf(const std::string &moviePath) {
    const size_t slash = moviePath.rfind('/');
    if (slash == std::string::npos) return ".";
    // substr(0, 0) would give an empty folder, which yx_resolveMovieFile refuses.
    if (slash == 0) return "/";
    return moviePath.substr(0, slash);
}
