// The edit-text drawable: its text, its layout and its binding to the owner clip's object.
#include "yx_edit_text.h"

#include "yx_arith.h"
#include "yx_device_text.h"
#include "yx_diagnostics.h"
#include "yx_font_character.h"
#include "yx_html_text.h"
#include "yx_input_stream.h"
#include "yx_limits.h"
#include "yx_movie_clip.h"
#include "yx_player.h"
#include "yx_script_host.h"
#include "yx_text_character.h"
#include "yx_text_codes.h"
#include "yx_update_list.h"

#include <algorithm>

namespace {

constexpr uint32_t OPAQUE_BLACK = 0x000000FF;

int movieVersion(const yxPlayer *player) {
    return player && player->stream ? player->stream->version : 6;
}

// The colour the text is drawn in. A definition without a text colour would leave it 0, fully
// transparent, which shows nothing: such fields are drawn in opaque black, as players do.
uint32_t textColour(const yxTextFieldCharacter *def) {
    return (def->flags & EDITTEXT_HASTEXTCOLOR) ? def->colour : OPAQUE_BLACK;
}

// The reader hands over the initial text with tab, line feed and carriage return escaped as a
// backslash and a letter, as it does for names and labels; a field shows (and scripts read) the
// characters themselves.
std::string unescapedText(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] == '\\' && (next == 't' || next == 'n' || next == 'r')) {
            out += next == 't' ? '\t' : next == 'n' ? '\n' : '\r';
            i++;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The layout of a field with an embedded font: one line of glyphs, each at the sum of the
// advances before it. Glyphs that start past the right of the bounds, or end before its left,
// are not made (an auto-sized field grows with its text, so only the glyph bound holds there).
void layoutEmbedded(yxEditText *field, const std::string &text) {
    const yxTextFieldCharacter *def = field->definition;
    const yxFontCharacter *font = def->font;
    if (!font) return;
    const int g = def->height;
    const uint32_t colour = textColour(def);
    const bool autoSize = (def->flags & EDITTEXT_AUTOSIZE) != 0;
    const bool utf8 = movieVersion(field->player) >= 6;
    bool warned = false;
    int64_t sum = 0;
    for (size_t i = 0; i < text.size();) {
        const auto code = static_cast<uint32_t>(yxText_nextCode(text, i, utf8));
        if (code >= FONT_CODE_TABLE_SIZE) {
            // Reported once per layout: a long text of such codes would flood the output.
            if (!warned) yxFont_getGlyphForCode(font, static_cast<int>(code));
            warned = true;
            continue;
        }
        const int index = yxFont_getGlyphForCode(font, static_cast<int>(code));
        const yxShape *shape = yxFont_getGlyph(font, index);
        if (!shape) continue;
        // The sum is kept whole: past the 32-bit range no glyph can be placed any more (a
        // wrapped sum would bring later glyphs back over the first ones).
        const int64_t offset = sum;
        sum += yxFont_getAdvance(font, index);
        if (offset > INT32_MAX || offset < INT32_MIN) break;
        const int64_t x = (offset * g) >> 10;
        const int64_t right = (sum * g) >> 10;
        if (!autoSize && (x >= def->bounds.xMax || std::max(x, right) < def->bounds.xMin)) continue;
        yxGlyphRun_add(field->glyphs, shape, colour, g, yx_wrap32(x), yx_wrap32(int64_t{g} * 38));
        field->offsets.push_back(static_cast<int32_t>(offset));
        if (static_cast<int>(field->glyphs.size()) >= MAX_FIELD_GLYPHS) break;
    }
}

void layoutDevice(yxEditText *field, const std::string &text) {
    const uint32_t colour = textColour(field->definition);
    for (const yxGlyphPlacement &p :
         yxDeviceText_layout(field->definition, text, movieVersion(field->player))) {
        if (!yxGlyphRun_add(field->glyphs, p.shape, colour, p.height, p.x, p.y)) continue;
        field->offsets.push_back(p.x);
    }
}

void layout(yxEditText *field) {
    yxGlyphRun_clear(field->glyphs);
    field->offsets.clear();
    // An HTML field shows its text without the markup (scripts keep the markup).
    const bool html = (field->definition->flags & EDITTEXT_HTML) != 0;
    const std::string shown =
        html ? yxHtml_shownText(field->text, movieVersion(field->player) >= 6) : std::string();
    const std::string &text = html ? shown : field->text;
    if (yxDeviceText_isDeviceField(field->definition))
        layoutDevice(field, text);
    else
        layoutEmbedded(field, text);
    field->nGlyphs = static_cast<int>(field->glyphs.size());
    field->needsLayout = 0;
}

// The field's bounds in device units under m, aligned to pixels: what it may draw into.
yxRect deviceArea(const yxEditText *field, yxMatrix m) {
    const yxRect b = field->definition->bounds;
    if (yxRect_isEmpty(b)) return b;
    yxRect area = yxRect_empty();
    const int32_t xs[2] = {b.xMin, b.xMax}, ys[2] = {b.yMin, b.yMax};
    for (int32_t x : xs)
        for (int32_t y : ys) {
            int32_t px = x, py = y;
            yxMatrix_transformPoint(m, &px, &py);
            area = yxRect_includePoint(area, px, py);
        }
    return yxRect_alignToPixels(area);
}

// What the field draws into under m: its bounds, or for an auto-sized field (which grows with
// its text) everything.
yxRect drawArea(const yxEditText *field, yxMatrix m) {
    if (field->definition->flags & EDITTEXT_AUTOSIZE)
        return yxRect_set(INT32_MIN / 2, INT32_MAX / 2, INT32_MIN / 2, INT32_MAX / 2);
    return deviceArea(field, m);
}

void fieldUpdateBounds(yxDrawable *drawable, yxUpdateList *list, yxMatrix parent) {
    auto *field = static_cast<yxEditText *>(drawable);
    if (field->needsLayout) {
        // The old glyphs go with the layout: their area is redrawn.
        if (list && !yxRect_isEmpty(field->bounds)) yxUpdateList_add(list, field->bounds);
        layout(field);
    }
    const yxMatrix m = yxMatrix_multiply(parent, field->matrix);
    const yxRect glyphs = yxGlyphRun_update(field->glyphs, list, m);
    field->bounds = yxRect_intersection(glyphs, drawArea(field, m));
}

void fieldRender(yxDrawable *drawable, yxImage *image, yxUpdateList *list, yxMatrix parent,
                 yxCXform cxform, yxRect clip) {
    (void)list;
    auto *field = static_cast<yxEditText *>(drawable);
    if (field->needsLayout) layout(field);
    const yxMatrix m = yxMatrix_multiply(parent, field->matrix);
    const yxRect area = yxRect_intersection(clip, drawArea(field, m));
    if (yxRect_isEmpty(area)) return;
    yxGlyphRun_render(field->glyphs, image, m, yxCXform_concat(cxform, field->cxform), area);
}

void fieldDestroy(yxDrawable *drawable) {
    auto *field = static_cast<yxEditText *>(drawable);
    if (field->boundObject) {
        const yxScriptHost *scripts = field->player->scripts;
        scripts->unbindTextField(field->boundObject, field);
        scripts->releaseObject(field->boundObject);
    }
    yxGlyphRun_clear(field->glyphs);
    delete field;
}

} // namespace

