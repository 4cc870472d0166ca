// Bit fields, strings and the composite records RECT, MATRIX, CXFORM, RGB and RGBA.
#include "yx_input_stream.h"

#include "yx_units.h"

#include <cmath>

namespace {

// One byte for bit reading; a missing byte reads as 0.
uint32_t fetchByte(yxInputStream *s) {
    uint8_t byte;
    return s->read(s, &byte, 1) == 1 ? byte : 0;
}

} // namespace

// The low bitsLeft bits of bitBuffer are the unread rest of the last byte fetched, and the buffer
// is 0 when none are left. Each path below keeps this up, because a read that needs more bytes
// starts from the buffer's value.
uint32_t yxInputStream_readBitsSlow(yxInputStream *s, int n) {
    if (n <= 0) return 0;
    if (n > 32) {
        // Keep the low 32 bits of a wider field.
        for (int excess = n - 32; excess > 0; excess -= 32) {
            // A width of 70 discards 32 bits, then 6, and the last 32 are returned.
            yxInputStream_readBitsSlow(s, excess > 32 ? 32 : excess);
        }
        n = 32;
    }
    uint64_t result = static_cast<uint32_t>(s->bitBuffer);
    if (n == s->bitsLeft) {
        s->bitsLeft = 0;
        s->bitBuffer = 0;
        return static_cast<uint32_t>(result);
    }
    if (n < s->bitsLeft) {
        // Bits leave from the high end: with the 5 bits 10110 left and n = 2, the shift by 3
        // yields 10 and the mask keeps 110.
        result >>= s->bitsLeft - n;
        s->bitsLeft -= n;
        s->bitBuffer &= (1 << s->bitsLeft) - 1;
        return static_cast<uint32_t>(result);
    }
    n -= s->bitsLeft;
    // Stops with 1 to 8 bits still wanted, which the next byte supplies. With 3 bits left and n =
    // 13, 10 are to be fetched: one whole byte, then the top 2 bits of another, whose other 6 stay
    // buffered.
    while (n > 8) {
        result = (result << 8) + fetchByte(s);
        n -= 8;
    }
    uint32_t last = fetchByte(s);
    result = (result << n) + (last >> (8 - n));
    s->bitsLeft = 8 - n;
    s->bitBuffer = static_cast<int>(last & ((1u << s->bitsLeft) - 1));
    return static_cast<uint32_t>(result);
}

void yxInputStream_byteAlign(yxInputStream *s) {
    // The byte holding these bits has already been taken from the source, so dropping them is
    // enough to reach the boundary.
    if (s->bitsLeft > 0) {
        s->bitsLeft = 0;
        s->bitBuffer = 0;
    }
}

std::string yxInputStream_readString(yxInputStream *s) {
    std::string text;
    for (;;) {
        int c = yxInputStream_readUInt8(s);
        if (c <= 0) break; // the terminator, or the end of the source
        // These characters are stored as a backslash and a letter, so the text can be longer than
        // the bytes read: a, tab, b become four characters.
        switch (c) {
        case '\t':
            text += "\\t";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\r':
            text += "\\r";
            break;
        default:
            text += static_cast<char>(c);
        }
    }
    return text;
}

yxRect yxInputStream_readRect(yxInputStream *s) {
    yxInputStream_byteAlign(s);
    int n = static_cast<int>(yxInputStream_readBits(s, 5));
    // One width serves all four fields, and both x bounds come before the y bounds.
    int32_t xMin = yx_twipsToUnits(yxInputStream_readSBits(s, n));
    int32_t xMax = yx_twipsToUnits(yxInputStream_readSBits(s, n));
    int32_t yMin = yx_twipsToUnits(yxInputStream_readSBits(s, n));
    int32_t yMax = yx_twipsToUnits(yxInputStream_readSBits(s, n));
    return yxRect{xMin, xMax, yMin, yMax};
}

