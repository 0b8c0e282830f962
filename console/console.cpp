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
    if (screen_) { // nothing waits: to a terminal every operation flushes
        dev_.clear_screen();
        column_ = 0;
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
        if (keys_from_terminal_) {
            echo(k.bytes());
        } else {
            *this << k.bytes();
        }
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

void console::echo(std::string_view bytes) {
    if (!bytes.empty()) {
        advance_column(bytes);
        dev_.echo(bytes.data(), bytes.size());
    }
}

void console::advance_column(std::string_view bytes) {
    for (const char byte : bytes) {
        column_ = next_column(column_, static_cast<unsigned char>(byte));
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
    if (!found || overflow) { // an empty field overflows at any word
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
        lines_.clear(); // key reads never see the stream: nothing of it answers them
        return;
    }
    // Through a pipe the rest of the line may still be on its way.
    for (int byte = peek(false); byte >= 0 && byte != '\n'; byte = peek(false)) {
        advance();
    }
}

void console::flush() {
    if (out_used_ > 0) {
        last_flushed_ = out_[out_used_ - 1];
        if (screen_) {
            advance_column({out_, out_used_});
        }
        dev_.write(out_, out_used_);
        out_used_ = 0;
    }
}

key console::read_key_slow() {
    key k;
    const int first = peek_delivered(-1);
    if (first < 0) {
        return key::end_of_input();
    }
    delivered_.pop_front();
    k.append(static_cast<unsigned char>(first));
    if (first == escape) {
        read_escape_sequence(k);
    } else if (first == '\r' && !keys_from_terminal_ && peek_delivered(0) == '\n') {
        delivered_.pop_front(); // a script's CRLF is one line end
    }
    for (std::size_t i = 1; i < utf8_length(static_cast<unsigned char>(first)); ++i) {
        const int next = peek_delivered(escape_timeout_ms);
        if (next < 0 || !utf8_continuation(static_cast<unsigned char>(next))) {
            break;
        }
        delivered_.pop_front();
        k.append(static_cast<unsigned char>(next));
    }
    return k;
}

void console::read_escape_sequence(key& k) {
    // CSI (ESC [ parameters final) and SS3 (ESC O final) are what arrow and
    // function keys send; anything else after ESC is a key of its own.
    const int introducer = peek_delivered(escape_timeout_ms);
    if (introducer != '[' && introducer != 'O') {
        return;
    }
    delivered_.pop_front();
    k.append(static_cast<unsigned char>(introducer));
    constexpr int longest_sequence = 64;
    for (int i = 0; i < longest_sequence; ++i) {
        const int next = peek_delivered(escape_timeout_ms);
        if (next < 0x20 || next > 0x7E) {
            return;
        }
        delivered_.pop_front();
        k.append(static_cast<unsigned char>(next));
        if (introducer == 'O' || next >= 0x40) {
            return;
        }
    }
}

int console::peek_delivered(int timeout_ms) {
    for (;;) {
        if (keys_from_terminal_) {
            drop_paste_markers();
        }
        if (!delivered_.empty()) {
            return delivered_.front();
        }
        if (timeout_ms >= 0 && !dev_.readable_within(timeout_ms)) {
            return -1;
        }
        if (!receive()) {
            return -1;
        }
    }
}

bool console::receive() {
    flush(); // a read may wait: what is written so far must be seen first
    return delivered_.receive(dev_);
}

void console::drop_paste_markers() {
    constexpr std::string_view paste_start = "\x1b[200~";
    constexpr std::string_view paste_end = "\x1b[201~";
    for (;;) {
        std::size_t matched = 0;
        while (matched < paste_start.size() && matched < delivered_.size() &&
               (delivered_.at(matched) == static_cast<unsigned char>(paste_start[matched]) ||
                delivered_.at(matched) == static_cast<unsigned char>(paste_end[matched]))) {
            ++matched;
        }
        if (matched == paste_start.size()) {
            delivered_.drop(matched);
            continue;
        }
        // All that is kept starts a marker: its rest comes at once, if at all.
        if (matched == 0 || matched < delivered_.size() ||
            !dev_.readable_within(escape_timeout_ms) || !receive()) {
            return;
        }
    }
}

int console::peek_slow(bool new_line) {
    if (!keys_from_terminal_) {
        return peek_delivered(-1);
    }
    if (lines_.empty() && !(new_line && edit_line())) {
        return -1;
    }
    return lines_.front();
}

bool console::edit_line() {
    editor_.start(column_);
    for (;;) {
        const int byte = peek_delivered(-1);
        if (byte < 0) {
            return false; // the terminal has hung up
        }
        delivered_.pop_front();
        const line_editor::outcome done = editor_.take(static_cast<unsigned char>(byte));
        // The echo of what came at once is written at once, as line mode
        // shows a paste, before the editor waits for more or the line is
        // done; the editor keeps room for a line's worth of it.
        if (done != line_editor::outcome::editing || delivered_.empty() ||
            editor_.echo().size() >= line_editor::capacity) {
            echo(editor_.echo());
            editor_.clear_echo();
        }
        if (done == line_editor::outcome::end_of_file) {
            return false;
        }
        if (done == line_editor::outcome::line_ended) {
            const std::string_view line = editor_.line();
            lines_.add(line);
            line_edited_ = true;
            line_open_ = line.back() != '\n';
            return true;
        }
    }
}

int console::skip_whitespace() {
    int byte = peek(true);
    while (is_whitespace(byte)) {
        advance();
        byte = peek(true);
    }
    return byte;
}

template <typename TakeByte> bool console::scan_word(TakeByte take_byte) {
    line_edited_ = false;
    int byte = skip_whitespace();
    if (byte < 0) {
        end_answer(false);
        return false; // one look at the end: on a terminal another read would wait
    }
    const bool show_again = keys_from_terminal_ && !line_edited_;
    for (; byte >= 0 && !is_whitespace(byte); byte = peek(false)) {
        take_byte(static_cast<char>(byte));
        if (show_again) {
            const char typed = static_cast<char>(byte);
            editor_.show({&typed, 1});
        }
        advance();
    }
    end_answer(show_again);
    return true;
}

void console::end_answer(bool shown_again) {
    if (shown_again || line_open_) {
        echo(editor_.echo());
        editor_.clear_echo();
        echo("\n"); // as a typed line end would
        line_open_ = false;
    }
}

} // namespace console
