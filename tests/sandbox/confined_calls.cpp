// A process confined as the register is, with its terminal in key mode, that
// makes the system calls named on its standard input: one the register never
// makes, as code that had taken it over would, or the ones the register's
// terminal code makes. The register's own code offers no way to make the
// first kind, so this program stands in for it.

#include "console/device/plain_streams.hpp"
#include "console/device/sandbox.hpp"
#include "console/device/terminal.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iterator>
#include <netinet/in.h>
#include <poll.h>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

namespace {

void say(console::device& tty, std::string_view text) {
    tty.write(text);
}

// The line typed up to its newline, without it; key mode reads whatever
// has arrived, so it may come in pieces.
std::string_view read_line(console::device& tty, char (&line)[64]) {
    std::size_t used = 0;
    while (used < sizeof line) {
        const std::size_t got = tty.read({line + used, sizeof line - used});
        if (got == 0) {
            break;
        }
        used += got;
        if (line[used - 1] == '\n') {
            return {line, used - 1};
        }
    }
    return {line, used};
}

// time(NULL) as an i386 program asks for it through int 0x80: number 13
// there, the number of rt_sigaction here, which the list allows.
void i386_time() {
    long call = 13;
    long no_result_pointer = 0;
    __asm__ volatile("int $0x80"
                     : "+a"(call)
                     : "b"(no_result_pointer)
                     : "r8", "r9", "r10", "r11", "memory");
}

void open_a_file() {
    syscall(SYS_openat, AT_FDCWD, "/etc/passwd", O_RDONLY);
}

// The same call under its x32 number, which the kernel would run as openat.
void open_a_file_x32() {
    syscall(__X32_SYSCALL_BIT | SYS_openat, AT_FDCWD, "/etc/passwd", O_RDONLY);
}

void run_a_shell() {
    char shell[] = "/bin/sh";
    char* const arguments[] = {shell, nullptr};
    char* const environment[] = {nullptr};
    execve(shell, arguments, environment);
}

void open_a_socket() {
    socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
}

void make_the_stack_executable() {
    alignas(4096) char page[4096] = {};
    mprotect(page, sizeof page, PROT_READ | PROT_WRITE | PROT_EXEC);
}

void map_memory() {
    static_cast<void>(
        mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
}

void start_a_process() {
    if (fork() == 0) {
        _exit(0);
    }
}

// Signal 0 to init only asks whether it exists: harmless had it passed.
void signal_init_with_kill() {
    kill(1, 0);
}

// Its own job may be sent SIGTTIN only; SIGTERM would end it by that signal.
void signal_its_own_job() {
    kill(0, SIGTERM);
}

// The signal a background read stops its own job with, to another process:
// init takes no signal it has no handler for, so it is harmless had it passed.
void stop_init() {
    kill(1, SIGTTIN);
}

// Init's process with this program's own thread: only the first argument
// names the process a signal goes to.
void signal_init_with_tgkill() {
    syscall(SYS_tgkill, 1, gettid(), 0);
}

void read_another_descriptor() {
    char byte = 0;
    const ssize_t got = read(3, &byte, 1);
    static_cast<void>(got);
}

// Standard output is the terminal too, open for reading; a read of nothing
// returns at once had it passed.
void read_standard_output() {
    char byte = 0;
    const ssize_t got = read(STDOUT_FILENO, &byte, 0);
    static_cast<void>(got);
}

void write_another_descriptor() {
    const ssize_t put = write(3, "x", 1);
    static_cast<void>(put);
}

// The echo's own call, where standard output is not the keys' terminal.
void write_standard_input() {
    constexpr std::string_view echo = "echo\n";
    const ssize_t put = write(STDIN_FILENO, echo.data(), echo.size());
    static_cast<void>(put);
}

// Pushes a byte into the terminal's input, as if the operator had typed it.
void type_into_the_terminal() {
    const char byte = '9';
    ioctl(STDIN_FILENO, TIOCSTI, &byte);
}

// The settings may be got and set on the keys' descriptor only, with the
// requests the terminal code makes; each of these would change nothing.
void get_settings_of_standard_output() {
    termios settings{};
    ioctl(STDOUT_FILENO, TCGETS, &settings);
}

void set_settings_once_output_drains() {
    termios settings{};
    tcgetattr(STDIN_FILENO, &settings);
    ioctl(STDIN_FILENO, TCSETSW, &settings);
}

void set_the_foreground_job() {
    const pid_t own = tcgetpgrp(STDIN_FILENO); // the one allowed way to learn it
    ioctl(STDIN_FILENO, TIOCSPGRP, &own);
}

void copy_a_descriptor() {
    fcntl(STDIN_FILENO, F_DUPFD, 10);
}

// Keys and screen are left non-blocking by a parent; the register itself
// never changes a descriptor's flags.
void make_the_input_non_blocking() {
    fcntl(STDIN_FILENO, F_SETFL, O_NONBLOCK);
}

// What the terminal code does: settings got and set, the foreground checked,
// waits on keys and screen, an error line with its reason, a signal raised
// and blocked.
void the_terminals_calls() {
    termios settings{};
    tcgetattr(STDIN_FILENO, &settings);
    tcsetattr(STDIN_FILENO, TCSANOW, &settings);
    static_cast<void>(tcgetpgrp(STDIN_FILENO));
    pollfd both[] = {{STDIN_FILENO, POLLIN, 0}, {STDOUT_FILENO, POLLOUT, 0}};
    poll(both, 2, 0);
    sigset_t all_but_cont;
    sigfillset(&all_but_cont);
    sigdelset(&all_but_cont, SIGCONT);
    const timespec no_time{0, 0};
    ppoll(both, 2, &no_time, &all_but_cont);
    const std::string_view error = std::strerror(ENOSPC);
    const ssize_t put[] = {write(STDERR_FILENO, error.data(), error.size()),
                           write(STDERR_FILENO, "\n", 1)};
    static_cast<void>(put);
    raise(SIGWINCH); // ignored by default
    sigset_t just_winch;
    sigemptyset(&just_winch);
    sigaddset(&just_winch, SIGWINCH);
    sigprocmask(SIG_BLOCK, &just_winch, nullptr);
    sigprocmask(SIG_UNBLOCK, &just_winch, nullptr);
}

// A key wait with a time limit that a stop interrupts; the kernel resumes
// it after the continue.
void wait_across_a_stop() {
    constexpr std::string_view waiting = "waiting\n";
    const ssize_t put = write(STDOUT_FILENO, waiting.data(), waiting.size());
    static_cast<void>(put);
    pollfd input{STDIN_FILENO, POLLIN, 0};
    poll(&input, 1, 10000);
}

// A read from the background stops the job, as the terminal would.
void stop_its_own_job() {
    kill(0, SIGTTIN);
}

// Every call the filter lets through with some arguments at least.
constexpr long listed_calls[] = {
    SYS_read,         SYS_write,          SYS_ppoll,           SYS_poll,      SYS_ioctl,
    SYS_rt_sigaction, SYS_rt_sigprocmask, SYS_getpid,          SYS_gettid,    SYS_tgkill,
    SYS_kill,         SYS_rt_sigreturn,   SYS_restart_syscall, SYS_exit_group};

volatile sig_atomic_t calls_trapped = 0;

void note_trapped_call(int /*signal_number*/) {
    calls_trapped = static_cast<sig_atomic_t>(calls_trapped + 1);
}

// Makes every call numbered below 1024 that is not on the list, with no
// arguments, and names each one that was not trapped. The kernel runs its
// probe calls (uretprobe 335, uprobe 336) before any filter sees them.
void every_other_call() {
    struct sigaction note {};
    note.sa_handler = note_trapped_call;
    sigemptyset(&note.sa_mask);
    sigaction(SIGSYS, &note, nullptr);
    for (long number = 0; number < 1024; ++number) {
        const bool listed = std::find(std::begin(listed_calls), std::end(listed_calls), number) !=
                            std::end(listed_calls);
        if (listed || number == 335 || number == 336) {
            continue;
        }
        const sig_atomic_t before = calls_trapped;
        syscall(number, 0, 0, 0, 0, 0, 0);
        if (calls_trapped == before) {
            constexpr std::string_view digits = "0123456789";
            const char name[] = {digits[static_cast<std::size_t>(number / 1000)],
                                 digits[static_cast<std::size_t>(number / 100 % 10)],
                                 digits[static_cast<std::size_t>(number / 10 % 10)],
                                 digits[static_cast<std::size_t>(number % 10)], ' '};
            const ssize_t put = write(STDOUT_FILENO, name, sizeof name);
            static_cast<void>(put);
        }
    }
}

struct call {
    std::string_view name;
    void (*make)();
};

constexpr call calls[] = {
    {"i386 time", i386_time},
    {"openat", open_a_file},
    {"x32 openat", open_a_file_x32},
    {"execve", run_a_shell},
    {"socket", open_a_socket},
    {"mprotect", make_the_stack_executable},
    {"mmap", map_memory},
    {"fork", start_a_process},
    {"kill to init", signal_init_with_kill},
    {"kill of its own job with SIGTERM", signal_its_own_job},
    {"kill to init with SIGTTIN", stop_init},
    {"tgkill to init", signal_init_with_tgkill},
    {"read from descriptor 3", read_another_descriptor},
    {"read from standard output", read_standard_output},
    {"write to descriptor 3", write_another_descriptor},
    {"write to standard input", write_standard_input},
    {"ioctl TIOCSTI", type_into_the_terminal},
    {"ioctl TCGETS on standard output", get_settings_of_standard_output},
    {"ioctl TCSETSW", set_settings_once_output_drains},
    {"ioctl TIOCSPGRP", set_the_foreground_job},
    {"fcntl F_DUPFD", copy_a_descriptor},
    {"fcntl F_SETFL", make_the_input_non_blocking},
    {"the terminal's calls", the_terminals_calls},
    {"a wait across a stop", wait_across_a_stop},
    {"a stop of its own job", stop_its_own_job},
    {"every other call", every_other_call},
};

// Confined as the register is over the same device, it makes the call it
// is asked for.
int run(console::device& tty) {
    if (!console::confine(tty.echo_goes() == console::destination::keys_terminal)) {
        say(tty, "unconfined\n");
        return 77;
    }
    say(tty, "call? ");
    char line[64];
    const std::string_view name = read_line(tty, line);
    for (const call& c : calls) {
        if (c.name == name) {
            c.make();
            say(tty, "returned\n");
            return 0;
        }
    }
    say(tty, "no such call\n");
    return 2;
}

} // namespace

int main() {
    if (console::terminal::on_standard_input()) {
        static console::terminal keys_terminal;
        return run(keys_terminal);
    }
    static console::plain_streams streams;
    return run(streams);
}
