/*
 * Maps the shared frame file and passes its slot between two processes without a lock. Each side
 * first calls map_frame_file(), which picks a path, checks and sizes the file and keeps the
 * mapping in frame_map. Then the producer calls acquire_frame(), writes pixels and calls
 * finish_frame(); the consumer calls take_frame(), copies what frame_copy_size() allows and calls
 * release_frame(). The two claiming calls swap the state atomically and return null when it is not
 * their turn.
 */
#include "frame_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the frame file's integers are little-endian and read in place");

FrameMap *frame_map = nullptr;

namespace {

// A folder only this user can enter: a real directory (not a link), owned by us, mode 0700.
bool isPrivateFolder(const std::string &dir) {
    // lstat() reports a link as a link, so S_ISDIR rejects it. The mask 077 covers group and
    // others: 0700 passes, 0750 does not.
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

std::string privateFolder() {
    if (const char *runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        if (isPrivateFolder(runtime)) return runtime;
    }
    const std::string dir = "/tmp/tansy-" + std::to_string(geteuid());
    // A folder left by an earlier run is accepted here; the check that follows decides whether it
    // is private.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return isPrivateFolder(dir) ? dir : std::string();
}

int32_t load(const int32_t *word) { return __atomic_load_n(word, __ATOMIC_ACQUIRE); }

void store(int32_t *word, int32_t value) { __atomic_store_n(word, value, __ATOMIC_RELEASE); }

bool exchange(int32_t *word, int32_t from, int32_t to) {
    // The strong form does not fail spuriously. On failure the state found lands in the local copy
    // of from and is dropped.
    return __atomic_compare_exchange_n(word, &from, to, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
}

// The slot an index word names; a damaged index (the file is shared and may be foreign) names no
// slot and is set back to 0.
FrameSlot *indexedSlot(FrameMap *map, int32_t *index) {
    const int32_t i = load(index);
    // With one slot only index 0 passes. A 1 or -1 is reset and this call gets nothing, but the
    // next one finds slot 0.
    if (i < 0 || i >= frame_file::kSlotCount) {
        store(index, 0);
        return nullptr;
    }
    return map->slot(i);
}

} // namespace

std::string consumer_frame_path() {
    // An empty variable counts as unset.
    if (const char *chosen = std::getenv(frame_file::kPathVariable); chosen && chosen[0])
        return chosen;
    if (access("/ram", W_OK | X_OK) == 0) return frame_file::kPhonePath;
    const std::string dir = privateFolder();
    return dir.empty() ? std::string() : dir + "/ezxfb";
}

std::string producer_frame_path() {
    if (const char *chosen = std::getenv(frame_file::kPathVariable); chosen && chosen[0])
        return chosen;
    return frame_file::kPhonePath;
}

FrameMap *map_frame_file_at(const std::string &path, bool consumer) {
    if (path.empty()) {
        std::fprintf(stderr, "frame file: no private place for it\n");
        return nullptr;
    }
    // Only the consumer truncates, so a producer that opens the file second keeps the header and
    // slot state already there.
    const int flags = O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (consumer ? O_TRUNC : 0);
    const int fd = open(path.c_str(), flags, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "frame file %s: %s\n", path.c_str(), std::strerror(errno));
        return nullptr;
    }
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
    // All-zero content is a valid start: both indexes are 0 and the slot is FRAME_FREE.
    if (ok && consumer) {
        // 230450 zero bytes: seek to the last one and write it.
        ok = lseek(fd, frame_file::kFileSize - 1, SEEK_SET) >= 0 && write(fd, "", 1) == 1;
    } else if (ok && static_cast<size_t>(st.st_size) != frame_file::kFileSize) {
        // A producer that comes first sizes the file the same way; any other size is foreign.
        ok = st.st_size == 0 && ftruncate(fd, frame_file::kFileSize) == 0;
    }
    if (!ok) {
        std::fprintf(stderr, "frame file %s: not a frame file of ours\n", path.c_str());
        close(fd);
        return nullptr;
    }
    void *base = mmap(nullptr, frame_file::kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // The mapping stays valid after its descriptor is closed.
    close(fd);
    if (base == MAP_FAILED) {
        std::fprintf(stderr, "frame file %s: cannot map: %s\n", path.c_str(), std::strerror(errno));
        return nullptr;
    }
    auto *map = new FrameMap;
    map->base = static_cast<uint8_t *>(base);
    map->path = path;
    if (consumer)
        store(&map->header()->consumer_pid, getpid());
    else
        store(&map->header()->producer_pid, getpid());
    return map;
}

bool map_frame_file(bool consumer) {
    const std::string path = consumer ? consumer_frame_path() : producer_frame_path();
    FrameMap *map = map_frame_file_at(path, consumer);
    if (!map) return false;
    // The new mapping already exists here, so a failed attempt leaves the old frame_map in use.
    unmap_frame_file(frame_map);
    frame_map = map;
    if (consumer) setenv(frame_file::kPathVariable, path.c_str(), 1);
    return true;
}

void unmap_frame_file(FrameMap *map) {
    if (!map) return;
    munmap(map->base, frame_file::kFileSize);
    // acquire_frame() and take_frame() use frame_map by default and return null once it is
    // cleared.
    if (map == frame_map) frame_map = nullptr;
    delete map;
}

FrameSlot *acquire_frame(FrameMap *map) {
    if (!map) return nullptr;
    FrameSlot *slot = indexedSlot(map, &map->header()->write_index);
    // The swap fails while a frame is unread or being read, so its pixels are not overwritten.
    if (!slot || !exchange(&slot->state, FRAME_FREE, FRAME_WRITING)) return nullptr;
    store(&map->header()->write_index, 0);
    return slot;
}

void finish_frame(FrameSlot *slot, size_t bytes) {
    store(&slot->size, static_cast<int32_t>(std::min(bytes, frame_file::kSlotCapacity)));
    // The state goes last: its release store makes the pixels and size visible to a consumer that
    // sees FRAME_READY.
    store(&slot->state, FRAME_READY);
}

FrameSlot *take_frame(FrameMap *map) {
    if (!map) return nullptr;
    FrameSlot *slot = indexedSlot(map, &map->header()->read_index);
    if (!slot || !exchange(&slot->state, FRAME_READY, FRAME_READING)) return nullptr;
    store(&map->header()->read_index, 0);
    return slot;
}

size_t frame_copy_size(const FrameSlot *slot, size_t capacity) {
    // The other process can change this word, so the checks and the result must use one loaded
    // value.
    const int32_t size = load(&slot->size);
    if (size <= 0) return 0;
    return std::min({static_cast<size_t>(size), capacity, frame_file::kSlotCapacity});
}

void release_frame(FrameSlot *slot) { store(&slot->state, FRAME_FREE); }
