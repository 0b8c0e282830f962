#pragma once

#include "console/device.hpp"
#include "console/key.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace console {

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

// Passed to operator<< to end the line, like std::endl.
struct line_end {};
inline constexpr line_end endl{};

// The console services the register runs on: the screen, the keyboard and
// the standard streams, over one device. Output is buffered and flushed
// before any read waits; to a terminal it is flushed after every operation.
// Every prompt is therefore visible before the program waits for an answer.
// Reads never fail for good: each one reports what it found, and the next
// read takes fresh input.
class console {
public:
    explicit console(device& dev)
        : dev_(dev), keys_from_terminal_(dev.input_is_terminal()),
          screen_(dev.output_is_terminal()) {}
    console(const console&) = delete;
    console& operator=(const console&) = delete;
    ~console() { flush(); }

    void clrscr();
    key getch();
    key getche();

    console& operator<<(std::string_view text);
    console& operator<<(std::int32_t value);
    console& operator<<(line_end /*end*/);

    // Skips whitespace and reads one word into field, NUL-terminated; the
    // whitespace after the word stays unread.
    word_read read_word(std::span<char> field);
    // Reads one word and takes it as a decimal whole number.
    number_status read_number(std::int16_t& value);
    // Drops what is left of the current input line, its line end included,
    // without waiting for more input than that line.
    void discard_line();

    void flush();

private:
    static constexpr std::size_t buffer_size = 16384;
    static constexpr int escape_timeout_ms = 50;

    key read_key();
    // The next byte of a key, waiting at most timeout_ms (forever when < 0);
    // -1 when there is none. It stays unread until take_key_byte().
    int peek_key_byte(int timeout_ms);
    void take_key_byte();
    void read_escape_sequence(key& k);

    // The next byte of the stream, refilling the buffer when it is empty;
    // -1 at end of input.
    int peek();
    void advance();
    // Skips whitespace; returns the byte after it, -1 at end of input.
    int skip_whitespace();
    // Skips whitespace, then hands each byte of one word to take_byte; false
    // when the input ends before a word starts.
    template <typename TakeByte> bool scan_word(TakeByte take_byte);
    void write_out(std::string_view bytes);
    void after_output();

    device& dev_;
    const bool keys_from_terminal_; // key reads go to the device, apart from the stream
    const bool screen_;             // output goes to a terminal
    char in_[buffer_size] = {};
    std::size_t in_pos_ = 0;
    std::size_t in_end_ = 0;
    bool line_open_ = false; // bytes of the current line have been consumed
    int pending_key_byte_ = -1;
    char out_[buffer_size] = {};
    std::size_t out_used_ = 0;
};

} // namespace console
