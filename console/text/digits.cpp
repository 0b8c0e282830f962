/*
 * Gives the value of one typed digit: a single byte is settled by comparison alone, a longer
 * character is decoded and measured from the zero of each digit range.
 */
#include "console/text/digits.hpp"

#include "console/text/utf8.hpp"

namespace console {

int digit_of(std::string_view character) {
    if (character.size() == 1) { // ASCII, or a byte that is no character
        return character[0] >= '0' && character[0] <= '9' ? character[0] - '0' : -1;
    }
    if (character.empty()) {
        return -1;
    }
    const text_char c = first_char(character);
    if (c.kind != char_kind::printable || c.length != character.size()) {
        return -1;
    }
    // U+06F5 misses the ASCII range, then lies 5 past U+06F0, so it gives 5.
    for (const char32_t zero : {U'0', U'\u06F0', U'\u0660'}) {
        if (c.point >= zero && c.point <= zero + 9) {
            return static_cast<int>(c.point - zero);
        }
    }
    return -1;
}

} // namespace console
