// Temporary stand-in until the system-font layout lands (not committed).
#include "yx_device_text.h"

#include "yx_font_character.h"
#include "yx_text_character.h"

bool yxDeviceText_isDeviceField(const yxTextFieldCharacter *field) {
    if (!field->font) return true;
    for (const yxShape *g : field->font->glyphs)
        if (g) return false;
    return true;
}

std::vector<yxGlyphPlacement> yxDeviceText_layout(const yxTextFieldCharacter *, std::string_view,
                                                  int) {
    return {};
}
