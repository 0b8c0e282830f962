#include "console/device/sandbox.hpp"

// The filter names x86_64 system calls by number: elsewhere the program runs
// unconfined rather than guess. So it does in the sanitizer and fuzz builds,
// whose run time maps memory, starts threads and writes reports of its own
// (GCC names no macro for UBSan alone; those builds always have ASan too).
#if defined(__x86_64__) && !defined(__ILP32__) && !defined(__SANITIZE_ADDRESS__)
#define CONFINE_WITH_SECCOMP
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#undef CONFINE_WITH_SECCOMP
#endif
#endif

#ifdef CONFINE_WITH_SECCOMP

#include <algorithm>
#include <array>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace console {

namespace {

constexpr std::uint32_t architecture = offsetof(seccomp_data, arch);
constexpr std::uint32_t call_number = offsetof(seccomp_data, nr);

// Where the filter finds argument i: its low 32 bits, on a little-endian
// machine. Every argument narrowed below (a descriptor, an ioctl request, an
// fcntl command, a process id, a signal) is one the kernel takes as 32 bits,
// so the low half is all of it that the kernel acts on.
constexpr std::uint32_t argument(std::uint32_t i) {
    return static_cast<std::uint32_t>(offsetof(seccomp_data, args)) + 8 * i;
}

using instruction = sock_filter;

constexpr instruction load(std::uint32_t offset) {
    return {BPF_LD | BPF_W | BPF_ABS, 0, 0, offset};
}

constexpr instruction give(std::uint32_t action) {
    return {BPF_RET | BPF_K, 0, 0, action};
}

// Goes on to the next instruction when the loaded word is value, else skips
// `skip` instructions; the next two the other way round.
constexpr instruction unless_equal(std::uint32_t value, std::uint8_t skip) {
    return {BPF_JMP | BPF_JEQ | BPF_K, 0, skip, value};
}

constexpr instruction if_equal(std::uint32_t value, std::uint8_t skip) {
    return {BPF_JMP | BPF_JEQ | BPF_K, skip, 0, value};
}

constexpr instruction if_below(std::uint32_t value, std::uint8_t skip) {
    return {BPF_JMP | BPF_JGE | BPF_K, 0, skip, value};
}

// The check every filter on this machine starts with: a call made through
// the i386 entry (int 0x80) numbers its calls differently, so anything but
// x86_64 is trapped before any number is looked at. The call never runs;
// the terminal's handler restores the settings, and SIGSYS ends the program.
constexpr std::array<instruction, 3> only_x86_64() {
    return {load(architecture), if_equal(AUDIT_ARCH_X86_64, 1), give(SECCOMP_RET_TRAP)};
}

// An x32 call carries the x86_64 architecture and reaches the same kernel
// code under its number with bit 30 set. No entry of the list has that bit,
// but the refusal should not rest on each comparison: it is trapped here, as
// a call outside the list is. The call number stays loaded for the list.
constexpr std::array<instruction, 3> no_x32() {
    return {load(call_number), if_below(__X32_SYSCALL_BIT, 1), give(SECCOMP_RET_TRAP)};
}

// Each entry of the list starts and ends with the call number loaded.
constexpr std::array<instruction, 2> allow(int call) {
    return {unless_equal(static_cast<std::uint32_t>(call), 1), give(SECCOMP_RET_ALLOW)};
}

constexpr std::array<instruction, 5> allow(int call, std::uint32_t i, std::uint32_t value) {
    return {unless_equal(static_cast<std::uint32_t>(call), 4), load(argument(i)),
            unless_equal(value, 1), give(SECCOMP_RET_ALLOW), load(call_number)};
}

constexpr std::array<instruction, 7> allow(int call, std::uint32_t i, std::uint32_t value,
                                           std::uint32_t j, std::uint32_t value_j) {
    return {unless_equal(static_cast<std::uint32_t>(call), 6),
            load(argument(i)),
            unless_equal(value, 3),
            load(argument(j)),
            unless_equal(value_j, 1),
            give(SECCOMP_RET_ALLOW),
            load(call_number)};
}

// A call outside the list raises SIGSYS: the terminal's handler restores the
// settings and the program ends with the signal's default action.
constexpr std::array<instruction, 1> trap_the_rest() {
    return {give(SECCOMP_RET_TRAP)};
}

// The parts, one after another, as one filter program.
template <std::size_t... sizes>
constexpr auto program(const std::array<instruction, sizes>&... parts) {
    std::array<instruction, (sizes + ...)> whole{};
    std::size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), whole.begin() + static_cast<std::ptrdiff_t>(at)),
      at += sizes),
     ...);
    return whole;
}

