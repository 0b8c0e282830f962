#pragma once

#include "console/keys/input.hpp"
#include "console/keys/key_reader.hpp"

namespace console {

class delivered_bytes;

// Input from a pipe or a file: a script. Every read takes the next bytes in
// order, keys and words alike, and nothing is echoed. A CR LF that comes at
// once is one key, so that a script written with CR LF line ends answers
// each key wait with one line end.
class piped_input final : public input {
public:
    explicit piped_input(delivered_bytes& delivered) : delivered_(delivered), keys_(delivered) {}

    key read_key() override;
    bool read_word(word_sink& sink) override;
    // Drops the bytes up to the line end; the line end stays, to answer the
    // key wait that follows.
    void drop_rest_of_line() override;

private:
    delivered_bytes& delivered_;
    key_reader keys_;
};

} // namespace console
