// The single byte and bit source through which the engine reads a movie: an open FILE or a
// memory buffer (the memory form also serves the inflated body of a compressed file). It holds
// the byte position and a pending partial byte for bit fields, the readers of the SWF
// primitives and records, converted at once into engine units, and it is the loader's context:
// the movie being built, the header values and the string tables of the action reader.
//
// Units leaving the readers: coordinates in 1/1024 pixel (twips * 1024 / 20, truncated toward
// zero, in wrapping 32-bit arithmetic), matrix scale and rotate terms with 1.0 = 1024, colour
// transform terms in 8.8 fixed point as in the file, colours packed 0xRRGGBBAA. The conversions
// are those of yx_units.h.
//
// Reading past the end of the source never touches memory outside it: a byte read there gives
// -1 from yxInputStream_readUInt8, and a bit read there takes the missing byte as 0 (so the
// bit fields read as zeros and a shape-record loop meets an end record).
#pragma once

#include "yx_action_ref.h"
#include "yx_geometry.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

struct yxMovie;
struct yxInputStream;
struct yxJPEGDecoder;
struct yxImport;

// Source operations, chosen by the source kind.
typedef int (*yxStreamReadFunc)(yxInputStream *stream, void *buffer, int count);
typedef int (*yxStreamAtEndFunc)(yxInputStream *stream);
typedef void (*yxStreamSeekFunc)(yxInputStream *stream, int64_t offset);

// Called by the block loop for every block header it reads, before the block is handled:
// the position of the header, the block code, the length (as read, possibly damaged) and the
// nesting depth (0 at the top level, 1 inside a sprite).
typedef void (*yxBlockObserver)(void *context, int64_t headerPosition, int code, int64_t length,
                                int depth);

struct yxInputStream {
    int64_t position = 0;
    int bitBuffer = 0;    // the unconsumed low bits of the last byte fetched for bit reading
    int bitsLeft = 0;     // valid bits in bitBuffer (0..7); 0 means byte aligned
    FILE *file = nullptr; // file source (not owned)
    const uint8_t *memory = nullptr; // memory source (not owned unless it is ownedSource)
    int sourceLength = -1;           // byte count of the memory source; -1 for a file
    float frameRate = 0;
    int fileLength = 0; // from the header; after inflation the inflated byte count
    int version = 0;
    int32_t penX = 0; // current point of the shape-record readers, in twips
    int32_t penY = 0;
    yxStreamReadFunc read = nullptr;
    yxStreamAtEndFunc atEnd = nullptr;
    yxStreamSeekFunc seek = nullptr;
    yxMovie *movie = nullptr; // the root movie, owned
    // The folder the movie's own files (imported libraries, loaded movies and variables) are
    // found in (yx_movie_files.h); empty: the movie brings none. And how deep this movie sits
    // among files bringing files (0 for the movie a host opened).
    std::string folder;
    int fileDepth = 0;
    // The ImportAssets blocks read, in file order, each with the library it loaded (owned: the
    // libraries live as long as this stream, yx_library.h); the stream whose import is reading
    // this one (null for a movie a host opened); and, kept by the stream a host opened, the
    // libraries loaded under it so far, at any depth.
    std::vector<yxImport *> imports;
    yxInputStream *importer = nullptr;
    int librariesLoaded = 0;
    // String tables handed over by the action reader; each stays at the same address for the
    // life of the stream.
    std::vector<std::unique_ptr<std::vector<std::string>>> ownedArrays;
    // Bytes of pool strings the action reader copied into decoded ops for this movie, and
    // whether reaching its budget was reported.
    int64_t actionConstantBytes = 0;
    bool actionConstantLimitReported = false;
    // Decodes the action code met while loading (see yxInputStream_readAction); null skips it.
    yxActionDecoder actionDecoder = nullptr;
    void *actionDecoderData = nullptr;
    uint32_t backgroundColor = 0;
    // The inflated body of a compressed file, when the stream reads from it.
    std::vector<uint8_t> ownedSource;
    // End of the block being read (absolute position); INT64_MAX outside any block. No read
    // goes past it: beyond it the readers behave as at the end of the source.
    int64_t blockEnd = INT64_MAX;
    yxBlockObserver blockObserver = nullptr;
    void *blockObserverContext = nullptr;
    // Set by a read that asked for bytes the block allowed but the source no longer had (the
    // loader clears it before the parts it checks: the header, each block header).
    bool sourceEnded = false;
    // What the loader found cut short, as it reported it; empty for a whole file.
    std::string damage;
    // The JPEG decompressor a JPEGTables block set up for the DefineBits blocks after it (owned:
    // released at the end of the parse, or with the stream), and the pixels of the bitmaps
    // defined so far, with whether passing their bound was reported (yx_limits.h).
    yxJPEGDecoder *jpegTables = nullptr;
    int64_t bitmapPixels = 0;
    bool bitmapLimitReported = false;
    // Glyph outlines and text glyphs read so far, with whether passing their bound was reported.
    int64_t glyphs = 0;
    bool glyphLimitReported = false;
    // Button records and condition actions the button readers kept so far (yx_limits.h).
    int64_t buttonRecords = 0;
    int64_t buttonActions = 0;
};

