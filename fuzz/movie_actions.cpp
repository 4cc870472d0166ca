#include "movie_actions.h"

#include <zlib.h>

namespace {

enum {
    BLOCK_END = 0,
    BLOCK_DOACTION = 12,
    BLOCK_DEFINESPRITE = 39,
    BLOCK_DOINITACTION = 59,
};

// A compressed body larger than this is not inflated (the fuzzer cuts long inputs anyway).
const uLongf MAX_BODY_BYTES = 16 * 1024 * 1024;

struct Span {
    const uint8_t *data;
    size_t size;
};

uint32_t le16(const uint8_t *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t le32(const uint8_t *p) { return le16(p) | le16(p + 2) << 16; }

// Walks the blocks of one timeline; sprites are walked inside (never deeper than one level:
// sprites do not nest in a valid file).
void walkBlocks(Span blocks, bool inSprite, std::vector<std::vector<uint8_t>> &out) {
    size_t at = 0;
    while (at + 2 <= blocks.size) {
        const uint32_t head = le16(blocks.data + at);
        at += 2;
        const int code = int(head >> 6);
        size_t length = head & 0x3F;
        if (length == 0x3F) {
            if (at + 4 > blocks.size) return;
            length = le32(blocks.data + at);
            at += 4;
        }
        if (length > blocks.size - at) return;
        const uint8_t *body = blocks.data + at;
        at += length;
        if (code == BLOCK_END) return;
        if (code == BLOCK_DOACTION && length > 0) {
            out.emplace_back(body, body + length);
        } else if (code == BLOCK_DOINITACTION && length > 2) {
            out.emplace_back(body + 2, body + length); // after the sprite id
        } else if (code == BLOCK_DEFINESPRITE && !inSprite && length > 4) {
            walkBlocks({body + 4, length - 4}, true, out); // after the id and frame count
        }
    }
}

} // namespace

std::vector<std::vector<uint8_t>> movieActionBlocks(const std::vector<uint8_t> &file) {
    std::vector<std::vector<uint8_t>> out;
    if (file.size() < 9 || (file[0] != 'F' && file[0] != 'C') || file[1] != 'W' || file[2] != 'S')
        return out;
    std::vector<uint8_t> inflated;
    Span body{file.data() + 8, file.size() - 8};
    if (file[0] == 'C') {
        const uLongf claimed = le32(file.data() + 4);
        if (claimed < 8 || claimed - 8 > MAX_BODY_BYTES) return out;
        inflated.resize(claimed - 8);
        uLongf length = inflated.size();
        const int result = uncompress(inflated.data(), &length, body.data, uLong(body.size));
        if (result != Z_OK && result != Z_BUF_ERROR) return out;
        body = {inflated.data(), length};
    }
    // The frame RECT: 5 bits of field width, then four fields; then rate and count.
    if (body.size < 1) return out;
    const int bits = body.data[0] >> 3;
    const size_t rectBytes = (5 + 4 * size_t(bits) + 7) / 8;
    if (body.size < rectBytes + 4) return out;
    walkBlocks({body.data + rectBytes + 4, body.size - rectBytes - 4}, false, out);
    return out;
}
