#include "console/device/terminal.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace console {

namespace {

constexpr std::string_view clear_sequence_text = "\x1b[H\x1b[2J";

// What the signal handlers touch, so it lives outside any object.
struct terminal_state {
    termios saved;                 // the settings found at start: the constructor
    termios key_mode;              // the register's own settings: the constructor
    pid_t own_group;               // the program's process group: the constructor
    volatile sig_atomic_t valid;   // the settings are ours to change: constructor, destructor
    volatile sig_atomic_t stopped; // a stop gave the terminal back: the stop handler;
                                   // cleared once key mode is back
    volatile sig_atomic_t resumed; // running again after a stop or a SIGCONT: both
                                   // handlers; cleared by the reads
    volatile sig_atomic_t continue_count; // SIGCONTs taken: the SIGCONT handler
};
terminal_state state{};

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

// The terminal's foreground job is the program's own process group. A
// terminal that is not the controlling one has no jobs.
bool in_foreground() {
    const pid_t group = tcgetpgrp(STDIN_FILENO);
    return group < 0 || group == state.own_group;
}

// Only the foreground job changes the terminal's settings. A signal that
// interrupts the change does not keep the settings from coming back.
void put_settings(const termios& settings) {
    if (state.valid != 0 && in_foreground()) {
        while (tcsetattr(STDIN_FILENO, TCSANOW, &settings) != 0 && errno == EINTR) {
        }
    }
}

void restore_terminal() {
    put_settings(state.saved);
}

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

bool in_key_mode(const termios& now) {
    constexpr tcflag_t local = ICANON | ECHO | ISIG;
    constexpr tcflag_t input = ICRNL | IGNCR | INLCR;
    constexpr tcflag_t output = OPOST | ONLCR;
    return (now.c_lflag & local) == (state.key_mode.c_lflag & local) &&
           (now.c_iflag & input) == (state.key_mode.c_iflag & input) &&
           (now.c_oflag & output) == (state.key_mode.c_oflag & output) &&
           now.c_cc[VMIN] == state.key_mode.c_cc[VMIN] &&
           now.c_cc[VTIME] == state.key_mode.c_cc[VTIME];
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
    restore_terminal();
    take_default_action(signal_number);
    errno = saved_errno;
}

void stop_with_terminal_restored(int signal_number) {
    const int saved_errno = errno;
    restore_terminal();
    state.stopped = 1;
    take_default_action(signal_number);
    state.resumed = 1; // the reads put key mode back
    errno = saved_errno;
}

void note_continue(int /*signal_number*/) {
    state.resumed = 1;
    state.continue_count = static_cast<sig_atomic_t>(state.continue_count + 1);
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

// Calls handle(signal) for every signal whose default action ends the
// program, real-time ones included.
template <typename Handle> void for_each_ending_signal(Handle handle) {
    for (const int signal_number : ending_signals) {
        handle(signal_number);
    }
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
        handle(signal_number);
    }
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

// A continue is taken only while waiting for input, where nothing is half
// written and the screen can be drawn again: SIGCONT is blocked but there.
// Returns the mask to wait with.
sigset_t mask_with_continue_blocked() {
    sigset_t cont;
    sigemptyset(&cont);
    sigaddset(&cont, SIGCONT);
    sigset_t waiting;
    sigprocmask(SIG_BLOCK, &cont, &waiting);
    sigdelset(&waiting, SIGCONT);
    return waiting;
}

// A background job that reads is stopped until it is brought to the
// foreground, as the terminal would stop it. Where it cannot be stopped
// (SIGTTIN ignored, or an orphaned job that no shell can continue) it goes
// on, and its reads find that the input has ended. True once in the
// foreground.
bool wait_for_foreground(const sigset_t& waiting_mask) {
    while (!in_foreground()) {
        const sig_atomic_t before = state.continue_count;
        sigset_t usual;
        sigprocmask(SIG_SETMASK, &waiting_mask, &usual); // the SIGCONT that ends the stop
        kill(0, SIGTTIN);
        sigprocmask(SIG_SETMASK, &usual, nullptr);
        if (state.continue_count == before) {
            return false;
        }
    }
    return true;
}

// Input that cannot be read means the wrong input, and output that cannot
// be written is lost work the operator would not see; unlike a hang-up,
// either ends the program with status 1, saying what (what) and why.
[[noreturn]] void fail(std::string_view what, int error) {
    restore_terminal();
    const char* reason = std::strerror(error);
    const ssize_t ignored[] = {::write(STDERR_FILENO, what.data(), what.size()),
                               ::write(STDERR_FILENO, reason, std::strlen(reason)),
                               ::write(STDERR_FILENO, "\n", 1)};
    static_cast<void>(ignored);
    _exit(1);
}

void wait_for_output(int descriptor) {
    pollfd output{descriptor, POLLOUT, 0};
    while (poll(&output, 1, -1) < 0 && errno == EINTR) {
    }
}

// Writes all of bytes to descriptor, waiting while it is full. A terminal
// that has hung up takes nothing: the next read ends the program.
void put(int descriptor, std::string_view bytes, bool hang_up_possible) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN) {
            wait_for_output(descriptor); // a non-blocking output with a slow reader
        } else if (written < 0 && errno == EIO && hang_up_possible) {
            return;
        } else {
            fail("attendance: cannot write to standard output: ", written < 0 ? errno : ENOSPC);
        }
    }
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

