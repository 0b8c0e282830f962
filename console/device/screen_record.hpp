#pragma once

#include <cstddef>
#include <string_view>

namespace console {

// What the screen shows since it was last cleared: the program's output and
// the lines the terminal echoed, so that the screen can be drawn again after
// a stop. A screen clear among the bytes starts it afresh; a screen that
// outgrows it keeps its last part.
class screen_record {
public:
    static constexpr std::size_t capacity = 8192;

    explicit screen_record(std::string_view clear) : clear_(clear) {}

    void add(std::string_view bytes);
    std::string_view shown() const { return {bytes_, size_}; }

private:
    std::string_view clear_; // what clears the screen
    char bytes_[capacity] = {};
    std::size_t size_ = 0;
};

} // namespace console