yxMatrix yxInputStream_readMatrix(yxInputStream *s) {
    int32_t scaleX = YX_FIXED_ONE, scaleY = YX_FIXED_ONE, rotate0 = 0, rotate1 = 0;
    yxInputStream_byteAlign(s);
    if (yxInputStream_readBits(s, 1)) {
        int n = static_cast<int>(yxInputStream_readBits(s, 5));
        scaleX = yx_fixed16ToCoefficient(yxInputStream_readSBits(s, n));
        scaleY = yx_fixed16ToCoefficient(yxInputStream_readSBits(s, n));
    }
    if (yxInputStream_readBits(s, 1)) {
        int n = static_cast<int>(yxInputStream_readBits(s, 5));
        rotate0 = yx_fixed16ToCoefficient(yxInputStream_readSBits(s, n));
        rotate1 = yx_fixed16ToCoefficient(yxInputStream_readSBits(s, n));
    }
    // The translation has no presence bit: it is read even when scale and rotation are absent.
    int n = static_cast<int>(yxInputStream_readBits(s, 5));
    int32_t tx = yx_twipsToUnits(yxInputStream_readSBits(s, n));
    int32_t ty = yx_twipsToUnits(yxInputStream_readSBits(s, n));
    // The two rotation terms go in the reverse of the order they were read.
    return yxMatrix{scaleX, rotate1, rotate0, scaleY, tx, ty};
}

yxCXform yxInputStream_readCXform(yxInputStream *s, bool withAlpha) {
    int32_t mult[4] = {256, 256, 256, 256};
    int32_t add[4] = {0, 0, 0, 0};
    yxInputStream_byteAlign(s);
    // The add flag comes before the multiply flag, yet the multiply terms come before the add
    // terms.
    bool hasAdd = yxInputStream_readBits(s, 1) != 0;
    bool hasMult = yxInputStream_readBits(s, 1) != 0;
    int n = static_cast<int>(yxInputStream_readBits(s, 4));
    // Without alpha the fourth entries keep their defaults, 256 and 0.
    int channels = withAlpha ? 4 : 3;
    if (hasMult)
        for (int i = 0; i < channels; ++i)
            mult[i] = yxInputStream_readSBits(s, n);
    if (hasAdd)
        for (int i = 0; i < channels; ++i)
            add[i] = yxInputStream_readSBits(s, n);
    // The width n is at most 15, so a term read lies in -16384..16383 and the narrowing to 16 bits
    // loses nothing.
    auto term = [](int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); };
    return yxCXform{term(mult[0]), term(mult[1]), term(mult[2]), term(mult[3]),
                    term(add[0]),  term(add[1]),  term(add[2]),  term(add[3])};
}

uint32_t yxInputStream_readRGB(yxInputStream *s) {
    uint32_t r = static_cast<uint32_t>(yxInputStream_readUInt8(s));
    uint32_t g = static_cast<uint32_t>(yxInputStream_readUInt8(s));
    uint32_t b = static_cast<uint32_t>(yxInputStream_readUInt8(s));
    // Red takes the top byte and alpha the lowest, set to opaque: 0x11, 0x22, 0x33 give
    // 0x112233FF.
    return r * 0x1000000u + g * 0x10000u + b * 0x100u + 0xFFu;
}

uint32_t yxInputStream_readRGBA(yxInputStream *s) {
    uint32_t r = static_cast<uint32_t>(yxInputStream_readUInt8(s));
    uint32_t g = static_cast<uint32_t>(yxInputStream_readUInt8(s));
    uint32_t b = static_cast<uint32_t>(yxInputStream_readUInt8(s));
    uint32_t a = static_cast<uint32_t>(yxInputStream_readUInt8(s));
    // The layout matches yxInputStream_readRGB, with alpha from the file: 0x11, 0x22, 0x33, 0x80
    // give 0x11223380.
    return r * 0x1000000u + g * 0x10000u + b * 0x100u + a;
}