// Construction and lifetime. Each creates the root movie with a dictionary of its own.
// The caller keeps the file handle or the buffer, which must outlive the stream.
yxInputStream *yxInputStream_newFile(FILE *file);
yxInputStream *yxInputStream_newMemory(const uint8_t *data, int length);
// The hook that decodes action code for this stream's movie (the player installs its script
// side's decoder), and the data it is called with.
void yxInputStream_setActionDecoder(yxInputStream *s, yxActionDecoder decoder, void *data);
// Action code of length bytes at the position: decoded by the stream's hook, or, without one,
// skipped (the same bytes consumed) with a null block as the result.
yxActionRef yxInputStream_readAction(yxInputStream *s, int64_t length);
// Switches to the memory operations over the buffer, position 0; movie and header values stay.
void yxInputStream_setMemorySource(yxInputStream *stream, const uint8_t *data, int length);
// Destroys the movie (its dictionary and timeline) and the owned string tables; does not close
// the file.
void yxInputStream_destroy(yxInputStream *stream);
// Takes over a string table; returns it at its lasting address.
const std::vector<std::string> *yxInputStream_addStringArray(yxInputStream *stream,
                                                             std::vector<std::string> strings);

yxMovie *yxInputStream_getMovie(yxInputStream *stream);
uint32_t yxInputStream_getBackgroundColor(yxInputStream *stream);
int yxInputStream_getVersion(yxInputStream *stream);
int yxInputStream_getFileLength(yxInputStream *stream);
float yxInputStream_getFrameRate(yxInputStream *stream);
void yxInputStream_setBlockObserver(yxInputStream *stream, yxBlockObserver observer, void *context);
// The byte count of the source (for a compressed file, of its inflated body): the memory
// buffer's length, a regular file's size, or -1 when it cannot be known (a pipe).
int64_t yxInputStream_getSourceLength(yxInputStream *stream);
// The damage the loader reported (the data ends inside the header or inside a block), or null
// when the file was whole.
const char *yxInputStream_getDamage(const yxInputStream *stream);

// Position: the low 32 bits of the position; seeking leaves the bit state alone.
int32_t yxInputStream_getPosition(yxInputStream *stream);
void yxInputStream_seek(yxInputStream *stream, int64_t offset);
bool yxInputStream_atEnd(yxInputStream *stream);
// True while the position is below the end of the current block and the source has bytes left.
bool yxInputStream_inBlock(yxInputStream *stream);
// Limits reads to end at the absolute position (never beyond the current limit) and returns
// the previous limit, to be given back to yxInputStream_endBlock.
int64_t yxInputStream_beginBlock(yxInputStream *stream, int64_t blockEnd);
void yxInputStream_endBlock(yxInputStream *stream, int64_t previousEnd);

