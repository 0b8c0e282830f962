#pragma once

#include <cstddef>
#include <string_view>

namespace console {

// What a character of text is to the screen.
enum class char_kind {
    printable,
    control, // C0, DEL or C1 (U+0080 to U+009F): it would drive the terminal
    invalid  // not UTF-8: a stray byte, an overlong form, a surrogate, past U+10FFFF
};

struct text_char {
    char_kind kind;
    std::size_t length; // bytes it takes, at least 1; an invalid one takes 1
    char32_t point;     // its code point; for an invalid one, the byte
};

// The character that text starts with; text is not empty.
text_char first_char(std::string_view text);

// How many bytes a UTF-8 character that starts with lead has; 0 when lead
// cannot start a multi-byte character.
std::size_t utf8_length(unsigned char lead);

// The byte continues a UTF-8 character: 0x80 to 0xBF.
inline bool utf8_continuation(unsigned char byte) {
    return (byte & 0xC0U) == 0x80U;
}

} // namespace console
