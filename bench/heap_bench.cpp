// heap_bench: heap figures measured in this process. Every allocation of the program goes through
// the counting malloc family below (operator new ends in malloc), which keeps the bytes in use
// and their peak. Two figures:
// - the peak heap above what was in use before, while a player loads (yxPlayer_new and
//   yxPlayer_prepare, imports included) each of three script-heavy SWF 5 and 6 movies of the peer
//   test files; skipped with a note when that folder is absent;
// - the heap per shape on screen: the 300-blob raster scene at 240x320 (shape definitions,
//   instances with their edges, one render), less its image, over 300.
//
//     heap_bench [PEER_FOLDER]
#include "bench_rows.h"
#include "raster_scene.h"

#include "yx_diagnostics.h"
#include "yx_engine.h"
#include "yx_image.h"
#include "yx_player.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

// glibc's own allocator, under the names it keeps for programs that replace malloc.
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *p, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *p);
}

namespace {

std::atomic<int64_t> inUse{0};
std::atomic<int64_t> peak{0};

void added(void *p) {
    if (!p) return;
    const int64_t now = inUse += static_cast<int64_t>(malloc_usable_size(p));
    int64_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}

void removed(void *p) {
    if (p) inUse -= static_cast<int64_t>(malloc_usable_size(p));
}

} // namespace

extern "C" {
void *malloc(size_t size) {
    void *p = __libc_malloc(size);
    added(p);
    return p;
}
void *calloc(size_t count, size_t size) {
    void *p = __libc_calloc(count, size);
    added(p);
    return p;
}
void *realloc(void *p, size_t size) {
    const int64_t before = p ? static_cast<int64_t>(malloc_usable_size(p)) : 0;
    void *q = __libc_realloc(p, size);
    if (q) {
        inUse -= before;
        added(q);
    } else if (p && size == 0) {
        inUse -= before; // realloc(p, 0) freed it
    }
    return q;
}
void free(void *p) {
    removed(p);
    __libc_free(p);
}
void *memalign(size_t alignment, size_t size) {
    void *p = __libc_memalign(alignment, size);
    added(p);
    return p;
}
void *aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void **out, size_t alignment, size_t size) {
    void *p = memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}

namespace {

constexpr double MB = 1024.0 * 1024.0;

void quiet(const char *) {}

// The peak heap above the bytes in use before, while a player loads the movie; -1 when it
// cannot be opened or is not readable.
int64_t loadPeak(const std::string &path) {
    yxImage *image = yxImage_new(240, 320);
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file || !image) {
        if (file) std::fclose(file);
        yxImage_free(image);
        return -1;
    }
    const int64_t base = inUse.load();
    peak = base;
    yxPlayer *player = yxPlayer_new(file, image);
    int status = -1;
    if (player) {
        yxPlayer_setMoviePath(player, path.c_str());
        status = yxPlayer_prepare(player);
    }
    const int64_t top = peak.load() - base;
    if (player) yxPlayer_destroy(player);
    std::fclose(file);
    yxImage_free(image);
    return status == 0 ? top : -1;
}

bool isFolder(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Three script-heavy peer movies (the most action bytes of SWF 6 or lower, no bitmaps).
const char *const LOAD_MOVIES[] = {
    "from_gnash__actionscript.all__array-v5",
    "from_gnash__actionscript.all__String-v6",
    "avm1__set_property_values__swf5",
};

bool loadRows(const std::string &peers) {
    const std::string folder = peers + "/conformance";
    if (!isFolder(folder)) {
        std::printf("heap_bench: no peer movies at %s: the load peak is skipped\n", folder.c_str());
        return true;
    }
    int64_t worst = 0;
    std::string detail;
    for (const char *name : LOAD_MOVIES) {
        const int64_t bytes = loadPeak(folder + "/" + name + "/test.swf");
        if (bytes < 0) {
            std::fprintf(stderr, "heap_bench: cannot load %s\n", name);
            return false;
        }
        char part[160];
        std::snprintf(part, sizeof part, "%s%s %.2f MB", detail.empty() ? "" : ", ", name,
                      bytes / MB);
        detail += part;
        std::printf("load peak %-42s %8.2f MB\n", name, bytes / MB);
        worst = std::max(worst, bytes);
    }
    benchRow("heap while loading three script-heavy SWF <= 6 movies (largest)", worst / MB, "MB",
             "<= 4", detail);
    return true;
}

void shapeRow() {
    const int shapes = 300;
    // What the scene's own 240x320 image takes, measured apart.
    int64_t image = inUse.load();
    yxImage *alone = yxImage_new(240, 320);
    image = inUse.load() - image;
    yxImage_free(alone);
    const int64_t base = inUse.load();
    double perShape = 0;
    {
        SceneInstances scene(240, 320, shapes);
        scene.render();
        const int64_t bytes = inUse.load() - base - image;
        perShape = static_cast<double>(bytes) / shapes;
        std::printf("300-blob scene at 240x320: %.2f MB besides the image, %ld edges\n", bytes / MB,
                    scene.edgeCount());
    }
    benchRow("heap per shape on screen (300 blobs, 240x320)", perShape / 1024, "KB", "<= 8",
             "shapes, instances and their edges after a render, image aside");
}

} // namespace

int main(int argc, char **argv) {
    yx_setWarningHandler(quiet);
    const std::string peers = argc > 1 ? argv[1] : TANSY_DEFAULT_PEER_SWFS;
    const bool loaded = loadRows(peers);
    shapeRow();
    return loaded ? 0 : 1;
}
