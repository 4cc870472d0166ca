// The shared video frame file: how the frame producer (MPlayer's video output, or our bridge in
// its place) hands decoded frames to the window.
//
// Both processes map the same 230450-byte file. All integers are 32-bit little-endian signed:
//
//   offset 0   consumer_pid   the window's process id, written when it maps the file
//   offset 4   producer_pid   the producer's process id, written when it maps the file
//   offset 8   reserved       8 bytes of zero
//   offset 16  read_index     slot the consumer takes next; set back to 0 after every take
//   offset 20  write_index    slot the producer fills next; set back to 0 after every acquire
//   offset 24  slots          slot i starts at 24 + 230408 * i; a file of this size holds one
//   offset 230432             18 bytes of zero tail; the last byte gives the file its size
//
// A slot is a state word, a byte count and 230400 bytes of pixels:
//   FRAME_FREE -> FRAME_WRITING (producer acquires) -> FRAME_READY (producer wrote the frame and
//   then sends SIGSEGV to consumer_pid) -> FRAME_READING (consumer takes) -> FRAME_FREE (consumer
//   copied the pixels out). Each side changes the state only along its own transitions, with
//   atomic operations, so the state word is the only synchronisation needed.
//
// Pixel layout of a frame (the window's direct pixmap): 240 x 180 pixels, rows top to bottom
// without padding, one 32-bit little-endian word 0xFFRRGGBB per pixel (bytes B, G, R, 0xFF in
// memory), 172800 bytes in all.
//
// Where the file lives: "/ram/ezxfb" on the phone. Where "/ram" cannot be written (every desktop),
// the window uses a file of the same layout in a private per-user folder and tells its children
// the path in the environment variable TANSY_FRAME_FILE, which producers read; a window started
// with TANSY_FRAME_FILE already set uses that path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace frame_file {

constexpr size_t kFileSize = 230450;
constexpr size_t kSlotsOffset = 24;
constexpr size_t kSlotSize = 230408;
constexpr size_t kSlotCapacity = 230400;
constexpr int kSlotCount = static_cast<int>((kFileSize - kSlotsOffset) / kSlotSize);

constexpr int kWidth = 240;
constexpr int kHeight = 180;
constexpr int kBytesPerPixel = 4;
constexpr size_t kFrameBytes = static_cast<size_t>(kWidth) * kHeight * kBytesPerPixel;
static_assert(kFrameBytes <= kSlotCapacity);
static_assert(kSlotCount == 1);

constexpr const char *kPhonePath = "/ram/ezxfb";
constexpr const char *kPathVariable = "TANSY_FRAME_FILE";

// One pixel of the layout above.
constexpr uint32_t pixel(uint8_t r, uint8_t g, uint8_t b) {
    return 0xff000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

} // namespace frame_file

enum FrameState : int32_t {
    FRAME_FREE = 0,
    FRAME_WRITING = 1,
    FRAME_READY = 2,
    FRAME_READING = 3,
};

struct FrameSlot {
    int32_t state;
    int32_t size;
    uint8_t data[frame_file::kSlotCapacity];
};
static_assert(sizeof(FrameSlot) == frame_file::kSlotSize);

struct FrameFileHeader {
    int32_t consumer_pid;
    int32_t producer_pid;
    int32_t reserved[2];
    int32_t read_index;
    int32_t write_index;
};
static_assert(sizeof(FrameFileHeader) == frame_file::kSlotsOffset);

// A mapping of the frame file.
struct FrameMap {
    uint8_t *base = nullptr;
    std::string path;

    FrameFileHeader *header() const { return reinterpret_cast<FrameFileHeader *>(base); }
    FrameSlot *slot(int index) const {
        return reinterpret_cast<FrameSlot *>(base + frame_file::kSlotsOffset +
                                             frame_file::kSlotSize * index);
    }
};

// The process's mapping, set by map_frame_file().
extern FrameMap *frame_map;

// The path a consumer (the window) uses: TANSY_FRAME_FILE when set, "/ram/ezxfb" when "/ram" can
// be written, otherwise "ezxfb" in a private folder ($XDG_RUNTIME_DIR when it is ours and 0700,
// else /tmp/tansy-<uid>, created 0700 and checked to be ours). Empty when no safe place exists.
std::string consumer_frame_path();
// The path a producer uses: TANSY_FRAME_FILE when set, else "/ram/ezxfb".
std::string producer_frame_path();

// Maps the file at path. The consumer creates it fresh (mode 0600, truncated to 230450 zero
// bytes) and writes its pid at offset 0; the producer opens the existing file and writes its pid
// at offset 4. Neither follows a symbolic link, and a file that is not a regular file of ours of
// the right size is refused. Returns null (with a message on standard error) on failure.
FrameMap *map_frame_file_at(const std::string &path, bool consumer);
// Maps the process's file (the path above) into frame_map; the consumer also publishes the path
// in TANSY_FRAME_FILE for its children. Returns false on failure.
bool map_frame_file(bool consumer);
void unmap_frame_file(FrameMap *map);

// Producer: the slot to fill (now FRAME_WRITING), or null while the consumer has not freed it.
FrameSlot *acquire_frame(FrameMap *map = frame_map);
// Producer: the frame and its size are written; the slot becomes FRAME_READY.
void finish_frame(FrameSlot *slot, size_t bytes);
// Consumer: the ready slot (now FRAME_READING), or null when no frame is ready.
FrameSlot *take_frame(FrameMap *map = frame_map);
// Consumer: how many bytes of a taken slot to copy into a buffer of that capacity: the slot's
// size, cut to the capacity and to the slot (a negative size gives 0). Reads size once.
size_t frame_copy_size(const FrameSlot *slot, size_t capacity);
// Consumer: the pixels are copied out; the slot becomes FRAME_FREE.
void release_frame(FrameSlot *slot);
