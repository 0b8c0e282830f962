#include "console/terminal.hpp"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace console {

namespace {

// The settings the terminal had when the program started. Signal handlers
// restore them, so they live outside any object.
struct saved_settings {
    termios settings;
    volatile sig_atomic_t valid;
};
saved_settings saved{};

// Every signal whose default action ends the program.
constexpr int ending_signals[] = {SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2,
                                  SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPWR,  SIGSYS,  SIGTRAP,
                                  SIGABRT,   SIGSEGV, SIGBUS,  SIGFPE,  SIGILL};

void restore_terminal() {
    if (saved.valid != 0) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved.settings);
    }
}

void raw_mode_on() {
    termios raw = saved.settings;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

void raw_mode_off() {
    restore_terminal();
}

// Takes the signal's default action with the terminal restored: the program
// ends with the signal's status, or stops until SIGCONT and then puts back
// the settings it had when it stopped (key mode, say). Only
// async-signal-safe calls.
void default_action_with_terminal_restored(int signal_number) {
    const int saved_errno = errno;
    termios when_stopped{};
    const bool known = tcgetattr(STDIN_FILENO, &when_stopped) == 0;
    restore_terminal();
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
    // Back from a stop: handle the next one the same way.
    sigaction(signal_number, &ours, nullptr);
    if (known) {
        tcsetattr(STDIN_FILENO, TCSANOW, &when_stopped);
    }
    errno = saved_errno;
}

void install(int signal_number) {
    struct sigaction current {};
    sigaction(signal_number, nullptr, &current);
    if (current.sa_handler == SIG_IGN) {
        return; // started ignoring it, say under nohup: keep it so
    }
    struct sigaction handler {};
    handler.sa_handler = default_action_with_terminal_restored;
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESTART;
    sigaction(signal_number, &handler, nullptr);
}

void uninstall(int signal_number) {
    struct sigaction current {};
    sigaction(signal_number, nullptr, &current);
    if (current.sa_handler == default_action_with_terminal_restored) {
        signal(signal_number, SIG_DFL);
    }
}

} // namespace

terminal::terminal()
    : input_is_terminal_(isatty(STDIN_FILENO) == 1),
      output_is_terminal_(isatty(STDOUT_FILENO) == 1) {
    if (input_is_terminal_ && tcgetattr(STDIN_FILENO, &saved.settings) == 0) {
        saved.valid = 1;
        for (const int signal_number : ending_signals) {
            install(signal_number);
        }
        install(SIGTSTP);
    } else {
        input_is_terminal_ = false;
    }
}

terminal::~terminal() {
    if (saved.valid != 0) {
        restore_terminal();
        for (const int signal_number : ending_signals) {
            uninstall(signal_number);
        }
        uninstall(SIGTSTP);
        saved.valid = 0;
    }
}

std::size_t terminal::read(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, size);
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            return 0; // a hung-up terminal (EIO) or a broken descriptor: input has ended
        }
    }
}

bool terminal::readable_within(int timeout_ms) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    for (;;) {
        const int ready = poll(&input, 1, timeout_ms);
        if (ready >= 0) {
            return ready > 0;
        }
        if (errno != EINTR) {
            return true; // let the read itself report what is wrong
        }
    }
}

void terminal::enter_key_mode() {
    if (input_is_terminal_) {
        raw_mode_on();
    }
}

void terminal::leave_key_mode() {
    if (input_is_terminal_) {
        raw_mode_off();
    }
}

void terminal::write(const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(STDOUT_FILENO, bytes, size);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return; // the screen is gone; the output has nowhere to go
        }
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
}

} // namespace console
