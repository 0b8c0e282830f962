#pragma once

#include "console/device/device.hpp"
#include "console/screen/cursor.hpp"

#include <cstddef>
#include <cstring>
#include <string_view>

namespace console {

// The screen as the register writes it: standard output, and the echo of
// what the operator types, gathered in one buffer and written in large
// pieces. One rule: what waits goes out only when told (the delivered bytes
// tell it before every wait for input), when the buffer is full, or before
// bytes for the other destination, and a piece that fits in the buffer is
// never split between two writes. So a pasted session's screen goes out in
// a few large writes, output and echo reach the screen in the order they
// were made, and a screen clear reaches the terminal whole. Where the keys
// come from a terminal it also knows where the cursor stands there, for the
// line editor to start its lines from: it measures what lands there only
// when asked, and only what follows the last line end.
class screen_writer {
public:
    static constexpr std::size_t capacity = 65536;

    explicit screen_writer(device& dev);
    screen_writer(const screen_writer&) = delete;
    screen_writer& operator=(const screen_writer&) = delete;
    ~screen_writer() { flush(); }

    // Text for standard output.
    void write(std::string_view text) { append(destination::output, text); }
    // What the operator types, shown back where the echo goes.
    void echo(std::string_view text) { append(echo_to_, text); }
    // The same, where the line editor has measured it: after it the cursor
    // stands at after.
    void echo(std::string_view text, const cursor& after);
    // Clears the screen. Without a screen to clear, what follows starts on a
    // line of its own.
    void clear();
    // Writes out what waits.
    void flush();

    // Where the cursor stands on the terminal the keys come from, if they
    // come from one.
    cursor where();

private:
    // The common path: a bounds check and a copy, but where the buffer is
    // full or waits for the other destination.
    void append(destination to, std::string_view text) {
        if (to != waiting_to_ || text.size() > capacity - used_) {
            put(to, text);
            return;
        }
        std::memcpy(bytes_ + used_, text.data(), text.size());
        used_ += text.size();
    }
    void put(destination to, std::string_view bytes);
    void send(destination to, std::string_view bytes);
    // Takes the bytes that land on the keys' terminal and wait unmeasured
    // into the cursor.
    void measure();
    // Standard output so far ends with a line end.
    bool output_ends_line() const;

    device& dev_;
    const destination echo_to_;                    // where the echo goes
    const destination followed_;                   // what lands on the keys' terminal: nowhere
                                                   // without one
    const std::string_view clear_;                 // what clears the screen; empty without one
    destination waiting_to_ = destination::output; // where what waits in the buffer goes
    cursor cursor_;                                // where the followed bytes measured leave it
    std::size_t measured_ = 0; // of the bytes waiting, how many cursor_ has seen
    char last_output_ = '\n';  // the last byte standard output was sent
    std::size_t used_ = 0;
    // Not cleared, as none of the console's buffers is: the register keeps
    // them in static storage, whose pages stay untouched until written.
    // Cleared at construction, the four of them (this one, the delivered
    // bytes', the line editor's and the screen record's) made a run on "9"
    // 106 KiB larger at its peak, with 27 more page faults.
    char bytes_[capacity]; // NOLINT(cppcoreguidelines-pro-type-member-init)
};

} // namespace console
