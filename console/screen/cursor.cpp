/*
 * Follows the cursor's column over written bytes: runs of printable ASCII are counted directly,
 * and other bytes pass through the gatherer, whose pieces draw() measures as controls, invalid
 * bytes or characters.
 */
#include "console/screen/cursor.hpp"

#include "console/text/char_width.hpp"

namespace console {

void cursor::advance(unsigned char byte) {
    gatherer_.add(byte, [this](std::string_view piece) { draw(piece); });
}

void cursor::advance(std::string_view bytes) {
    while (!bytes.empty()) {
        std::size_t run = 0;
        // While a character is incomplete, even ASCII must go to the gatherer, or it would be
        // counted ahead of the bytes before it.
        if (!gatherer_.waiting()) {
            // Bytes from 0x80 up fail this test whether char is signed or not.
            while (run < bytes.size() && bytes[run] >= ' ' && bytes[run] < '\x7f') {
                ++run;
            }
        }
        if (run == 0) {
            advance(static_cast<unsigned char>(bytes.front()));
            bytes.remove_prefix(1);
            continue;
        }
        column_ += static_cast<int>(run);
        bytes.remove_prefix(run);
    }
}

void cursor::finish() {
    gatherer_.finish([this](std::string_view piece) { draw(piece); });
}

void cursor::draw(std::string_view piece) {
    const text_char c = first_char(piece);
    if (c.length == 1 && ascii_control(static_cast<unsigned char>(piece[0]))) {
        control(static_cast<unsigned char>(piece[0]));
        return;
    }
    if (c.kind == char_kind::invalid) {
        column_ += static_cast<int>(piece.size()); // a column a byte, cut short or stray
        return;
    }
    column_ += char_width(c.point);
}

void cursor::control(unsigned char byte) {
    switch (byte) {
    case '\n':
    case '\r':
        column_ = 0;
        break;
    case '\t':
        // From column 10 this adds 6, reaching 16; from 16 it adds a full 8.
        column_ += 8 - column_ % 8;
        break;
    case '\b':
        column_ = column_ > 0 ? column_ - 1 : 0;
        break;
    default:
        break;
    }
}

int columns_of(std::string_view text) {
    cursor at;
    at.advance(text);
    // Without this, a character cut short at the end of text would go uncounted.
    at.finish();
    return at.column();
}

} // namespace console
