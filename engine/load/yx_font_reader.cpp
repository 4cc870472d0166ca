// DefineFont, DefineFont2, DefineFontInfo and DefineFontInfo2, and the glyph outline records.
//
// Offsets, glyph counts and code tables come from the file: a glyph whose offset points outside
// the block ends at the block, an offset table that does not fit the block is cut to the glyphs
// it can hold, and a code for a glyph the font does not have is skipped; each is reported.
#include "yx_font_reader.h"

#include "yx_diagnostics.h"
#include "yx_font_character.h"
#include "yx_input_stream.h"
#include "yx_limits.h"
#include "yx_movie.h"
#include "yx_shape_reader.h"
#include "yx_units.h"

#include <algorithm>
#include <cstdint>

namespace {

// A new glyph shape, or null once the movie holds its bound of glyphs (reported once).
yxShape *newGlyphShape(yxInputStream *s) {
    if (s->glyphs >= MAX_MOVIE_GLYPHS) {
        if (!s->glyphLimitReported)
            yx_warning("More than %lld glyphs in the movie: further glyphs are left empty",
                       static_cast<long long>(MAX_MOVIE_GLYPHS));
        s->glyphLimitReported = true;
        return nullptr;
    }
    ++s->glyphs;
    return yxShape_new();
}

// The glyph count an offset table of entries of `width` bytes can have when `available` bytes
// are left in the block for it (extra: entries beyond the glyphs, 1 for DefineFont2's code
// table offset).
int64_t glyphsThatFit(int64_t available, int width, int extra) {
    return std::max<int64_t>(0, available / width - extra);
}

// Maps code k to glyph k for the codes read; codes past the font are counted, then reported.
void reportCodesPastFont(int skipped, int fontId, const char *block) {
    if (skipped > 0)
        yx_warning("%s for font %d maps %d code%s to glyphs the font does not have", block, fontId,
                   skipped, skipped == 1 ? "" : "s");
}

} // namespace

int readGlyphRecord(yxInputStream *s, yxShape *shape, int fillBits, int lineBits) {
    if (yxInputStream_readBits(s, 1)) {
        readEdge(s, shape);
        return 1;
    }
    if (yxInputStream_readBits(s, 1)) {
        yx_warning("found newstyles flag in font shape record\n");
        return 0;
    }
    const uint32_t flags = yxInputStream_readBits(s, 4);
    if (flags == 0) return 0;
    if (flags & 0x1) {
        readMoveTo(s);
        yxShape_moveTo(shape, yx_twipsToUnits(s->penX), yx_twipsToUnits(s->penY));
    }
    if (flags & 0x2) {
        yxInputStream_readBits(s, fillBits);
        yxShape_setFill0(shape, 0, 1);
    }
    if (flags & 0x4) {
        yxInputStream_readBits(s, fillBits);
        yxShape_setFill1(shape, 0, 1);
    }
    if (flags & 0x8) {
        yxInputStream_readBits(s, lineBits);
        yxShape_setLineStyle(shape, 0, 0);
    }
    return 1;
}

void readDefineFont(yxMovie *movie, yxInputStream *s, int length) {
    if (length < 2) return; // too short for the id: defines nothing
    const int64_t blockEnd = s->position + length;
    const int fontId = yxInputStream_readUInt16(s);
    const int64_t tableStart = s->position;
    const int first = yxInputStream_readUInt16(s);
    int64_t n = first < 0 ? 0 : first / 2;
    if (first <= 0 || (first & 1)) {
        yx_warning("DefineFont %d: first glyph offset %d is %s", fontId, first,
                   first <= 0 ? "0: the font has no glyphs" : "odd");
    }
    if (n > glyphsThatFit(blockEnd - tableStart, 2, 0)) {
        n = glyphsThatFit(blockEnd - tableStart, 2, 0);
        yx_warning("DefineFont %d: offset table of %d glyphs does not fit the block; %lld read",
                   fontId, first / 2, static_cast<long long>(n));
    }
    yxFontCharacter *font = yxFont_new(static_cast<int>(n));
    // Glyph ends as absolute positions: each offset counts from the start of the table.
    std::vector<int64_t> ends(static_cast<size_t>(n));
    bool outside = false;
    for (int64_t i = 1; i < n; ++i) {
        int64_t end = tableStart + yxInputStream_readUInt16(s);
        if (end > blockEnd) {
            end = blockEnd;
            outside = true;
        }
        ends[static_cast<size_t>(i - 1)] = end;
    }
    if (n > 0) ends[static_cast<size_t>(n - 1)] = blockEnd;
    if (outside) yx_warning("DefineFont %d: glyph offsets point past the block", fontId);

    s->penX = 0;
    s->penY = 0;
    for (int64_t i = 0; i < n; ++i) {
        yxInputStream_byteAlign(s);
        const int fillBits = static_cast<int>(yxInputStream_readBits(s, 4));
        const int lineBits = static_cast<int>(yxInputStream_readBits(s, 4));
        const int64_t end = ends[static_cast<size_t>(i)];
        if (s->position >= end) continue; // only the bits byte: an empty glyph
        yxShape *shape = newGlyphShape(s);
        if (!shape) break;
        while (s->position < end && yxInputStream_inBlock(s))
            readGlyphRecord(s, shape, fillBits, lineBits);
        yxFont_setGlyph(font, static_cast<int>(i), shape);
    }
    yxMovie_addCharacter(movie, fontId, font);
}

