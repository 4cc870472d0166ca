// Font, text and text-field block bodies.
#include "swf_text_writer.h"

SwfWriter swfSquareGlyph(int32_t side, int32_t x) {
    SwfWriter g;
    // These counts must equal the 1 and 0 given to styleChange below, or a reader would split the
    // records at the wrong bits.
    g.ub(4, 1).ub(4, 0);
    SwfStyleChange change;
    change.moveX = x;
    change.fill1 = 1;
    g.styleChange(change, 1, 0)
        .straightEdge(0, -side)
        .straightEdge(side, 0)
        .straightEdge(0, side)
        .straightEdge(-side, 0)
        .endShape();
    g.align();
    return g;
}

SwfWriter swfEmptyGlyph() {
    SwfWriter g;
    // The byte holds fill bits 1 and line bits 0, with no shape records and no end record after
    // it.
    g.u8(0x10);
    return g;
}

SwfWriter swfFontBody(int id, const std::vector<SwfWriter> &glyphs) {
    SwfWriter body;
    body.u16(static_cast<uint32_t>(id));
    // Offsets count from the start of the table, so the first equals the table size. Glyphs of 10
    // and 1 bytes give offsets 4 and 14.
    uint32_t offset = static_cast<uint32_t>(glyphs.size() * 2);
    for (const SwfWriter &g : glyphs) {
        body.u16(offset);
        offset += static_cast<uint32_t>(g.size());
    }
    for (const SwfWriter &g : glyphs)
        body.raw(g);
    return body;
}

SwfWriter swfFont2Body(const SwfFont2 &font) {
    SwfWriter body;
    // Advances alone decide whether a layout exists; without them ascent, descent and leading are
    // not written.
    const bool layout = !font.advances.empty();
    body.u16(static_cast<uint32_t>(font.id))
        .u8((layout ? 0x80u : 0u) | (font.wideCodes ? 0x04u : 0u))
        .u8(0)
        .u8(static_cast<uint32_t>(font.name.size()))
        .raw(std::vector<uint8_t>(font.name.begin(), font.name.end()))
        .u16(static_cast<uint32_t>(font.glyphs.size()));
    // The table has one extra entry for the position of the codes. Glyphs of 10 and 1 bytes give 6
    // and 16, and then 17 for the codes.
    uint32_t offset = static_cast<uint32_t>((font.glyphs.size() + 1) * 2);
    for (const SwfWriter &g : font.glyphs) {
        body.u16(offset);
        offset += static_cast<uint32_t>(g.size());
    }
    // After the loop the offset has passed the last glyph, which is where the code table starts.
    body.u16(offset);
    for (const SwfWriter &g : font.glyphs)
        body.raw(g);
    for (uint32_t c : font.codes)
        font.wideCodes ? body.u16(c) : body.u8(c);
    if (layout) {
        body.s16(font.ascent).s16(font.descent).s16(font.leading);
        for (int a : font.advances)
            body.s16(a);
        // The loop follows the glyph count, not the advance count. Each empty rectangle uses 5 + 4
        // bits, padded to two bytes.
        for (size_t i = 0; i < font.glyphs.size(); ++i)
            body.rect(0, 0, 0, 0);
        // A zero kerning count closes the layout.
        body.u16(0);
    }
    return body;
}

SwfWriter swfTextBody(int id, int code, const std::vector<SwfTextRecord> &records) {
    SwfWriter body;
    // The 8 and 16 announce the widths of glyph index and advance, and must match the ub and sb
    // calls in the glyph loop.
    body.u16(static_cast<uint32_t>(id)).rect(0, 2000, 0, 400).matrix(SwfMatrix{}).u8(8).u8(16);
    for (const SwfTextRecord &r : records) {
        // The top bit is set in every record, so no record can begin with the zero byte that ends
        // the list.
        body.u8(0x80u | (r.font ? 0x08u : 0u) | (r.colour ? 0x04u : 0u) | (r.y ? 0x02u : 0u) |
                (r.x ? 0x01u : 0u));
        if (r.font) body.u16(static_cast<uint32_t>(*r.font));
        // The shift drops alpha: 0x11223344 is written as 11 22 33.
        if (r.colour) code == SWF_DEFINETEXT2 ? body.rgba(*r.colour) : body.rgb(*r.colour >> 8);
        // X goes before y although its flag bit is lower, and the height follows both offsets,
        // apart from the font id it belongs to.
        if (r.x) body.s16(*r.x);
        if (r.y) body.s16(*r.y);
        if (r.font) body.u16(static_cast<uint32_t>(r.height));
        body.u8(static_cast<uint32_t>(r.glyphs.size()));
        for (auto [index, advance] : r.glyphs)
            body.ub(8, static_cast<uint32_t>(index)).sb(16, advance);
        body.align();
    }
    body.u8(0);
    return body;
}

SwfWriter swfEditTextBody(const SwfEditText &f) {
    // extraFlags can add bits but not clear those derived from the set fields. The low byte is
    // written first, so 0x2000 appears as 0x20 in the second byte.
    const int flags = f.extraFlags | (f.font ? 0x0001 : 0) | (f.maxLength ? 0x0002 : 0) |
                      (f.colour ? 0x0004 : 0) | (f.text ? 0x0080 : 0) | (f.hasLayout ? 0x2000 : 0);
    SwfWriter body;
    body.u16(static_cast<uint32_t>(f.id))
        .rect(f.xMin, f.xMax, f.yMin, f.yMax)
        .u8(static_cast<uint32_t>(flags & 0xFF))
        .u8(static_cast<uint32_t>(flags >> 8));
    if (f.font) body.u16(static_cast<uint32_t>(*f.font)).u16(static_cast<uint32_t>(f.height));
    if (f.colour) body.rgba(*f.colour);
    if (f.maxLength) body.u16(static_cast<uint32_t>(*f.maxLength));
    if (f.hasLayout)
        body.u8(static_cast<uint32_t>(f.align))
            .u16(static_cast<uint32_t>(f.leftMargin))
            .u16(static_cast<uint32_t>(f.rightMargin))
            .u16(static_cast<uint32_t>(f.indent))
            .u16(static_cast<uint32_t>(f.leading));
    // The variable name has no flag and is always written; an empty one is a single zero byte.
    body.str(f.variable);
    if (f.text) body.str(*f.text);
    return body;
}
