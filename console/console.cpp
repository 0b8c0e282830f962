#include "console/console.hpp"

#include <limits>

namespace console {

namespace {

constexpr unsigned char escape = 0x1B;
constexpr std::string_view clear_screen = "\x1b[H\x1b[2J";

bool is_whitespace(int byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' ||
           byte == '\r';
}

bool is_continuation(int byte) {
    return byte >= 0x80 && byte <= 0xBF;
}

} // namespace

void console::clrscr() {
    if (screen_) {
        write_out(clear_screen);
        after_output();
    }
}

key console::getch() {
    return read_key();
}

key console::getche() {
    const key k = read_key();
    if (k.shows_a_character()) {
        write_out(k.bytes());
        after_output();
    }
    return k;
}

console& console::operator<<(std::string_view text) {
    write_out(text);
    after_output();
    return *this;
}

console& console::operator<<(std::int32_t value) {
    char digits[12];
    std::size_t start = sizeof digits;
    // Work on the magnitude in 64 bits so that the lowest value negates too.
    auto magnitude = static_cast<std::uint64_t>(value < 0 ? -static_cast<std::int64_t>(value)
                                                          : static_cast<std::int64_t>(value));
    do {
        digits[--start] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        digits[--start] = '-';
    }
    return *this << std::string_view(digits + start, sizeof digits - start);
}

console& console::operator<<(line_end /*end*/) {
    // To a terminal every output is flushed anyway; to a pipe or a file the
    // line waits in the buffer until a read has to wait, or the buffer fills.
    return *this << "\n";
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

void console::discard_line() {
    while (line_open_ && peek() >= 0) {
        advance();
    }
}

void console::flush() {
    if (out_used_ > 0) {
        dev_.write(out_, out_used_);
        out_used_ = 0;
    }
}

key console::read_key() {
    if (keys_from_terminal_) {
        flush(); // the key comes from the operator: show what is waiting first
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
        }
        for (std::size_t i = 1; i < utf8_length(static_cast<unsigned char>(first)); ++i) {
            const int next = peek_key_byte(escape_timeout_ms);
            if (!is_continuation(next)) {
                break;
            }
            take_key_byte();
            k.append(static_cast<unsigned char>(next));
        }
    }
    if (keys_from_terminal_) {
        dev_.leave_key_mode();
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
        if (in_pos_ == in_end_ && timeout_ms >= 0 && !dev_.readable_within(timeout_ms)) {
            return -1;
        }
        return peek();
    }
    if (pending_key_byte_ < 0) {
        if (timeout_ms >= 0 && !dev_.readable_within(timeout_ms)) {
            return -1;
        }
        char byte = 0;
        if (dev_.read(&byte, 1) == 1) {
            pending_key_byte_ = static_cast<unsigned char>(byte);
        }
    }
    return pending_key_byte_;
}

void console::take_key_byte() {
    if (keys_from_terminal_) {
        pending_key_byte_ = -1;
    } else {
        advance();
    }
}

int console::peek() {
    if (in_pos_ == in_end_) {
        flush();
        in_pos_ = 0;
        in_end_ = dev_.read(in_, sizeof in_);
        if (in_end_ == 0) {
            line_open_ = false;
            return -1;
        }
    }
    return static_cast<unsigned char>(in_[in_pos_]);
}

void console::advance() {
    line_open_ = in_[in_pos_] != '\n';
    ++in_pos_;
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

void console::write_out(std::string_view bytes) {
    while (!bytes.empty()) {
        if (out_used_ == sizeof out_) {
            flush();
        }
        const std::size_t room = sizeof out_ - out_used_;
        const std::size_t part = bytes.size() < room ? bytes.size() : room;
        bytes.copy(out_ + out_used_, part);
        out_used_ += part;
        bytes.remove_prefix(part);
    }
}

void console::after_output() {
    if (screen_) {
        flush();
    }
}

} // namespace console
