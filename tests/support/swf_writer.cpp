/*
 * Appends SWF data to a growing byte vector, with up to seven bits waiting in a small buffer until
 * a byte is full. The composite records are built from the bit and byte writers and return the
 * writer itself, so calls chain in file order. Byte writes flush the waiting bits first, while
 * shape records stay packed bit by bit across calls. Blocks are assembled in their own writer and
 * then copied behind a header, since the length must be known first. The file functions put the
 * frame data before the blocks, compress if asked, and prepend the eight-byte header.
 */
#include "swf_writer.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

// Zero needs 0 bits, 5 needs 3. The n < 32 test also prevents a shift by the full width, which is
// undefined in C++.
int swfUnsignedBits(uint32_t value) {
    int n = 0;
    while (n < 32 && (value >> n) != 0)
        ++n;
    return n;
}

int swfSignedBits(int32_t value) {
    // A signed field of n bits holds -2^(n-1) .. 2^(n-1) - 1.
    uint32_t magnitude = value < 0 ? ~static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // Complementing a negative value gives the magnitude that must fit beside the sign bit: -128
    // becomes 127 and needs 8 bits, while 128 needs 9.
    return swfUnsignedBits(magnitude) + 1;
}

// Finds one width for all the values, since the records store a single bit count for a group of
// fields. It is at least 1 for a non-empty list, even when all are zero.
static int bitsFor(std::initializer_list<int32_t> values) {
    int n = 0;
    for (int32_t v : values)
        n = std::max(n, swfSignedBits(v));
    return n;
}

SwfWriter &SwfWriter::ub(int n, uint32_t value) {
    // The check comes before any bit is stored, so a throw leaves the writer unchanged. A count of
    // 0 is valid and writes nothing.
    if (n < 0 || n > 32) throw std::invalid_argument("bit count out of range");
    for (int i = n - 1; i >= 0; --i) {
        bitBuffer_ = (bitBuffer_ << 1) | ((value >> i) & 1u);
        if (++bitCount_ == 8) {
            data_.push_back(static_cast<uint8_t>(bitBuffer_));
            bitBuffer_ = 0;
            bitCount_ = 0;
        }
    }
    return *this;
}

// The conversion keeps the two's complement pattern, of which ub writes the low n bits: -1 in 4
// bits is 1111.
SwfWriter &SwfWriter::sb(int n, int32_t value) { return ub(n, static_cast<uint32_t>(value)); }

void SwfWriter::flushBits() {
    if (bitCount_ > 0) {
        // The waiting bits move to the top of the byte, so 101 becomes 10100000. With nothing
        // waiting no byte is added, which makes repeated alignment harmless.
        data_.push_back(static_cast<uint8_t>(bitBuffer_ << (8 - bitCount_)));
        bitBuffer_ = 0;
        bitCount_ = 0;
    }
}

SwfWriter &SwfWriter::align() {
    flushBits();
    return *this;
}

SwfWriter &SwfWriter::u8(uint32_t value) {
    flushBits();
    data_.push_back(static_cast<uint8_t>(value));
    return *this;
}

// Low byte first: 0x1234 is stored as 34 12. u32 keeps the same order by writing its low half
// first.
SwfWriter &SwfWriter::u16(uint32_t value) { return u8(value & 0xFF).u8((value >> 8) & 0xFF); }

SwfWriter &SwfWriter::s16(int32_t value) { return u16(static_cast<uint32_t>(value) & 0xFFFF); }

SwfWriter &SwfWriter::u32(uint32_t value) { return u16(value & 0xFFFF).u16(value >> 16); }

SwfWriter &SwfWriter::raw(const std::vector<uint8_t> &bytes) {
    flushBits();
    data_.insert(data_.end(), bytes.begin(), bytes.end());
    return *this;
}

// bytes() makes a padded copy, so the other writer keeps its pending bits, and a writer may even
// be appended to itself.
SwfWriter &SwfWriter::raw(const SwfWriter &other) { return raw(other.bytes()); }

SwfWriter &SwfWriter::str(std::string_view text) {
    for (char c : text)
        u8(static_cast<uint8_t>(c));
    return u8(0);
}

SwfWriter &SwfWriter::rect(int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax, int bits) {
    int n = bits == SWF_AUTO_BITS ? bitsFor({xMin, xMax, yMin, yMax}) : bits;
    align();
    // For 0, 2000, 0, 400 the width is 12, giving 5 + 48 = 53 bits, padded to 7 bytes.
    ub(5, n).sb(n, xMin).sb(n, xMax).sb(n, yMin).sb(n, yMax);
    return align();
}

