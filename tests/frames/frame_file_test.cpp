// The frame file on its own: where it lives, how it is created, and the slot's state machine.

#include "frame_file.h"
#include "test_temp_root.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class TempDir {
public:
    TempDir() : path(makeTempFolder("tansy-ff")) {}
    ~TempDir() { removeTree(path); }
    std::string path;
};

// Holds an exclusive lock on the shared temporary folder itself, so that test programs running
// at the same time (in other build trees too) do not create and remove the window's per-user
// fallback folder under each other's feet.
class SharedTmpLock {
public:
    SharedTmpLock() : fd(open("/tmp", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd >= 0) flock(fd, LOCK_EX);
    }
    ~SharedTmpLock() {
        if (fd >= 0) close(fd); // closing releases the lock
    }

private:
    int fd;
};

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const char *value) : name_(name) {
        if (const char *old = getenv(name)) old_ = old, had_ = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char *name_;
    std::string old_;
    bool had_ = false;
};

std::vector<uint8_t> fileBytes(const std::string &path) {
    std::vector<uint8_t> bytes;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    int c;
    while ((c = fgetc(f)) != EOF)
        bytes.push_back(static_cast<uint8_t>(c));
    fclose(f);
    return bytes;
}

int32_t wordAt(const std::vector<uint8_t> &b, size_t off) {
    return static_cast<int32_t>(b[off] | b[off + 1] << 8 | b[off + 2] << 16 |
                                static_cast<uint32_t>(b[off + 3]) << 24);
}

} // namespace

TEST(FrameFile, ConsumerCreatesAZeroFileWithItsPidAndMode0600) {
    TempDir dir;
    const std::string path = dir.path + "/ezxfb";
    // A stale file of another size is replaced by a fresh one.
    {
        FILE *f = fopen(path.c_str(), "wb");
        fputs("stale contents", f);
        fclose(f);
    }
    chmod(path.c_str(), 0600);
    FrameMap *map = map_frame_file_at(path, true);
    ASSERT_NE(nullptr, map);
    const std::vector<uint8_t> bytes = fileBytes(path);
    ASSERT_EQ(230450u, bytes.size());
    EXPECT_EQ(getpid(), wordAt(bytes, 0));
    for (size_t i = 4; i < bytes.size(); ++i)
        ASSERT_EQ(0, bytes[i]) << "offset " << i;
    struct stat st {};
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);

    // The producer writes its pid at offset 4 and leaves the rest alone.
    FrameMap *producer = map_frame_file_at(path, false);
    ASSERT_NE(nullptr, producer);
    EXPECT_EQ(getpid(), wordAt(fileBytes(path), 4));
    EXPECT_EQ(getpid(), wordAt(fileBytes(path), 0));
    unmap_frame_file(producer);
    unmap_frame_file(map);
}

TEST(FrameFile, SymbolicLinksAndForeignFilesAreRefused) {
    TempDir dir;
    const std::string target = dir.path + "/target";
    const std::string link = dir.path + "/ezxfb";
    {
        FILE *f = fopen(target.c_str(), "wb");
        fputs("precious", f);
        fclose(f);
    }
    ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
    EXPECT_EQ(nullptr, map_frame_file_at(link, true));
    EXPECT_EQ(nullptr, map_frame_file_at(link, false));
    EXPECT_EQ(8u, fileBytes(target).size()) << "the link's target is untouched";
    // A producer finds a file of the wrong size: not a frame file.
    EXPECT_EQ(nullptr, map_frame_file_at(target, false));
    EXPECT_EQ(nullptr, map_frame_file_at(dir.path, true)) << "a directory";
    EXPECT_EQ(nullptr, map_frame_file_at("", true));
}

