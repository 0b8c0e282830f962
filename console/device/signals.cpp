#include "console/device/signals.hpp"

#include <cerrno>
#include <unistd.h>

namespace console {

namespace {

// What the signal handlers touch, so it lives outside any object.
struct held_terminal {
    termios saved;                        // the settings found at start: hold_settings()
    termios key_mode;                     // the register's own settings: hold_settings()
    pid_t own_group;                      // the program's process group: handle_stops_and_faults()
    volatile sig_atomic_t valid;          // the settings are ours to change: hold and release
    volatile sig_atomic_t stopped;        // a stop gave the terminal back: the stop handler;
                                          // taken once key mode is back
    volatile sig_atomic_t resumed;        // running again after a stop or a SIGCONT: both
                                          // handlers; cleared once the terminal has seen it
    volatile sig_atomic_t continue_count; // SIGCONTs taken: the SIGCONT handler
};
held_terminal held{};

// Faults and forbidden calls: their signal cannot be ignored in effect (the
// kernel forces the default), so they always get the restoring handler.
constexpr int synchronous_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

// Every other signal whose default action ends the program, the real-time
// ones (SIGRTMIN to SIGRTMAX) apart.
constexpr int ending_signals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGPIPE, SIGALRM,
                                  SIGUSR1, SIGUSR2, SIGIO,   SIGVTALRM, SIGPROF, SIGXCPU,
                                  SIGXFSZ, SIGPWR,  SIGABRT, SIGSTKFLT};

// The signals that stop the program: the terminal's stop key, and a
// background job's read or settings change.
constexpr int stop_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// Only the foreground job changes the terminal's settings. A signal that
// interrupts the change does not keep the settings from coming back.
void put_settings(const termios& settings) {
    if (held.valid != 0 && in_foreground()) {
        while (tcsetattr(STDIN_FILENO, TCSANOW, &settings) != 0 && errno == EINTR) {
        }
    }
}

// The signal's default action: the program ends with the signal's status,
// or stops until SIGCONT. Only async-signal-safe calls.
void take_default_action(int signal_number) {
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
    sigaction(signal_number, &ours, nullptr); // back from a stop
}

void end_with_terminal_restored(int signal_number) {
    const int saved_errno = errno;
    restore_settings();
    take_default_action(signal_number);
    errno = saved_errno;
}

void stop_with_terminal_restored(int signal_number) {
    const int saved_errno = errno;
    restore_settings();
    held.stopped = 1;
    take_default_action(signal_number);
    held.resumed = 1; // the terminal puts key mode back
    errno = saved_errno;
}

void note_continue(int /*signal_number*/) {
    held.resumed = 1;
    held.continue_count = static_cast<sig_atomic_t>(held.continue_count + 1);
}

// Installs handler for the signal; one that the program was started ignoring,
// say under nohup, stays ignored unless always is set.
void install(int signal_number, void (*handler)(int), bool always = false) {
    struct sigaction current {};
    sigaction(signal_number, nullptr, &current);
    if (current.sa_handler == SIG_IGN && !always) {
        return;
    }
    struct sigaction ours {};
    ours.sa_handler = handler;
    sigemptyset(&ours.sa_mask);
    // No SA_RESTART: a read that a stop interrupts returns, so that the
    // screen is drawn again before the register waits on. The handlers run
    // on a stack of their own: see handler_stack.
    ours.sa_flags = SA_ONSTACK;
    sigaction(signal_number, &ours, nullptr);
}

// The stack the handlers run on, in static storage: a signal that comes
// while the program's own stack is full, or no stack at all, still gives the
// terminal back. It is set before the handlers are installed, and before
// the filter goes on. The handlers make a few calls and keep no buffers.
alignas(16) char handler_stack[64 * 1024];

void use_handler_stack() {
    stack_t own{};
    own.ss_sp = handler_stack;
    own.ss_size = sizeof handler_stack;
    sigaltstack(&own, nullptr);
}

// Faults and forbidden calls get the restoring handler even where the
// program was started with them ignored or blocked: a blocked fault kills
// outright.
void install_fault_handlers() {
    sigset_t faults;
    sigemptyset(&faults);
    for (const int signal_number : synchronous_signals) {
        install(signal_number, end_with_terminal_restored, true);
        sigaddset(&faults, signal_number);
    }
    sigprocmask(SIG_UNBLOCK, &faults, nullptr);
}

// A SIGCONT handler that notes the continue, and stop handlers that give
// the terminal back first.
void install_stop_handlers() {
    install(SIGCONT, note_continue, true);
    for (const int signal_number : stop_signals) {
        install(signal_number, stop_with_terminal_restored);
    }
}

// The ending signals, the real-time ones included.
void install_ending_handlers() {
    for (const int signal_number : ending_signals) {
        install(signal_number, end_with_terminal_restored);
    }
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
        install(signal_number, end_with_terminal_restored);
    }
}

// SIGCONT blocked but in the waits; the mask to wait with.
sigset_t mask_with_continue_blocked() {
    sigset_t cont;
    sigemptyset(&cont);
    sigaddset(&cont, SIGCONT);
    sigset_t waiting;
    sigprocmask(SIG_BLOCK, &cont, &waiting);
    sigdelset(&waiting, SIGCONT);
    return waiting;
}

} // namespace

sigset_t handle_stops_and_faults() {
    use_handler_stack();
    install_fault_handlers();
    held.own_group = getpgrp();
    install_stop_handlers();
    return mask_with_continue_blocked();
}

bool in_foreground() {
    const pid_t group = tcgetpgrp(STDIN_FILENO);
    return group < 0 || group == held.own_group;
}

bool wait_for_foreground(const sigset_t& waiting_mask) {
    while (!in_foreground()) {
        const sig_atomic_t before = held.continue_count;
        sigset_t usual;
        sigprocmask(SIG_SETMASK, &waiting_mask, &usual); // the SIGCONT that ends the stop
        kill(0, SIGTTIN);
        sigprocmask(SIG_SETMASK, &usual, nullptr);
        if (held.continue_count == before) {
            return false;
        }
    }
    return true;
}

void hold_settings(const termios& saved, const termios& key_mode) {
    held.saved = saved;
    held.key_mode = key_mode;
    held.stopped = 0;
    held.resumed = 0;
    held.valid = 1;
    install_ending_handlers();
    put_key_mode();
}

const termios& saved_settings() {
    return held.saved;
}

void release_settings() {
    if (held.valid == 0) {
        return;
    }
    restore_settings();
    held.valid = 0;
}

void restore_settings() {
    put_settings(held.saved);
}

void put_key_mode() {
    put_settings(held.key_mode);
}

bool in_key_mode(const termios& now) {
    constexpr tcflag_t local = ICANON | ECHO | ISIG;
    constexpr tcflag_t input = ICRNL | IGNCR | INLCR;
    constexpr tcflag_t output = OPOST | ONLCR;
    const termios& key_mode = held.key_mode;
    return (now.c_lflag & local) == (key_mode.c_lflag & local) &&
           (now.c_iflag & input) == (key_mode.c_iflag & input) &&
           (now.c_oflag & output) == (key_mode.c_oflag & output) &&
           now.c_cc[VMIN] == key_mode.c_cc[VMIN] && now.c_cc[VTIME] == key_mode.c_cc[VTIME];
}

bool resumed() {
    return held.resumed != 0;
}

void clear_resumed() {
    held.resumed = 0;
}

bool take_stop() {
    const bool stopped = held.stopped != 0;
    held.stopped = 0;
    return stopped;
}

} // namespace console
