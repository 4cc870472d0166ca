#include "test_temp_root.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr const char *kRootVariable = "TANSY_TEST_ROOT";
constexpr const char *kRootPrefix = "tansy-test";

bool isFolder(const char *path) {
    struct stat st {};
    return path != nullptr && path[0] == '/' && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

int openFolder(const std::string &path) {
    return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Removes the roots under `base` whose owners have gone: their locks are free. The caller holds
// the lock on `base`, so no root is between its creation and its owner's lock.
void removeAbandonedRoots(const std::string &base) {
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(base, error)) {
        const std::string name = entry.path().filename().string();
        // Exactly kRootPrefix-XXXXXX: the helpers' own folders have longer prefixes.
        if (name.size() != std::strlen(kRootPrefix) + 7 || name.rfind(kRootPrefix, 0) != 0 ||
            !entry.is_directory(error) || entry.is_symlink(error))
            continue;
        const int fd = openFolder(entry.path().string());
        if (fd < 0) continue;
        struct stat st {};
        const bool ours = fstat(fd, &st) == 0 && st.st_uid == geteuid();
        if (ours && flock(fd, LOCK_EX | LOCK_NB) == 0) removeTree(entry.path().string());
        close(fd);
    }
}

} // namespace

std::string tempBase() {
    const char *tmp = std::getenv("TMPDIR");
    return isFolder(tmp) ? std::string(tmp) : std::string("/tmp");
}

std::string makeTempFolder(const std::string &prefix) {
    std::string pattern = tempBase() + "/" + prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

void removeTree(const std::string &path) {
    if (path.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

TestTempRoot::TestTempRoot() {
    if (const char *inherited = std::getenv(kRootVariable); isFolder(inherited)) {
        path_ = inherited; // a child of the program that owns it
        return;
    }
    // Made and locked while holding the lock on the folder it is made in, so that another
    // program's clean-up never takes it for abandoned.
    const std::string base = tempBase();
    const int base_fd = openFolder(base);
    if (base_fd >= 0) flock(base_fd, LOCK_EX);
    removeAbandonedRoots(base);
    path_ = makeTempFolder(kRootPrefix);
    if (!path_.empty()) {
        lock_fd_ = openFolder(path_);
        if (lock_fd_ >= 0) flock(lock_fd_, LOCK_EX);
    }
    if (base_fd >= 0) close(base_fd);
    if (path_.empty()) {
        std::perror("test temporary folder");
        return;
    }
    owner_ = true;
    const std::string runtime = path_ + "/runtime";
    mkdir(runtime.c_str(), 0700);
    setenv(kRootVariable, path_.c_str(), 1);
    setenv("TMPDIR", path_.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

TestTempRoot::~TestTempRoot() {
    if (owner_) removeTree(path_);
    if (lock_fd_ >= 0) close(lock_fd_);
}
