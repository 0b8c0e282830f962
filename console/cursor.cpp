/*
 * Follows the cursor's column byte by byte, holding back a multi-byte character until its last
 * byte arrives, so one split between calls still counts once. Whole characters move the column by
 * their width, control bytes by rules of their own; columns_of measures a text without any cursor
 * state.
 */
#include "console/cursor.hpp"

#include "console/char_width.hpp"
#include "console/utf8.hpp"

namespace console {

void cursor::advance(unsigned char byte) {
    if (pending_length_ > 0) {
        if (utf8_continuation(byte)) {
            pending_[pending_length_++] = static_cast<char>(byte);
            if (pending_length_ == utf8_length(static_cast<unsigned char>(pending_[0]))) {
                draw({pending_, pending_length_});
                pending_length_ = 0;
            }
            return;
        }
        // The byte that cut it short is not used up: it goes on below in its own right.
        draw_invalid({pending_, pending_length_}); // a character cut short
        pending_length_ = 0;
    }
    if (utf8_length(byte) > 1) {
        pending_[pending_length_++] = static_cast<char>(byte);
    } else if (byte < 0x20 || byte == 0x7F) {
        control(byte);
    } else {
        const char plain = static_cast<char>(byte);
        draw({&plain, 1});
    }
}

void cursor::draw(std::string_view character) {
    const text_char c = first_char(character);
    if (c.kind == char_kind::invalid) {
        draw_invalid(character);
        return;
    }
    const int width = char_width(c.point);
    // A zero-width character leaves both the column and the kept cell as they were.
    if (width > 0) {
        column_ += width;
        cell_length_ = character.copy(cell_, sizeof cell_);
    }
}

void cursor::draw_invalid(std::string_view bytes) {
    column_ += static_cast<int>(bytes.size());
    cell_length_ = 0;
}

void cursor::control(unsigned char byte) {
    switch (byte) {
    case '\n':
    case '\r':
        column_ = 0;
        cell_length_ = 0;
        break;
    case '\t':
        // From column 5 this adds 3, from column 8 a full 8.
        column_ += 8 - column_ % 8;
        cell_[0] = ' ';
        cell_length_ = 1;
        break;
    case '\b':
        column_ = column_ > 0 ? column_ - 1 : 0;
        cell_length_ = 0;
        break;
    default:
        break;
    }
}

// Control characters, tabs and line ends included, add 0 here, as char_width gives them no width.
int columns_of(std::string_view text) {
    int columns = 0;
    while (!text.empty()) {
        const text_char c = first_char(text);
        columns += c.kind == char_kind::invalid ? 1 : char_width(c.point);
        text.remove_prefix(c.length);
    }
    return columns;
}

} // namespace console
