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
    // The digit the key types, ASCII, Persian or Arabic-Indic; -1 for a key
    // that is no digit.
    int digit() const;

    void append(unsigned char byte);

private:
    char bytes_[max_bytes] = {};
    std::uint8_t size_ = 0;
    bool ended_ = false;
};

} // namespace console
