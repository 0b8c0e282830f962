#include "console/console.hpp"

#include <limits>

namespace console {

namespace {

bool is_whitespace(int byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' ||
           byte == '\r';
}

} // namespace

void console::clrscr() {
    if (screen_) {
        flush();
        dev_.clear_screen();
        return;
    }
    // Without a screen to clear, what follows starts on a line of its own.
    const char last = out_used_ > 0 ? out_[out_used_ - 1] : last_flushed_;
    if (last != '\n') {
        *this << "\n";
    }
}

key console::getche() {
    const key k = read_key();
    if (k.shows_a_character()) {
        *this << k.bytes();
    }
    return k;
}

console& console::write_number(std::int32_t value) {
    char digits[longest_number];
    return *this << std::string_view(digits, static_cast<std::size_t>(put(digits, value) - digits));
}

console& console::write_slow(std::string_view text) {
    append(text);
    if (screen_) {
        flush();
    }
    return *this;
}

void console::append(std::string_view text) {
    while (!text.empty()) {
        if (out_used_ == sizeof out_) {
            flush();
        }
        const std::size_t part = std::min(text.size(), sizeof out_ - out_used_);
        std::memcpy(out_ + out_used_, text.data(), part);
        out_used_ += part;
        text.remove_prefix(part);
    }
}

word_read console::read_word(std::span<char> field) {
    std::size_t length = 0;
    bool overflow = false;
    const bool found = scan_word([&](char byte) {
        if (length + 1 < field.size()) {
            field[length++] = byte;
        } else {
            overflow = true;
        }
    });
    if (!found || overflow || field.empty()) {
        if (!field.empty()) {
            field[0] = '\0';
        }
        return {found ? word_status::too_long : word_status::end_of_input, 0};
    }
    field[length] = '\0';
    return {word_status::word, length};
}

number_status console::read_number(std::int16_t& value) {
    constexpr std::int32_t limit =
        -static_cast<std::int32_t>(std::numeric_limits<std::int16_t>::min());
    bool negative = false;
    bool well_formed = true;
    std::size_t length = 0;
    std::size_t digits = 0;
    std::int32_t magnitude = 0; // stops growing once past the limit
    const bool found = scan_word([&](char byte) {
        const bool sign = length == 0 && (byte == '+' || byte == '-');
        ++length;
        if (sign) {
            negative = byte == '-';
        } else if (byte >= '0' && byte <= '9') {
            ++digits;
            if (magnitude <= limit) {
                magnitude = magnitude * 10 + (byte - '0');
            }
        } else {
            well_formed = false;
        }
    });
    if (!found) {
        return number_status::end_of_input;
    }
    const std::int32_t most = negative ? limit : limit - 1;
    if (!well_formed || digits == 0 || magnitude > most) {
        return number_status::not_a_number;
    }
    value = static_cast<std::int16_t>(negative ? -magnitude : magnitude);
    return number_status::number;
}

void console::drop_rest_of_line() {
    if (keys_from_terminal_) {
        // The line as far as the terminal has delivered it, without waiting:
        // a line ended with Ctrl-D has no line end to wait for.
        while (!unread_.drop_rest_of_line()) {
            if (!dev_.readable_within(0) || !receive(true)) {
                unread_.close_line();
                return;
            }
        }
        return;
    }
    // Through a pipe the rest of the line may still be on its way.
    while (!unread_.drop_rest_of_line() && peek() >= 0) {
    }
}

void console::flush() {
    if (out_used_ > 0) {
        last_flushed_ = out_[out_used_ - 1];
        dev_.write(out_, out_used_);
        out_used_ = 0;
    }
}

key console::read_key_slow() {
    if (keys_from_terminal_) {
        flush();                   // the key comes from the operator: show what is waiting first
        end_of_file_kept_ = false; // it was for a line read, and none came
        dev_.enter_key_mode();
    }
    key k;
    const int first = peek_key_byte(-1);
    if (first < 0) {
        k = key::end_of_input();
    } else {
        take_key_byte();
        k.append(static_cast<unsigned char>(first));
        if (first == escape) {
            read_escape_sequence(k);
        } else if (first == '\r' && !keys_from_terminal_ && peek_key_byte(0) == '\n') {
            take_key_byte(); // a script's CRLF is one line end
        }
        for (std::size_t i = 1; i < utf8_length(static_cast<unsigned char>(first)); ++i) {
            const int next = peek_key_byte(escape_timeout_ms);
            if (next < 0 || !utf8_continuation(static_cast<unsigned char>(next))) {
                break;
            }
            take_key_byte();
            k.append(static_cast<unsigned char>(next));
        }
    }
    if (keys_from_terminal_) {
        take_in_typed_ahead();
        dev_.leave_key_mode();
        // Bytes that came between the last look and the switch: line mode
        // hands them over at once as one line, unechoed. They are typed ahead.
        take_in_typed_ahead();
    }
    return k;
}

void console::read_escape_sequence(key& k) {
    // CSI (ESC [ parameters final) and SS3 (ESC O final) are what arrow and
    // function keys send; anything else after ESC is a key of its own.
    const int introducer = peek_key_byte(escape_timeout_ms);
    if (introducer != '[' && introducer != 'O') {
        return;
    }
    take_key_byte();
    k.append(static_cast<unsigned char>(introducer));
    constexpr int longest_sequence = 64;
    for (int i = 0; i < longest_sequence; ++i) {
        const int next = peek_key_byte(escape_timeout_ms);
        if (next < 0x20 || next > 0x7E) {
            return;
        }
        take_key_byte();
        k.append(static_cast<unsigned char>(next));
        if (introducer == 'O' || next >= 0x40) {
            return;
        }
    }
}

int console::peek_key_byte(int timeout_ms) {
    if (!keys_from_terminal_) {
        // Through a pipe keys are the next bytes of the one stream.
        if (unread_.empty() && timeout_ms >= 0 && !dev_.readable_within(timeout_ms)) {
            return -1;
        }
        return peek();
    }
    for (;;) {
        const std::size_t at = unread_.key_start();
        if (at < unread_.size()) {
            return unread_.at(at);
        }
        if (timeout_ms >= 0 && !dev_.readable_within(timeout_ms)) {
            return -1;
        }
        if (unread_.room().empty()) {
            unread_.close_line(); // a line longer than the buffer: its keys are its own
            continue;
        }
        if (!receive(false)) {
            return -1;
        }
    }
}

void console::take_key_byte() {
    if (keys_from_terminal_) {
        unread_.take(unread_.key_start());
    } else {
        advance();
    }
}

void console::take_in_typed_ahead() {
    while (!unread_.room().empty() && dev_.readable_within(0)) {
        if (!receive(false)) {
            end_of_file_kept_ = true; // Ctrl-D, just after the switch to line mode
            return;
        }
    }
}

bool console::receive(bool line_mode) {
    const std::span<char> room = unread_.room();
    if (room.empty()) {
        return false;
    }
    const std::size_t count = dev_.read(room.data(), room.size());
    // Bytes read in key mode were not echoed; a line read's bytes were, and
    // the terminal's line mode delivers one line a read.
    unread_.arrived(count, line_mode || !keys_from_terminal_, line_mode && keys_from_terminal_);
    return count > 0;
}

int console::peek_slow() {
    for (;;) {
        if (unread_.empty() && end_of_file_kept_) {
            end_of_file_kept_ = false;
            unread_.close_line();
            return -1;
        }
        if (unread_.empty()) {
            flush();
            if (!receive(true)) {
                unread_.close_line();
                return -1;
            }
        }
        if (!keys_from_terminal_) {
            return unread_.front();
        }
        if (unread_.edit_unshown_line(editing_)) {
            unread_.close_line();
            return -1; // an end of file typed ahead: this read's input has ended
        }
        if (unread_.empty()) {
            continue; // a line typed ahead and erased whole: the next one answers
        }
        show_typed_ahead();
        // A line typed ahead in part is taken once its rest has come, in line
        // mode, as the terminal hands over no line before its end. A line
        // longer than the buffer is taken as it comes.
        while (!unread_.front_line_complete() && !unread_.room().empty()) {
            if (end_of_file_kept_) {
                unread_.end_line_here(); // line mode ended it, then an empty line
                break;
            }
            flush();
            if (!receive(true)) {
                unread_.end_line_here();
            }
        }
        return unread_.front();
    }
}

void console::show_typed_ahead() {
    std::string_view line = unread_.unshown_line();
    while (!line.empty()) {
        const text_char c = first_char(line);
        if (utf8_length(static_cast<unsigned char>(line.front())) > line.size()) {
            append(line); // a character cut off here: the terminal echoes its rest
            break;
        }
        if (c.kind == char_kind::printable || line.front() == '\n') {
            append(line.substr(0, c.length));
        }
        line.remove_prefix(c.length);
    }
    if (screen_) {
        flush(); // in one write, as the terminal shows what it echoes
    }
}

int console::skip_whitespace() {
    int byte = peek();
    while (is_whitespace(byte)) {
        advance();
        byte = peek();
    }
    return byte;
}

template <typename TakeByte> bool console::scan_word(TakeByte take_byte) {
    int byte = skip_whitespace();
    if (byte < 0) {
        return false; // one look at the end: on a terminal another read would wait
    }
    for (; byte >= 0 && !is_whitespace(byte); byte = peek()) {
        take_byte(static_cast<char>(byte));
        advance();
    }
    return true;
}

} // namespace console
