// Stream construction, the two source kinds and the byte readers.
#include "yx_input_stream.h"

#include "yx_bitmap_reader.h"
#include "yx_library.h"
#include "yx_movie.h"

#include <algorithm>
#include <climits>
#include <sys/stat.h>

namespace {

// Bytes the read operation may still deliver inside the current block (the block end bounds
// every read, so no reader strays into the next block).
int64_t blockRoom(const yxInputStream *s) {
    if (s->position >= s->blockEnd) return 0;
    int64_t room;
    if (__builtin_sub_overflow(s->blockEnd, s->position, &room)) return INT64_MAX;
    return room;
}

int fileRead(yxInputStream *s, void *buffer, int count) {
    if (count <= 0 || blockRoom(s) <= 0) return 0;
    count = static_cast<int>(std::min<int64_t>(count, blockRoom(s)));
    size_t got = fread(buffer, 1, static_cast<size_t>(count), s->file);
    if (got < static_cast<size_t>(count)) s->sourceEnded = true;
    // The position follows the requested count, also at the end of the file, so a truncated
    // file still reaches its block ends.
    s->position += count;
    return static_cast<int>(got);
}

int fileAtEnd(yxInputStream *s) { return feof(s->file) != 0; }

void fileSeek(yxInputStream *s, int64_t offset) {
    if (offset < 0 || offset > LONG_MAX) {
        // Out of what fseek takes: park at the end, so readers see the end of the source.
        fseek(s->file, 0, SEEK_END);
        int c = fgetc(s->file); // sets the end-of-file indicator
        (void)c;
    } else {
        fseek(s->file, static_cast<long>(offset), SEEK_SET);
    }
    s->position = offset;
}

int memoryRead(yxInputStream *s, void *buffer, int count) {
    if (count <= 0) return 0;
    const int64_t inSource =
        s->position < 0 || s->position >= s->sourceLength ? 0 : s->sourceLength - s->position;
    const int64_t room = blockRoom(s);
    if (inSource < std::min<int64_t>(count, room)) s->sourceEnded = true;
    int64_t left = std::min(inSource, room);
    if (left <= 0) return 0;
    int n = static_cast<int>(std::min<int64_t>(count, left));
    std::copy_n(s->memory + s->position, n, static_cast<uint8_t *>(buffer));
    s->position += n;
    return n;
}

int memoryAtEnd(yxInputStream *s) { return s->position >= s->sourceLength || s->position < 0; }

void memorySeek(yxInputStream *s, int64_t offset) { s->position = offset; }

yxInputStream *newStream() {
    yxInputStream *s = new yxInputStream;
    s->movie = yxMovie_new(nullptr);
    return s;
}

void dropBits(yxInputStream *s) {
    s->bitsLeft = 0;
    s->bitBuffer = 0;
}

} // namespace

yxInputStream *yxInputStream_newFile(FILE *file) {
    yxInputStream *s = newStream();
    s->file = file;
    s->sourceLength = -1;
    s->read = fileRead;
    s->atEnd = fileAtEnd;
    s->seek = fileSeek;
    return s;
}

yxInputStream *yxInputStream_newMemory(const uint8_t *data, int length) {
    yxInputStream *s = newStream();
    yxInputStream_setMemorySource(s, data, length);
    return s;
}

void yxInputStream_setMemorySource(yxInputStream *s, const uint8_t *data, int length) {
    s->file = nullptr;
    s->memory = data;
    s->sourceLength = data ? std::max(length, 0) : 0;
    s->position = 0;
    s->read = memoryRead;
    s->atEnd = memoryAtEnd;
    s->seek = memorySeek;
}

void yxInputStream_destroy(yxInputStream *s) {
    if (!s) return;
    yx_releaseJPEGTables(s);
    // The movie first: its dictionary only borrows the imported characters, which its place
    // records and sprites may still point at until it is gone.
    yxMovie_destroy(s->movie);
    s->movie = nullptr;
    yx_releaseImports(s);
    delete s;
}

const std::vector<std::string> *yxInputStream_addStringArray(yxInputStream *s,
                                                             std::vector<std::string> strings) {
    s->ownedArrays.push_back(std::make_unique<std::vector<std::string>>(std::move(strings)));
    return s->ownedArrays.back().get();
}

