"""Runs the built attendance binary under a pseudo-terminal, as an operator
meets it: keys and lines typed one by one, the screen bytes read exactly."""

import fcntl
import os
import select
import signal
import termios
import time

BINARY = os.environ.get("ATTENDANCE_BINARY", "build/attendance")
TIMEOUT = 10.0

CLEAR = b"\x1b[H\x1b[2J"
MENU = (b"1) Karmande jadid\r\n"
        b"2) Darj e Vorod o khoroj karmand\r\n"
        b"3) List e karmandan\r\n"
        b"4) List e vorod o khoroj yek karmand\r\n"
        b"5) mohasebe karkard e yek karmand\r\n"
        b"9) khoroj\r\n"
        b"Press selection : ")
SCREEN = CLEAR + MENU


class Session:
    """One run of the program on the slave side of a fresh pseudo-terminal,
    as the session leader with the terminal as its controlling terminal."""

    def __init__(self, rows=24, cols=80):
        self.master, slave = os.openpty()
        self.settings_before = termios.tcgetattr(slave)
        self.pid = os.fork()
        if self.pid == 0:
            try:
                os.close(self.master)
                os.setsid()
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
                for fd in (0, 1, 2):
                    os.dup2(slave, fd)
                os.execv(BINARY, [BINARY])
            finally:
                os._exit(127)
        os.close(slave)
        self.pending = b""
        self.status = None

    # The terminal's settings, as the program's side sees them.
    def settings(self):
        return termios.tcgetattr(self.master)

    def in_key_mode(self):
        return not self.settings()[3] & termios.ICANON

    def wait_until(self, condition, what):
        deadline = time.monotonic() + TIMEOUT
        while not condition():
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for " + what)
            time.sleep(0.002)

    def wait_key_mode(self):
        self.wait_until(self.in_key_mode, "a key read")

    def wait_line_mode(self):
        self.wait_until(lambda: not self.in_key_mode(), "a line read")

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
        """Presses key at a key read; the screen then shows `then`."""
        self.wait_key_mode()
        os.write(self.master, key)
        self.expect(then)

    def type_line(self, text, then):
        """Types a line at a line read; the terminal echoes it, then the
        screen shows `then`."""
        self.wait_line_mode()
        os.write(self.master, text + b"\n")
        self.expect(text + b"\r\n" + then)

    def signal(self, number):
        os.kill(self.pid, number)

    def wait_exit(self, timeout=TIMEOUT):
        """The process's wait status, once it has ended."""
        deadline = time.monotonic() + timeout
        while self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.status = status
                break
            if time.monotonic() > deadline:
                raise AssertionError("the program did not end")
            time.sleep(0.005)
        return self.status

    def close(self):
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.wait_exit()
        try:
            os.close(self.master)
        except OSError:
            pass

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
