#include "console/cursor.hpp"

#include "console/utf8.hpp"

namespace console {

void cursor::advance(unsigned char byte) {
    switch (byte) {
    case '\n':
    case '\r':
        column_ = 0;
        break;
    case '\t':
        column_ += 8 - column_ % 8;
        break;
    case '\b':
        column_ = column_ > 0 ? column_ - 1 : 0;
        break;
    default:
        if (byte >= 0x20 && byte != 0x7F && !utf8_continuation(byte)) {
            ++column_;
        }
        break;
    }
}

} // namespace console
