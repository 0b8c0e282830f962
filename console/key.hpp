#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console {

// One key press: a single byte, a whole UTF-8 character, or a whole escape
// sequence (an arrow or function key), or the end of input.
class key {
public:
    static constexpr std::size_t max_bytes = 8;

    key() = default;
    // The key of one byte.
    explicit key(unsigned char byte) : bytes_{static_cast<char>(byte)}, size_(1) {}
    static key end_of_input();

    bool ended() const { return ended_; }
    // The key is the single byte c.
    bool is(char c) const { return size_ == 1 && bytes_[0] == c; }
    // The bytes kept of the key; an overlong escape sequence keeps its start.
    std::string_view bytes() const { return {bytes_, size_}; }
    // Echoing the key shows a character: one printable character, never a
    // control (C0, DEL or C1) or an escape sequence.
    bool shows_a_character() const;

    void append(unsigned char byte);

private:
    char bytes_[max_bytes] = {};
    std::uint8_t size_ = 0;
    bool ended_ = false;
};

// What a character of text is to the screen.
enum class char_kind {
    printable,
    control, // C0, DEL or C1 (U+0080 to U+009F): it would drive the terminal
    invalid  // not UTF-8: a stray byte, an overlong form, a surrogate, past U+10FFFF
};

struct text_char {
    char_kind kind;
    std::size_t length; // bytes it takes, at least 1; an invalid one takes 1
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
