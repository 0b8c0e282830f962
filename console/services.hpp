#pragma once

#include "console/keys/key.hpp"
#include "console/screen/screen_writer.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace console {

class input;

enum class word_status {
    word,        // a whole word, stored NUL-terminated
    too_long,    // a word that does not fit; consumed whole, nothing stored
    end_of_input // no word before the end of input; the field is empty
};

struct word_read {
    word_status status;
    std::size_t length; // bytes stored, without the NUL
};

enum class number_status {
    number,       // a decimal whole number in -32768..32767
    not_a_number, // the word read was something else; consumed whole
    end_of_input  // no word before the end of input
};

// Written to end a line, like std::endl.
inline constexpr std::string_view endl = "\n";

// The console services the register runs on: the screen, the keyboard and
// the standard streams. Output waits in the screen writer until a read is
// about to wait, so every prompt is visible before the program waits for an
// answer. Reads never fail for good: each one reports what it found, and the
// next read takes fresh input.
class services {
public:
    services(screen_writer& out, input& in) : out_(out), in_(in) {}
    services(const services&) = delete;
    services& operator=(const services&) = delete;
    ~services() = default;

    void clrscr() { out_.clear(); }
    key getch();
    // As getch(), and shows the key where it is a character.
    key getche();

    // Writes text to standard output, as one piece.
    services& operator<<(std::string_view text) {
        out_.write(text);
        return *this;
    }

    // Skips whitespace and reads one word into field, NUL-terminated; the
    // whitespace after the word stays unread.
    word_read read_word(std::span<char> field);
    // Reads one word and takes it as a decimal whole number.
    number_status read_number(std::int16_t& value);
    // Drops the words left on the current input line. Through a pipe its
    // line end stays, to answer the key wait that follows.
    void drop_rest_of_line();
    // After a refused key: through a pipe, where a script puts one command
    // on a line, the rest of the key's line goes with it, and its line end
    // answers the key wait that follows (so does a blank line's own). At a
    // terminal a key is a key, and nothing is dropped.
    void drop_rest_of_key_line(const key& refused);

private:
    screen_writer& out_;
    input& in_;
};

} // namespace console
