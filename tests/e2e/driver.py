"""Runs the built attendance binary under a pseudo-terminal, as an operator
meets it: keys and lines typed one by one, the screen bytes read exactly."""

import fcntl
import os
import resource
import select
import signal
import termios
import shlex
import time

from texts import ENTER_ID, INVALID_SELECTION, SCREEN, lines, on_terminal

BINARY = os.environ.get("ATTENDANCE_BINARY", "build/attendance")
# A command that runs the binary, valgrind say; empty to run it directly.
RUNNER = shlex.split(os.environ.get("ATTENDANCE_RUNNER", ""))
TIMEOUT = 10.0


def process_state(pid):
    """The one-letter state of a process: S sleeping, T stopped, Z ended..."""
    with open("/proc/%d/stat" % pid) as stat:
        return stat.read().rsplit(")", 1)[1].split()[0]


# The calls the register waits for input in: ppoll, or read itself.
_WAITS_FOR_INPUT = {"271", "0"}


def _current_call(pid):
    """The number of the system call the process is in, as text; None when
    it is in none or has ended."""
    try:
        with open("/proc/%d/syscall" % pid) as call:
            return call.read().split()[0]
    except (OSError, IndexError):
        return None


def writing(pid):
    """The process is in a write: held there, say, by a full terminal."""
    return _current_call(pid) == "1"


def waiting_for_input(pid):
    """The process is asleep in a wait for input."""
    return _current_call(pid) in _WAITS_FOR_INPUT and process_state(pid) == "S"


def waiting_in_poll(pid):
    """The process is asleep in poll: plain streams' wait for input left
    non-blocking, or a wait for room in an output left non-blocking."""
    return _current_call(pid) == "7" and process_state(pid) == "S"


def wait_until(condition, what):
    deadline = time.monotonic() + TIMEOUT
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.002)


class Screen:
    """The master side of a pseudo-terminal, as the operator meets it: what
    is shown on it read exactly, keys pressed on it."""

    def __init__(self, master):
        self.master = master
        self.pending = b""

    def wait_until(self, condition, what):
        wait_until(condition, what)

    def read_bytes(self, count):
        """The next count bytes of the screen."""
        deadline = time.monotonic() + TIMEOUT
        while len(self.pending) < count:
            left = deadline - time.monotonic()
            if left <= 0:
                break
            ready, _, _ = select.select([self.master], [], [], left)
            if not ready:
                break
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                break
            if not chunk:
                break
            self.pending += chunk
        got, self.pending = self.pending[:count], self.pending[count:]
        return got

    def expect(self, screen_bytes):
        got = self.read_bytes(len(screen_bytes))
        if got != screen_bytes:
            raise AssertionError("screen differs:\n expected %r\n      got %r" % (screen_bytes, got))

    def quiet(self, seconds=0.2):
        """Nothing more is written for a while."""
        ready, _, _ = select.select([self.master], [], [], seconds)
        extra = self.pending + (os.read(self.master, 65536) if ready else b"")
        if extra:
            raise AssertionError("unexpected output %r" % extra)

    def press(self, key, then):
        """Presses key; the screen then shows `then`."""
        os.write(self.master, key)
        self.expect(then)


