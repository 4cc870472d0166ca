// Font, text and text-field block bodies for tests, fuzzer inputs and benchmarks, built with the
// SWF writer: glyph outlines, DefineFont and DefineFont2 with their offset tables computed,
// DefineText / DefineText2 records and DefineEditText with its optional parts written only when
// flagged.
//
//     SwfWriter blocks;
//     blocks.block(SWF_DEFINEFONT2, swfFont2Body({.id = 1, .glyphs = {swfSquareGlyph(1024)},
//                                                 .codes = {'A'}}));
//     blocks.block(SWF_DEFINEEDITTEXT, swfEditTextBody({.id = 2, .font = 1, ...}));
#pragma once

#include "swf_writer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum {
    SWF_DEFINEFONT = 10,
    SWF_DEFINETEXT = 11,
    SWF_DEFINEFONTINFO = 13,
    SWF_DEFINETEXT2 = 33,
    SWF_DEFINEEDITTEXT = 37,
    SWF_DEFINEFONT2 = 48,
    SWF_DEFINEFONTINFO2 = 62,
};

// A glyph outline with fill bits 1 and line bits 0: a square of side `side` glyph units (the em
// square is 1024) from (x, 0) up to (x + side, -side), so it sits on the baseline, filled with
// fill 1. Byte aligned at the end.
SwfWriter swfSquareGlyph(int32_t side, int32_t x = 0);
// A glyph that is only its bits byte: an empty glyph.
SwfWriter swfEmptyGlyph();

// DefineFont body: id, the offset table and the glyphs.
SwfWriter swfFontBody(int id, const std::vector<SwfWriter> &glyphs);

struct SwfFont2 {
    int id = 1;
    std::string name = "Test";
    std::vector<SwfWriter> glyphs;
    std::vector<uint32_t> codes; // one per glyph
    bool wideCodes = false;
    std::vector<int> advances; // twips, one per glyph; a layout is written when not empty
    int ascent = 800, descent = 200, leading = 40;
};
// DefineFont2 body with 16-bit offsets.
SwfWriter swfFont2Body(const SwfFont2 &font);

// One text record: its flags come from what is set; glyphs are (index, advance in twips).
struct SwfTextRecord {
    std::optional<int> font;
    std::optional<uint32_t> colour; // 0xRRGGBBAA; the alpha byte is dropped in DefineText
    std::optional<int> x, y;        // twips
    int height = 240;               // twips, written with the font
    std::vector<std::pair<int, int>> glyphs;
};
// DefineText (code 11) or DefineText2 (33) body with 8 glyph bits and 16 advance bits, bounds
// (0, 2000, 0, 400) twips and the identity matrix.
SwfWriter swfTextBody(int id, int code, const std::vector<SwfTextRecord> &records);

// DefineEditText: each optional part is written when set, and its flag with it.
struct SwfEditText {
    int id = 1;
    int32_t xMin = 0, xMax = 2000, yMin = 0, yMax = 400; // bounds, twips
    int extraFlags = 0; // flags beyond the has-flags (multiline, word wrap, password ...)
    std::optional<int> font;
    int height = 240; // twips, written with the font
    std::optional<uint32_t> colour;
    std::optional<int> maxLength;
    bool hasLayout = false;
    int align = 0, leftMargin = 0, rightMargin = 0, indent = 0, leading = 0;
    std::string variable;
    std::optional<std::string> text;
};
SwfWriter swfEditTextBody(const SwfEditText &field);
