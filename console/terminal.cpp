#include "console/terminal.hpp"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <string_view>
#include <termios.h>
#include <unistd.h>

namespace console {

namespace {

constexpr std::string_view clear_sequence = "\x1b[H\x1b[2J";

// What the signal handlers touch, so it lives outside any object.
struct terminal_state {
    termios saved;                 // the settings found at start; written once, by the constructor
    termios line;                  // line reads: saved, with line editing and echo; constructor
    termios key;                   // key reads: line, without line editing and echo; constructor
    pid_t own_group;               // the program's process group; constructor
    volatile sig_atomic_t valid;   // the above are set: constructor and destructor
    volatile sig_atomic_t stopped; // set by the stop handler; cleared after the redraw
    volatile sig_atomic_t continued; // set by the SIGCONT handler; cleared by the reads
};
terminal_state state{};

// Every signal whose default action ends the program, the real-time ones
// (SIGRTMIN to SIGRTMAX) apart.
constexpr int ending_signals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT,   SIGPIPE, SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGIO,  SIGVTALRM, SIGPROF, SIGXCPU,
                                  SIGXFSZ, SIGPWR,  SIGSYS, SIGTRAP,   SIGABRT, SIGSEGV,
                                  SIGBUS,  SIGFPE,  SIGILL, SIGSTKFLT};

// Calls handle(signal) for every signal whose default action ends the program.
template <typename Handle> void for_each_ending_signal(Handle handle) {
    for (const int signal_number : ending_signals) {
        handle(signal_number);
    }
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
        handle(signal_number);
    }
}

// The terminal's foreground job is the program's own process group. A
// terminal that is not the controlling one has no jobs.
bool in_foreground() {
    const pid_t group = tcgetpgrp(STDIN_FILENO);
    return group < 0 || group == state.own_group;
}

// Only the foreground job changes the terminal's settings; false where the
// program is in the background.
bool put_settings(const termios& settings) {
    if (state.valid == 0 || !in_foreground()) {
        return false;
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &settings);
    return true;
}

bool raw_mode_on() {
    return put_settings(state.key);
}

bool raw_mode_off() {
    return put_settings(state.line);
}

void restore_terminal() {
    put_settings(state.saved);
}

// Line reads get the terminal's line editing and echo, with CR read as a
// line end and a line end written as CR LF, whatever state an earlier
// program left the terminal in.
termios line_settings(const termios& saved) {
    termios line = saved;
    line.c_lflag |= ICANON | ECHO | ISIG;
    line.c_iflag |= ICRNL;
    line.c_iflag &= ~static_cast<tcflag_t>(IGNCR | INLCR);
    line.c_oflag |= OPOST | ONLCR;
    return line;
}

termios key_settings(const termios& line) {
    termios key = line;
    key.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    key.c_cc[VMIN] = 1;
    key.c_cc[VTIME] = 0;
    return key;
}

bool same_mode(const termios& a, const termios& b) {
    constexpr tcflag_t modes = ICANON | ECHO | ISIG;
    return (a.c_lflag & modes) == (b.c_lflag & modes) &&
           (a.c_iflag & ICRNL) == (b.c_iflag & ICRNL) &&
           ((a.c_lflag & ICANON) != 0 ||
            (a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME]));
}

// Takes the signal's default action with the terminal restored: the program
// ends with the signal's status, or stops until SIGCONT. Only
// async-signal-safe calls.
void default_action_with_terminal_restored(int signal_number) {
    const int saved_errno = errno;
    restore_terminal();
    if (signal_number == SIGTSTP) {
        state.stopped = 1;
    }
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    struct sigaction ours {};
    sigaction(signal_number, &plain, &ours);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    raise(signal_number);
    // Back from a stop: the read in progress puts its mode back.
    sigaction(signal_number, &ours, nullptr);
    errno = saved_errno;
}

void note_continue(int /*signal_number*/) {
    state.continued = 1;
}

void install(int signal_number, void (*handler)(int)) {
    struct sigaction current {};
    sigaction(signal_number, nullptr, &current);
    if (current.sa_handler == SIG_IGN) {
        return; // started ignoring it, say under nohup: keep it so
    }
    struct sigaction ours {};
    ours.sa_handler = handler;
    sigemptyset(&ours.sa_mask);
    ours.sa_flags = SA_RESTART;
    sigaction(signal_number, &ours, nullptr);
}

void uninstall(int signal_number) {
    struct sigaction current {};
    sigaction(signal_number, nullptr, &current);
    if (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN) {
        signal(signal_number, SIG_DFL);
    }
}

// Output that cannot be written is lost work the operator would not see:
// end the program and say so.
[[noreturn]] void fail_to_write(int error) {
    restore_terminal();
    constexpr std::string_view what = "attendance: cannot write to standard output: ";
    const char* reason = std::strerror(error);
    const ssize_t ignored[] = {::write(STDERR_FILENO, what.data(), what.size()),
                               ::write(STDERR_FILENO, reason, std::strlen(reason)),
                               ::write(STDERR_FILENO, "\n", 1)};
    static_cast<void>(ignored);
    _exit(1);
}

void wait_for_output() {
    pollfd output{STDOUT_FILENO, POLLOUT, 0};
    while (poll(&output, 1, -1) < 0 && errno == EINTR) {
    }
}

