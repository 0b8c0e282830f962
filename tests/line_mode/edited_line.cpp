// Edits one line at the terminal as the register does, after the prompt
// "Enter ID:", and then writes the line it took between "<<<" and ">>>" in
// hexadecimal, or "<<<end of file>>>". The line mode test types the same
// keys into the terminal's own line mode and compares.

#include "console/line_editor.hpp"
#include "console/terminal.hpp"

#include <string_view>

namespace {

void say(console::terminal& screen, std::string_view text) {
    screen.write(text.data(), text.size());
}

void report(console::terminal& screen, std::string_view line) {
    constexpr std::string_view digits = "0123456789abcdef";
    say(screen, "<<<");
    for (const char byte : line) {
        const auto value = static_cast<unsigned char>(byte);
        const char hex[] = {digits[value >> 4U], digits[value & 15U]};
        say(screen, {hex, 2});
    }
    say(screen, ">>>");
}

} // namespace

int main() {
    static console::terminal screen;
    static console::line_editor editor(screen.line_editing());
    constexpr std::string_view prompt = "Enter ID:";
    say(screen, prompt);
    editor.start(static_cast<int>(prompt.size()));
    for (;;) {
        char byte = 0;
        if (screen.read(&byte, 1) == 0) {
            return 1;
        }
        const auto done = editor.take(static_cast<unsigned char>(byte));
        screen.echo(editor.echo().data(), editor.echo().size());
        editor.clear_echo();
        if (done == console::line_editor::outcome::line_ended) {
            report(screen, editor.line());
            return 0;
        }
        if (done == console::line_editor::outcome::end_of_file) {
            say(screen, "<<<end of file>>>");
            return 0;
        }
    }
}
