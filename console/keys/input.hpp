#pragma once

#include "console/keys/key.hpp"

#include <cstddef>
#include <string_view>

namespace console {

// Takes the bytes of one word as they come, in one piece or more.
class word_sink {
public:
    virtual void take(std::string_view piece) = 0;

protected:
    word_sink() = default;
    word_sink(const word_sink&) = default;
    word_sink& operator=(const word_sink&) = default;
    ~word_sink() = default;
};

// Where the register's reads take what the operator typed: keys for the
// menu and the key waits, words for IDs and times. What a word read leaves
// stays for the next read.
class input {
public:
    // The next key, waiting for it; key::end_of_input() at the end of input.
    virtual key read_key() = 0;
    // Skips whitespace and hands one word to sink; the whitespace after it
    // stays unread. False when the input ends before a word starts.
    virtual bool read_word(word_sink& sink) = 0;
    // Drops the words left on the current input line.
    virtual void drop_rest_of_line() = 0;
    // After a refused key: drops the rest of the line it came on, where keys
    // come in lines, as a script's do.
    virtual void drop_rest_of_key_line(const key& refused) = 0;

protected:
    input() = default;
    input(const input&) = default;
    input& operator=(const input&) = default;
    ~input() = default;
};

// Whitespace, as word reads take it: tab, line feed, vertical tab, form
// feed, carriage return and blank.
inline bool is_whitespace(char byte) {
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

// How many bytes at the front of bytes are whitespace.
inline std::size_t whitespace_length(std::string_view bytes) {
    std::size_t length = 0;
    while (length < bytes.size() && is_whitespace(bytes[length])) {
        ++length;
    }
    return length;
}

// How many bytes at the front of bytes are not.
inline std::size_t word_length(std::string_view bytes) {
    std::size_t length = 0;
    while (length < bytes.size() && !is_whitespace(bytes[length])) {
        ++length;
    }
    return length;
}

} // namespace console
