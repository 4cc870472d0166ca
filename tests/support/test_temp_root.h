// TestTempRoot: one private temporary folder per test program, removed with everything in it
// when the program ends.
//
// A test program's main() makes one before anything else. It points TMPDIR (where the test
// helpers, QTemporaryDir, gtest and the bridge put their files) and XDG_RUNTIME_DIR (where Qt and
// the window put per-user files) into it, so nothing a test makes lands in the shared temporary
// folder. Processes the program starts inherit both. A death-test child re-runs main() and is
// killed before any destructor runs: it finds the root made by its parent (TANSY_TEST_ROOT), only
// uses it, and the parent removes whatever the child left there.
//
// The owner holds a lock on its root while it lives. A program that is killed outright (a test
// that timed out) cannot remove its root; the next test program that starts removes every root
// whose lock is free, as their owners are gone.
#pragma once

#include <string>

class TestTempRoot {
public:
    TestTempRoot();
    ~TestTempRoot();
    TestTempRoot(const TestTempRoot &) = delete;
    TestTempRoot &operator=(const TestTempRoot &) = delete;

    bool ok() const { return !path_.empty(); }
    const std::string &path() const { return path_; }
    // True in the process that made the root (and removes it).
    bool owner() const { return owner_; }

private:
    std::string path_;
    bool owner_ = false;
    int lock_fd_ = -1;
};

// Where temporary files go: $TMPDIR when it names a folder, else /tmp.
std::string tempBase();
// A fresh folder under tempBase() named PREFIX-XXXXXX, mode 0700; empty on failure.
std::string makeTempFolder(const std::string &prefix);
// Removes a folder and everything in it; nothing happens for an empty path.
void removeTree(const std::string &path);
