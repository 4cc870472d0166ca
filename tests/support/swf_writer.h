// A small builder of exact SWF bytes for tests, fuzzer inputs and benchmarks: bit fields, integers,
// strings, the composite records (RECT, MATRIX, CXFORM, colours), fill and line styles, shape
// records, blocks with short or long length forms, and whole files, plain ("FWS") or compressed
// ("CWS"). No dependency on the engine, so a test shows the bytes it feeds the engine.
//
// Bits are written most significant first; every byte writer (u8, u16, ..., styles, blocks)
// first pads a pending partial byte with zero bits, as the SWF readers discard pending bits
// before a byte read. Values are written as given: a field too narrow for its value keeps the
// low bits, so tests can build damaged data on purpose.
//
//     SwfWriter body;
//     body.block(SWF_SHOWFRAME, {}).block(SWF_END, {});
//     std::vector<uint8_t> file = swfMovie(SwfHeader{}, body);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Block codes used by the tests.
enum {
    SWF_END = 0,
    SWF_SHOWFRAME = 1,
    SWF_DEFINESHAPE = 2,
    SWF_PLACEOBJECT = 4,
    SWF_REMOVEOBJECT = 5,
    SWF_SETBACKGROUNDCOLOR = 9,
    SWF_DOACTION = 12,
    SWF_DEFINEBUTTONSOUND = 17,
    SWF_DEFINESHAPE2 = 22,
    SWF_PROTECT = 24,
    SWF_PLACEOBJECT2 = 26,
    SWF_DEFINESHAPE3 = 32,
    SWF_DEFINESPRITE = 39,
    SWF_FRAMELABEL = 43,
    SWF_DEFINEMORPHSHAPE = 46,
    SWF_EXPORTASSETS = 56,
    SWF_ENABLEDEBUGGER = 58,
};

// Fill style types.
enum {
    SWF_FILL_SOLID = 0x00,
    SWF_FILL_LINEAR = 0x10,
    SWF_FILL_RADIAL = 0x12,
    SWF_FILL_BITMAP_REPEAT = 0x40,
    SWF_FILL_BITMAP_CLIPPED = 0x41,
};

// Bit count chosen by the writer: the smallest that holds the values.
constexpr int SWF_AUTO_BITS = -1;

// MATRIX. Scale and rotate terms are 16.16 fixed point as in the file (65536 = 1.0), the
// translation is in twips.
struct SwfMatrix {
    bool hasScale = false;
    int32_t scaleX = 65536;
    int32_t scaleY = 65536;
    int scaleBits = SWF_AUTO_BITS;
    bool hasRotate = false;
    int32_t rotateSkew0 = 0;
    int32_t rotateSkew1 = 0;
    int rotateBits = SWF_AUTO_BITS;
    int32_t translateX = 0;
    int32_t translateY = 0;
    int translateBits = SWF_AUTO_BITS;
};

// CXFORM / CXFORMWITHALPHA: terms in file order red, green, blue, alpha (alpha written only
// with the alpha form).
struct SwfCXform {
    bool hasMult = false;
    int32_t mult[4] = {256, 256, 256, 256};
    bool hasAdd = false;
    int32_t add[4] = {0, 0, 0, 0};
    int bits = SWF_AUTO_BITS;
};

struct SwfGradientStop {
    int ratio;
    uint32_t colour; // 0xRRGGBBAA; the alpha byte is dropped in the RGB form
};

class SwfWriter;

// A style-change shape record. The NewStyles arrays are written byte aligned (the readers use
// byte reads for them), followed by the new fill and line bit counts.
struct SwfStyleChange {
    std::optional<int32_t> moveX; // MoveTo is written when moveX is set (moveY defaults to 0)
    int32_t moveY = 0;
    int moveBits = SWF_AUTO_BITS;
    std::optional<uint32_t> fill0;
    std::optional<uint32_t> fill1;
    std::optional<uint32_t> line;
    const SwfWriter *newStyles = nullptr; // fill style array then line style array
    int newFillBits = 0;
    int newLineBits = 0;
};

