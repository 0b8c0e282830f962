#pragma once

#include "console/device/line_settings.hpp"

#include <cstddef>
#include <span>
#include <string_view>

namespace console {

// Where what the operator types is shown: in standard output's own stream
// (standard input is no terminal, so a key is shown as output; or its
// terminal is standard output itself), on the keys' terminal apart from
// standard output, or nowhere (the keys' terminal is open for reading only
// and standard output is elsewhere).
enum class echo_destination { output, keys_terminal, nowhere };

// The outside world as the console services see it: the bytes of standard
// input, the screen as bytes. The real terminal is one device; tests and the
// fuzzer drive another with plain bytes.
class device {
public:
    // Standard input is an interactive terminal in key mode: every byte
    // arrives as it is typed, unedited and unechoed, and the register edits
    // its own lines.
    virtual bool input_is_terminal() const = 0;
    // What clears the screen, written to standard output; nothing where
    // standard output is no terminal.
    virtual std::string_view clear_sequence() const = 0;
    // Where what the operator types is shown.
    virtual echo_destination echo_goes() const = 0;

    // How a line typed at the terminal is edited and echoed.
    virtual line_settings line_editing() const = 0;

    // Reads into buffer, blocking until there is at least one byte; returns
    // how many were read, 0 at end of input.
    virtual std::size_t read(std::span<char> buffer) = 0;
    // Whether standard input has bytes (or its end) to read within timeout_ms.
    virtual bool readable_within(int timeout_ms) = 0;

    // Writes all of bytes to standard output. Output that cannot be written
    // ends the program; a screen that has hung up takes nothing.
    virtual void write(std::string_view bytes) = 0;
    // Writes all of bytes to the keys' terminal, where the echo goes there:
    // what the operator types, shown back.
    virtual void echo(std::string_view bytes) = 0;

protected:
    device() = default;
    device(const device&) = default;
    device& operator=(const device&) = default;
    ~device() = default;
};

} // namespace console
