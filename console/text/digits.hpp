#pragma once

#include <string_view>

namespace console {

// The value of a digit as an operator may type it: an ASCII digit, a
// Persian one (U+06F0 to U+06F9, what the Persian keyboard layout types) or
// an Arabic-Indic one (U+0660 to U+0669), the whole of character; -1 for
// any other character.
int digit_of(std::string_view character);

} // namespace console
