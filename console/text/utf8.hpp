#pragma once

#include <cstddef>
#include <string_view>

namespace console {

// A control character: C0 (below U+0020), DEL (U+007F) or C1 (U+0080 to
// U+009F, CSI among them). It draws nothing and would drive the terminal.
constexpr bool control_point(char32_t point) {
    return point < 0x20 || (point >= 0x7F && point <= 0x9F);
}

// What a character of text is to the screen.
enum class char_kind {
    printable,
    control, // control_point(): it would drive the terminal
    invalid  // not UTF-8: a stray byte, an overlong form, a surrogate, past U+10FFFF
};

struct text_char {
    char_kind kind;
    std::size_t length; // bytes it takes, at least 1; an invalid one takes 1
    char32_t point;     // its code point; for an invalid one, the byte
};

// The character that text starts with; text is not empty.
text_char first_char(std::string_view text);

// How many bytes a UTF-8 character that starts with lead has: 1 for ASCII,
// 0 when lead starts no character.
std::size_t utf8_length(unsigned char lead);

// The byte continues a UTF-8 character: 0x80 to 0xBF.
inline bool utf8_continuation(unsigned char byte) {
    return (byte & 0xC0U) == 0x80U;
}

// The controls of ASCII, C0 and DEL, which line mode shows as ^X.
inline bool ascii_control(unsigned char byte) {
    return byte < 0x80 && control_point(byte);
}

// Gathers the characters of text that comes a byte at a time. One rule:
// every byte given goes, once, into exactly one piece handed on, in order:
// a whole character, or a byte that starts none, or the start of one cut
// short by the byte after it.
class utf8_gatherer {
public:
    // Adds byte and hands each piece it completes to take.
    template <typename Take> void add(unsigned char byte, Take&& take) {
        if (length_ > 0 && !utf8_continuation(byte)) {
            take(pending());
            length_ = 0;
        }
        if (length_ == 0 && utf8_length(byte) < 2) {
            const char single = static_cast<char>(byte);
            take(std::string_view(&single, 1));
            return;
        }
        bytes_[length_++] = static_cast<char>(byte);
        if (length_ == utf8_length(static_cast<unsigned char>(bytes_[0]))) {
            take(pending());
            length_ = 0;
        }
    }
    // Hands the start of a character still waiting for its rest to take, as
    // cut short.
    template <typename Take> void finish(Take&& take) {
        if (length_ > 0) {
            take(pending());
            length_ = 0;
        }
    }
    bool waiting() const { return length_ > 0; }

private:
    std::string_view pending() const { return {bytes_, length_}; }

    char bytes_[4] = {};
    std::size_t length_ = 0;
};

} // namespace console
