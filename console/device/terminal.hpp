#pragma once

#include "console/device/device.hpp"
#include "console/device/screen_record.hpp"

#include <csignal>

namespace console {

// Standard input and output of the process. When standard input is a
// terminal, the register waits until it is the terminal's foreground job,
// saves the terminal's settings and puts it in key mode once, for the whole
// run: keys arrive one by one, unedited and unechoed, and the console edits
// its own lines. The saved settings come back at destruction, on every
// signal that ends the program, and before every stop; after a continue in
// the foreground key mode is put back and the screen drawn again.
class terminal final : public device {
public:
    terminal();
    terminal(const terminal&) = delete;
    terminal& operator=(const terminal&) = delete;
    ~terminal();

    bool input_is_terminal() const override { return input_is_terminal_; }
    std::string_view clear_sequence() const override;
    echo_destination echo_goes() const override { return echo_goes_; }
    line_settings line_editing() const override;
    std::size_t read(std::span<char> buffer) override;
    bool readable_within(int timeout_ms) override;
    void write(std::string_view bytes) override;
    void echo(std::string_view bytes) override;

private:
    // Takes the terminal over: its settings saved, the handlers that give
    // them back installed, key mode set. False when it has no settings.
    bool take_over();
    // Waits until standard input has bytes, its end or an error, at most
    // timeout_ms (forever when < 0); false when the time ran out.
    bool wait_for_input(int timeout_ms);
    // After a continue: in the foreground, key mode and the screen as they
    // stood; in the background, stopped again until the foreground.
    void after_continue();

    bool input_is_terminal_; // the keys come from a terminal taken over
    bool output_is_terminal_;
    bool output_is_input_ = false; // standard output is the keys' terminal itself
    echo_destination echo_goes_ = echo_destination::output; // on the keys' terminal: fd 0
    sigset_t waiting_mask_{}; // the signal mask while waiting: SIGCONT let through
    screen_record shown_;     // what the screen shows, to draw it again
};

} // namespace console
