#pragma once

#include "console/screen/cursor.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console {

class device;
enum class echo_destination;

// The screen as the register writes it: standard output, and the echo of
// what the operator types, gathered in one buffer and written in large
// pieces. One rule: what waits goes out only when told (the delivered bytes
// tell it before every wait for input), when the buffer is full, or before
// bytes for the other stream, and a piece that fits in the buffer is never
// split between two writes. So a pasted session's screen goes out in a few
// large writes, output and echo reach the screen in the order they were
// made, and a screen clear reaches the terminal whole. It also follows the
// cursor on the keys' terminal, where the line editor starts its lines.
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
    // Where bytes go: standard output, the keys' terminal on its own, or
    // nowhere.
    enum class stream { output, echo, none };

    static stream stream_of(echo_destination echo);
    void put(stream to, std::string_view bytes);
    void send(stream to, std::string_view bytes);

    device& dev_;
    const stream echo_to_;               // where the echo goes
    const stream followed_;              // what lands on the keys' terminal: none without one
    const std::string_view clear_;       // what clears the screen; empty without one
    stream waiting_to_ = stream::output; // where what waits in the buffer goes
    cursor cursor_;                      // moved by the followed stream
    bool output_ends_line_ = true;       // standard output so far ends with a line end
    char bytes_[capacity] = {};
    std::size_t used_ = 0;
};

} // namespace console
