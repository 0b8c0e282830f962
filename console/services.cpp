#include "console/services.hpp"

#include "console/keys/input.hpp"
#include "console/text/digits.hpp"
#include "console/text/utf8.hpp"

#include <limits>

namespace console {

namespace {

// Copies a word into a field of fixed size, NUL-terminated; a word that
// does not fit leaves the field empty.
class field_sink final : public word_sink {
public:
    explicit field_sink(std::span<char> field) : field_(field) {}

    void take(std::string_view piece) override {
        if (overflow_ || piece.empty()) {
            return;
        }
        if (piece.size() >= field_.size() - length_) {
            overflow_ = true; // an empty field overflows at any word
            return;
        }
        piece.copy(field_.data() + length_, piece.size());
        length_ += piece.size();
    }
    // The word taken, stored; or, with no word, the field emptied.
    word_read finish(bool found) {
        const bool stored = found && !overflow_;
        if (!field_.empty()) {
            field_[stored ? length_ : 0] = '\0';
        }
        if (!stored) {
            return {found ? word_status::too_long : word_status::end_of_input, 0};
        }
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
            characters_.add(static_cast<unsigned char>(byte),
                            [this](std::string_view character) { take_character(character); });
        }
    }
    // The number, or false when the word was something else.
    bool result(std::int16_t& value) const {
        const std::int32_t most = negative_ ? limit : limit - 1;
        if (!well_formed_ || characters_.waiting() || !any_digit_ || magnitude_ > most) {
            return false;
        }
        value = static_cast<std::int16_t>(negative_ ? -magnitude_ : magnitude_);
        return true;
    }

private:
    static constexpr std::int32_t limit =
        -static_cast<std::int32_t>(std::numeric_limits<std::int16_t>::min());

    void take_character(std::string_view character) {
        const int digit = digit_of(character);
        if (at_start_ && (character == "+" || character == "-")) {
            negative_ = character == "-";
        } else if (digit >= 0) {
            any_digit_ = true;
            if (magnitude_ <= limit) { // stops growing once past the limit
                magnitude_ = magnitude_ * 10 + digit;
            }
        } else {
            well_formed_ = false;
        }
        at_start_ = false;
    }

    utf8_gatherer characters_; // a character may come in two pieces of the word
    bool at_start_ = true;
    bool negative_ = false;
    bool well_formed_ = true;
    bool any_digit_ = false;
    std::int32_t magnitude_ = 0;
};

} // namespace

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
    const bool found = in_.read_word(sink);
    return sink.finish(found);
}

void services::drop_rest_of_line() {
    in_.drop_rest_of_line();
}

void services::drop_rest_of_key_line(const key& refused) {
    in_.drop_rest_of_key_line(refused);
}

number_status services::read_number(std::int16_t& value) {
    number_sink sink;
    if (!in_.read_word(sink)) {
        return number_status::end_of_input;
    }
    return sink.result(value) ? number_status::number : number_status::not_a_number;
}

} // namespace console
