// heap_bench: heap figures measured in this process. Every allocation of the program goes through
// the counting malloc family below (operator new ends in malloc), which keeps the bytes in use
// and their peak. The figures:
// - the peak heap above what was in use before, while a player loads (yxPlayer_new and
//   yxPlayer_prepare, imports included) each of three script-heavy SWF 5 and 6 movies of the peer
//   test files; skipped with a note when that folder is absent;
// - the same for every SWF 6 or lower movie of the peer folders that defines no bitmap (the goal
//   leaves bitmaps aside): the largest, and the three largest by name;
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
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// The version of an SWF file, and whether it defines a bitmap (whose pixels the load peak of
// the goal leaves aside): 0 when it is no readable SWF.
int swfVersion(const std::string &path, bool *bitmaps) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    *bitmaps = false;
    if (file.size() < 9 || file[1] != 'W' || file[2] != 'S') return 0;
    std::vector<uint8_t> body;
    if (file[0] == 'C') {
        uLongf length = file[4] | file[5] << 8 | file[6] << 16 | uLongf(file[7]) << 24;
        body.resize(std::min<uLongf>(length, 64u << 20));
        uLongf got = body.size();
        if (uncompress(body.data(), &got, file.data() + 8, file.size() - 8) != Z_OK && got == 0)
            return 0;
        body.resize(got);
    } else if (file[0] == 'F') {
        body.assign(file.begin() + 8, file.end());
    } else {
        return 0;
    }
    if (body.empty()) return 0;
    const size_t rectBits = 5 + 4 * size_t(body[0] >> 3);
    size_t at = (rectBits + 7) / 8 + 4;
    while (at + 2 <= body.size()) {
        const unsigned header = body[at] | body[at + 1] << 8;
        size_t length = header & 63;
        at += 2;
        if (length == 63) {
            if (at + 4 > body.size()) break;
            length = body[at] | body[at + 1] << 8 | body[at + 2] << 16 | size_t(body[at + 3]) << 24;
            at += 4;
        }
        const unsigned code = header >> 6;
        if (code == 0) break;
        // DefineBits, JPEGTables' partners, DefineBitsLossless(2), DefineBitsJPEG2/3/4.
        if (code == 6 || code == 20 || code == 21 || code == 35 || code == 36 || code == 90)
            *bitmaps = true;
        at += length;
    }
    return file[3];
}

// The load peak of every SWF 6 or lower peer movie without bitmaps: the largest, and how many
// movies were measured.
void everyMovieRow(const std::string &peers) {
    if (!isFolder(peers)) return;
    std::vector<std::pair<int64_t, std::string>> peaks;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(peers)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".swf") continue;
        bool bitmaps = false;
        const int version = swfVersion(entry.path().string(), &bitmaps);
        if (version < 1 || version > 6 || bitmaps) continue;
        const int64_t bytes = loadPeak(entry.path().string());
        if (bytes >= 0) peaks.emplace_back(bytes, entry.path().lexically_relative(peers).string());
    }
    if (peaks.empty()) return;
    std::sort(peaks.rbegin(), peaks.rend());
    std::string detail = std::to_string(peaks.size()) + " movies; the largest:";
    for (size_t i = 0; i < peaks.size() && i < 3; i++) {
        char part[200];
        std::snprintf(part, sizeof part, " %s %.2f MB", peaks[i].second.c_str(),
                      peaks[i].first / MB);
        detail += part;
        std::printf("load peak %-60s %8.2f MB\n", peaks[i].second.c_str(), peaks[i].first / MB);
    }
    benchRow("heap while loading every SWF <= 6 peer movie without bitmaps (largest)",
             peaks.front().first / MB, "MB", "<= 4", detail);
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
    yx_setFatalHandler(quiet); // a damaged corpus movie is refused, not the end of the run
    const std::string peers = argc > 1 ? argv[1] : TANSY_DEFAULT_PEER_SWFS;
    const bool loaded = loadRows(peers);
    everyMovieRow(peers);
    shapeRow();
    return loaded ? 0 : 1;
}