SwfWriter &SwfWriter::matrix(const SwfMatrix &m) {
    align();
    ub(1, m.hasScale);
    if (m.hasScale) {
        int n = m.scaleBits == SWF_AUTO_BITS ? bitsFor({m.scaleX, m.scaleY}) : m.scaleBits;
        ub(5, n).sb(n, m.scaleX).sb(n, m.scaleY);
    }
    ub(1, m.hasRotate);
    if (m.hasRotate) {
        int n =
            m.rotateBits == SWF_AUTO_BITS ? bitsFor({m.rotateSkew0, m.rotateSkew1}) : m.rotateBits;
        ub(5, n).sb(n, m.rotateSkew0).sb(n, m.rotateSkew1);
    }
    int n = m.translateBits;
    if (n == SWF_AUTO_BITS) {
        // bitsFor would return 1 for two zeros, so the zero translation is handled apart. The
        // default matrix is then 1 + 1 + 5 zero bits, a single zero byte after padding.
        n = m.translateX == 0 && m.translateY == 0 ? 0 : bitsFor({m.translateX, m.translateY});
    }
    ub(5, n).sb(n, m.translateX).sb(n, m.translateY);
    return align();
}

SwfWriter &SwfWriter::cxform(const SwfCXform &c, bool withAlpha) {
    int channels = withAlpha ? 4 : 3;
    int n = c.bits;
    if (n == SWF_AUTO_BITS) {
        n = 0;
        // Only terms that will be written count towards the shared width, so alpha cannot widen
        // the RGB form. A multiplier of 256 needs 10 bits.
        for (int i = 0; i < channels; ++i) {
            if (c.hasMult) n = std::max(n, swfSignedBits(c.mult[i]));
            if (c.hasAdd) n = std::max(n, swfSignedBits(c.add[i]));
        }
    }
    align();
    // The add flag comes before the multiply flag, but the multiply terms are written before the
    // add terms.
    ub(1, c.hasAdd).ub(1, c.hasMult).ub(4, n);
    if (c.hasMult)
        for (int i = 0; i < channels; ++i)
            sb(n, c.mult[i]);
    if (c.hasAdd)
        for (int i = 0; i < channels; ++i)
            sb(n, c.add[i]);
    return align();
}

SwfWriter &SwfWriter::rgb(uint32_t rgb) { return u8(rgb >> 16).u8(rgb >> 8).u8(rgb); }

SwfWriter &SwfWriter::rgba(uint32_t rgba) {
    return u8(rgba >> 24).u8(rgba >> 16).u8(rgba >> 8).u8(rgba);
}

SwfWriter &SwfWriter::styleCount(int count, bool longForm) {
    // 255 itself needs the long form, because 0xFF is the marker: it is written as FF FF 00.
    if (count >= 255 || longForm) return u8(0xFF).u16(count);
    return u8(count);
}

static SwfWriter &colour(SwfWriter &w, uint32_t rgba, bool withAlpha) {
    return withAlpha ? w.rgba(rgba) : w.rgb(rgba >> 8);
}

SwfWriter &SwfWriter::solidFill(uint32_t c, bool withAlpha) {
    u8(SWF_FILL_SOLID);
    return colour(*this, c, withAlpha);
}

SwfWriter &SwfWriter::gradientFill(int type, const SwfMatrix &m,
                                   const std::vector<SwfGradientStop> &stops, bool withAlpha) {
    u8(type).matrix(m).u8(stops.size());
    // u8 writes the ratio and returns this writer, so the colour follows it directly.
    for (const SwfGradientStop &s : stops)
        colour(u8(s.ratio), s.colour, withAlpha);
    return *this;
}

SwfWriter &SwfWriter::bitmapFill(int type, uint32_t bitmapId, const SwfMatrix &m) {
    return u8(type).u16(bitmapId).matrix(m);
}

SwfWriter &SwfWriter::lineStyle(uint32_t width, uint32_t c, bool withAlpha) {
    u16(width);
    return colour(*this, c, withAlpha);
}

SwfWriter &SwfWriter::styleChange(const SwfStyleChange &c, int fillBits, int lineBits) {
    // Flags test presence, so fill index 0 is written as a real change to no fill. A change with
    // nothing set yields six zero bits, the same as endShape.
    uint32_t flags = (c.moveX ? 0x01 : 0) | (c.fill0 ? 0x02 : 0) | (c.fill1 ? 0x04 : 0) |
                     (c.line ? 0x08 : 0) | (c.newStyles ? 0x10 : 0);
    ub(1, 0).ub(5, flags);
    if (c.moveX) {
        int n = c.moveBits == SWF_AUTO_BITS ? bitsFor({*c.moveX, c.moveY}) : c.moveBits;
        ub(5, n).sb(n, *c.moveX).sb(n, c.moveY);
    }
    if (c.fill0) ub(fillBits, *c.fill0);
    if (c.fill1) ub(fillBits, *c.fill1);
    if (c.line) ub(lineBits, *c.line);
    // raw() pads to a byte boundary before the arrays. The indices above still use the old bit
    // counts; later records must be written with the new ones.
    if (c.newStyles) raw(*c.newStyles).ub(4, c.newFillBits).ub(4, c.newLineBits);
    return *this;
}

