#include "console/device/terminal.hpp"

#include "console/device/descriptors.hpp"
#include "console/device/signals.hpp"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace console {

namespace {

// Key mode: no line editing and no echo; signals from the keyboard, CR read
// as a line end and a line end written as CR LF, whatever state an earlier
// program left the terminal in.
termios key_settings(const termios& saved) {
    termios keys = saved;
    keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    keys.c_lflag |= ISIG;
    keys.c_iflag |= ICRNL;
    keys.c_iflag &= ~static_cast<tcflag_t>(IGNCR | INLCR);
    keys.c_oflag |= OPOST | ONLCR;
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    return keys;
}

// The descriptor is /dev/tty, which names the controlling terminal of
// whoever opened it.
bool controlling_terminal_by_its_alias(const struct stat& opened) {
    struct stat alias {};
    return stat("/dev/tty", &alias) == 0 && opened.st_rdev == alias.st_rdev;
}

// Output is the very terminal the keys come from: the same device, or
// /dev/tty where the keys' terminal is the controlling one.
bool same_terminal(int keys, int output) {
    struct stat first {};
    struct stat second {};
    if (fstat(keys, &first) != 0 || fstat(output, &second) != 0 || !S_ISCHR(second.st_mode)) {
        return false;
    }
    return first.st_rdev == second.st_rdev ||
           (controlling_terminal_by_its_alias(second) && tcgetsid(keys) == getsid(0));
}

bool writable(int descriptor) {
    const int flags = fcntl(descriptor, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

// An editing key of the saved settings, -1 for one that is off.
int editing_key(cc_t c) {
    return c == _POSIX_VDISABLE ? -1 : int{c};
}

} // namespace

bool terminal::on_standard_input() {
    return isatty(STDIN_FILENO) == 1;
}

terminal::terminal()
    : waiting_mask_(handle_stops_and_faults()), output_is_terminal_(isatty(STDOUT_FILENO) == 1),
      found_(take_over(waiting_mask_)), shown_(clear_screen) {}

terminal::takeover terminal::take_over(const sigset_t& waiting_mask) {
    wait_for_foreground(waiting_mask);
    // A terminal that has hung up has no settings to save: the first read
    // then finds that the input has ended.
    if (termios saved{}; tcgetattr(STDIN_FILENO, &saved) == 0) {
        hold_settings(saved, key_settings(saved));
    }
    if (same_terminal(STDIN_FILENO, STDOUT_FILENO)) {
        return {.output_is_keys_terminal = true, .echo = destination::output};
    }
    return {.output_is_keys_terminal = false,
            .echo = writable(STDIN_FILENO) ? destination::keys_terminal : destination::nowhere};
}

terminal::~terminal() {
    release_settings();
}

line_settings terminal::line_editing() const {
    const termios& saved = saved_settings();
    const auto flag = [&](tcflag_t f) { return (saved.c_lflag & f) != 0; };
    return {.erase = editing_key(saved.c_cc[VERASE]),
            .word_erase = editing_key(saved.c_cc[VWERASE]),
            .kill = editing_key(saved.c_cc[VKILL]),
            .end_of_file = editing_key(saved.c_cc[VEOF]),
            .literal_next = editing_key(saved.c_cc[VLNEXT]),
            .reprint = editing_key(saved.c_cc[VREPRINT]),
            .end_of_line = editing_key(saved.c_cc[VEOL]),
            .end_of_line_2 = editing_key(saved.c_cc[VEOL2]),
            .extended = flag(IEXTEN),
            .echo_erase = flag(ECHOE),
            .echo_kill = flag(ECHOK),
            .echo_kill_erase = flag(ECHOKE),
            .echo_control = flag(ECHOCTL)};
}

std::size_t terminal::read(std::span<char> buffer) {
    for (;;) {
        wait_for_input(-1);
        const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno == EINTR || errno == EAGAIN) {
            continue; // a stop, or standard input left non-blocking: wait again
        }
        if (errno == EIO) {
            return 0; // the terminal hung up, or a background job that cannot stop
        }
        fail(input_failure, errno);
    }
}

bool terminal::readable_within(int timeout_ms) {
    return wait_for_input(timeout_ms);
}

bool terminal::wait_for_input(int timeout_ms) {
    for (;;) {
        after_continue();
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const timespec timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
        const int ready = ppoll(&input, 1, timeout_ms < 0 ? nullptr : &timeout, &waiting_mask_);
        if (ready >= 0) {
            return ready > 0;
        }
        if (errno != EINTR) {
            fail(input_failure, errno); // no wait to be had: reading on would spin
        }
    }
}

bool terminal::after_continue() {
    if (!resumed()) {
        return false;
    }
    // Continued in the background, the screen is the shell's: stop again.
    const bool in_front = wait_for_foreground(waiting_mask_);
    clear_resumed();
    if (!in_front) {
        return false;
    }
    termios now{};
    const bool changed = tcgetattr(STDIN_FILENO, &now) != 0 || !in_key_mode(now);
    if (!take_stop() && !changed) {
        return false; // a continue without a stop: nothing to put back
    }
    put_key_mode();
    if (!output_is_terminal_) {
        return false;
    }
    write_all(STDOUT_FILENO, clear_screen, found_.output_is_keys_terminal, output_failure);
    write_all(STDOUT_FILENO, shown_.shown(), found_.output_is_keys_terminal, output_failure);
    return true;
}

std::string_view terminal::clear_sequence() const {
    return output_is_terminal_ ? clear_screen : std::string_view();
}

void terminal::write(std::string_view bytes) {
    after_continue();
    shown_.add(bytes);
    // A stop that interrupts the write draws the screen again, the bytes
    // among it, once the program is in the foreground: nothing of them is
    // written in the background, or twice.
    while (!bytes.empty()) {
        bytes = write_until_interrupted(STDOUT_FILENO, bytes, found_.output_is_keys_terminal,
                                        output_failure);
        if (!bytes.empty() && after_continue()) {
            return;
        }
    }
}

void terminal::echo(std::string_view bytes) {
    while (!bytes.empty()) {
        after_continue();
        bytes = write_until_interrupted(STDIN_FILENO, bytes, true, echo_failure);
    }
}

} // namespace console
