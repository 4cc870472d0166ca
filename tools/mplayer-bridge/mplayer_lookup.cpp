/*
 * Walks the PATH entries in order and returns the first usable candidate that does not resolve to
 * the running program, which would otherwise start itself.
 */
#include "mplayer_lookup.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string real_path(const std::string &path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

bool is_executable_file(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

} // namespace

std::string find_mplayer(const std::string &path_list, const std::string &self) {
    size_t start = 0;
    // The last entry sets start to size + 1, which ends the loop: "/a:/b" has size 5, with entries
    // at 0 and 3, then start is 6.
    while (start <= path_list.size()) {
        size_t end = path_list.find(':', start);
        if (end == std::string::npos) end = path_list.size();
        const std::string dir = path_list.substr(start, end - start);
        start = end + 1;
        if (dir.empty() || dir[0] != '/') continue;
        const std::string candidate = (dir.back() == '/' ? dir : dir + "/") + "mplayer";
        if (!is_executable_file(candidate)) continue;
        const std::string real = real_path(candidate);
        // Links are resolved before comparing, so a link to this program is passed over too.
        if (real.empty() || real == self) continue;
        return candidate;
    }
    return {};
}

std::string find_mplayer() {
    const char *path = std::getenv("PATH");
    const std::string self = real_path("/proc/self/exe");
    return find_mplayer(path ? path : "/usr/local/bin:/usr/bin:/bin", self);
}
