// Gives a test process a frame file of its own (TANSY_FRAME_FILE in a fresh temporary folder),
// so test programs running in parallel never share the window's frame file. The folder is made
// under TMPDIR, so a process killed before its destructor runs (a death-test child) leaves it in
// its program's TestTempRoot, which removes it.
#pragma once

#include "test_temp_root.h"

#include <cstdlib>
#include <string>

class PrivateFrameFile {
public:
    PrivateFrameFile() : dir(makeTempFolder("tansy-test-frames")) {
        if (!dir.empty()) setenv("TANSY_FRAME_FILE", (dir + "/ezxfb").c_str(), 1);
    }
    ~PrivateFrameFile() { removeTree(dir); }
    PrivateFrameFile(const PrivateFrameFile &) = delete;
    PrivateFrameFile &operator=(const PrivateFrameFile &) = delete;

    bool ok() const { return !dir.empty(); }

private:
    std::string dir;
};