constexpr std::uint32_t in = STDIN_FILENO;
constexpr std::uint32_t out = STDOUT_FILENO;
constexpr std::uint32_t err = STDERR_FILENO;

// Everything the register does once its menu runs, one call a line, read
// down the comments. self is the process's own id, the one process it may
// signal; echo is the descriptor the echo may be written to besides
// standard output: standard input's, where the echo goes there, else
// standard output's again. The comments after a call name the terminal code
// that makes it.
constexpr auto confinement_filter(std::uint32_t self, std::uint32_t echo) {
    // clang-format off
    return program(
        only_x86_64(),                          // any other architecture: trapped
        no_x32(),                               // x32 numbers: trapped
        allow(SYS_read, 0, in),                 // keys and lines
        allow(SYS_write, 0, out),               // the screen
        allow(SYS_write, 0, echo),              // the echo, on the keys' terminal of its own
        allow(SYS_write, 0, err),               // the one line saying why the screen is lost
        allow(SYS_ppoll),                       // waits for keys, letting SIGCONT in
        allow(SYS_poll),                        // waits while the screen's output is full
        allow(SYS_ioctl, 0, in, 1, TCGETS),     // tcgetattr: the settings after a continue
        allow(SYS_ioctl, 0, in, 1, TCSETS),     // tcsetattr TCSANOW: key mode back, restore
        allow(SYS_ioctl, 0, in, 1, TIOCGPGRP),  // tcgetpgrp: the foreground job, at a stop or continue
        allow(SYS_rt_sigaction),                // a handler gives its signal the default action
        allow(SYS_rt_sigprocmask),              // and unblocks it
        allow(SYS_getpid),                      // raise()
        allow(SYS_gettid),                      // raise()
        allow(SYS_tgkill, 0, self),             // raise(): to itself only
        allow(SYS_kill, 0, 0, 1, SIGTTIN),      // a background read stops its own job
        allow(SYS_rt_sigreturn),                // back from a handler
        allow(SYS_restart_syscall),             // a timed wait resumed after a stop
        allow(SYS_exit_group),                  // the end: exit() and _exit()
        trap_the_rest());                       // SIGSYS: the terminal restored, then the end
    // clang-format on
}

// The filter is built when the program is compiled, with the two values
// only a run knows marked by words that no call number or argument of the
// list is; confine() puts the run's own values in their place.
constexpr std::uint32_t self_mark = 0xFFFFFFF1;
constexpr std::uint32_t echo_mark = 0xFFFFFFF2;
constexpr auto marked_filter = confinement_filter(self_mark, echo_mark);

} // namespace

bool confine(bool echo_to_input) {
    auto filter = marked_filter;
    for (instruction& step : filter) {
        if (step.k == self_mark) {
            step.k = static_cast<std::uint32_t>(getpid());
        } else if (step.k == echo_mark) {
            step.k = echo_to_input ? in : out;
        }
    }
    const sock_fprog installed{static_cast<unsigned short>(filter.size()), filter.data()};
    // No new privileges: the kernel's condition for a filter installed
    // without privileges; the register executes no other program anyway.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1UL, 0UL, 0UL, 0UL) != 0) {
        return false;
    }
    // seccomp() rather than prctl(PR_SET_SECCOMP): valgrind passes the prctl
    // on to the kernel, whose filter then catches valgrind's own calls, but
    // refuses seccomp(); so do kernels without seccomp. Either way the
    // register runs on unconfined.
    return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0U, &installed) == 0;
}

} // namespace console

#else

namespace console {

bool confine(bool /*echo_to_input*/) {
    return false;
}

} // namespace console

#endif
