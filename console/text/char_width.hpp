#pragma once

namespace console {

// The columns a terminal draws a character in: 0 for a nonspacing or
// enclosing mark, a format character (but the soft hyphen and the signs
// drawn under digits), a variation selector, a joining Hangul vowel or
// final consonant, and a control (C0, DEL or C1), which draws nothing but
// drives the terminal; 2 for an East Asian wide or fullwidth character; 1
// for any other. The widths come from the Unicode version named in
// unicode_tables.hpp.
int char_width(char32_t point);

} // namespace console
