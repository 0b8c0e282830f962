// Edits one line at the terminal as the register does, after its prompt for
// an ID, and then writes the line it took between "<<<" and ">>>" in
// hexadecimal, or "<<<end of file>>>". The line mode test types the same
// keys into the terminal's own line mode and compares.

#include "console/device/terminal.hpp"
#include "console/keys/line_editor.hpp"
#include "support/texts.hpp"

#include <string_view>

namespace {

void say(console::terminal& tty, std::string_view text) {
    tty.write(text);
}

void report(console::terminal& tty, std::string_view line) {
    constexpr std::string_view digits = "0123456789abcdef";
    say(tty, "<<<");
    for (const char byte : line) {
        const auto value = static_cast<unsigned char>(byte);
        const char hex[] = {digits[value >> 4U], digits[value & 15U]};
        say(tty, {hex, 2});
    }
    say(tty, ">>>");
}

} // namespace

int main() {
    static console::terminal tty;
    static console::line_editor editor(tty.line_editing());
    say(tty, texts::enter_id);
    console::cursor after_prompt;
    after_prompt.advance(texts::enter_id);
    editor.start(after_prompt);
    for (;;) {
        char byte = 0;
        if (tty.read({&byte, 1}) == 0) {
            return 1;
        }
        const auto done = editor.take(static_cast<unsigned char>(byte));
        tty.write(editor.echo()); // the echo goes with the output, to the same terminal
        editor.clear_echo();
        if (done == console::line_editor::outcome::line_ended ||
            done == console::line_editor::outcome::line_left_open) {
            report(tty, editor.line());
            return 0;
        }
        if (done == console::line_editor::outcome::end_of_file) {
            say(tty, "<<<end of file>>>");
            return 0;
        }
    }
}