class Session(Screen):
    """One run of the program on the slave side of a fresh pseudo-terminal,
    as a shell runs a foreground job: a session leader holds the terminal as
    its controlling terminal and runs the program in a process group of its
    own, the terminal's foreground group. So the terminal's signals reach the
    program, and Ctrl-Z can stop it."""

    def __init__(self, settings=None, nonblocking=False, job_control=False, background=False,
                 ignored=(), blocked=(), output=None, typed_ahead=b"", keys=None):
        """settings: the terminal's settings at the start, as an earlier
        program left them. nonblocking: standard input and output are left
        non-blocking. job_control: the leader acts as a shell when the job
        stops: it takes the terminal back and puts back its own settings
        until fg() or bg(). background: the job starts in the background, with
        SIGTTOU ignored as some shells leave it. ignored, blocked: signals the
        program starts with ignored or blocked, as a parent can leave them.
        output: a file that standard output goes to instead of the terminal.
        typed_ahead: keys typed before the program starts, as a shell leaves
        them in the terminal while it starts it. keys: another terminal that
        standard input reads instead, not the controlling one."""
        master, slave = os.openpty()
        super().__init__(master)
        if settings is not None:
            termios.tcsetattr(slave, termios.TCSANOW, settings)
        self.settings_before = termios.tcgetattr(slave)
        os.write(master, typed_ahead)
        self.options = (nonblocking, job_control, background, tuple(ignored), tuple(blocked),
                        output, keys)
        command_r, self.command = os.pipe()
        report_r, report_w = os.pipe()
        leader = os.fork()
        if leader == 0:
            try:
                os.close(self.master)
                os.close(report_r)
                os.close(self.command)
                _lead_session(slave, report_w, command_r, self.options)
            finally:
                os._exit(127)
        os.close(slave)
        os.close(report_w)
        os.close(command_r)
        self.leader = leader
        self.report = os.fdopen(report_r, "rb")
        self.pid = int(self.report.readline())
        self.status = None
        self.cpu_seconds = None

    # The terminal's settings, as the program's side sees them.
    def settings(self):
        return termios.tcgetattr(self.master)

    def in_key_mode(self):
        return not self.settings()[3] & termios.ICANON

    def reading(self):
        """The program waits for input: asleep in a wait on its keys."""
        return waiting_for_input(self.pid)

    def wait_reading(self):
        self.wait_until(self.reading, "a read")

    def type_line(self, text, then):
        """Types a line; the register echoes it, then the screen shows
        `then`."""
        os.write(self.master, text + b"\n")
        self.expect(text + b"\r\n" + then)

    def signal(self, number):
        os.kill(self.pid, number)

    def fg(self):
        """As a shell's fg: the job gets the terminal back and continues."""
        os.write(self.command, b"f")

    def bg(self):
        """As a shell's bg: the job continues without the terminal."""
        os.write(self.command, b"b")

    def paste(self, data):
        """Bytes that arrive all at once, wherever the program is. The screen
        is read meanwhile and kept for the reads that follow: the terminal
        holds only so much of it, and a program blocked writing to a full
        screen takes in no more input."""
        os.set_blocking(self.master, False)
        try:
            while data:
                try:
                    data = data[os.write(self.master, data):]
                except BlockingIOError:
                    select.select([self.master], [self.master], [], TIMEOUT)
                    try:
                        self.pending += os.read(self.master, 65536)
                    except BlockingIOError:
                        pass
        finally:
            os.set_blocking(self.master, True)

    def stopped(self):
        return process_state(self.pid) == "T"

    def wait_stopped(self):
        self.wait_until(self.stopped, "the program to stop")

    def wait_exit(self, timeout=TIMEOUT):
        """The program's wait status, once it has ended."""
        if self.status is None:
            ready, _, _ = select.select([self.report], [], [], timeout)
            if not ready:
                raise AssertionError("the program did not end")
            line = self.report.readline().split()
            self.status, self.cpu_seconds = int(line[0]), float(line[1])
            os.waitpid(self.leader, 0)
        return self.status

    def close(self):
        if self.status is None:
            for pid in (self.pid, self.leader):
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            os.waitpid(self.leader, 0)
        self.report.close()
        os.close(self.command)
        try:
            os.close(self.master)
        except OSError:
            pass

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def assert_ended_restored(test, s, number):
    """The program has ended by the signal number, the terminal's settings
    as they were found."""
    status = s.wait_exit()
    test.assertTrue(os.WIFSIGNALED(status), "status %#x" % status)
    test.assertEqual(os.WTERMSIG(status), number)
    test.assertEqual(s.settings(), s.settings_before)


