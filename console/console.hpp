#pragma once

#include "console/delivered_bytes.hpp"
#include "console/device.hpp"
#include "console/key.hpp"
#include "console/line_editor.hpp"
#include "console/line_stream.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// Writes text at at, for a piece of text built in place; returns its end.
inline char* put(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

// Writes value in plain decimal at at, at most 11 bytes; returns its end.
inline char* put(char* at, std::int32_t value) {
    auto magnitude = static_cast<std::uint32_t>(value < 0 ? 0U - static_cast<std::uint32_t>(value)
                                                          : static_cast<std::uint32_t>(value));
    if (value < 0) {
        *at++ = '-';
    }
    if (magnitude < 10) { // a clock time's hour or minute, mostly
        *at = static_cast<char>('0' + magnitude);
        return at + 1;
    }
    if (magnitude < 100) {
        constexpr std::string_view pairs = "00010203040506070809101112131415161718192021222324"
                                           "25262728293031323334353637383940414243444546474849"
                                           "50515253545556575859606162636465666768697071727374"
                                           "75767778798081828384858687888990919293949596979899";
        std::memcpy(at, pairs.data() + std::size_t{2} * magnitude, 2);
        return at + 2;
    }
    std::size_t length = 3;
    for (std::uint32_t rest = magnitude / 1000; rest != 0; rest /= 10) {
        ++length;
    }
    char* const end = at + length;
    for (char* digit = end; digit != at;) {
        *--digit = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    return end;
}

// The console services the register runs on: the screen, the keyboard and
// the standard streams, over one device. Output is buffered and flushed
// before any read waits; to a terminal it is flushed after every operation.
// Every prompt is therefore visible before the program waits for an answer.
// Reads never fail for good: each one reports what it found, and the next
// read takes fresh input.
//
// At a terminal the keys arrive unedited: key reads take them as they come,
// and word and number reads take lines that the line editor builds from
// them, echoing as the terminal's line mode would. Through a pipe there is
// no editor and no echo: every read takes the next bytes in order.
class console {
public:
    // The buffers are left uncleared; see out_.
    explicit console(device& dev) // NOLINT(cppcoreguidelines-pro-type-member-init)
        : dev_(dev), keys_from_terminal_(dev.input_is_terminal()),
          screen_(dev.output_is_terminal()), editor_(dev.line_editing()) {}
    console(const console&) = delete;
    console& operator=(const console&) = delete;
    ~console() { flush(); }

    // Output waits in a buffer of this many bytes: a whole pipe's worth a write.
    static constexpr std::size_t out_size = 65536;

    void clrscr();
    key getch() { return read_key(); }
    key getche();

    // Inline: nearly every output is a short text into a buffer with room,
    // a copy and an advance; a terminal or a full buffer takes write_slow.
    console& operator<<(std::string_view text) {
        if (screen_ || text.size() > sizeof out_ - out_used_) {
            return write_slow(text);
        }
        std::memcpy(out_ + out_used_, text.data(), text.size());
        out_used_ += text.size();
        return *this;
    }
    // Inline too: numbers are a third of a day listing's insertions.
    console& operator<<(std::int32_t value) {
        if (screen_ || sizeof out_ - out_used_ < longest_number) {
            return write_number(value);
        }
        out_used_ = static_cast<std::size_t>(put(out_ + out_used_, value) - out_);
        return *this;
    }
    console& operator<<(line_end /*end*/) { return *this << "\n"; }

    // A piece of text built in place, as a day's line is: room for at most
    // most bytes (at most the buffer's size) to write from the pointer
    // returned, then the end written to. The cursor stays in a register
    // while the piece is built, where each insertion would store it.
    char* start_piece(std::size_t most) {
        if (sizeof out_ - out_used_ < most) {
            flush();
        }
        return out_ + out_used_;
    }
    void finish_piece(const char* end) {
        out_used_ = static_cast<std::size_t>(end - out_);
        if (screen_) {
            flush();
        }
    }

    // Skips whitespace and reads one word into field, NUL-terminated; the
    // whitespace after the word stays unread. At a terminal, a word that
    // was left on a line typed for an earlier prompt is shown after this
    // one, so the screen names what the command acts on.
    word_read read_word(std::span<char> field);
    // Reads one word and takes it as a decimal whole number.
    number_status read_number(std::int16_t& value);
    // Drops the words left on the current input line. Through a pipe its
    // line end stays, to answer the key wait that follows.
    void drop_rest_of_line();

    void flush();

private:
    static constexpr int escape_timeout_ms = 50;
    static constexpr std::size_t longest_number = 11; // "-2147483648"
    static constexpr unsigned char escape = 0x1B;     // starts arrow and function keys

    console& write_slow(std::string_view text);
    // Adds text to what waits to be written.
    void append(std::string_view text);
    console& write_number(std::int32_t value);
    // Shows bytes on the terminal the keys come from.
    void echo(std::string_view bytes);
    // Follows the cursor's column over bytes written to the terminal.
    void advance_column(std::string_view bytes);

    // Inline: through a pipe nearly every key is one plain byte already
    // kept; anything else takes read_key_slow.
    key read_key() {
        if (!keys_from_terminal_ && !delivered_.empty()) {
            const unsigned char first = delivered_.front();
            if (first < 0x80 && first != escape && first != '\r') {
                delivered_.pop_front();
                return key(first);
            }
        }
        return read_key_slow();
    }
    key read_key_slow();
    void read_escape_sequence(key& k);
    // The next delivered byte, waiting at most timeout_ms for it (forever
    // when < 0); -1 when none came or the input has ended. It stays
    // delivered until taken.
    int peek_delivered(int timeout_ms);
    // Takes in more of what the device has; false at the end of input.
    bool receive();
    // Drops the bracketed-paste markers at the front of the delivered bytes:
    // a terminal left sending them frames a paste with them, and they are
    // neither keys nor text.
    void drop_paste_markers();

    // The next byte of the word and number reads; -1 at the end of their
    // input. At a terminal a new line is edited only when new_line allows,
    // as a word ends where its line ends. Inline for a pipe's kept bytes:
    // word and number reads look at every byte.
    int peek(bool new_line) {
        if (!keys_from_terminal_ && !delivered_.empty()) {
            return delivered_.front();
        }
        return peek_slow(new_line);
    }
    int peek_slow(bool new_line);
    void advance() {
        if (keys_from_terminal_) {
            lines_.pop_front();
        } else {
            delivered_.pop_front();
        }
    }
    // Has the line editor build the next line from the delivered bytes and
    // puts it in the stream; false at an end of file or the end of input.
    bool edit_line();
    // Skips whitespace; returns the byte after it, -1 at end of input.
    int skip_whitespace();
    // Skips whitespace, then hands each byte of one word to take_byte; false
    // when the input ends before a word starts.
    template <typename TakeByte> bool scan_word(TakeByte take_byte);
    // Ends a word or number read's answer on the screen: a word shown again
    // after its prompt, or a line that an end of file or an extra line end
    // key ended, is followed by a line end.
    void end_answer(bool shown_again);

    device& dev_;
    const bool keys_from_terminal_; // the keys come unedited from a terminal
    const bool screen_;             // output goes to a terminal
    delivered_bytes delivered_;
    line_editor editor_;
    line_stream lines_;
    bool line_edited_ = false; // the read in progress has edited a line
    bool line_open_ = false;   // the last line ended has no line end on the screen yet
    int column_ = 0;           // the cursor's column, as the line editor counts it
    // Not cleared at construction: pages are touched only as output fills.
    char out_[out_size]; // NOLINT(cppcoreguidelines-pro-type-member-init)
    std::size_t out_used_ = 0;
    char last_flushed_ = '\n'; // the last byte written out, or a line end
};

} // namespace console
