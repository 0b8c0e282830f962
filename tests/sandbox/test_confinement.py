"""Once its menu runs the register is confined to reading its keys, writing its
screen and handling its signals: any other system call ends it with SIGSYS,
the terminal's settings restored."""

import errno
import os
import signal
import subprocess
import sys
import tempfile
import unittest
from unittest import mock

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import driver  # noqa: E402
from driver import BINARY, Session, process_state  # noqa: E402
from test_commands import Operator  # noqa: E402
from texts import (CLEAR, ENTER_ID, MENU, REGISTERED, day_line, lines, listing,  # noqa: E402
                   total_line)

# A program confined as the register is, that makes the calls named on its
# standard input.
CONFINED_CALLS = os.environ.get("ATTENDANCE_CONFINED_CALLS", "build/tests/sandbox/confined_calls")


def confinement(pid):
    with open("/proc/%d/status" % pid) as status:
        fields = dict(line.rstrip("\n").split(":\t", 1) for line in status if ":\t" in line)
    return fields.get("NoNewPrivs"), fields.get("Seccomp")


def kernel_has_seccomp():
    with open("/proc/self/status") as status:
        return any(line.startswith("Seccomp:") for line in status)


@unittest.skipUnless(kernel_has_seccomp(), "the kernel has no seccomp")
class TheRegister(unittest.TestCase):
    def test_at_the_menu_under_a_terminal_it_is_confined_and_a_whole_session_works(self):
        with Session() as s:
            op = Operator(s)
            s.wait_reading()
            self.assertEqual(confinement(s.pid), ("1", "2"))
            op.register(b"ali")
            op.record(b"ali", b"8 5 17 30")
            op.menu(b"3", listing(b"ali"))
            op.next_menu()
            op.ask(b"4", b"ali", lines(day_line(8, 5, 17, 30)))
            op.ask(b"5", b"ali", lines(total_line(9, 25)))
            op.menu(b"9")
            self.assertEqual(os.waitstatus_to_exitcode(s.wait_exit()), 0)
            self.assertEqual(s.settings(), s.settings_before)

    def test_at_the_menu_through_a_pipe_it_is_confined(self):
        with subprocess.Popen([BINARY], stdin=subprocess.PIPE, stdout=subprocess.PIPE) as run:
            self.assertEqual(run.stdout.read(len(MENU)), MENU)
            self.assertEqual(confinement(run.pid), ("1", "2"))
            out, _ = run.communicate(b"1ali\n3\n9", timeout=10)
            self.assertEqual(out, b"1\n" + ENTER_ID + lines(REGISTERED) +
                             MENU + b"3\n" + listing(b"ali") +
                             MENU + b"9\n")
            self.assertEqual(run.returncode, 0)


