#include "console/keys/key_reader.hpp"

#include "console/keys/delivered_bytes.hpp"
#include "console/text/utf8.hpp"

namespace console {

namespace {

constexpr unsigned char escape = 0x1B; // starts arrow and function keys
constexpr std::string_view mouse_click = "\x1b[M";

} // namespace

key key_reader::read() {
    const int first = delivered_.peek(-1);
    if (first < 0) {
        return key::end_of_input();
    }
    delivered_.pop_front();
    key k(static_cast<unsigned char>(first));
    if (first < 0x80 && first != escape) {
        return k; // the common key: one ASCII byte
    }
    if (first == escape) {
        read_escape_sequence(k);
    } else {
        read_rest_of_character(k, static_cast<unsigned char>(first));
    }
    return k;
}

void key_reader::read_escape_sequence(key& k) {
    // CSI (ESC [ parameters final) and SS3 (ESC O final) are what arrow and
    // function keys send; anything else after ESC is a key of its own. A
    // mouse click, where an earlier program left the terminal reporting
    // them, is CSI M and three bytes of any value: the button and where.
    const int introducer = delivered_.peek(escape_wait_ms);
    if (introducer != '[' && introducer != 'O') {
        return;
    }
    delivered_.pop_front();
    k.append(static_cast<unsigned char>(introducer));
    for (int i = 0; i < longest_sequence; ++i) {
        const int next = delivered_.peek(escape_wait_ms);
        if (next < 0x20 || next > 0x7E) {
            return;
        }
        delivered_.pop_front();
        k.append(static_cast<unsigned char>(next));
        if (introducer == 'O' || next >= 0x40) {
            break;
        }
    }
    if (k.bytes() == mouse_click) {
        for (int i = 0; i < 3 && delivered_.peek(escape_wait_ms) >= 0; ++i) {
            k.append(delivered_.front());
            delivered_.pop_front();
        }
    }
}

void key_reader::read_rest_of_character(key& k, unsigned char lead) {
    for (std::size_t i = 1; i < utf8_length(lead); ++i) {
        const int next = delivered_.peek(escape_wait_ms);
        if (next < 0 || !utf8_continuation(static_cast<unsigned char>(next))) {
            return;
        }
        delivered_.pop_front();
        k.append(static_cast<unsigned char>(next));
    }
}

} // namespace console
