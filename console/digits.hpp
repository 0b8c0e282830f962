#pragma once

namespace console {

// The value of a digit as an operator may type it: an ASCII digit, a
// Persian one (U+06F0 to U+06F9, what the Persian keyboard layout types) or
// an Arabic-Indic one (U+0660 to U+0669); -1 for any other character.
inline int digit_value(char32_t point) {
    for (const char32_t zero : {U'0', U'\u06F0', U'\u0660'}) {
        if (point >= zero && point <= zero + 9) {
            return static_cast<int>(point - zero);
        }
    }
    return -1;
}

} // namespace console
