#pragma once

#include <cstddef>

namespace console {

// The keys that edit a line in the terminal's line mode; -1 for one that
// is off.
struct editing_keys {
    int erase = 0x7F;       // takes back the character before it
    int word_erase = 0x17;  // takes back the word before it
    int kill = 0x15;        // takes back the whole line before it
    int end_of_file = 0x04; // ends the line; at its start, the input of that read
};

// The outside world as the console services see it: standard input and the
// keyboard as bytes, the screen as bytes. The real terminal is one device;
// tests and the fuzzer drive another with plain bytes.
class device {
public:
    // Standard input is an interactive terminal: keys are read from it one
    // byte at a time in key mode, apart from the line-buffered stream.
    virtual bool input_is_terminal() const = 0;
    // Standard output is a terminal: the screen can be cleared, and output is
    // flushed after every output operation.
    virtual bool output_is_terminal() const = 0;

    // How the terminal edits a line; bytes typed ahead in key mode were
    // never edited by it.
    virtual editing_keys line_editing() const = 0;

    // Reads up to size bytes of standard input, blocking until there is at
    // least one; returns how many were read, 0 at end of input.
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
    // Whether standard input has bytes (or its end) to read within timeout_ms.
    virtual bool readable_within(int timeout_ms) = 0;

    // Key mode holds for the reads of one key: no line buffering, no echo.
    // Line mode, the terminal's line editing and echo, holds otherwise.
    virtual void enter_key_mode() = 0;
    virtual void leave_key_mode() = 0;

    // Writes all of bytes to standard output. Output that cannot be written
    // ends the program; a screen that has hung up takes nothing.
    virtual void write(const char* bytes, std::size_t size) = 0;
    // Clears the screen; the cursor goes to its top-left corner.
    virtual void clear_screen() = 0;

protected:
    device() = default;
    device(const device&) = default;
    device& operator=(const device&) = default;
    ~device() = default;
};

} // namespace console
