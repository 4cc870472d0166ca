// The shown text of an HTML text field.
#include "yx_html_text.h"

#include <strings.h>

#include <cstdint>
#include <cstdlib>

namespace {

// Turns a field's markup into the plain string that is laid out, in one pass from left to right.
// Tags are dropped, except that a br and a closing p or li leave a line feed; known entities
// become their character, and other bytes are copied as they are. tagName and entityCode interpret
// what lies between the delimiters, and appendCode writes the result in the encoding of the
// surrounding text. An unknown entity stays visible as typed, while an unclosed tag ends the
// output.
void appendCode(std::string &out, uint32_t code, bool utf8) {
    if (!utf8) {
        out += code < 256 ? static_cast<char>(code) : '?';
        return;
    }
    // Zero, surrogates and values past the Unicode range become U+FFFD, so the output stays valid
    // UTF-8.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // For nbsp, 0xA0: the top bits give 0xC0 | 2 = 0xC2 and the low six give 0x80 | 0x20 =
        // 0xA0.
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The tag's name: the letters after '<' and an optional '/', lower case.
std::string tagName(std::string_view tag, bool &closing) {
    size_t i = 0;
    closing = i < tag.size() && tag[i] == '/';
    if (closing) i++;
    std::string name;
    for (; i < tag.size() && name.size() < 16; i++) {
        const char c = tag[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) break;
        name += static_cast<char>(c | 0x20);
    }
    return name;
}

// The character of the entity between '&' and ';', or -1 when it is not one of ours.
int64_t entityCode(std::string_view entity) {
    static const struct {
        const char *name;
        int code;
    } named[] = {{"lt", '<'},   {"gt", '>'},    {"amp", '&'},
                 {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}};
    if (entity.size() >= 2 && entity[0] == '#') {
        const bool hex = entity[1] == 'x' || entity[1] == 'X';
        const std::string digits(entity.substr(hex ? 2 : 1));
        // Eight digits at most keep the value within 32 bits (FFFFFFFF at the largest), so the
        // caller's cast to uint32_t loses nothing.
        if (digits.empty() || digits.size() > 8) return -1;
        char *end = nullptr;
        const long code = std::strtol(digits.c_str(), &end, hex ? 16 : 10);
        // strtol stops at the first character that is no digit, so "#12a" is refused as a whole
        // rather than read as 12.
        return *end == '\0' && code >= 0 ? code : -1;
    }
    // Lengths must match first, or the prefix "l" would pass for "lt".
    for (const auto &n : named)
        if (entity.size() == std::char_traits<char>::length(n.name) &&
            strncasecmp(entity.data(), n.name, entity.size()) == 0)
            return n.code;
    return -1;
}

} // namespace

std::string yxHtml_shownText(std::string_view html, bool utf8) {
    std::string out;
    out.reserve(html.size());
    for (size_t i = 0; i < html.size();) {
        const char c = html[i];
        if (c == '<') {
            const size_t end = html.find('>', i + 1);
            if (end == std::string_view::npos) break; // an unclosed tag to the end: nothing more
            bool closing = false;
            const std::string name = tagName(html.substr(i + 1, end - i - 1), closing);
            if (name == "br" || (closing && (name == "p" || name == "li"))) out += '\n';
            i = end + 1;
        } else if (c == '&') {
            const size_t end = html.find(';', i + 1);
            // Allows nine characters between the delimiters, so a bare ampersand is not paired
            // with a distant semicolon.
            const int64_t code = end != std::string_view::npos && end - i <= 10
                                     ? entityCode(html.substr(i + 1, end - i - 1))
                                     : -1;
            // Only the ampersand is consumed, so a tag right after it is still recognised.
            if (code < 0) {
                out += c;
                i++;
            } else {
                appendCode(out, static_cast<uint32_t>(code), utf8);
                i = end + 1;
            }
        } else {
            out += c;
            i++;
        }
    }
    // A closing paragraph at the very end adds no empty line.
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}