// Byte readers: each first discards pending bits. readUInt8 gives -1 when no byte came; the
// wider readers combine such values as they are (garbage, but defined).
int yxInputStream_readUInt8(yxInputStream *stream);
int yxInputStream_readSInt8(yxInputStream *stream);
int yxInputStream_readUInt16(yxInputStream *stream);
int yxInputStream_readSInt16(yxInputStream *stream);
uint32_t yxInputStream_readUInt32(yxInputStream *stream); // wrapping 32-bit sum of the bytes
void yxInputStream_skipBytes(yxInputStream *stream, int64_t count);
// Reads up to count bytes with the read operation; the result holds the bytes the source
// delivered (fewer at the end of the source), so a damaged length never allocates more than
// the data present.
std::vector<uint8_t> yxInputStream_readBlock(yxInputStream *stream, int64_t count);
// Zero-terminated string (or up to the end of the source); tab, line feed and carriage return
// come back as the two characters "\t", "\n" and "\r".
std::string yxInputStream_readString(yxInputStream *stream);

// Bit readers, most significant bit first. n from 0 to 32 (a larger n reads and drops the
// excess high bits).
//
// The shape, matrix and rectangle readers call these for every field, so the common case is
// inline: a field of 1..32 bits whose bytes all lie in a memory source and inside the current
// block is taken from one 64-bit big-endian load (or from the pending bits alone). Everything
// else (a file source, a field that reaches the end of the block or of the source, a width
// outside 1..32) goes through yxInputStream_readBitsSlow, the byte-at-a-time reader whose
// results and state the fast path reproduces exactly: the same value, the same pending bits,
// the position just past the last byte the field touched.
uint32_t yxInputStream_readBitsSlow(yxInputStream *stream, int n);

inline uint32_t yxInputStream_readBits(yxInputStream *s, int n) {
    if (n > 0 && n <= s->bitsLeft) {
        const int left = s->bitsLeft - n;
        const uint32_t buffer = static_cast<uint32_t>(s->bitBuffer);
        s->bitsLeft = left;
        s->bitBuffer = static_cast<int>(buffer & ((1u << left) - 1));
        return buffer >> left;
    }
    if (n > 0 && n <= 32 && s->memory && s->position >= 0) {
        const int64_t limit = s->sourceLength < s->blockEnd ? s->sourceLength : s->blockEnd;
        const int64_t available = limit - s->position;
        const int need = n - s->bitsLeft;  // 1..32 new bits
        const int bytes = (need + 7) >> 3; // the bytes they come from
        if (available >= bytes) {
            const uint8_t *p = s->memory + s->position;
            // The next bytes as a big-endian word, the first byte in the top bits; near the
            // end of the block only the bytes there are read and the rest stays zero.
            uint64_t word = 0;
            if (available >= 8) {
                std::memcpy(&word, p, 8);
                word = __builtin_bswap64(word);
            } else {
                for (int i = 0; i < bytes; ++i)
                    word |= static_cast<uint64_t>(p[i]) << (56 - 8 * i);
            }
            const int left = bytes * 8 - need; // 0..7 bits of the last byte stay pending
            const uint64_t value = static_cast<uint64_t>(static_cast<uint32_t>(s->bitBuffer))
                                       << need |
                                   word >> (64 - need);
            s->bitBuffer = static_cast<int>((word >> (64 - bytes * 8)) & ((1u << left) - 1));
            s->bitsLeft = left;
            s->position += bytes;
            return static_cast<uint32_t>(value);
        }
    }
    return yxInputStream_readBitsSlow(s, n);
}

inline int32_t yxInputStream_readSBits(yxInputStream *s, int n) {
    const uint32_t v = yxInputStream_readBits(s, n);
    if (n <= 0) return 0;
    const int width = n > 32 ? 32 : n;
    // Sign-extend from bit width - 1 (a width of 32 is already the two's complement value).
    const uint32_t sign = 1u << (width - 1);
    return static_cast<int32_t>((v ^ sign) - sign);
}

void yxInputStream_byteAlign(yxInputStream *stream);

// Record readers; readRect, readMatrix and readCXform start byte aligned.
yxRect yxInputStream_readRect(yxInputStream *stream);
yxMatrix yxInputStream_readMatrix(yxInputStream *stream);
yxCXform yxInputStream_readCXform(yxInputStream *stream, bool withAlpha);
uint32_t yxInputStream_readRGB(yxInputStream *stream);
uint32_t yxInputStream_readRGBA(yxInputStream *stream);
