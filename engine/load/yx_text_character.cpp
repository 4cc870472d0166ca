// The static-text and text-field characters: records and their setters.
#include "yx_text_character.h"

namespace {

// Stored in the character's destroy pointer. The cast back to the full type makes delete run the
// destructors of the records and their vectors; the fonts belong to the dictionary and are left
// alone.
void destroyText(yxCharacter *character) { delete static_cast<yxTextCharacter *>(character); }

void destroyTextField(yxCharacter *character) {
    delete static_cast<yxTextFieldCharacter *>(character);
}

} // namespace

yxTextCharacter *yxText_new() {
    yxTextCharacter *text = new yxTextCharacter;
    text->type = CHARACTER_TEXT;
    text->destroy = destroyText;
    // The setters and yxText_addGlyph use records.back() without a check, so a text must have a
    // record from the start.
    text->records.emplace_back();
    return text;
}

void yxText_newRecord(yxTextCharacter *text) {
    // This reference is into the vector, and push_back may move the elements. Everything needed is
    // therefore copied to the local record first.
    const yxTextRecord &current = text->records.back();
    yxTextRecord record;
    record.font = current.font;
    record.colour = current.colour;
    record.height = current.height;
    record.y = current.y;
    // The new run continues where the last one stopped: from x 1000 with advances 200 and 300, the
    // pen and the new x are 1500.
    record.x = current.penX;
    record.penX = current.penX;
    text->records.push_back(std::move(record));
}

void yxText_addGlyph(yxTextCharacter *text, int glyphIndex, int32_t advance) {
    yxTextRecord &record = text->records.back();
    record.glyphIndices.push_back(glyphIndex);
    record.advances.push_back(advance);
    record.nGlyphs = static_cast<int>(record.glyphIndices.size());
    // Added as unsigned because advances come from the file and a signed overflow would be
    // undefined; a sum past the range wraps round.
    record.penX =
        static_cast<int32_t>(static_cast<uint32_t>(record.penX) + static_cast<uint32_t>(advance));
}

void yxText_setFont(yxTextCharacter *text, yxFontCharacter *font) {
    text->records.back().font = font;
}

void yxText_setColour(yxTextCharacter *text, uint32_t colour) {
    text->records.back().colour = colour;
}

void yxText_setHeight(yxTextCharacter *text, int height) { text->records.back().height = height; }

// Call this before adding the record's glyphs, since it sets the pen back to x and drops the
// advances summed so far.
void yxText_setX(yxTextCharacter *text, int32_t x) {
    text->records.back().x = x;
    text->records.back().penX = x;
}

void yxText_setY(yxTextCharacter *text, int32_t y) { text->records.back().y = y; }

int64_t yxText_glyphCount(const yxTextCharacter *text) {
    int64_t count = 0;
    for (const yxTextRecord &record : text->records)
        count += record.nGlyphs;
    return count;
}

yxTextFieldCharacter *yxTextField_new() {
    yxTextFieldCharacter *field = new yxTextFieldCharacter;
    field->type = CHARACTER_TEXTFIELD;
    field->destroy = destroyTextField;
    return field;
}
