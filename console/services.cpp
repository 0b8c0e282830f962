#include "console/services.hpp"

#include "console/digits.hpp"
#include "console/utf8.hpp"

#include <limits>

namespace console {

namespace {

// Copies a word into a field of fixed size, NUL-terminated, and notes when
// it does not fit.
class field_sink final : public word_sink {
public:
    explicit field_sink(std::span<char> field) : field_(field) {}

    void take(std::string_view piece) override {
        if (piece.empty()) {
            return;
        }
        if (piece.size() >= field_.size() - length_) {
            overflow_ = true; // an empty field overflows at any word
            return;
        }
        piece.copy(field_.data() + length_, piece.size());
        length_ += piece.size();
    }
    word_read result() const {
        if (overflow_) {
            return {word_status::too_long, 0};
        }
        field_[length_] = '\0';
        return {word_status::word, length_};
    }

private:
    std::span<char> field_;
    std::size_t length_ = 0;
    bool overflow_ = false;
};

// Takes a word as a decimal whole number: an optional sign, then digits as
// the operator types them (ASCII, Persian or Arabic-Indic, mixed as they
// come), the value in -32768..32767.
class number_sink final : public word_sink {
public:
    void take(std::string_view piece) override {
        for (const char byte : piece) {
            take(static_cast<unsigned char>(byte));
        }
    }
    // The number, or false when the word was something else.
    bool result(std::int16_t& value) const {
        const std::int32_t most = negative_ ? limit : limit - 1;
        if (!well_formed_ || pending_length_ > 0 || digits_ == 0 || magnitude_ > most) {
            return false;
        }
        value = static_cast<std::int16_t>(negative_ ? -magnitude_ : magnitude_);
        return true;
    }

private:
    static constexpr std::int32_t limit =
        -static_cast<std::int32_t>(std::numeric_limits<std::int16_t>::min());

    // A character may come in two pieces of the word.
    void take(unsigned char byte) {
        if (pending_length_ > 0 && !utf8_continuation(byte)) {
            take_character({pending_, pending_length_}); // cut short
            pending_length_ = 0;
        }
        if (pending_length_ == 0 && utf8_length(byte) < 2) {
            const char plain = static_cast<char>(byte);
            take_character({&plain, 1});
            return;
        }
        pending_[pending_length_++] = static_cast<char>(byte);
        if (pending_length_ == utf8_length(static_cast<unsigned char>(pending_[0]))) {
            take_character({pending_, pending_length_});
            pending_length_ = 0;
        }
    }
    void take_character(std::string_view bytes) {
        const text_char c = first_char(bytes);
        const int digit =
            c.kind == char_kind::printable && c.length == bytes.size() ? digit_value(c.point) : -1;
        const bool sign = characters_ == 0 && (bytes == "+" || bytes == "-");
        ++characters_;
        if (sign) {
            negative_ = bytes == "-";
        } else if (digit >= 0) {
            ++digits_;
            if (magnitude_ <= limit) { // stops growing once past the limit
                magnitude_ = magnitude_ * 10 + digit;
            }
        } else {
            well_formed_ = false;
        }
    }

    bool negative_ = false;
    bool well_formed_ = true;
    std::size_t characters_ = 0;
    std::size_t digits_ = 0;
    std::int32_t magnitude_ = 0;
    char pending_[4] = {};
    std::size_t pending_length_ = 0;
};

} // namespace

services::services(device& dev)
    : out_(dev), delivered_(dev, out_), keyboard_(delivered_, out_, dev.line_editing()),
      pipe_(delivered_),
      in_(dev.input_is_terminal() ? static_cast<input&>(keyboard_) : static_cast<input&>(pipe_)) {}

key services::getch() {
    return in_.read_key();
}

key services::getche() {
    const key k = in_.read_key();
    if (k.shows_a_character()) {
        out_.echo(k.bytes());
    }
    return k;
}

word_read services::read_word(std::span<char> field) {
    field_sink sink(field);
    if (!in_.read_word(sink)) {
        if (!field.empty()) {
            field[0] = '\0';
        }
        return {word_status::end_of_input, 0};
    }
    const word_read got = sink.result();
    if (got.status == word_status::too_long && !field.empty()) {
        field[0] = '\0';
    }
    return got;
}

void services::drop_rest_of_line() {
    in_.drop_rest_of_line();
}

number_status services::read_number(std::int16_t& value) {
    number_sink sink;
    if (!in_.read_word(sink)) {
        return number_status::end_of_input;
    }
    return sink.result(value) ? number_status::number : number_status::not_a_number;
}

} // namespace console
