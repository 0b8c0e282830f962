#pragma once

#include "console/device/line_settings.hpp"
#include "console/screen/cursor.hpp"

#include <cstddef>
#include <string_view>

namespace console {

// Linux's line mode, typed slowly: the keys of one line go in one at a time,
// and each edits the line and echoes as line mode echoes it under the
// terminal's settings. The line keeps what line mode keeps, 4095 bytes and its
// end; past that a byte is shown, in the place the line's end will take in the
// end, and dropped, as line mode drops what does not fit. The screen shows the
// line taken, so it differs on purpose: an erase takes back a whole UTF-8
// character whatever the terminal's iutf8 says, so that a Persian letter never
// loses half of itself; a character of no width with no character of the line
// to be drawn onto (at the line's start, after a tab or a control) is drawn on
// a dotted circle, as Unicode shows a mark alone, and literal next's caret is
// rubbed out before a quoted one; a form feed or vertical tab, a blank to the
// word read, is shown as a blank; and every rub-out counts a character's
// columns as the terminal draws it (cursor), where line mode counts one for
// each: two for a wide character, one for a dotted circle, and for one of no
// width on a letter a fresh drawing of that letter. A character is shown once
// its bytes are all there.
class line_editor {
public:
    static constexpr std::size_t capacity = 4096;

    enum class outcome {
        editing,        // the line goes on
        line_ended,     // the line is done, its line end echoed: line() holds it
        line_left_open, // done by an end of file or an eol key: no line end on the screen
        end_of_file     // an end of file at the line's start: the read's input has ended
    };

    explicit line_editor(const line_settings& settings);

    // Starts a new, empty line with the cursor where at stands.
    void start(const cursor& at);
    // Takes one key; what it shows is added to echo().
    outcome take(unsigned char byte);

    // The line so far; once ended, the whole line.
    std::string_view line() const { return {line_, length_}; }
    // What the keys taken since the last clear_echo() show on the screen.
    std::string_view echo() const { return {echo_, echo_length_}; }
    void clear_echo() { echo_length_ = 0; }
    // Where the echo leaves the cursor.
    const cursor& where() const { return cursor_; }
    // Adds text to echo() as the line shows it: controls as ^X under
    // echoctl, a character of no width at the text's start or after a tab
    // or a control on a dotted circle.
    void show(std::string_view text);

private:
    // Puts a typed byte on the line, and shows it once its character is
    // whole.
    void insert(unsigned char byte);
    // The continuation byte just put on the line carries on a character
    // shown cut short: with it the bytes read as a longer one.
    bool carries_on_the_one_shown() const;
    // Rubs out what the last character's bytes were shown as before its
    // last byte came, and shows the character as it reads now.
    void redraw_last_character();
    // Shows the start of a character that the key just taken cut short.
    void show_pending();
    // Shows the character of the line at [at, end), just typed.
    void show_typed(std::size_t at, std::size_t end);
    // A character of no width at at in text is drawn on a dotted circle:
    // nothing of the text before it to be drawn onto, the text's start, a
    // tab or a control, C1 too (but a stray byte after one shows, as U+FFFD).
    static bool on_a_circle(std::string_view text, std::size_t at);
    void erase_character(unsigned char key);
    void erase_word();
    void kill_line(unsigned char key);
    // Takes back the characters from start to the line's end, the last one
    // first, rubbing each out on the screen.
    void rub_out_from(std::size_t start);
    // Where the character before at starts: continuation bytes go with the
    // byte before them, at the line's start too.
    std::size_t character_before(std::size_t at) const;
    // The columns the character at [at, end) takes as it was echoed, with
    // the stray bytes that came after it; a tab counts only those bytes.
    int columns(std::size_t at, std::size_t end) const;
    // The character that [at, end) starts with takes no column of its own:
    // it was drawn onto the character before it.
    bool leans_on_the_one_before(std::size_t at, std::size_t end) const;
    // Rubs out the character at [at, end), just taken back; the leftmost
    // one of an erase, the last rubbed out, may leave a cell to draw again.
    void rub_out(std::size_t at, std::size_t end, bool leftmost);
    void rub_out_columns(int width);
    void rub_out_tab();
    // Draws again the cell that the characters of no width from at on were
    // drawn onto, without them.
    void redraw_cell_before(std::size_t at);
    // Shows the bytes of one character: a control as ^X under echoctl, a
    // byte of no character as U+FFFD, else the bytes; on a dotted circle
    // where circled.
    void echo_character(std::string_view character, bool circled);
    // Shows a typed byte: a form feed or vertical tab as a blank, another
    // control as ^X under echoctl, else the byte.
    void echo_char(unsigned char byte);
    // Writes byte to the screen as it is.
    void echo_raw(unsigned char byte);

    line_settings settings_;
    cursor cursor_;           // where the echo leaves the cursor
    cursor line_start_;       // where the line's first character was shown
    bool literal_ = false;    // the last key was literal next
    bool caret_ = false;      // literal next's caret stands under the cursor
    std::size_t pending_ = 0; // bytes of the line's last character not shown yet
    std::size_t length_ = 0;
    std::size_t echo_length_ = 0;
    // Neither buffer is cleared: the register keeps them in static storage,
    // whose pages stay untouched until written (see screen_writer's buffer).
    char line_[capacity]; // NOLINT(cppcoreguidelines-pro-type-member-init)
    // Room for the echo of one key: at most a kill that rubs out a full line
    // of tabs, up to eight backspaces each, more than any reprint shows.
    char echo_[8 * capacity + 16]; // NOLINT(cppcoreguidelines-pro-type-member-init)
};

} // namespace console