// Writes all of bytes, waiting while the output is full.
void put(std::string_view bytes, bool to_terminal) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (put > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(put));
        } else if (put < 0 && errno == EINTR) {
            continue;
        } else if (put < 0 && errno == EAGAIN) {
            wait_for_output(); // a non-blocking output with a slow reader
        } else if (put < 0 && errno == EIO && to_terminal) {
            return; // the terminal hung up: the next read ends the program
        } else {
            fail_to_write(put < 0 ? errno : ENOSPC);
        }
    }
}

} // namespace

terminal::terminal()
    : input_is_terminal_(isatty(STDIN_FILENO) == 1),
      output_is_terminal_(isatty(STDOUT_FILENO) == 1) {
    if (!input_is_terminal_ || tcgetattr(STDIN_FILENO, &state.saved) != 0) {
        input_is_terminal_ = false;
        return;
    }
    state.line = line_settings(state.saved);
    state.key = key_settings(state.line);
    state.own_group = getpgrp();
    state.valid = 1;
    for_each_ending_signal(
        [](int signal_number) { install(signal_number, default_action_with_terminal_restored); });
    install(SIGTSTP, default_action_with_terminal_restored);
    install(SIGCONT, note_continue);
    // A continue is taken only while waiting for input, where nothing is
    // half written and the screen can be drawn again.
    sigset_t cont;
    sigemptyset(&cont);
    sigaddset(&cont, SIGCONT);
    sigprocmask(SIG_BLOCK, &cont, &waiting_mask_);
    sigdelset(&waiting_mask_, SIGCONT);
    apply(mode::line);
}

terminal::~terminal() {
    if (state.valid != 0) {
        restore_terminal();
        for_each_ending_signal(uninstall);
        uninstall(SIGTSTP);
        uninstall(SIGCONT);
        state.valid = 0;
    }
}

editing_keys terminal::line_editing() const {
    const auto key = [](cc_t c) { return c == _POSIX_VDISABLE ? -1 : int{c}; };
    return {key(state.line.c_cc[VERASE]), key(state.line.c_cc[VWERASE]),
            key(state.line.c_cc[VKILL]), key(state.line.c_cc[VEOF])};
}

void terminal::apply(mode m) {
    if (input_is_terminal_ && (m == mode::key ? raw_mode_on() : raw_mode_off())) {
        applied_ = m;
    }
}

std::size_t terminal::read(char* buffer, std::size_t size) {
    for (;;) {
        if (input_is_terminal_) {
            wait_for_input(-1);
        }
        const ssize_t got = ::read(STDIN_FILENO, buffer, size);
        if (got > 0) {
            if (output_is_terminal_ && wanted_ == mode::line) {
                screen_.add({buffer, static_cast<std::size_t>(got)}); // the terminal echoed it
            }
            return static_cast<std::size_t>(got);
        }
        if (got == 0) {
            return 0;
        }
        if (errno == EAGAIN) {
            wait_for_input(-1); // standard input left non-blocking: wait for its bytes
        } else if (errno != EINTR) {
            return 0; // a hung-up terminal (EIO) or a broken descriptor: input has ended
        }
    }
}

bool terminal::readable_within(int timeout_ms) {
    return wait_for_input(timeout_ms);
}

bool terminal::wait_for_input(int timeout_ms) {
    for (;;) {
        if (input_is_terminal_ && (state.continued != 0 || state.stopped != 0)) {
            state.continued = 0;
            after_continue();
        }
        if (input_is_terminal_ && !in_foreground()) {
            // A background job that reads stops until it is brought to the
            // foreground, as the terminal would stop it; where it cannot be
            // stopped the read itself reports the error.
            state.stopped = 1;
            kill(0, SIGTTIN);
            // Stopped and then continued, the SIGCONT waits to be let in.
            // Without it the job could not be stopped (SIGTTIN ignored, or
            // no shell left to continue it), and the read reports that.
            const timespec no_time{0, 0};
            ppoll(nullptr, 0, &no_time, &waiting_mask_);
            if (state.continued == 0) {
                state.stopped = 0;
                return true;
            }
            continue;
        }
        if (input_is_terminal_ && applied_ != wanted_) {
            apply(wanted_);
        }
        pollfd input{STDIN_FILENO, POLLIN, 0};
        timespec timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
        const int ready = ppoll(&input, 1, timeout_ms < 0 ? nullptr : &timeout,
                                input_is_terminal_ ? &waiting_mask_ : nullptr);
        if (ready >= 0) {
            return ready > 0;
        }
        if (errno != EINTR) {
            return true; // let the read itself report what is wrong
        }
    }
}

void terminal::after_continue() {
    termios now{};
    const bool changed = tcgetattr(STDIN_FILENO, &now) != 0 ||
                         !same_mode(now, wanted_ == mode::key ? state.key : state.line) ||
                         applied_ != wanted_;
    if (state.stopped == 0 && !changed) {
        return; // a continue without a stop: nothing to put back
    }
    if (!in_foreground()) {
        return; // continued in the background: the screen is the shell's until fg
    }
    state.stopped = 0;
    applied_ = mode::unknown;
    apply(wanted_);
    if (output_is_terminal_) {
        put(clear_sequence, true);
        put(screen_.shown(), true);
    }
}

void terminal::enter_key_mode() {
    wanted_ = mode::key;
    apply(mode::key);
}

void terminal::leave_key_mode() {
    wanted_ = mode::line;
    apply(mode::line);
}

void terminal::write(const char* bytes, std::size_t size) {
    if (output_is_terminal_) {
        screen_.add({bytes, size});
    }
    put({bytes, size}, output_is_terminal_);
}

void terminal::clear_screen() {
    screen_.clear();
    put(clear_sequence, output_is_terminal_);
}

} // namespace console
