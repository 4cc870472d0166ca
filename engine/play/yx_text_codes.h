// The character codes of a text shown by a text field: a text of SWF 6 movies is UTF-8, one of
// earlier movies Latin-1 (each byte its own code).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The code at pos, which moves past it. With utf8, a well-formed UTF-8 sequence (no overlong
// form, no surrogate, at most U+10FFFF) gives its code and any other byte stands for its Latin-1
// character; without it every byte is its code. pos must be below the text's size.
int32_t yxText_nextCode(std::string_view text, size_t &pos, bool utf8);
