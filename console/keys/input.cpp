/*
 * Measures the run of whitespace, or of word bytes, at the front of a text by finding the first
 * byte of the other kind.
 */
#include "console/keys/input.hpp"

#include <algorithm>

namespace console {

namespace {

bool is_whitespace(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' ||
           byte == '\r';
}

} // namespace

std::size_t whitespace_length(std::string_view bytes) {
    return static_cast<std::size_t>(std::ranges::find_if_not(bytes, is_whitespace) - bytes.begin());
}

// Without whitespace the search stops at the end, giving the full length.
std::size_t word_length(std::string_view bytes) {
    return static_cast<std::size_t>(std::ranges::find_if(bytes, is_whitespace) - bytes.begin());
}

} // namespace console