yxMovie *yxInputStream_getMovie(yxInputStream *s) { return s->movie; }
uint32_t yxInputStream_getBackgroundColor(yxInputStream *s) { return s->backgroundColor; }
int yxInputStream_getVersion(yxInputStream *s) { return s->version; }
int yxInputStream_getFileLength(yxInputStream *s) { return s->fileLength; }
float yxInputStream_getFrameRate(yxInputStream *s) { return s->frameRate; }

void yxInputStream_setBlockObserver(yxInputStream *s, yxBlockObserver observer, void *context) {
    s->blockObserver = observer;
    s->blockObserverContext = context;
}

int64_t yxInputStream_getSourceLength(yxInputStream *s) {
    if (!s->file) return s->sourceLength;
    struct stat status {};
    if (fstat(fileno(s->file), &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    return status.st_size;
}

const char *yxInputStream_getDamage(const yxInputStream *s) {
    return s->damage.empty() ? nullptr : s->damage.c_str();
}

int32_t yxInputStream_getPosition(yxInputStream *s) {
    return static_cast<int32_t>(static_cast<uint32_t>(s->position));
}

void yxInputStream_seek(yxInputStream *s, int64_t offset) { s->seek(s, offset); }

bool yxInputStream_atEnd(yxInputStream *s) { return s->atEnd(s) != 0; }

bool yxInputStream_inBlock(yxInputStream *s) {
    return s->position < s->blockEnd && !yxInputStream_atEnd(s);
}

int64_t yxInputStream_beginBlock(yxInputStream *s, int64_t blockEnd) {
    int64_t previous = s->blockEnd;
    s->blockEnd = std::min(previous, blockEnd);
    return previous;
}

void yxInputStream_endBlock(yxInputStream *s, int64_t previousEnd) { s->blockEnd = previousEnd; }

int yxInputStream_readUInt8(yxInputStream *s) {
    dropBits(s);
    // A memory source with the byte inside the block: what memoryRead would do for one byte,
    // without the call through the operation.
    if (s->memory && s->position >= 0 && s->position < s->sourceLength && s->position < s->blockEnd)
        return s->memory[s->position++];
    uint8_t byte;
    return s->read(s, &byte, 1) == 1 ? byte : -1;
}

int yxInputStream_readSInt8(yxInputStream *s) {
    int b = yxInputStream_readUInt8(s);
    return b >= 128 ? b - 256 : b;
}

int yxInputStream_readUInt16(yxInputStream *s) {
    int b0 = yxInputStream_readUInt8(s);
    int b1 = yxInputStream_readUInt8(s);
    return b0 + 256 * b1;
}

int yxInputStream_readSInt16(yxInputStream *s) {
    int b0 = yxInputStream_readUInt8(s);
    int b1 = yxInputStream_readUInt8(s);
    if (b1 >= 128) b1 -= 256;
    return b0 + 256 * b1;
}

uint32_t yxInputStream_readUInt32(yxInputStream *s) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        uint32_t b = static_cast<uint32_t>(yxInputStream_readUInt8(s));
        value += b << (8 * i);
    }
    return value;
}

void yxInputStream_skipBytes(yxInputStream *s, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        if (yxInputStream_readUInt8(s) < 0) {
            // Every further read fails as well: account for them at once. The file source's
            // position follows the requested counts (up to the block end); the memory
            // source's stays where it is.
            if (s->sourceLength < 0)
                s->position += std::min(count - i - 1, std::max<int64_t>(blockRoom(s), 0));
            return;
        }
    }
}

std::vector<uint8_t> yxInputStream_readBlock(yxInputStream *s, int64_t count) {
    // Read in pieces so that a damaged length costs only the bytes really there.
    constexpr int64_t piece = 64 * 1024;
    dropBits(s);
    std::vector<uint8_t> out;
    while (count > 0) {
        int want = static_cast<int>(std::min(count, piece));
        size_t at = out.size();
        out.resize(at + want);
        int got = s->read(s, out.data() + at, want);
        out.resize(at + std::max(got, 0));
        if (got < want) break;
        count -= want;
    }
    return out;
}

void yxInputStream_setActionDecoder(yxInputStream *s, yxActionDecoder decoder, void *data) {
    s->actionDecoder = decoder;
    s->actionDecoderData = data;
}

yxActionRef yxInputStream_readAction(yxInputStream *s, int64_t length) {
    if (s->actionDecoder) return s->actionDecoder(s->actionDecoderData, s, length);
    if (length > 0) yxInputStream_readBlock(s, length);
    return nullptr;
}
