#pragma once

#include "console/device.hpp"

#include <cstddef>
#include <string_view>

namespace console {

// The column the cursor stands in after byte is written at column, as the
// terminal's output processing counts it: a line end or carriage return
// goes to column 0, a tab to the next multiple of 8, a backspace one back,
// and a printable character (a UTF-8 lead byte or a plain byte) one on.
int next_column(int column, unsigned char byte);

// Linux's line mode, typed slowly: the keys of one line go in one at a time,
// and each edits the line and echoes as line mode echoes it under the
// terminal's settings. The line keeps what line mode keeps, 4095 bytes and
// its end; past that each byte first takes the place of the last one, as
// line mode drops what does not fit. One difference on purpose: an erase
// takes back a whole UTF-8 character whatever the terminal's iutf8 says, so
// that a Persian letter never loses half of itself.
class line_editor { // NOLINT(cppcoreguidelines-pro-type-member-init): see line_
public:
    static constexpr std::size_t capacity = 4096;

    enum class outcome {
        editing,    // the line goes on
        line_ended, // the line is done: line() holds it, with its end if it has one
        end_of_file // an end of file at the line's start: the read's input has ended
    };

    explicit line_editor(const line_settings& settings);

    // Starts a new, empty line with the cursor at column.
    void start(int column);
    // Takes one key; what it shows is added to echo().
    outcome take(unsigned char byte);

    // The line so far; once ended, the whole line.
    std::string_view line() const { return {line_, length_}; }
    // What the keys taken since the last clear_echo() show on the screen.
    std::string_view echo() const { return {echo_, echo_length_}; }
    void clear_echo() { echo_length_ = 0; }
    // Adds text to echo() as line mode shows typed text: controls as ^X.
    void show(std::string_view text);

private:
    enum class erasing { character, word, line };

    void receive(unsigned char byte);
    void erase(erasing what, unsigned char key);
    void rub_out(unsigned char lead);
    void rub_out_tab();
    // Shows a typed byte: a control as ^X under echoctl, else the byte.
    void echo_char(unsigned char byte);
    // Writes byte to the screen as it is.
    void echo_raw(unsigned char byte);

    line_settings keys_;
    int column_ = 0;       // where the cursor stands
    int line_column_ = 0;  // where the line's first character was shown
    bool literal_ = false; // the last key was literal next
    std::size_t length_ = 0;
    std::size_t echo_length_ = 0;
    // Not cleared at construction: pages are touched only as lines grow.
    char line_[capacity]; // NOLINT(cppcoreguidelines-pro-type-member-init)
    // Room for what a line's worth of echo waits to be written and, after
    // it, a kill that rubs out a full line, a tab in up to eight backspaces.
    char echo_[9 * capacity + 16]; // NOLINT(cppcoreguidelines-pro-type-member-init)
};

} // namespace console
