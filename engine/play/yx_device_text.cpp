// The layout of text fields drawn with a system font. One pass over the text: characters are
// decoded as they come, each line is gathered until it is full or broken, then aligned and
// placed; the pass ends when a line would start below the field, when the glyph bound is
// reached, or, for a one-line field, when the line has run past the right edge.
#include "yx_device_text.h"

#include "yx_device_font.h"
#include "yx_font_character.h"
#include "yx_limits.h"
#include "yx_text_character.h"
#include "yx_text_codes.h"
#include "yx_units.h"

#include <algorithm>

namespace {

// A field's text keeps two pixels free inside each side of its bounds.
constexpr int64_t GUTTER = 2 * YX_UNITS_PER_PIXEL;
// A field without a font height draws at 12 pixels (240 twips).
constexpr int DEFAULT_HEIGHT = 240;
constexpr int32_t LINE_BREAK = '\n';
constexpr int32_t TAB = '\t';
constexpr int32_t END = -1;

enum { ALIGN_LEFT = 0, ALIGN_RIGHT = 1, ALIGN_CENTRE = 2 };

// The characters of the text (yx_text_codes.h), each line break (CR, LF or CR LF) as one
// LINE_BREAK. (The field hands over its text with the reader's escapes of tab, LF and CR
// already undone.)
class Characters {
public:
    Characters(std::string_view text, bool utf8) : text_(text), utf8_(utf8) {}

    int32_t next() {
        int32_t c = raw();
        if (c == '\r') {
            if (pos_ < text_.size() && text_[pos_] == '\n') pos_++;
            c = LINE_BREAK;
        }
        return c;
    }

private:
    int32_t raw() { return pos_ < text_.size() ? yxText_nextCode(text_, pos_, utf8_) : END; }

    std::string_view text_;
    bool utf8_;
    size_t pos_ = 0;
};

struct LineGlyph {
    const yxShape *shape;
    int64_t x;       // pen position in the field
    int64_t advance; // field units
};

class Layout {
public:
    Layout(const yxTextFieldCharacter *field, yxDeviceFont *font)
        : field_(field), font_(font), flags_(field->flags) {
        height_ = field->height > 0 ? field->height : DEFAULT_HEIGHT;
        const yxRect &b = field->bounds;
        ascent_ = scale(yxDeviceFont_ascent(font));
        lineStep_ = ascent_ + scale(yxDeviceFont_descent(font)) + yx_twipsToUnits(field->leading);
        left_ = int64_t{b.xMin} + GUTTER + yx_twipsToUnits(field->leftMargin);
        right_ = int64_t{b.xMax} - GUTTER - yx_twipsToUnits(field->rightMargin);
        tab_ = 4 * scale(yxDeviceFont_glyph(font, ' ')->advance);
        baseline_ = int64_t{b.yMin} + GUTTER + ascent_;
        startLine(true);
    }

    std::vector<yxGlyphPlacement> run(Characters characters) {
        const bool multiline = (flags_ & EDITTEXT_MULTILINE) != 0;
        for (int32_t c = characters.next(); c != END && !done_; c = characters.next()) {
            if (c == LINE_BREAK) {
                if (!multiline) continue;
                finishLine();
                startLine(true);
            } else if (c == TAB && !(flags_ & EDITTEXT_PASSWORD)) {
                const int64_t column = tab_ > 0 ? (pen_ - lineStart_) / tab_ + 1 : 0;
                space(lineStart_ + column * tab_ - pen_);
            } else if (c < 0x20 && c != TAB) {
                // Other control characters draw nothing and take no room.
            } else {
                character(c);
                // A one-line field has nothing more to show once its line has run past the
                // right edge without wrapping.
                if (!multiline && overflowing_) break;
            }
        }
        if (!done_) finishLine();
        return std::move(placed_);
    }

private:
    int64_t scale(int64_t glyphSpace) const { return glyphSpace * height_ / 1024; }

    bool wraps() const { return (flags_ & EDITTEXT_MULTILINE) && (flags_ & EDITTEXT_WORDWRAP); }

    void startLine(bool paragraph) {
        if (baseline_ - ascent_ >= field_->bounds.yMax) done_ = true;
        lineStart_ = left_ + (paragraph ? yx_twipsToUnits(field_->indent) : 0);
        pen_ = lineStart_;
        inkEnd_ = lineStart_;
        breakAt_ = -1;
        overflowing_ = false;
        line_.clear();
    }