void readDefineFont2(yxMovie *movie, yxInputStream *s, int length) {
    if (length < 2) return; // too short for the id: defines nothing
    const int64_t blockEnd = s->position + length;
    const int fontId = yxInputStream_readUInt16(s);
    const int fontFlags = yxInputStream_readUInt8(s);
    const bool hasLayout = fontFlags >= 0 && (fontFlags & 0x80);
    const bool wideOffsets = fontFlags >= 0 && (fontFlags & 0x08);
    const bool wideCodes = fontFlags >= 0 && (fontFlags & 0x04);
    yxInputStream_readUInt8(s); // language code
    const int nameLength = std::max(0, yxInputStream_readUInt8(s));
    yxInputStream_skipBytes(s, nameLength);
    const int claimed = std::max(0, yxInputStream_readUInt16(s));
    const int width = wideOffsets ? 4 : 2;
    const int64_t tableStart = s->position;
    int64_t n = claimed;
    if (n > glyphsThatFit(blockEnd - tableStart, width, 1)) {
        n = glyphsThatFit(blockEnd - tableStart, width, 1);
        yx_warning("DefineFont2 %d: offset table of %d glyphs does not fit the block; %lld read",
                   fontId, claimed, static_cast<long long>(n));
    }
    yxFontCharacter *font = yxFont_new(static_cast<int>(n));
    font->hasLayout = hasLayout;
    // Glyph starts (and the code table's, last) as absolute positions within the block.
    std::vector<int64_t> starts(static_cast<size_t>(n + 1));
    bool outside = false;
    for (int64_t i = 0; i <= n; ++i) {
        int64_t offset = wideOffsets ? int64_t{yxInputStream_readUInt32(s)}
                                     : int64_t{yxInputStream_readUInt16(s) & 0xFFFF};
        int64_t start = tableStart + offset;
        if (start > blockEnd) {
            start = blockEnd;
            outside = true;
        }
        starts[static_cast<size_t>(i)] = start;
    }
    if (outside) yx_warning("DefineFont2 %d: glyph offsets point past the block", fontId);

    s->penX = 0;
    s->penY = 0;
    for (int64_t i = 0; i < n; ++i) {
        yxInputStream_byteAlign(s);
        const int fillBits = static_cast<int>(yxInputStream_readBits(s, 4));
        const int lineBits = static_cast<int>(yxInputStream_readBits(s, 4));
        const int64_t next = starts[static_cast<size_t>(i + 1)];
        yxShape *shape = newGlyphShape(s);
        if (shape) {
            while (s->position < next && yxInputStream_inBlock(s) &&
                   readGlyphRecord(s, shape, fillBits, lineBits) == 1) {
            }
            yxFont_setGlyph(font, static_cast<int>(i), shape);
        }
        yxInputStream_byteAlign(s);
        if (next > s->position) yxInputStream_skipBytes(s, next - s->position);
    }
    yxMovie_addCharacter(movie, fontId, font);

    int skipped = 0;
    for (int64_t k = 0; k < n && yxInputStream_inBlock(s); ++k) {
        const int code = wideCodes ? yxInputStream_readUInt16(s) : yxInputStream_readUInt8(s);
        if (!yxFont_setCodeGlyph(font, static_cast<int>(k), code)) ++skipped;
    }
    reportCodesPastFont(skipped, fontId, "DefineFont2");
    if (!hasLayout) return;
    font->ascent = yx_twipsToUnits(yxInputStream_readSInt16(s));
    font->descent = yx_twipsToUnits(yxInputStream_readSInt16(s));
    font->leading = yx_twipsToUnits(yxInputStream_readSInt16(s));
    for (int64_t k = 0; k < n && yxInputStream_inBlock(s); ++k)
        font->advances[static_cast<size_t>(k)] = yx_twipsToUnits(yxInputStream_readSInt16(s));
    for (int64_t k = 0; k < n && yxInputStream_inBlock(s); ++k)
        yxInputStream_readRect(s);
    const int kerningCount = std::max(0, yxInputStream_readUInt16(s));
    for (int k = 0; k < kerningCount && yxInputStream_inBlock(s); ++k)
        yxInputStream_skipBytes(s, wideCodes ? 6 : 4);
}

void readDefineFontInfo(yxMovie *movie, yxInputStream *s, int length, int code) {
    if (length < 2) return; // too short for the id: defines nothing
    const int fontId = yxInputStream_readUInt16(s);
    const int nameLength = std::max(0, yxInputStream_readUInt8(s));
    yxFontCharacter *font = yxFont_cast(yxMovie_getCharacter(movie, fontId));
    if (!font) {
        yx_warning("fontInfo found for non-font character");
        return;
    }
    std::vector<uint8_t> name = yxInputStream_readBlock(s, nameLength);
    const int flags = yxInputStream_readUInt8(s);
    const bool wideCodes = flags >= 0 && (flags & 0x01);
    if (code == 62) return; // DefineFontInfo2: the name and codes are read and left alone
    // The name as written, up to any terminating zero.
    font->name = std::string(name.begin(), std::find(name.begin(), name.end(), uint8_t{0}));
    const int64_t codeBytes = int64_t{length} - nameLength - 4;
    const int64_t nCodes = wideCodes ? codeBytes / 2 : codeBytes;
    int skipped = 0;
    for (int64_t k = 0; k < nCodes && yxInputStream_inBlock(s); ++k) {
        const int c = wideCodes ? yxInputStream_readUInt16(s) : yxInputStream_readUInt8(s);
        if (!yxFont_setCodeGlyph(font, static_cast<int>(std::min<int64_t>(k, INT32_MAX)), c))
            ++skipped;
    }
    reportCodesPastFont(skipped, fontId, "DefineFontInfo");
}
