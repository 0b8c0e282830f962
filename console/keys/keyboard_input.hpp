#pragma once

#include "console/device/line_settings.hpp"
#include "console/keys/input.hpp"
#include "console/keys/key_reader.hpp"
#include "console/keys/line_editor.hpp"

#include <string_view>

namespace console {

class delivered_bytes;
class screen_writer;

// Input from a terminal in key mode: the keys arrive as they are typed,
// unedited and unechoed. Key reads take them as they come, and never see the
// words left on a line. Word reads take lines that the line editor builds
// from them, echoing as the terminal's line mode would; a new line is edited
// only once the last one is used up, and a word ends where its line ends. A
// word that was left on a line typed for an earlier prompt is shown again
// after the prompt it answers, so the screen names what the command acts on.
class keyboard_input final : public input {
public:
    keyboard_input(delivered_bytes& delivered, screen_writer& out, const line_settings& settings)
        : delivered_(delivered), out_(out), keys_(delivered), editor_(settings) {}

    key read_key() override;
    bool read_word(word_sink& sink) override;
    void drop_rest_of_line() override { rest_ = {}; }
    // Keys typed at a terminal come one by one, not in lines.
    void drop_rest_of_key_line(const key& /*refused*/) override {}

private:
    // The next byte that is a key or text, waiting for it; -1 when the
    // terminal has hung up.
    int next_byte();
    // Drops the bracketed-paste markers at the front of the delivered bytes:
    // a terminal left sending them frames a paste with them, and they are
    // neither keys nor text.
    void drop_paste_markers();
    // Has the line editor build the next line from the keys: line_ended or
    // line_left_open, or end_of_file at an end of file or the end of input.
    line_editor::outcome edit_line();
    // Hands what the editor has shown, and where it leaves the cursor, to
    // the screen.
    void show_echo();

    delivered_bytes& delivered_;
    screen_writer& out_;
    key_reader keys_;
    std::string_view rest_; // what word reads have left of the last line edited
    line_editor editor_;    // last, for its buffers: see line_editor
};

} // namespace console