terminal::terminal()
    : input_is_terminal_(isatty(STDIN_FILENO) == 1),
      output_is_terminal_(isatty(STDOUT_FILENO) == 1), shown_(clear_sequence_text) {
    sigprocmask(SIG_SETMASK, nullptr, &waiting_mask_); // through a pipe, the mask as found
    if (input_is_terminal_) {
        input_is_terminal_ = take_over();
    }
}

bool terminal::take_over() {
    use_handler_stack();
    install_fault_handlers();
    state.own_group = getpgrp();
    install_stop_handlers();
    waiting_mask_ = mask_with_continue_blocked();
    wait_for_foreground(waiting_mask_);
    if (tcgetattr(STDIN_FILENO, &state.saved) != 0) {
        return false;
    }
    state.key_mode = key_settings(state.saved);
    state.stopped = 0;
    state.resumed = 0;
    state.valid = 1;
    for_each_ending_signal(
        [](int signal_number) { install(signal_number, end_with_terminal_restored); });
    put_settings(state.key_mode);
    output_is_input_ = same_terminal(STDIN_FILENO, STDOUT_FILENO);
    if (!output_is_input_) {
        echo_goes_ =
            writable(STDIN_FILENO) ? echo_destination::keys_terminal : echo_destination::nowhere;
    }
    return true;
}

// The handlers stay: with the settings no longer ours they restore nothing,
// and each takes its signal's default action, as if they were gone.
terminal::~terminal() {
    if (state.valid == 0) {
        return;
    }
    restore_terminal();
    state.valid = 0;
}

line_settings terminal::line_editing() const {
    const termios& saved = state.saved;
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
        if (errno == EIO && input_is_terminal_) {
            return 0; // the terminal hung up, or a background job that cannot stop
        }
        fail("attendance: cannot read standard input: ", errno);
    }
}

bool terminal::readable_within(int timeout_ms) {
    return wait_for_input(timeout_ms);
}

bool terminal::wait_for_input(int timeout_ms) {
    for (;;) {
        after_continue(); // never continued without a terminal: no handler notes it
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const timespec timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
        const int ready = ppoll(&input, 1, timeout_ms < 0 ? nullptr : &timeout, &waiting_mask_);
        if (ready >= 0) {
            return ready > 0;
        }
        if (errno != EINTR) {
            return true; // let the read itself report what is wrong
        }
    }
}

void terminal::after_continue() {
    if (state.resumed == 0) {
        return;
    }
    // Continued in the background, the screen is the shell's: stop again.
    const bool in_front = wait_for_foreground(waiting_mask_);
    state.resumed = 0;
    if (!in_front) {
        return;
    }
    termios now{};
    const bool changed = tcgetattr(STDIN_FILENO, &now) != 0 || !in_key_mode(now);
    if (state.stopped == 0 && !changed) {
        return; // a continue without a stop: nothing to put back
    }
    state.stopped = 0;
    put_settings(state.key_mode);
    if (output_is_terminal_) {
        put(STDOUT_FILENO, clear_sequence_text, output_is_input_);
        put(STDOUT_FILENO, shown_.shown(), output_is_input_);
    }
}

std::string_view terminal::clear_sequence() const {
    return output_is_terminal_ ? clear_sequence_text : std::string_view();
}

void terminal::write(std::string_view bytes) {
    if (output_is_terminal_) {
        shown_.add(bytes);
    }
    put(STDOUT_FILENO, bytes, output_is_input_);
}

void terminal::echo(std::string_view bytes) {
    if (echo_goes_ == echo_destination::keys_terminal) {
        put(STDIN_FILENO, bytes, true);
    }
}

} // namespace console
