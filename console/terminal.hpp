#pragma once

#include "console/device.hpp"
#include "console/screen_record.hpp"

#include <csignal>

namespace console {

// Standard input and output of the process. When standard input is a
// terminal, its settings are saved at construction: line reads run in its
// line mode, key reads in key mode, and the saved settings come back at
// destruction and on every signal that stops or ends the program. The
// settings are changed only while the program is the terminal's foreground
// job. After a stop the read in progress goes on in its own mode and the
// screen is drawn again.
class terminal final : public device {
public:
    terminal();
    terminal(const terminal&) = delete;
    terminal& operator=(const terminal&) = delete;
    ~terminal();

    bool input_is_terminal() const override { return input_is_terminal_; }
    bool output_is_terminal() const override { return output_is_terminal_; }
    editing_keys line_editing() const override;
    std::size_t read(char* buffer, std::size_t size) override;
    bool readable_within(int timeout_ms) override;
    void enter_key_mode() override;
    void leave_key_mode() override;
    void write(const char* bytes, std::size_t size) override;
    void clear_screen() override;

private:
    enum class mode { line, key, unknown };

    // Puts the terminal in mode m, when the program is in the foreground.
    void apply(mode m);
    // Waits until standard input has bytes, its end or an error, at most
    // timeout_ms (forever when < 0); false when the time ran out.
    bool wait_for_input(int timeout_ms);
    // After a stop: the wanted mode again, and the screen as it stood.
    void after_continue();

    bool input_is_terminal_;
    bool output_is_terminal_;
    mode wanted_ = mode::line;
    mode applied_ = mode::unknown;
    sigset_t waiting_mask_{}; // the signal mask while waiting for input: SIGCONT let through
    screen_record screen_;
};

} // namespace console
