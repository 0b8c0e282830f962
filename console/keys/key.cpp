/*
 * Builds a key byte by byte and tells whether it shows as one character or types a digit.
 */
#include "console/keys/key.hpp"

#include "console/text/digits.hpp"
#include "console/text/utf8.hpp"

namespace console {

key key::end_of_input() {
    key k;
    k.ended_ = true;
    return k;
}

void key::append(unsigned char byte) {
    // Bytes past the eighth are dropped, so size_ stays within the array.
    if (size_ < max_bytes) {
        bytes_[size_++] = static_cast<char>(byte);
    }
}

bool key::shows_a_character() const {
    if (ended_ || size_ == 0) {
        return false;
    }
    if (size_ == 1) { // the common key: one byte, printable if ASCII and no control
        const auto byte = static_cast<unsigned char>(bytes_[0]);
        return byte < 0x80 && !ascii_control(byte);
    }
    const text_char c = first_char(bytes());
    // A printable character with further bytes after it is not one character, so the lengths must
    // match.
    return c.kind == char_kind::printable && c.length == size_;
}

int key::digit() const {
    return digit_of(bytes());
}

} // namespace console
