#include "console/text/utf8.hpp"

namespace console {

namespace {

// The second byte of a UTF-8 character, where the lead narrows its range to
// rule out overlong forms, surrogates and code points past U+10FFFF.
bool second_byte_fits(unsigned char lead, unsigned char second) {
    switch (lead) {
    case 0xE0:
        return second >= 0xA0;
    case 0xED:
        return second <= 0x9F;
    case 0xF0:
        return second >= 0x90;
    case 0xF4:
        return second <= 0x8F;
    default:
        return true;
    }
}

} // namespace

text_char first_char(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        return {control_point(lead) ? char_kind::control : char_kind::printable, 1, lead};
    }
    const std::size_t length = utf8_length(lead);
    if (length == 0 || text.size() < length ||
        !second_byte_fits(lead, static_cast<unsigned char>(text[1]))) {
        return {char_kind::invalid, 1, lead};
    }
    // The lead keeps 7 - length bits of the value, each continuation byte 6.
    char32_t point = lead & (0x7FU >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if (!utf8_continuation(next)) {
            return {char_kind::invalid, 1, lead};
        }
        point = (point << 6U) | (next & 0x3FU);
    }
    return {control_point(point) ? char_kind::control : char_kind::printable, length, point};
}

std::size_t utf8_length(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

} // namespace console