class SwfWriter {
public:
    // Bit fields: n from 0 to 32.
    SwfWriter &ub(int n, uint32_t value);
    SwfWriter &sb(int n, int32_t value);
    // Pads the pending partial byte with zero bits.
    SwfWriter &align();

    SwfWriter &u8(uint32_t value);
    SwfWriter &u16(uint32_t value);
    SwfWriter &s16(int32_t value);
    SwfWriter &u32(uint32_t value);
    SwfWriter &raw(const std::vector<uint8_t> &bytes);
    SwfWriter &raw(const SwfWriter &other);
    // The bytes of the string and a terminating zero.
    SwfWriter &str(std::string_view text);

    // RECT in twips.
    SwfWriter &rect(int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax,
                    int bits = SWF_AUTO_BITS);
    SwfWriter &matrix(const SwfMatrix &m);
    SwfWriter &cxform(const SwfCXform &c, bool withAlpha);
    SwfWriter &rgb(uint32_t rgb);   // 0xRRGGBB
    SwfWriter &rgba(uint32_t rgba); // 0xRRGGBBAA

    // Count of a fill or line style array: one byte, or 0xFF and 16 bits when the count is
    // 255 or more or when the long form is asked for.
    SwfWriter &styleCount(int count, bool longForm = false);
    SwfWriter &solidFill(uint32_t colour, bool withAlpha); // 0xRRGGBBAA
    SwfWriter &gradientFill(int type, const SwfMatrix &m, const std::vector<SwfGradientStop> &stops,
                            bool withAlpha);
    SwfWriter &bitmapFill(int type, uint32_t bitmapId, const SwfMatrix &m);
    SwfWriter &lineStyle(uint32_t width, uint32_t colour, bool withAlpha);

    // Shape records. fillBits and lineBits are the counts in force for the record.
    SwfWriter &styleChange(const SwfStyleChange &change, int fillBits, int lineBits);
    // Straight edge: general when both deltas are non-zero, else vertical or horizontal.
    SwfWriter &straightEdge(int32_t dx, int32_t dy, int bits = SWF_AUTO_BITS);
    // Straight edge always in the general form.
    SwfWriter &generalEdge(int32_t dx, int32_t dy, int bits = SWF_AUTO_BITS);
    SwfWriter &curvedEdge(int32_t controlDx, int32_t controlDy, int32_t anchorDx, int32_t anchorDy,
                          int bits = SWF_AUTO_BITS);
    SwfWriter &endShape();

    // Block header alone, with any length (for damaged lengths).
    SwfWriter &blockHeader(int code, uint32_t length, bool longForm = false);
    // Header (long form when asked for or when the body has 63 bytes or more) and body.
    SwfWriter &block(int code, const SwfWriter &body, bool longForm = false);

    // The bytes so far, the pending partial byte padded with zeros.
    std::vector<uint8_t> bytes() const;
    size_t size() const { return bytes().size(); }

private:
    void flushBits();
    std::vector<uint8_t> data_;
    uint32_t bitBuffer_ = 0;
    int bitCount_ = 0;
};

// Bits needed for an unsigned or a signed value (at least 1 for a signed value).
int swfUnsignedBits(uint32_t value);
int swfSignedBits(int32_t value);

struct SwfHeader {
    std::string signature = "FWS"; // "CWS" compresses the body; anything else is written as is
    int version = 6;
    int32_t frameXMin = 0; // frame rectangle in twips: 240 x 320 pixels by default
    int32_t frameXMax = 4800;
    int32_t frameYMin = 0;
    int32_t frameYMax = 6400;
    uint16_t frameRate = 0x0C00; // 8.8 fixed point: 12.0
    uint16_t frameCount = 1;
    // The 32-bit length field; by default the whole uncompressed file length.
    std::optional<uint32_t> lengthField;
};

// The body after the 8-byte file header: frame rect, rate and count, then the blocks.
std::vector<uint8_t> swfBody(const SwfHeader &header, const SwfWriter &blocks);
// The whole file; a "CWS" signature stores the body zlib-compressed.
std::vector<uint8_t> swfMovie(const SwfHeader &header, const SwfWriter &blocks);
// zlib compression of a byte string (as "CWS" files store their body).
std::vector<uint8_t> swfCompress(const std::vector<uint8_t> &bytes);
