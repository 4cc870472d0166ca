#include "lzw_encoder.h"

#include <unordered_map>

namespace icongen {

namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kMaxCodes = 1 << kMaxCodeBits;

// Packs codes of varying width into bytes, least significant bit first.
class BitPacker {
public:
    void put(int code, int bits) {
        acc |= static_cast<std::uint32_t>(code) << nbits;
        nbits += bits;
        while (nbits >= 8) {
            out.append(static_cast<char>(acc & 0xff));
            acc >>= 8;
            nbits -= 8;
        }
    }
    QByteArray finish() {
        if (nbits > 0) out.append(static_cast<char>(acc & 0xff));
        acc = 0;
        nbits = 0;
        return out;
    }

private:
    QByteArray out;
    std::uint32_t acc = 0;
    int nbits = 0;
};

} // namespace

QByteArray lzwEncode(const std::vector<std::uint8_t> &indices, int minCodeSize) {
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    BitPacker bits;
    // (prefix code << 8 | next index) -> code of the longer string.
    std::unordered_map<std::uint32_t, int> table;
    int nextCode = clearCode + 2;
    int codeBits = minCodeSize + 1;

    auto reset = [&] {
        table.clear();
        nextCode = clearCode + 2;
        codeBits = minCodeSize + 1;
    };

    bits.put(clearCode, codeBits);
    if (indices.empty()) {
        bits.put(endCode, codeBits);
        return bits.finish();
    }

    int prefix = indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const int k = indices[i];
        const std::uint32_t key =
            static_cast<std::uint32_t>(prefix) << 8 | static_cast<unsigned>(k);
        const auto found = table.find(key);
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        bits.put(prefix, codeBits);
        const int added = nextCode++;
        table.emplace(key, added);
        // The decoder learns each entry one code later than we do, so it widens its codes once
        // it has room for code 1 << codeBits; that is when we have just added that very code.
        if (added == (1 << codeBits) && codeBits < kMaxCodeBits) ++codeBits;
        if (nextCode == kMaxCodes) {
            // The table is full: start over rather than let the codes grow past 12 bits.
            bits.put(clearCode, codeBits);
            reset();
        }
        prefix = k;
    }
    bits.put(prefix, codeBits);
    bits.put(endCode, codeBits);
    return bits.finish();
}

} // namespace icongen
