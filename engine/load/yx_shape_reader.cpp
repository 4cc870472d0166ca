// DefineShape, DefineShape2 and DefineShape3, and the shape records they hold.
#include "yx_shape_reader.h"

#include "yx_arith.h"
#include "yx_block_parser.h"
#include "yx_input_stream.h"
#include "yx_movie.h"
#include "yx_shape_character.h"
#include "yx_units.h"

namespace {

// A 1-based style index read from a record, or 0 (none) when it names no existing style.
int checkedIndex(uint32_t index, int64_t base, int64_t available) {
    // The sum is 64-bit, so a huge index cannot wrap past the test. With base 3 and 5 styles
    // available, index 2 names entry 4 and is kept, while index 3 would name entry 5 and becomes
    // 0. The result stays relative to base.
    if (index == 0 || base + index - 1 >= available) return 0;
    return static_cast<int>(index);
}

} // namespace

void readEdgeRecord(yxInputStream *s, yxEdgeRecord *edge) {
    bool straight = yxInputStream_readBits(s, 1) != 0;
    // The stored width is two less than the real one, so deltas take 2 to 17 bits.
    int n = static_cast<int>(yxInputStream_readBits(s, 4)) + 2;
    edge->curved = !straight;
    if (straight) {
        if (yxInputStream_readBits(s, 1)) { // general line
            // The sum is formed in 64 bits before yx_wrap32 narrows it, because deltas from a file
            // can add up past the 32-bit range and signed overflow is undefined.
            s->penX = yx_wrap32(int64_t{s->penX} + yxInputStream_readSBits(s, n));
            s->penY = yx_wrap32(int64_t{s->penY} + yxInputStream_readSBits(s, n));
        } else if (yxInputStream_readBits(s, 1)) { // vertical line
            s->penY = yx_wrap32(int64_t{s->penY} + yxInputStream_readSBits(s, n));
        } else {
            s->penX = yx_wrap32(int64_t{s->penX} + yxInputStream_readSBits(s, n));
        }
        edge->controlX = edge->x = s->penX;
        edge->controlY = edge->y = s->penY;
        return;
    }
    int32_t cdx = yxInputStream_readSBits(s, n);
    int32_t cdy = yxInputStream_readSBits(s, n);
    int32_t adx = yxInputStream_readSBits(s, n);
    int32_t ady = yxInputStream_readSBits(s, n);
    // A curve's deltas chain: the control point is relative to the pen, the end point to the
    // control point. From pen (100, 100), deltas (10, 0) and (0, 10) give control (110, 100) and
    // end (110, 110).
    edge->controlX = yx_wrap32(int64_t{s->penX} + cdx);
    edge->controlY = yx_wrap32(int64_t{s->penY} + cdy);
    edge->x = yx_wrap32(int64_t{edge->controlX} + adx);
    edge->y = yx_wrap32(int64_t{edge->controlY} + ady);
    s->penX = edge->x;
    s->penY = edge->y;
}

void readEdge(yxInputStream *s, yxShape *shape) {
    yxEdgeRecord edge;
    readEdgeRecord(s, &edge);
    if (edge.curved)
        yxShape_curveTo(shape, yx_twipsToUnits(edge.controlX), yx_twipsToUnits(edge.controlY),
                        yx_twipsToUnits(edge.x), yx_twipsToUnits(edge.y));
    else
        yxShape_lineTo(shape, yx_twipsToUnits(edge.x), yx_twipsToUnits(edge.y));
}

void readMoveTo(yxInputStream *s) {
    const int n = static_cast<int>(yxInputStream_readBits(s, 5));
    s->penX = yxInputStream_readSBits(s, n);
    s->penY = yxInputStream_readSBits(s, n);
}

int readShapeRecord(yxInputStream *s, yxShape *shape, int *fillBits, int *lineBits, int code,
                    int *fillBase, std::vector<yxLineStyle> *lineStyles) {
    if (yxInputStream_readBits(s, 1)) {
        readEdge(s, shape);
        return 1;
    }
    uint32_t flags = yxInputStream_readBits(s, 5);
    if (flags == 0) return 0; // end record
    if (flags & 0x01) {
        readMoveTo(s);
        // A move to the origin that also sets both fills and the line starts a new layer instead
        // of moving: flags 0x0F do so, flags 0x07 at the same point do not.
        if (s->penX == 0 && s->penY == 0 && (flags & 0x0E) == 0x0E)
            yxShape_newLayer(shape);
        else
            yxShape_moveTo(shape, yx_twipsToUnits(s->penX), yx_twipsToUnits(s->penY));
    }
    // Counted before any new styles are appended below, so this record's indices are checked
    // against the fills that existed before it.
    int fillCount = yxShape_getFillCount(shape);
    if (flags & 0x02) {
        uint32_t index = yxInputStream_readBits(s, *fillBits);
        yxShape_setFill0(shape, *fillBase, checkedIndex(index, *fillBase, fillCount));
    }
    if (flags & 0x04) {
        uint32_t index = yxInputStream_readBits(s, *fillBits);
        yxShape_setFill1(shape, *fillBase, checkedIndex(index, *fillBase, fillCount));
    }
    if (flags & 0x08) {
        uint32_t index = yxInputStream_readBits(s, *lineBits);
        // The line styles are replaced, not appended like the fills, so their base is 0.
        int entry = checkedIndex(index, 0, static_cast<int64_t>(lineStyles->size()));
        if (entry == 0)
            yxShape_setLineStyle(shape, 0, 0);
        else
            yxShape_setLineStyle(shape, (*lineStyles)[entry - 1].width,
                                 (*lineStyles)[entry - 1].colour);
    }
    // The new arrays come last in the record. The fill base moves to the old count first, since
    // readFillStyleArray appends: with 3 fills present, index 1 in a later record then means the
    // fourth. The new index widths follow the arrays and apply from the next record on.
    if (flags & 0x10) {
        *fillBase = yxShape_getFillCount(shape);
        readFillStyleArray(s->movie, s, code, shape, nullptr);
        readLineStyleArray(s, code, lineStyles, nullptr);
        *fillBits = static_cast<int>(yxInputStream_readBits(s, 4));
        *lineBits = static_cast<int>(yxInputStream_readBits(s, 4));
    }
    return 1;
}

void readDefineShape(yxMovie *movie, yxInputStream *s, int length, int code) {
    // Taken before the id is read, because length counts from here.
    int64_t end = s->position + length;
    int id = yxInputStream_readUInt16(s);
    yxShape *shape = yxShape_new();
    s->penX = 0;
    s->penY = 0;
    yxRect bounds = yxInputStream_readRect(s);
    readFillStyleArray(movie, s, code, shape, nullptr);
    std::vector<yxLineStyle> lineStyles;
    readLineStyleArray(s, code, &lineStyles, nullptr);
    yxInputStream_byteAlign(s);
    int fillBits = static_cast<int>(yxInputStream_readBits(s, 4));
    int lineBits = static_cast<int>(yxInputStream_readBits(s, 4));
    int fillBase = 0;
    // The block's end also stops the loop, so a shape without an end record is still closed and
    // stored.
    while (s->position < end) {
        if (readShapeRecord(s, shape, &fillBits, &lineBits, code, &fillBase, &lineStyles) == 0)
            break;
    }
    yxShape_end(shape);
    yxShape_setBounds(shape, bounds);
    yxMovie_addCharacter(movie, id, yxShapeCharacter_new(shape));
}
