// Gives a test process a frame file of its own (TANSY_FRAME_FILE in a fresh temporary folder),
// so test programs running in parallel never share the window's frame file.
#pragma once

#include <cstdlib>
#include <string>
#include <unistd.h>

class PrivateFrameFile {
public:
    PrivateFrameFile() {
        char tmpl[] = "/tmp/tansy-test-frames-XXXXXX";
        if (mkdtemp(tmpl)) {
            dir = tmpl;
            file = dir + "/ezxfb";
            setenv("TANSY_FRAME_FILE", file.c_str(), 1);
        }
    }
    ~PrivateFrameFile() {
        if (dir.empty()) return;
        unlink(file.c_str());
        rmdir(dir.c_str());
    }
    PrivateFrameFile(const PrivateFrameFile &) = delete;
    PrivateFrameFile &operator=(const PrivateFrameFile &) = delete;

    bool ok() const { return !dir.empty(); }

private:
    std::string dir;
    std::string file;
};
