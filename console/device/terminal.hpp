#pragma once

#include "console/device/device.hpp"
#include "console/device/screen_record.hpp"

#include <csignal>

namespace console {

// Standard input is a terminal, and the register takes it over: it waits
// until it is the terminal's foreground job, saves the terminal's settings
// and puts it in key mode once, for the whole run, so that keys arrive one
// by one, unedited and unechoed, and the console edits its own lines. The
// saved settings come back at destruction, on every signal that ends the
// program, and before every stop; after a continue in the foreground key
// mode is put back and the screen drawn again before anything more is
// written, and continued in the background it stops again before it writes
// or reads.
class terminal final : public device {
public:
    // Whether standard input is a terminal.
    static bool on_standard_input();

    terminal();
    terminal(const terminal&) = delete;
    terminal& operator=(const terminal&) = delete;
    ~terminal();

    bool input_is_terminal() const override { return true; }
    std::string_view clear_sequence() const override;
    destination echo_goes() const override { return found_.echo; }
    line_settings line_editing() const override;
    std::size_t read(std::span<char> buffer) override;
    bool readable_within(int timeout_ms) override;
    void write(std::string_view bytes) override;
    void echo(std::string_view bytes) override;

private:
    // What taking the terminal over found out about standard output.
    struct takeover {
        bool output_is_keys_terminal; // standard output is the keys' terminal itself
        destination echo;             // where what the operator types is shown
    };

    // Takes the terminal over, once in the foreground: its settings saved,
    // the handlers that give them back installed, key mode set.
    static takeover take_over(const sigset_t& waiting_mask);
    // Waits until standard input has bytes, its end or an error, at most
    // timeout_ms (forever when < 0); false when the time ran out.
    bool wait_for_input(int timeout_ms);
    // After a continue: in the foreground, key mode and the screen as they
    // stood; in the background, stopped again until the foreground. Whether
    // it drew the screen again.
    bool after_continue();

    const sigset_t waiting_mask_; // the signal mask while waiting: SIGCONT let through
    const bool output_is_terminal_;
    const takeover found_;
    screen_record shown_; // what standard output's screen shows, to draw it again
};

} // namespace console
