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

    // The record is left uncleared; see bytes_.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init)
    explicit screen_record(std::string_view clear) : clear_(clear) {}

    void add(std::string_view bytes);
    std::string_view shown() const { return {bytes_, size_}; }

private:
    std::string_view clear_; // what clears the screen
    std::size_t size_ = 0;
    // Not cleared, and last: the register keeps it in static storage, whose
    // pages stay untouched until written (see screen_writer's buffer).
    char bytes_[capacity]; // NOLINT(cppcoreguidelines-pro-type-member-init)
};

} // namespace console
