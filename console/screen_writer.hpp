#pragma once

#include "console/cursor.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console {

class device;

// The screen as the register writes it: standard output, and the echo of
// what the operator types, gathered in one buffer and written in large
// pieces. One rule: what waits in the buffer goes out before the register
// waits for input, and when the buffer is full. So every prompt is on the
// screen before the operator answers it, a paste's answers go out in a few
// large writes, and output and echo reach the screen in the order they were
// made.
class screen_writer {
public:
    static constexpr std::size_t capacity = 65536;

    explicit screen_writer(device& dev);
    screen_writer(const screen_writer&) = delete;
    screen_writer& operator=(const screen_writer&) = delete;
    ~screen_writer() { flush(); }

    // Text for standard output.
    void write(std::string_view text);
    // A whole number for standard output, in plain decimal.
    void write(std::int32_t value);
    // What the operator types, shown back on the terminal the keys come from.
    void echo(std::string_view text);
    // Clears the screen. Without a screen to clear, what follows starts on a
    // line of its own.
    void clear();
    // Writes out what waits.
    void flush();

    // Where the cursor stands on the terminal the keys come from, if they
    // come from one.
    cursor where() const { return cursor_; }

private:
    enum class stream { output, echo, none };

    void put(stream to, std::string_view bytes);
    void send(stream to, std::string_view bytes);

    device& dev_;
    const stream echo_to_;               // the echo's stream: standard output's, or its own
    const stream keys_terminal_;         // what lands on the keys' terminal: none without one
    const std::string_view clear_;       // what clears the screen; empty without one
    stream waiting_to_ = stream::output; // where what waits in the buffer goes
    cursor cursor_;                      // moved by what lands on the keys' terminal
    bool output_ends_line_ = true;       // standard output so far ends with a line end
    char bytes_[capacity] = {};
    std::size_t used_ = 0;
};

} // namespace console
