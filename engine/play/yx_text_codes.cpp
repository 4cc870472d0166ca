// The character codes of a field's text.
#include "yx_text_codes.h"

// Decodes one code at pos: the lead byte fixes the sequence length and the range its second byte
// may take, and a sequence that is cut short or malformed yields the lead byte alone, so pos moves
// forward by at least one.
int32_t yxText_nextCode(std::string_view text, size_t &pos, bool utf8) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(pos);
    if (!utf8) {
        pos++;
        return lead;
    }
    int length = 0;
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    }
    if (length == 0 || pos + static_cast<size_t>(length) > text.size()) return byte(pos++);
    // For E2 82 AC the mask 0x0F leaves 2, which grows to 0x82 and then 0x20AC.
    int32_t code = lead & (0x7F >> length);
    for (int i = 1; i < length; i++) {
        const uint8_t b = byte(pos + static_cast<size_t>(i));
        if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) return byte(pos++);
        code = code << 6 | (b & 0x3F);
    }
    pos += static_cast<size_t>(length);
    return code;
}
