#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace console {

// One line of the register's own text, built in pieces and then handed to
// the screen whole: a day, an employee's list line, a total. One rule: it
// holds at most capacity bytes, a screen's width and more than the widest
// such line takes; a piece that would not fit is left out whole.
class text_line {
public:
    static constexpr std::size_t capacity = 80;

    text_line& operator<<(std::string_view text) {
        const std::size_t at = length_;
        if (text.size() <= capacity - at) {
            std::memcpy(bytes_ + at, text.data(), text.size());
            length_ = at + text.size();
        }
        return *this;
    }
    // A whole number in plain decimal: "-" before a negative one, no "+",
    // no leading zeros, no fill.
    text_line& operator<<(std::int32_t value) {
        const std::size_t at = length_;
        const auto written = std::to_chars(bytes_ + at, bytes_ + capacity, value);
        if (written.ec == std::errc{}) {
            length_ = static_cast<std::size_t>(written.ptr - bytes_);
        }
        return *this;
    }

    std::string_view text() const { return {bytes_, length_}; }

private:
    char bytes_[capacity] = {};
    std::size_t length_ = 0;
};

} // namespace console