@unittest.skipUnless(kernel_has_seccomp(), "the kernel has no seccomp")
class CallsFromInside(unittest.TestCase):
    """Calls made from inside a confined process, as code that had taken the
    register over would make them."""

    # Refused by number, or by an argument the register never gives: for
    # each call allowed with some arguments only, the nearest call outside
    # them (another descriptor, request, process or signal).
    FORBIDDEN = (
        "openat", "x32 openat", "execve", "socket", "mprotect", "mmap", "fork",
        "fcntl F_DUPFD", "fcntl F_SETFL",
        # read: standard input only
        "read from standard output", "read from descriptor 3",
        # write: standard output and error only, and standard input where the
        # echo goes there: not where standard output is the keys' terminal
        "write to descriptor 3", "write to standard input",
        # ioctl: TCGETS, TCSETS and TIOCGPGRP on standard input only
        "ioctl TCGETS on standard output", "ioctl TCSETSW", "ioctl TIOCSPGRP", "ioctl TIOCSTI",
        # kill: SIGTTIN to its own job only; tgkill: to itself only
        "kill to init", "kill to init with SIGTTIN", "kill of its own job with SIGTERM",
        "tgkill to init",
    )

    @classmethod
    def setUpClass(cls):
        alone = subprocess.run([CONFINED_CALLS], stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, timeout=10, check=False)
        if alone.returncode == 77:
            raise unittest.SkipTest(alone.stdout.decode().strip())

    def start(self, call):
        """The confined program in key mode, after call is named to it."""
        s = Session()
        try:
            s.expect(b"call? ")
            s.wait_reading()
        except BaseException:
            s.close()
            raise
        os.write(s.master, call.encode() + b"\n")
        return s

    def setUp(self):
        patch = mock.patch.object(driver, "BINARY", CONFINED_CALLS)
        patch.start()
        self.addCleanup(patch.stop)

    def assert_ended_by_sigsys(self, s):
        status = s.wait_exit()
        self.assertTrue(os.WIFSIGNALED(status), "status %#x, screen %r" % (status, s.pending))
        self.assertEqual(os.WTERMSIG(status), signal.SIGSYS)

    def test_a_forbidden_call_ends_it_with_sigsys_and_the_settings_restored(self):
        for call in self.FORBIDDEN:
            with self.subTest(call=call), self.start(call) as s:
                self.assert_ended_by_sigsys(s)
                self.assertEqual(s.read_bytes(100), b"")  # the call did not return
                self.assertEqual(s.settings(), s.settings_before)

    def test_a_call_through_the_i386_entry_ends_it_with_the_settings_restored(self):
        # Under a number the list allows for x86_64: only the architecture
        # check refuses it.
        with self.start("i386 time") as s:
            status = s.wait_exit()
            if os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal.SIGSEGV:
                self.skipTest("the kernel runs no i386 calls")
            self.assert_ended_by_sigsys(s)
            self.assertEqual(s.settings(), s.settings_before)

    def test_a_forbidden_call_restores_the_settings_though_sigsys_was_ignored_or_blocked(self):
        for how in ("ignored", "blocked"):
            with self.subTest(sigsys=how):
                s = Session(**{how: [signal.SIGSYS]})
                with s:
                    s.expect(b"call? ")
                    os.write(s.master, b"openat\n")
                    self.assert_ended_by_sigsys(s)
                    self.assertEqual(s.settings(), s.settings_before)

    def test_every_call_outside_the_list_is_trapped(self):
        with self.start("every other call") as s:
            s.expect(b"returned\r\n")  # after no number: each one was trapped
            self.assertEqual(os.waitstatus_to_exitcode(s.wait_exit()), 0)

    def test_the_calls_of_the_terminal_code_are_allowed(self):
        with self.start("the terminal's calls") as s:
            s.expect(os.strerror(errno.ENOSPC).encode() + b"\r\nreturned\r\n")  # on standard error
            self.assertEqual(os.waitstatus_to_exitcode(s.wait_exit()), 0)
            self.assertEqual(s.settings(), s.settings_before)

    def test_the_echo_may_go_to_standard_input_only_where_output_goes_elsewhere(self):
        # With standard output a file, the echo goes to the keys' terminal on
        # standard input; the call returns and the echo is on the screen.
        with tempfile.TemporaryDirectory() as scratch:
            out = os.path.join(scratch, "out")
            with Session(output=out) as s:
                s.wait_until(lambda: os.path.exists(out) and os.path.getsize(out) > 0,
                             "the question")
                s.wait_reading()
                os.write(s.master, b"write to standard input\n")
                s.expect(b"echo\r\n")
                self.assertEqual(os.waitstatus_to_exitcode(s.wait_exit()), 0)
            with open(out, "rb") as written:
                self.assertEqual(written.read(), b"call? returned\n")
            # Standard input a file open for writing too, as attendance <>file
            # starts it: no terminal, no echo, and the file cannot be written.
            keys = os.path.join(scratch, "keys")
            with open(keys, "wb") as f:
                f.write(b"write to standard input\n")
            with open(keys, "r+b") as f:
                done = subprocess.run([CONFINED_CALLS], stdin=f, stdout=subprocess.PIPE,
                                      timeout=10)
            self.assertEqual(done.returncode, -signal.SIGSYS)
            with open(keys, "rb") as f:
                self.assertEqual(f.read(), b"write to standard input\n")

    def test_after_a_stop_and_a_continue_it_goes_on(self):
        def sigstop_during_its_wait(s):
            s.expect(b"waiting\r\n")
            s.wait_until(lambda: process_state(s.pid) == "S", "the wait")
            s.signal(signal.SIGSTOP)

        cases = (
            # A timed wait, which the kernel resumes through restart_syscall;
            # a key ends it. SIGSTOP takes nothing back: nothing to draw again.
            ("a wait across a stop", sigstop_during_its_wait, b"x", b""),
            # kill(0, SIGTTIN), as a read from the background stops the job;
            # the settings come back with the stop, so the screen is drawn
            # again before the next write.
            ("a stop of its own job", lambda s: None, b"", CLEAR + b"call? "),
        )
        for call, stop, key, redrawn in cases:
            with self.subTest(call=call), self.start(call) as s:
                stop(s)
                s.wait_stopped()
                s.signal(signal.SIGCONT)
                os.write(s.master, key)
                s.expect(redrawn + b"returned\r\n")
                self.assertEqual(os.waitstatus_to_exitcode(s.wait_exit()), 0)


if __name__ == "__main__":
    unittest.main()