TEST(FrameFile, SlotStateMachine) {
    TempDir dir;
    FrameMap *map = map_frame_file_at(dir.path + "/ezxfb", true);
    ASSERT_NE(nullptr, map);
    FrameSlot *slot = map->slot(0);

    EXPECT_EQ(nullptr, take_frame(map)) << "nothing is ready yet";
    FrameSlot *w = acquire_frame(map);
    ASSERT_EQ(slot, w);
    EXPECT_EQ(FRAME_WRITING, slot->state);
    EXPECT_EQ(nullptr, acquire_frame(map)) << "the slot is being written";
    EXPECT_EQ(nullptr, take_frame(map)) << "a slot being written is not ready";

    finish_frame(w, frame_file::kFrameBytes);
    EXPECT_EQ(FRAME_READY, slot->state);
    EXPECT_EQ(172800, slot->size);
    EXPECT_EQ(nullptr, acquire_frame(map)) << "the consumer has not taken it yet";

    FrameSlot *r = take_frame(map);
    ASSERT_EQ(slot, r);
    EXPECT_EQ(FRAME_READING, slot->state);
    EXPECT_EQ(nullptr, take_frame(map));
    EXPECT_EQ(nullptr, acquire_frame(map)) << "the consumer is still copying";
    release_frame(r);
    EXPECT_EQ(FRAME_FREE, slot->state);
    EXPECT_NE(nullptr, acquire_frame(map));
    unmap_frame_file(map);
}

TEST(FrameFile, DamagedIndexNamesNoSlotAndIsReset) {
    TempDir dir;
    FrameMap *map = map_frame_file_at(dir.path + "/ezxfb", true);
    ASSERT_NE(nullptr, map);
    map->header()->write_index = 7;
    map->header()->read_index = -3;
    EXPECT_EQ(nullptr, acquire_frame(map));
    EXPECT_EQ(0, map->header()->write_index);
    EXPECT_EQ(nullptr, take_frame(map));
    EXPECT_EQ(0, map->header()->read_index);
    EXPECT_NE(nullptr, acquire_frame(map)) << "slot 0 works once the index is sane";
    unmap_frame_file(map);
}

TEST(FrameFile, CopySizeIsClamped) {
    FrameSlot slot{};
    const struct {
        int32_t size;
        size_t capacity;
        size_t copied;
    } cases[] = {
        {172800, 172800, 172800}, {100, 172800, 100},       {0, 172800, 0},
        {-5, 172800, 0},          {230401, 172800, 172800}, {999999, 500000, 230400},
        {230400, 500000, 230400},
    };
    for (const auto &c : cases) {
        slot.size = c.size;
        EXPECT_EQ(c.copied, frame_copy_size(&slot, c.capacity)) << c.size << " " << c.capacity;
    }
}

TEST(FrameFile, WhereTheFileLives) {
    if (access("/ram", W_OK) == 0) GTEST_SKIP() << "this machine has a writable /ram";
    TempDir dir;
    {
        ScopedEnv chosen("TANSY_FRAME_FILE", "/somewhere/frames");
        EXPECT_EQ("/somewhere/frames", consumer_frame_path());
        EXPECT_EQ("/somewhere/frames", producer_frame_path());
    }
    ScopedEnv unset("TANSY_FRAME_FILE", nullptr);
    EXPECT_EQ("/ram/ezxfb", producer_frame_path());
    {
        chmod(dir.path.c_str(), 0700);
        ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path.c_str());
        EXPECT_EQ(dir.path + "/ezxfb", consumer_frame_path());
    }
    {
        // A runtime folder others can enter is not private: the fallback under /tmp is used.
        // The window keeps that folder; the test removes it again when it made it.
        chmod(dir.path.c_str(), 0755);
        ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path.c_str());
        const std::string folder = "/tmp/tansy-" + std::to_string(geteuid());
        const SharedTmpLock lock;
        struct stat st {};
        const bool existed = lstat(folder.c_str(), &st) == 0;
        EXPECT_EQ(folder + "/ezxfb", consumer_frame_path());
        ASSERT_EQ(0, lstat(folder.c_str(), &st));
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(0700u, st.st_mode & 0777);
        if (!existed) rmdir(folder.c_str());
    }
}