    // A space (or a tab) of the width: a wrapped line may break there, when ink comes before it.
    void space(int64_t width) {
        if (inkEnd_ > lineStart_) {
            breakAt_ = static_cast<int64_t>(line_.size());
            lineEndBeforeBreak_ = inkEnd_;
        }
        pen_ += width;
        wordStart_ = pen_;
    }

    void character(int32_t code) {
        // Past the right edge of a line that does not wrap nothing more shows until its end.
        if (overflowing_ && !wraps()) return;
        const yxDeviceGlyph *glyph =
            yxDeviceFont_glyph(font_, flags_ & EDITTEXT_PASSWORD ? '*' : code);
        const int64_t advance = scale(glyph->advance);
        if (code == ' ' && !(flags_ & EDITTEXT_PASSWORD)) {
            space(advance);
            return;
        }
        if (wraps() && pen_ + advance > right_ && pen_ > lineStart_) wrap();
        if (pen_ + advance > right_) overflowing_ = true;
        if (glyph->shape && !(overflowing_ && !wraps()) && room())
            line_.push_back({glyph->shape, pen_, advance});
        pen_ += advance;
        inkEnd_ = pen_;
    }

    // Ends the line before the glyph that does not fit: at the last space, which takes the word
    // after it to the next line, or, with no space on the line, between two characters.
    void wrap() {
        std::vector<LineGlyph> word;
        int64_t wordPen = 0;
        if (breakAt_ >= 0) {
            word.assign(line_.begin() + breakAt_, line_.end());
            line_.resize(static_cast<size_t>(breakAt_));
            inkEnd_ = lineEndBeforeBreak_;
            wordPen = pen_ - wordStart_;
        }
        const int64_t from = wordStart_;
        finishLine();
        startLine(false);
        if (done_) return;
        for (LineGlyph &g : word) {
            g.x = g.x - from + lineStart_;
            line_.push_back(g);
        }
        pen_ = lineStart_ + wordPen;
        inkEnd_ = pen_;
    }

    bool room() const {
        return placed_.size() + line_.size() < static_cast<size_t>(MAX_FIELD_GLYPHS);
    }

    // Aligns the line inside [line start, right edge] and places what lies inside the bounds.
    void finishLine() {
        const int64_t width = inkEnd_ - lineStart_;
        const int64_t room = right_ - lineStart_;
        int64_t shift = 0;
        if (width <= room && !overflowing_) {
            if (field_->align == ALIGN_RIGHT) shift = room - width;
            if (field_->align == ALIGN_CENTRE) shift = (room - width) / 2;
        }
        const yxRect &b = field_->bounds;
        for (const LineGlyph &g : line_) {
            const int64_t x = g.x + shift;
            if (x >= b.xMax || x + g.advance <= b.xMin) continue;
            if (placed_.size() >= static_cast<size_t>(MAX_FIELD_GLYPHS)) break;
            placed_.push_back(
                {g.shape, height_, static_cast<int32_t>(x), static_cast<int32_t>(baseline_)});
        }
        line_.clear();
        if (placed_.size() >= static_cast<size_t>(MAX_FIELD_GLYPHS)) done_ = true;
        baseline_ += lineStep_;
    }

    const yxTextFieldCharacter *field_;
    yxDeviceFont *font_;
    int flags_;
    int height_;
    int64_t ascent_, lineStep_, left_, right_, tab_, baseline_;
    int64_t lineStart_ = 0, pen_ = 0;
    int64_t inkEnd_ = 0;             // the pen after the line's last character that is no space
    int64_t breakAt_ = -1;           // line_ index where the word after the last space begins
    int64_t wordStart_ = 0;          // the pen where that word begins
    int64_t lineEndBeforeBreak_ = 0; // inkEnd_ when that run of spaces began
    bool overflowing_ = false;       // the line has run past the right edge
    bool done_ = false;
    std::vector<LineGlyph> line_;
    std::vector<yxGlyphPlacement> placed_;
};

} // namespace

bool yxDeviceText_isDeviceField(const yxTextFieldCharacter *field) {
    if (!field) return false;
    if (!field->font) return true;
    for (const yxShape *glyph : field->font->glyphs)
        if (glyph) return false;
    return true;
}

std::vector<yxGlyphPlacement> yxDeviceText_layout(const yxTextFieldCharacter *field,
                                                  std::string_view text, int swfVersion) {
    if (!field || yxRect_isEmpty(field->bounds)) return {};
    const char *family = field->font && field->font->name ? field->font->name->c_str() : nullptr;
    yxDeviceFont *font = yxDeviceFont_get(family);
    if (!font) return {};
    return Layout(field, font).run(Characters(text, swfVersion >= 6));
}
