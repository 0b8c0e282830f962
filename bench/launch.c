/* Runs programs in turn, standard input read from a file and standard output
   thrown away, and reports one figure a run:

     launch time ROUNDS INPUT PROGRAM...    microseconds from fork to wait4
     launch memory ROUNDS INPUT PROGRAM...  peak resident KiB (VmHWM) at exit

   With time-terminal or memory-terminal in place of time or memory, standard
   input and output are a fresh pseudo-terminal instead, the program its
   controlling terminal's foreground job, and INPUT's bytes are typed into it
   before the program starts; what it writes is read and thrown away once it
   has ended.

   Every round runs each PROGRAM once; the order turns by one program each
   round so that none always runs first. One line a run: the program's index
   and its figure.

   The peak is read from /proc while the program, traced, stops on its way
   out: its own address space's high-water mark, counted exactly. The peak
   wait4 reports would carry the resident pages of the process that forked
   it, and is counted from per-CPU estimates. */

#define _XOPEN_SOURCE 600
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_us(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

/* The master side of a fresh pseudo-terminal with the bytes of input typed
   into it, and the name of its slave side in slave; -1 on failure. */
static int typed_terminal(const char* input, char* slave, size_t size) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
        ptsname_r(master, slave, size) != 0) {
        return -1;
    }
    char keys[256];
    const int from = open(input, O_RDONLY);
    const ssize_t got = from < 0 ? -1 : read(from, keys, sizeof keys);
    if (from >= 0) {
        close(from);
    }
    if (got < 0 || write(master, keys, (size_t)got) != got) {
        return -1;
    }
    return master;
}

static pid_t start(const char* input, const char* slave, char* program, int traced) {
    const pid_t child = fork();
    if (child != 0) {
        return child;
    }
    int in = -1;
    int out = -1;
    if (slave != NULL) {
        /* A session leader opening a terminal makes it its controlling one,
           itself the foreground job. */
        if (setsid() < 0 || (in = open(slave, O_RDWR)) < 0 || (out = dup(in)) < 0) {
            _exit(126);
        }
    } else {
        in = open(input, O_RDONLY);
        out = open("/dev/null", O_WRONLY);
    }
    if (in < 0 || out < 0 || dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0) {
        _exit(126);
    }
    close(in);
    close(out);
    if (traced && ptrace(PTRACE_TRACEME, 0, NULL, NULL) != 0) {
        _exit(126);
    }
    char* argv[] = {program, NULL};
    execv(program, argv);
    _exit(127);
}

static int succeeded(const char* program, int status) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return 1;
    }
    fprintf(stderr, "launch: %s ended with status %d\n", program, status);
    return 0;
}

static int time_once(const char* input, const char* slave, char* program, double* figure) {
    const double started = now_us();
    const pid_t child = start(input, slave, program, 0);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
        perror("launch");
        return -1;
    }
    *figure = now_us() - started;
    return succeeded(program, status) ? 0 : -1;
}

static long peak_kib(pid_t pid) {
    char path[64];
    char text[4096];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    const int fd = open(path, O_RDONLY);
    if (fd < 0) {
        return -1;
    }
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) {
        return -1;
    }
    text[got] = '\0';
    const char* line = strstr(text, "\nVmHWM:");
    return line == NULL ? -1 : strtol(line + strlen("\nVmHWM:"), NULL, 10);
}

static int measure_once(const char* input, const char* slave, char* program, double* figure) {
    const pid_t child = start(input, slave, program, 1);
    int status = 0;
    // The first stop is the trap at exec; from there on, stop at the exit.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFSTOPPED(status) ||
        ptrace(PTRACE_SETOPTIONS, child, NULL, (void*)(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL)) !=
            0) {
        perror("launch");
        return -1;
    }
    long peak = -1;
    int signal_to_pass = 0;
    for (;;) {
        if (ptrace(PTRACE_CONT, child, NULL, (void*)(long)signal_to_pass) != 0 ||
            waitpid(child, &status, 0) != child) {
            perror("launch");
            return -1;
        }
        if (!WIFSTOPPED(status)) {
            break;
        }
        signal_to_pass = 0;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            peak = peak_kib(child);
        } else if (WSTOPSIG(status) != SIGTRAP) {
            signal_to_pass = WSTOPSIG(status);
        }
    }
    if (peak < 0) {
        fprintf(stderr, "launch: no peak read for %s\n", program);
        return -1;
    }
    *figure = (double)peak;
    return succeeded(program, status) ? 0 : -1;
}

/* One run of program, on a fresh terminal where slave_wanted is set. */
static int run_once(int timing, int slave_wanted, const char* input, char* program,
                    double* figure) {
    char slave[64];
    const int master = slave_wanted ? typed_terminal(input, slave, sizeof slave) : -1;
    if (slave_wanted && master < 0) {
        perror("launch: a terminal");
        return -1;
    }
    const char* on = slave_wanted ? slave : NULL;
    const int failed =
        timing ? time_once(input, on, program, figure) : measure_once(input, on, program, figure);
    if (master >= 0) {
        close(master);
    }
    return failed;
}

int main(int argc, char** argv) {
    const char* mode = argc >= 5 ? argv[1] : "";
    const int timing = strncmp(mode, "time", 4) == 0;
    const int terminal = strcmp(mode, "time-terminal") == 0 || strcmp(mode, "memory-terminal") == 0;
    if (argc < 5 || (!terminal && strcmp(mode, "time") != 0 && strcmp(mode, "memory") != 0)) {
        fprintf(stderr, "usage: launch time|memory|time-terminal|memory-terminal ROUNDS INPUT "
                        "PROGRAM...\n");
        return 2;
    }
    const long rounds = strtol(argv[2], NULL, 10);
    const int programs = argc - 4;
    for (long round = 0; round < rounds; ++round) {
        for (int i = 0; i < programs; ++i) {
            const int which = (int)((round + i) % programs);
            double figure = 0;
            const int failed = run_once(timing, terminal, argv[3], argv[4 + which], &figure);
            if (failed != 0) {
                return 1;
            }
            printf("%d %.1f\n", which, figure);
        }
    }
    return fflush(stdout) == 0 ? 0 : 1;
}
