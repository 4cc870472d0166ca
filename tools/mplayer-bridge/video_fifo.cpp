/*
 * Creates a named pipe in a fresh folder and holds its read end. The names on disk and the open
 * descriptor have separate lifetimes: files_ tells whether the names are still to be removed, fd_
 * whether the pipe is open. Either can be released first and more than once, and the destructor
 * releases whatever is left.
 */
#include "video_fifo.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

VideoFifo::~VideoFifo() {
    close();
    removeFiles();
}

bool VideoFifo::create(std::string &error) {
    const char *tmp = std::getenv("TMPDIR");
    std::string base = tmp && tmp[0] == '/' ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    std::string pattern = base + "/tansy-video-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkdtemp replaces the X's in place, so it needs a writable, terminated buffer.
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        error = "cannot make a private folder in " + base + ": " + std::strerror(errno);
        return false;
    }
    folder_ = name.data();
    path_ = folder_ + "/video.y4m";
    files_ = true;
    if (mkfifo(path_.c_str(), 0600) != 0) {
        // The message is built before the clean-up, because rmdir may change errno.
        error = "cannot make the video pipe " + path_ + ": " + std::strerror(errno);
        rmdir(folder_.c_str());
        files_ = false;
        return false;
    }
    fd_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        error = "cannot open the video pipe " + path_ + ": " + std::strerror(errno);
        removeFiles();
        return false;
    }
    return true;
}

void VideoFifo::removeFiles() {
    if (!files_) return;
    files_ = false;
    unlink(path_.c_str());
    rmdir(folder_.c_str());
}

void VideoFifo::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}
