#include "console/keys/keyboard_input.hpp"

#include "console/keys/delivered_bytes.hpp"
#include "console/screen/screen_writer.hpp"

namespace console {

key keyboard_input::read_key() {
    if (next_byte() < 0) {
        return key::end_of_input();
    }
    return keys_.read();
}

bool keyboard_input::read_word(word_sink& sink) {
    bool typed_for_this_prompt = false;
    bool left_open = false; // the last line edited has no line end on the screen yet
    for (;;) {
        rest_.remove_prefix(whitespace_length(rest_));
        if (!rest_.empty()) {
            break;
        }
        const line_editor::outcome ended = edit_line();
        if (ended == line_editor::outcome::end_of_file) {
            // The line's end, as a typed line end would show it: the answer
            // to no input stands on a line of its own.
            out_.echo("\n");
            return false;
        }
        typed_for_this_prompt = true;
        left_open = ended == line_editor::outcome::line_left_open;
    }
    const std::string_view word = rest_.substr(0, word_length(rest_));
    rest_.remove_prefix(word.size());
    sink.take(word);
    if (!typed_for_this_prompt) {
        editor_.show(word);
        out_.echo(editor_.echo());
        editor_.clear_echo();
    }
    // An answer shown again after its prompt, or on a line that an end of
    // file or an eol key ended, is followed by a line end.
    if (!typed_for_this_prompt || left_open) {
        out_.echo("\n");
    }
    return true;
}

int keyboard_input::next_byte() {
    for (;;) {
        if (delivered_.peek(-1) < 0) {
            return -1;
        }
        drop_paste_markers();
        if (!delivered_.empty()) {
            return delivered_.front();
        }
    }
}

void keyboard_input::drop_paste_markers() {
    constexpr std::string_view paste_start = "\x1b[200~";
    constexpr std::string_view paste_end = "\x1b[201~";
    for (;;) {
        std::size_t matched = 0;
        while (matched < paste_start.size() && matched < delivered_.size() &&
               (delivered_.at(matched) == static_cast<unsigned char>(paste_start[matched]) ||
                delivered_.at(matched) == static_cast<unsigned char>(paste_end[matched]))) {
            ++matched;
        }
        if (matched == paste_start.size()) {
            delivered_.drop(matched);
            continue;
        }
        // All that is kept starts a marker: its rest comes at once, if at all.
        if (matched == 0 || matched < delivered_.size() ||
            !delivered_.arrives_within(key_reader::escape_wait_ms) || !delivered_.receive()) {
            return;
        }
    }
}

line_editor::outcome keyboard_input::edit_line() {
    editor_.start(out_.where());
    for (;;) {
        const int byte = next_byte();
        if (byte < 0) {
            return line_editor::outcome::end_of_file; // the terminal has hung up
        }
        delivered_.pop_front();
        const line_editor::outcome done = editor_.take(static_cast<unsigned char>(byte));
        show_echo();
        if (done != line_editor::outcome::editing) {
            rest_ = done == line_editor::outcome::end_of_file ? std::string_view() : editor_.line();
            return done;
        }
    }
}

void keyboard_input::show_echo() {
    out_.echo(editor_.echo(), editor_.where());
    editor_.clear_echo();
}

} // namespace console
