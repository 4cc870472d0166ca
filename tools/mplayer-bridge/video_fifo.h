// The named pipe MPlayer's yuv4mpeg output writes into: in a private folder of its own (mode
// 0700, under $TMPDIR or /tmp), opened for reading without blocking before MPlayer starts, so
// MPlayer's open for writing never waits and the bridge is never stuck in an open either.
#pragma once

#include <string>

class VideoFifo {
public:
    VideoFifo() = default;
    ~VideoFifo();
    VideoFifo(const VideoFifo &) = delete;
    VideoFifo &operator=(const VideoFifo &) = delete;

    // Makes the folder and the pipe and opens it; false with `error` set on failure (nothing is
    // left behind then).
    bool create(std::string &error);
    const std::string &path() const { return path_; }
    const std::string &folder() const { return folder_; }
    // The read end (non-blocking, close-on-exec); -1 once closed.
    int fd() const { return fd_; }
    // Removes the pipe's name and the folder; the open read end keeps working. Called as soon as
    // MPlayer has the pipe open, so nothing is left behind even if the bridge is killed later.
    void removeFiles();
    void close();

private:
    std::string folder_;
    std::string path_;
    int fd_ = -1;
    bool files_ = false;
};