SwfWriter &SwfWriter::straightEdge(int32_t dx, int32_t dy, int bits) {
    // The short form holds one delta only. If both are zero, the edge is written as a vertical one
    // of length 0.
    if (dx != 0 && dy != 0) return generalEdge(dx, dy, bits);
    // The file stores the width minus 2 in four bits, so the width must be at least 2 and at most
    // 17. A delta of 200 needs 9 bits and stores 7.
    int n = bits == SWF_AUTO_BITS ? std::max(2, bitsFor({dx, dy})) : bits;
    ub(1, 1).ub(1, 1).ub(4, n - 2).ub(1, 0);
    if (dx == 0) return ub(1, 1).sb(n, dy);
    return ub(1, 0).sb(n, dx);
}

SwfWriter &SwfWriter::generalEdge(int32_t dx, int32_t dy, int bits) {
    int n = bits == SWF_AUTO_BITS ? std::max(2, bitsFor({dx, dy})) : bits;
    return ub(1, 1).ub(1, 1).ub(4, n - 2).ub(1, 1).sb(n, dx).sb(n, dy);
}

SwfWriter &SwfWriter::curvedEdge(int32_t cdx, int32_t cdy, int32_t adx, int32_t ady, int bits) {
    // All four deltas share one width, so the largest sets the size of the record.
    int n = bits == SWF_AUTO_BITS ? std::max(2, bitsFor({cdx, cdy, adx, ady})) : bits;
    return ub(1, 1).ub(1, 0).ub(4, n - 2).sb(n, cdx).sb(n, cdy).sb(n, adx).sb(n, ady);
}

// A zero type bit with five zero flags ends the shape. No padding is added here; the next byte
// write or bytes() does that.
SwfWriter &SwfWriter::endShape() { return ub(1, 0).ub(5, 0); }

SwfWriter &SwfWriter::blockHeader(int code, uint32_t length, bool longForm) {
    // A low six-bit value of 63 announces a 32-bit length, so a body of exactly 63 bytes cannot
    // use the short form. Code 1 with length 0 is stored as 40 00.
    if (longForm || length >= 63) return u16((code << 6) | 63).u32(length);
    return u16((code << 6) | length);
}

SwfWriter &SwfWriter::block(int code, const SwfWriter &body, bool longForm) {
    // The body is fetched once, already padded, so the length in the header includes its partial
    // last byte.
    std::vector<uint8_t> b = body.bytes();
    return blockHeader(code, static_cast<uint32_t>(b.size()), longForm).raw(b);
}

std::vector<uint8_t> SwfWriter::bytes() const {
    std::vector<uint8_t> out = data_;
    // Padding goes into the copy only, so bits written later still continue the pending byte.
    if (bitCount_ > 0) out.push_back(static_cast<uint8_t>(bitBuffer_ << (8 - bitCount_)));
    return out;
}

std::vector<uint8_t> swfBody(const SwfHeader &h, const SwfWriter &blocks) {
    SwfWriter w;
    w.rect(h.frameXMin, h.frameXMax, h.frameYMin, h.frameYMax).u16(h.frameRate).u16(h.frameCount);
    w.raw(blocks);
    return w.bytes();
}

std::vector<uint8_t> swfCompress(const std::vector<uint8_t> &bytes) {
    // size passes the capacity in and the compressed length out, which is why the vector is cut
    // afterwards.
    uLongf size = compressBound(bytes.size());
    std::vector<uint8_t> out(size);
    if (compress(out.data(), &size, bytes.data(), bytes.size()) != Z_OK)
        throw std::runtime_error("zlib compress failed");
    out.resize(size);
    return out;
}

std::vector<uint8_t> swfMovie(const SwfHeader &h, const SwfWriter &blocks) {
    std::vector<uint8_t> body = swfBody(h, blocks);
    SwfWriter w;
    for (char c : h.signature.substr(0, 3))
        w.u8(static_cast<uint8_t>(c));
    w.u8(h.version);
    // The 8 covers signature, version and this field. The size is that of the uncompressed body
    // even for a compressed file: a default header without blocks has a 12-byte body and stores
    // 20.
    w.u32(h.lengthField ? *h.lengthField : static_cast<uint32_t>(8 + body.size()));
    // The whole signature is compared although only three characters are written, so a longer
    // string starting with CWS stays uncompressed.
    if (h.signature == "CWS")
        w.raw(swfCompress(body));
    else
        w.raw(body);
    return w.bytes();
}