def at_key_read(s):
    """The first menu is on the screen and the program waits for its key."""
    s.expect(SCREEN)
    s.wait_reading()


def at_line_read(s):
    """Key 1 asks for an ID and the program waits for its line."""
    s.expect(SCREEN)
    s.press(b"1", on_terminal(b"1\n" + ENTER_ID))
    s.wait_reading()


def refused_key(echo):
    """The screen after a menu key that picks no command: its echo (none for
    a key that shows no character), a line end and the refusal."""
    return on_terminal(echo + b"\n" + lines(INVALID_SELECTION))


def _ignore(number):
    """Ignores the signal, the two the C library keeps for itself included:
    it refuses them to sigaction, so they take the system call itself."""
    try:
        signal.signal(number, signal.SIG_IGN)
    except OSError:
        import ctypes
        libc = ctypes.CDLL(None, use_errno=True)
        ignore = (ctypes.c_ulong * 4)(1, 0, 0, 0)  # SIG_IGN; no flags, restorer or mask
        rt_sigaction = 13  # on x86-64
        if libc.syscall(rt_sigaction, number, ignore, None, 8) != 0:
            raise OSError(ctypes.get_errno(), "rt_sigaction")


def _lead_session(slave, report, commands, options):
    """The session leader: starts the program as the terminal's foreground
    job, then reports its pid, and at its end its wait status and CPU time.
    With job control it takes the terminal back while the job is stopped."""
    nonblocking, job_control, background, ignored, blocked, output, keys = options
    os.setsid()
    fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
    go_r, go_w = os.pipe()
    job = os.fork()
    if job == 0:
        os.close(go_w)
        os.setpgid(0, 0)
        os.read(go_r, 1)  # until the job owns the terminal
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
        # A shell starts a job with every signal at its default and none
        # blocked, whatever the tests were started with (Python ignores
        # SIGPIPE; a shell without job control runs `cmd &` with SIGINT and
        # SIGQUIT ignored).
        for number in signal.valid_signals():
            if number not in (signal.SIGKILL, signal.SIGSTOP):
                try:
                    signal.signal(number, signal.SIG_DFL)
                except (OSError, ValueError):
                    pass  # a signal Python cannot set
        for number in ignored:
            _ignore(number)
        signal.pthread_sigmask(signal.SIG_SETMASK, blocked)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        if output is not None:
            os.dup2(os.open(output, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), 1)
        if keys is not None:
            os.dup2(os.open(keys, os.O_RDWR | os.O_NOCTTY), 0)
        if nonblocking:
            fcntl.fcntl(0, fcntl.F_SETFL, fcntl.fcntl(0, fcntl.F_GETFL) | os.O_NONBLOCK)
        if background:
            signal.signal(signal.SIGTTOU, signal.SIG_IGN)
        argv = RUNNER + [BINARY]
        os.execvp(argv[0], argv)
    os.setpgid(job, job)
    # A hang-up ends the program through its own input, not through us.
    signal.signal(signal.SIGHUP, signal.SIG_IGN)
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    # The shell's own settings, read before the job runs and changes them.
    shell_settings = termios.tcgetattr(slave)
    if not background:
        os.tcsetpgrp(slave, job)
    os.write(go_w, b"go")
    os.write(report, b"%d\n" % job)
    while True:
        _, status, usage = os.wait4(job, os.WUNTRACED if job_control else 0)
        if os.WIFEXITED(status) or os.WIFSIGNALED(status):
            break
        if job_control and os.WIFSTOPPED(status):
            os.tcsetpgrp(slave, os.getpgrp())
            termios.tcsetattr(slave, termios.TCSADRAIN, shell_settings)
            if os.read(commands, 1) == b"f":
                os.tcsetpgrp(slave, job)
            os.killpg(job, signal.SIGCONT)
    os.write(report, b"%d %f\n" % (status, usage.ru_utime + usage.ru_stime))
    os._exit(0)
