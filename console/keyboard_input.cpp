/*
 * Turns the bytes a terminal delivers into single keys or whole words. Both reads wait in
 * next_byte(), which first drops paste markers from the front of in_. Word reads draw on rest_,
 * the unread part of the last edited line, and edit another only once it holds nothing but
 * whitespace; key reads leave rest_ untouched.
 */
#include "console/keyboard_input.hpp"

#include "console/delivered_bytes.hpp"
#include "console/screen_writer.hpp"

namespace console {

key keyboard_input::read_key() {
    // Only peeked at, the byte stays in in_ for keys_ to read the key from its start.
    if (next_byte() < 0) {
        return key::end_of_input();
    }
    return keys_.read();
}

bool keyboard_input::read_word(word_sink& sink) {
    bool typed_for_this_prompt = false;
    for (;;) {
        // From a line "12 7" the first read takes "12"; the next finds "7" here and edits no line.
        rest_.remove_prefix(whitespace_length(rest_));
        if (!rest_.empty()) {
            break;
        }
        if (!edit_line()) {
            end_answer(false);
            return false;
        }
        typed_for_this_prompt = true;
    }
    const std::string_view word = rest_.substr(0, word_length(rest_));
    rest_.remove_prefix(word.size());
    sink.take(word);
    if (!typed_for_this_prompt) {
        editor_.show(word);
        out_.echo(editor_.echo());
        editor_.clear_echo();
    }
    end_answer(!typed_for_this_prompt);
    return true;
}

int keyboard_input::next_byte() {
    for (;;) {
        if (in_.peek(-1) < 0) {
            return -1;
        }
        drop_paste_markers();
        if (!in_.empty()) {
            return in_.front();
        }
    }
}

void keyboard_input::drop_paste_markers() {
    constexpr std::string_view paste_start = "\x1b[200~";
    constexpr std::string_view paste_end = "\x1b[201~";
    for (;;) {
        std::size_t matched = 0;
        // The markers differ only in their fifth byte, so one count serves both.
        while (matched < paste_start.size() && matched < in_.size() &&
               (in_.at(matched) == static_cast<unsigned char>(paste_start[matched]) ||
                in_.at(matched) == static_cast<unsigned char>(paste_end[matched]))) {
            ++matched;
        }
        if (matched == paste_start.size()) {
            in_.drop(matched);
            continue;
        }
        // All that is kept starts a marker: its rest comes at once, if at all.
        if (matched == 0 || matched < in_.size() ||
            !in_.arrives_within(key_reader::escape_wait_ms) || !in_.receive()) {
            return;
        }
    }
}

bool keyboard_input::edit_line() {
    editor_.start(out_.where());
    for (;;) {
        const int byte = next_byte();
        if (byte < 0) {
            return false; // the terminal has hung up
        }
        in_.pop_front();
        const line_editor::outcome done = editor_.take(static_cast<unsigned char>(byte));
        // Shown before the outcome is looked at, so the key that ends the line is echoed too.
        out_.echo(editor_.echo());
        editor_.clear_echo();
        if (done == line_editor::outcome::end_of_file) {
            return false;
        }
        if (done == line_editor::outcome::line_ended) {
            rest_ = editor_.line();
            line_open_ = rest_.back() != '\n';
            return true;
        }
    }
}

// line_open_ outlasts edit_line(), so an unended line of blanks still gets its line end when the
// input then ends.
void keyboard_input::end_answer(bool shown_again) {
    if (shown_again || line_open_) {
        out_.echo("\n"); // as a typed line end would
        line_open_ = false;
    }
}

} // namespace console
