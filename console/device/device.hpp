#pragma once

#include "console/device/line_settings.hpp"

#include <cstddef>
#include <span>
#include <string_view>

namespace console {

// Where bytes go on their way to a screen: standard output, the terminal
// the keys come from where that is not standard output, or nowhere.
enum class destination { output, keys_terminal, nowhere };

// What clears a terminal's screen and puts its cursor in the top-left corner.
inline constexpr std::string_view clear_screen = "\x1b[H\x1b[2J";

// The outside world as the console services see it: the bytes of standard
// input, the screen as bytes. A terminal is one device and plain streams
// (a pipe or a file) another; tests and the fuzzer drive a third with plain
// bytes.
class device {
public:
    // The keys come from a terminal in key mode: every byte arrives as it is
    // typed, unedited and unechoed, and the register edits its own lines.
    virtual bool input_is_terminal() const = 0;
    // What clears the screen, written to standard output; nothing where
    // standard output is no terminal.
    virtual std::string_view clear_sequence() const = 0;
    // Where what the operator types is shown.
    virtual destination echo_goes() const = 0;
    // How a line typed at the terminal is edited and echoed.
    virtual line_settings line_editing() const = 0;

    // Reads into buffer, blocking until there is at least one byte; returns
    // how many were read, 0 at end of input.
    virtual std::size_t read(std::span<char> buffer) = 0;
    // Whether standard input has bytes (or its end) to read within timeout_ms.
    virtual bool readable_within(int timeout_ms) = 0;

    // Writes all of bytes to standard output.
    virtual void write(std::string_view bytes) = 0;
    // Writes all of bytes where the echo goes, when that is the keys'
    // terminal: what the operator types, shown back.
    virtual void echo(std::string_view bytes) = 0;

protected:
    device() = default;
    device(const device&) = default;
    device& operator=(const device&) = default;
    ~device() = default;
};

} // namespace console
