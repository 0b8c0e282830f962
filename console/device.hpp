#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace console {

// How the terminal's line mode edits and echoes a line, from the settings
// found at start: the editing keys (-1 for one that is off) and the echo
// flags. The defaults are Linux's.
struct line_settings {
    int erase = 0x7F;            // takes back the character before it
    int word_erase = 0x17;       // takes back the word before it
    int kill = 0x15;             // takes back the whole line
    int end_of_file = 0x04;      // ends the line; at its start, the input of that read
    int literal_next = 0x16;     // the key after it is taken as it is
    int reprint = 0x12;          // shows the line again on a line of its own
    int end_of_line = -1;        // ends the line and stays in it, as a line end would
    int end_of_line_2 = -1;      // another such key
    bool extended = true;        // iexten: word erase, literal next, reprint and eol2 work
    bool echo_erase = true;      // echoe: an erase rubs out the character on the screen
    bool echo_kill = true;       // echok: a kill not rubbed out ends the line on the screen
    bool echo_kill_erase = true; // echoke: a kill rubs out the line, with echoe and echok
    bool echo_control = true;    // echoctl: control characters are shown as ^X
};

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
    // What the operator types is shown in standard output's own stream:
    // standard input is no terminal, so a key is shown as output, or its
    // terminal is standard output itself.
    virtual bool echo_goes_to_output() const = 0;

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
    // Writes all of bytes to the terminal the keys come from, where that is
    // not standard output: what the operator types, shown back.
    virtual void echo(std::string_view bytes) = 0;

protected:
    device() = default;
    device(const device&) = default;
    device& operator=(const device&) = default;
    ~device() = default;
};

} // namespace console