yxDrawable *yxEditText_new(yxPlayer *player, const yxTextFieldCharacter *definition) {
    if (!definition) return nullptr;
    auto *field = new yxEditText{};
    field->type = DRAWABLE_EDITTEXT;
    field->updateBounds = fieldUpdateBounds;
    field->render = fieldRender;
    field->destroy = fieldDestroy;
    field->player = player;
    field->definition = definition;
    if (definition->initialText) field->text = unescapedText(*definition->initialText);
    return field;
}

const std::string *yxEditText_getText(const yxDrawable *drawable) {
    if (!drawable || drawable->destroy != fieldDestroy) return nullptr;
    return &static_cast<const yxEditText *>(drawable)->text;
}

void yxEditText_setText(yxDrawable *drawable, std::string text) {
    if (!drawable || drawable->destroy != fieldDestroy) return;
    auto *field = static_cast<yxEditText *>(drawable);
    field->text = std::move(text);
    field->needsLayout = 1;
    yxDrawable_markChanged(field);
}

void yxEditText_bind(yxPlayer *player, yxDrawable *drawable, yxMovieClip *owner) {
    if (!drawable || drawable->destroy != fieldDestroy || !owner) return;
    auto *field = static_cast<yxEditText *>(drawable);
    field->owner = owner;
    const auto &name = field->definition->variableName;
    if (field->boundObject || !name || name->empty() || !owner->object || !player ||
        !player->scripts)
        return;
    field->boundObject = player->scripts->bindTextField(owner->object, field, name->c_str());
}

const yxGlyphRun *yxEditText_glyphs(const yxDrawable *drawable) {
    if (!drawable || drawable->destroy != fieldDestroy) return nullptr;
    return &static_cast<const yxEditText *>(drawable)->glyphs;
}
