#pragma once

#include "console/keys/key.hpp"

namespace console {

class delivered_bytes;

// Keys from the delivered bytes, as the keyboard sends them: a plain byte,
// a whole UTF-8 character, or a whole escape sequence (ESC [ parameters
// final, or ESC O final) for an arrow or function key, or a mouse click's
// report. One rule: the bytes
// of one key come at once, or at most escape_wait_ms apart; a byte that
// comes later, or that cannot go on the key, starts the next key.
class key_reader {
public:
    static constexpr int escape_wait_ms = 50;
    // The most bytes an escape sequence takes after its introducer; an
    // endless one is cut there.
    static constexpr int longest_sequence = 64;

    explicit key_reader(delivered_bytes& delivered) : delivered_(delivered) {}

    // The next key, waiting for it; key::end_of_input() at the end of input.
    key read();

private:
    void read_escape_sequence(key& k);
    void read_rest_of_character(key& k, unsigned char lead);

    delivered_bytes& delivered_;
};

} // namespace console
