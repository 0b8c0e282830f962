#pragma once

#include "console/keys/input.hpp"
#include "console/keys/key_reader.hpp"

namespace console {

class delivered_bytes;

// Input from a pipe or a file: a script, one command a line. Every read
// takes the next bytes in order, keys and words alike, and nothing is
// echoed. A CR LF is one key, as its LF comes with the CR or within the
// time one key's bytes may take, so that a script written with CR LF line
// ends answers each key wait with one line end. A refused key takes the
// rest of its line with it.
class piped_input final : public input {
public:
    explicit piped_input(delivered_bytes& delivered) : delivered_(delivered), keys_(delivered) {}

    key read_key() override;
    bool read_word(word_sink& sink) override;
    // Drops the bytes up to the line end (a CR, an LF or both); the line end
    // stays, to answer the key wait that follows.
    void drop_rest_of_line() override;
    // The same after a refused key; where the key was the line end itself,
    // it answers the key wait too.
    void drop_rest_of_key_line(const key& refused) override;

private:
    delivered_bytes& delivered_;
    key_reader keys_;
    bool line_end_owed_ = false; // a refused key was a line end: the next key read is it again
};

} // namespace console
