/* The floor for a whole-process run: a C program that does what the register
   does on the input "9", and nothing else. Through a pipe it writes the menu
   with write(2), reads one byte and echoes it with the line end, in the same
   two write calls and with the same bytes. On a terminal it first puts the
   terminal in key mode, as the register must to read a key without Enter,
   clears the screen with the menu, and puts the settings back at the end.
   Before its first write it confines itself as the register does: no new
   privileges and a seccomp filter of the same shape, the same checks in the
   same order, so that the filter's cost is in the floor too. */

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <stddef.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

/* The cleared screen with the menu; through a pipe the menu alone. */
static const char screen[] = "\x1b[H\x1b[2J"
                             "1) Karmande jadid\n"
                             "2) Darj e Vorod o khoroj karmand\n"
                             "3) List e karmandan\n"
                             "4) List e vorod o khoroj yek karmand\n"
                             "5) mohasebe karkard e yek karmand\n"
                             "9) khoroj\n"
                             "Press selection : ";
static const size_t clear_size = 7;

#define LOAD(offset) BPF_STMT(BPF_LD | BPF_W | BPF_ABS, (offset))
#define GIVE(action) BPF_STMT(BPF_RET | BPF_K, (action))
#define NR offsetof(struct seccomp_data, nr)
#define ARG(i) (offsetof(struct seccomp_data, args) + 8 * (i))
#define ALLOW(call) BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (call), 0, 1), GIVE(SECCOMP_RET_ALLOW)
#define ALLOW_1(call, i, value)                                                                    \
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (call), 0, 4), LOAD(ARG(i)),                               \
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (value), 0, 1), GIVE(SECCOMP_RET_ALLOW), LOAD(NR)
#define ALLOW_2(call, i, value, j, value_j)                                                        \
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (call), 0, 6), LOAD(ARG(i)),                               \
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (value), 0, 3), LOAD(ARG(j)),                          \
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (value_j), 0, 1), GIVE(SECCOMP_RET_ALLOW), LOAD(NR)

static int confine(unsigned self) {
    struct sock_filter filter[] = {
        LOAD(offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        GIVE(SECCOMP_RET_TRAP),
        LOAD(NR),
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, __X32_SYSCALL_BIT, 0, 1),
        GIVE(SECCOMP_RET_TRAP),
        ALLOW_1(SYS_read, 0, 0),
        ALLOW_1(SYS_write, 0, 1),
        ALLOW_1(SYS_write, 0, 1),
        ALLOW_1(SYS_write, 0, 2),
        ALLOW(SYS_ppoll),
        ALLOW(SYS_poll),
        ALLOW_2(SYS_ioctl, 0, 0, 1, TCGETS),
        ALLOW_2(SYS_ioctl, 0, 0, 1, TCSETS),
        ALLOW_2(SYS_ioctl, 0, 0, 1, TIOCGPGRP),
        ALLOW(SYS_rt_sigaction),
        ALLOW(SYS_rt_sigprocmask),
        ALLOW(SYS_getpid),
        ALLOW(SYS_gettid),
        ALLOW_1(SYS_tgkill, 0, self),
        ALLOW_2(SYS_kill, 0, 0, 1, SIGTTIN),
        ALLOW(SYS_rt_sigreturn),
        ALLOW(SYS_restart_syscall),
        ALLOW(SYS_exit_group),
        GIVE(SECCOMP_RET_TRAP),
    };
    const struct sock_fprog program = {(unsigned short)(sizeof filter / sizeof filter[0]), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1UL, 0UL, 0UL, 0UL) == 0 &&
           syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0U, &program) == 0;
}

static int put(const char* bytes, size_t size) {
    return write(STDOUT_FILENO, bytes, size) == (ssize_t)size;
}

int main(void) {
    char answer[2] = {0, '\n'};
    struct termios saved;
    const int terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        struct termios keys = saved;
        keys.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
        keys.c_cc[VMIN] = 1;
        keys.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &keys);
    }
    if (!confine((unsigned)getpid())) {
        return 1;
    }
    const size_t skipped = terminal ? 0 : clear_size;
    const int done = put(screen + skipped, sizeof screen - 1 - skipped) &&
                     read(STDIN_FILENO, answer, 1) == 1 && put(answer, sizeof answer);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    }
    return done ? 0 : 1;
}
