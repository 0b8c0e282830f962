"""Nothing lost at the edges: output that cannot be written, every signal
that ends the program, a stop from anywhere and the continue after it, a
job in the background, and control characters past ASCII."""

import errno
import fcntl
import os
import resource
import select
import shutil
import signal
import subprocess
import tempfile
import termios
import threading
import time
import unittest
from unittest import mock

import driver

from driver import at_key_read, at_line_read, BINARY, Session, refused_key, writing
from texts import (ECHO_FAILED, ENTER_ID, ID_CONTROL, ID_NOT_UTF8, INVALID_SELECTION, LIST_HEADER,
                   MENU, READ_FAILED, REGISTERED, SCREEN, WRITE_FAILED, echoed, lines, listing,
                   on_terminal)

SESSION = b"1ali\n2ali 8 0 16 30\n5ali\n9"


class OutputThatCannotBeWritten(unittest.TestCase):
    def run_with_output(self, **how):
        done = subprocess.run([BINARY], input=SESSION, stderr=subprocess.PIPE, timeout=10, **how)
        return done.returncode, done.stderr

    def test_a_failed_write_ends_with_status_1_and_says_why(self):
        def closed_output():
            os.close(1)

        def broken_pipe_ignored():
            read_end, write_end = os.pipe()
            os.close(read_end)
            os.dup2(write_end, 1)
            signal.signal(signal.SIGPIPE, signal.SIG_IGN)

        def hung_up_terminal():
            master, slave = os.openpty()
            os.close(master)
            return open(slave, "wb")

        cases = {
            "a full disk": ({"stdout": open(os.devnull.replace("null", "full"), "wb")},
                            b"No space left on device"),
            # Only the keys' own terminal may hang up quietly: here they come
            # from a pipe.
            "a terminal that has hung up": ({"stdout": hung_up_terminal()},
                                            os.strerror(errno.EIO).encode()),
            "a closed output": ({"preexec_fn": closed_output}, b"Bad file descriptor"),
            "a broken pipe, SIGPIPE ignored": ({"preexec_fn": broken_pipe_ignored},
                                               b"Broken pipe"),
        }
        for name, (how, reason) in cases.items():
            with self.subTest(output=name):
                status, err = self.run_with_output(**how)
                self.assertEqual(status, 1)
                self.assertEqual(err, WRITE_FAILED + reason + b"\n")
                if "stdout" in how:
                    how["stdout"].close()

    def test_a_broken_pipe_at_the_default_ends_by_sigpipe(self):
        def broken_pipe():
            read_end, write_end = os.pipe()
            os.close(read_end)
            os.dup2(write_end, 1)
            signal.signal(signal.SIGPIPE, signal.SIG_DFL)

        status, err = self.run_with_output(preexec_fn=broken_pipe)
        self.assertEqual((status, err), (-signal.SIGPIPE, b""))

    def test_a_non_blocking_output_with_a_late_reader_gets_every_byte(self):
        script = b"1ali\n" + b"2ali 8 0 16 30\n" * 31 + b"4ali\n3\n5ali\n" * 2000 + b"9"
        expected = subprocess.run([BINARY], input=script, stdout=subprocess.PIPE).stdout
        self.assertGreater(len(expected), 1 << 20)
        read_end, write_end = os.pipe()
        fcntl.fcntl(write_end, fcntl.F_SETFL, os.O_NONBLOCK)
        proc = subprocess.Popen([BINARY], stdin=subprocess.PIPE, stdout=write_end)
        os.close(write_end)
        feeder = threading.Thread(target=lambda: (proc.stdin.write(script), proc.stdin.close()))
        feeder.start()
        time.sleep(0.5)
        got = b""
        with os.fdopen(read_end, "rb") as reader:
            got = reader.read()
        feeder.join()
        self.assertEqual(proc.wait(), 0)
        self.assertEqual(got, expected)

    def test_a_wait_for_room_that_cannot_be_had_ends_with_status_1_and_says_why(self):
        # Standard output a non-blocking pipe that nobody reads for now: the
        # register waits for room. Its limit on open files lowered to none
        # from outside meanwhile, the next wait cannot be had (poll fails):
        # it ends and says why, where writing on would spin.
        script = b"1ali\n" + b"2ali 8 0 16 30\n" * 31 + b"4ali\n" * 200 + b"9"
        read_end, write_end = os.pipe()
        self.addCleanup(os.close, read_end)
        fcntl.fcntl(write_end, fcntl.F_SETFL, os.O_NONBLOCK)
        run = subprocess.Popen([BINARY], stdin=subprocess.PIPE, stdout=write_end,
                               stderr=subprocess.PIPE)
        self.addCleanup(run.kill)
        os.close(write_end)
        run.stdin.write(script)  # the whole script fits in the pipe
        run.stdin.close()
        driver.wait_until(lambda: driver.waiting_in_poll(run.pid), "its wait for room")
        resource.prlimit(run.pid, resource.RLIMIT_NOFILE, (0, 0))
        os.read(read_end, 1 << 16)  # room, for the write before the next wait
        self.assertEqual(run.wait(timeout=10), 1)
        self.assertEqual(run.stderr.read(), WRITE_FAILED + os.strerror(errno.EINVAL).encode() + b"\n")


@unittest.skipUnless(shutil.which("strace"), "strace is not installed")
class EchoThatCannotBeWritten(unittest.TestCase):
    def test_a_failed_echo_is_named_for_the_terminal_not_standard_output(self):
        # With standard output a file, the echo goes to the keys' terminal;
        # its write fails (strace makes it), the second write of the run,
        # after the menu's: the failure names the terminal, and the file,
        # which was fine, has the menu.
        quiet_leaks = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
        with tempfile.TemporaryDirectory() as scratch:
            out = os.path.join(scratch, "out")
            runner = ["strace", "-o", os.devnull, "-e", "trace=write,seccomp", "-e",
                      "inject=seccomp:error=ENOSYS", "-e", "inject=write:error=ENOSPC:when=2"]
            with mock.patch.object(driver, "RUNNER", runner), \
                    mock.patch.dict(os.environ, quiet_leaks), Session(output=out) as s:
                s.wait_until(lambda: os.path.exists(out) and os.path.getsize(out) > 0,
                             "the menu in the file")
                os.write(s.master, b"1")
                failure = ECHO_FAILED + os.strerror(errno.ENOSPC).encode() + b"\r\n"
                s.expect(failure)
                self.assertEqual(os.waitstatus_to_exitcode(s.wait_exit()), 1)
                self.assertEqual(s.settings(), s.settings_before)
            with open(out, "rb") as written:
                self.assertEqual(written.read(), MENU)


class InputThatCannotBeRead(unittest.TestCase):
    def test_a_failed_read_ends_with_status_1_and_says_why(self):
        def standard_input(descriptor):
            def leave():
                os.dup2(descriptor(), 0)
            return leave

        cases = {
            "a directory": (standard_input(lambda: os.open("/", os.O_RDONLY)),
                            b"Is a directory"),
            "a closed descriptor": (lambda: os.close(0), b"Bad file descriptor"),
            "a descriptor open only for writing":
                (standard_input(lambda: os.open(os.devnull, os.O_WRONLY)),
                 b"Bad file descriptor"),
            # The test's own memory, read from address 0, which nothing maps.
            "a read that fails with EIO": (standard_input(lambda: memory), b"Input/output error"),
            # A key waits on it, so the wait ends and the read fails.
            "a terminal open only for writing":
                (standard_input(lambda: os.open(os.ttyname(slave), os.O_WRONLY | os.O_NOCTTY)),
                 b"Bad file descriptor"),
        }
        memory = os.open("/proc/self/mem", os.O_RDONLY)
        self.addCleanup(os.close, memory)
        master, slave = os.openpty()
        self.addCleanup(os.close, master)
        self.addCleanup(os.close, slave)
        os.write(master, b"9")
        for name, (leave, reason) in cases.items():
            with self.subTest(input=name):
                done = subprocess.run([BINARY], preexec_fn=leave, stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE, timeout=10)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stderr, READ_FAILED + reason + b"\n")
                self.assertEqual(done.stdout, MENU)

    def test_a_wait_that_cannot_be_had_ends_with_status_1_and_says_why(self):
        # Its limit on open files lowered to none from outside while it
        # runs, the register can no longer wait for input (poll fails): it
        # ends and says why, where reading on would spin.
        invalid_argument = os.strerror(errno.EINVAL).encode()

        def at_no_open_files(pid):
            resource.prlimit(pid, resource.RLIMIT_NOFILE, (0, 0))

        with self.subTest(input="a non-blocking pipe"):
            def leave_non_blocking():
                os.set_blocking(0, False)

            run = subprocess.Popen([BINARY], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, preexec_fn=leave_non_blocking)
            self.addCleanup(run.kill)
            driver.wait_until(lambda: driver.waiting_in_poll(run.pid), "its wait for input")
            at_no_open_files(run.pid)
            run.stdin.write(b"7\n")  # and the pipe stays open: the next read waits
            run.stdin.flush()
            self.assertEqual(run.wait(timeout=10), 1)
            self.assertEqual(run.stderr.read(), READ_FAILED + invalid_argument + b"\n")
            self.assertEqual(run.stdout.read(), MENU + b"7\n" + lines(INVALID_SELECTION) + MENU)
        with self.subTest(input="a terminal"), Session() as s:
            s.expect(SCREEN)
            s.wait_reading()
            at_no_open_files(s.pid)
            s.press(b"7", refused_key(b"7") + READ_FAILED + invalid_argument + b"\r\n")
            self.assertEqual(os.waitstatus_to_exitcode(s.wait_exit()), 1)
            self.assertEqual(s.settings(), s.settings_before)

    def test_output_to_another_terminal_that_hangs_up_is_a_failed_write(self):
        keys, keys_slave = os.openpty()
        screen, screen_slave = os.openpty()
        before = termios.tcgetattr(keys)
        os.close(screen)  # the screen's terminal hangs up
        try:
            done = subprocess.run([BINARY], stdin=keys_slave, stdout=screen_slave,
                                  stderr=subprocess.PIPE, timeout=10, start_new_session=True)
            self.assertEqual(done.returncode, 1)
            self.assertEqual(done.stderr, WRITE_FAILED + os.strerror(errno.EIO).encode() + b"\n")
            self.assertEqual(termios.tcgetattr(keys), before)
        finally:
            for descriptor in (keys, keys_slave, screen_slave):
                os.close(descriptor)


class StopAndContinue(unittest.TestCase):
    def test_sigttou_or_sigttin_to_the_foreground_register_stops_it_as_ctrl_z_does(self):
        for number in (signal.SIGTTOU, signal.SIGTTIN, signal.SIGTSTP):
            with self.subTest(signal=number), Session() as s:
                at_key_read(s)
                s.signal(number)
                s.wait_stopped()
                self.assertEqual(s.settings(), s.settings_before)
                s.signal(signal.SIGCONT)
                s.expect(SCREEN)  # drawn again, in key mode
                self.assertTrue(s.in_key_mode())
                s.press(b"7", refused_key(b"7"))

    def test_every_ctrl_z_restores_the_settings_and_every_continue_redraws(self):
        with Session() as s:
            at_key_read(s)
            for _ in range(3):
                os.write(s.master, b"\x1a")
                s.wait_stopped()
                self.assertEqual(s.settings(), s.settings_before)
                s.signal(signal.SIGCONT)
                s.expect(SCREEN)
                s.wait_reading()
            s.press(b"7", refused_key(b"7"))

    def test_ctrl_z_then_the_shell_puts_back_the_jobs_own_settings_then_continue(self):
        # Some shells keep a stopped job's settings and put them back at fg:
        # the settings are then key mode already, but the screen is the
        # shell's, and is drawn again.
        with Session() as s:
            at_key_read(s)
            key_mode = s.settings()
            os.write(s.master, b"\x1a")
            s.wait_stopped()
            termios.tcsetattr(s.master, termios.TCSANOW, key_mode)
            s.signal(signal.SIGCONT)
            s.expect(SCREEN)
            s.press(b"7", refused_key(b"7"))

    def test_ctrl_z_while_ctrl_s_holds_the_output_then_ctrl_q(self):
        # The write the stop interrupts is not made again after the continue:
        # the screen is drawn again, the listing in it, and goes out once
        # the operator lets the output flow.
        with Session() as s:
            at_key_read(s)
            os.write(s.master, b"\x13")  # Ctrl-S
            os.write(s.master, b"3")
            s.wait_until(lambda: writing(s.pid), "a write held by Ctrl-S")
            os.write(s.master, b"\x1a")
            s.wait_stopped()
            self.assertEqual(s.settings(), s.settings_before)
            s.signal(signal.SIGCONT)
            os.write(s.master, b"\x11")  # Ctrl-Q
            listed = on_terminal(b"3\n" + LIST_HEADER)
            s.expect(SCREEN + listed)
            s.wait_reading()
            s.quiet()
            s.press(b"x", SCREEN)

    def test_sigstop_then_settings_put_back_from_outside_then_continue(self):
        with Session() as s:
            at_key_read(s)
            s.signal(signal.SIGSTOP)
            s.wait_stopped()
            termios.tcsetattr(s.master, termios.TCSANOW, s.settings_before)
            s.signal(signal.SIGCONT)
            s.wait_until(s.in_key_mode, "key mode back")
            s.expect(SCREEN)  # drawn again
            s.press(b"7", refused_key(b"7"))

    def test_sigstop_then_one_setting_changed_from_outside_then_continue(self):
        # Each setting key mode depends on, changed alone while the register
        # was stopped by a signal it cannot catch: key mode and the screen
        # come back all the same.
        def flip(index, flag):
            def change(settings):
                settings[index] ^= flag
            return change

        def character(index, value):
            def change(settings):
                settings[6][index] = value
            return change

        changes = {
            "icanon": flip(3, termios.ICANON), "echo": flip(3, termios.ECHO),
            "isig": flip(3, termios.ISIG), "icrnl": flip(0, termios.ICRNL),
            "igncr": flip(0, termios.IGNCR), "inlcr": flip(0, termios.INLCR),
            "opost": flip(1, termios.OPOST), "onlcr": flip(1, termios.ONLCR),
            "vmin": character(termios.VMIN, 0), "vtime": character(termios.VTIME, 1),
        }
        for name, change in changes.items():
            with self.subTest(changed=name), Session() as s:
                at_key_read(s)
                key_mode = s.settings()
                s.signal(signal.SIGSTOP)
                s.wait_stopped()
                changed = s.settings()
                change(changed)
                termios.tcsetattr(s.master, termios.TCSANOW, changed)
                s.signal(signal.SIGCONT)
                s.expect(SCREEN)  # drawn again
                self.assertEqual(s.settings(), key_mode)
                s.press(b"7", refused_key(b"7"))

    def test_ctrl_z_after_a_listing_then_fg_draws_the_screen_again(self):
        with Session(job_control=True) as s:
            at_key_read(s)
            s.press(b"1", on_terminal(b"1\n" + ENTER_ID))
            s.type_line(b"ali", on_terminal(lines(REGISTERED)))
            s.press(b" ", SCREEN)
            listed = on_terminal(b"3\n" + listing(b"ali"))
            s.press(b"3", listed)
            s.wait_reading()
            os.write(s.master, b"\x1a")
            s.wait_stopped()
            s.wait_until(lambda: not s.in_key_mode(), "the shell's own settings")
            s.fg()
            s.expect(SCREEN + listed)
            s.wait_reading()
            s.press(b"x", SCREEN)

    def test_ctrl_z_at_a_line_read_then_fg_reads_the_line_in_key_mode(self):
        with Session(job_control=True) as s:
            at_line_read(s)
            os.write(s.master, b"\x1a")
            s.wait_stopped()
            s.wait_until(lambda: not s.in_key_mode(), "the shell's own settings")
            s.fg()
            s.expect(SCREEN + on_terminal(b"1\n" + ENTER_ID))
            self.assertTrue(s.in_key_mode())
            s.type_line(b"ali", on_terminal(lines(REGISTERED)))

    def test_bg_leaves_the_screen_to_the_shell_until_fg(self):
        with Session(job_control=True) as s:
            at_key_read(s)
            os.write(s.master, b"\x1a")
            s.wait_stopped()
            s.bg()
            time.sleep(0.3)
            s.wait_stopped()  # by SIGTTIN, at its read
            s.quiet()
            self.assertEqual(s.settings(), s.settings_before)
            s.fg()
            s.expect(SCREEN)
            s.press(b"7", refused_key(b"7"))

    def test_bg_with_output_waiting_writes_none_of_it_until_fg(self):
        # The register is stopped in the middle of a write that a full
        # screen holds up, with more of its output waiting; continued in the
        # background, it writes none of it, though the screen has room again,
        # and stops until fg, which draws the screen again and goes on.
        def written(pid):
            with open("/proc/%d/io" % pid) as io:
                return int(next(line for line in io if line.startswith("wchar:")).split()[1])

        with Session(job_control=True) as s:
            at_key_read(s)
            os.write(s.master, b"3x" * 500 + b"9")
            s.wait_until(lambda: writing(s.pid), "a write held by a full screen")
            s.signal(signal.SIGTSTP)
            s.wait_stopped()
            before = written(s.pid)
            s.bg()
            deadline = time.monotonic() + 0.5
            while time.monotonic() < deadline:  # room on the screen again
                ready, _, _ = select.select([s.master], [], [], 0.05)
                if ready:
                    os.read(s.master, 65536)
            s.wait_stopped()
            self.assertEqual(written(s.pid), before)
            s.fg()
            s.expect(b"\x1b[H\x1b[2J")  # drawn again
            try:
                while os.read(s.master, 65536):  # the rest of the session, to its end
                    pass
            except OSError:  # the register has ended: the terminal is closed
                pass
            self.assertEqual(os.waitstatus_to_exitcode(s.wait_exit()), 0)
            self.assertEqual(s.settings(), s.settings_before)

    def test_a_continue_without_a_stop_writes_nothing_and_changes_nothing(self):
        def at_start(s):
            at_key_read(s)

        def after_a_stop_and_its_continue(s):
            at_key_read(s)
            os.write(s.master, b"\x1a")
            s.wait_stopped()
            s.signal(signal.SIGCONT)
            s.expect(SCREEN)
            s.wait_reading()

        for reach in (at_start, after_a_stop_and_its_continue):
            with self.subTest(reach.__name__), Session() as s:
                reach(s)
                before = s.settings()
                for _ in range(20):
                    s.signal(signal.SIGCONT)
                s.quiet(0.3)
                self.assertEqual(s.settings(), before)
                s.press(b"7", refused_key(b"7"))

    def test_a_continue_is_taken_once(self):
        # After a continue without a stop, settings changed from outside
        # while it runs are the operator's: the register's later waits
        # neither put key mode back nor draw the screen again.
        with Session() as s:
            at_key_read(s)
            s.signal(signal.SIGCONT)
            s.wait_reading()
            s.press(b"7", refused_key(b"7"))
            changed = s.settings()
            changed[0] |= termios.IGNCR
            termios.tcsetattr(s.master, termios.TCSANOW, changed)
            s.press(b"x", SCREEN)
            s.wait_reading()
            s.quiet()
            self.assertEqual(s.settings(), changed)

    def test_a_background_job_that_cannot_stop_finds_its_input_ended(self):
        # With SIGTTIN ignored the terminal refuses its reads (EIO): that is
        # the end of its input, as a hang-up is, and no failed read. A
        # continue meanwhile finds it still in the background: the screen
        # stays the shell's.
        with Session(background=True, ignored=[signal.SIGTTIN]) as s:
            s.expect(SCREEN)
            s.wait_reading()
            s.signal(signal.SIGCONT)
            s.quiet()
            os.write(s.master, b"1\n")  # a line, in the shell's own line mode
            s.expect(b"1\r\n")  # its echo, by the terminal
            self.assertEqual(os.waitstatus_to_exitcode(s.wait_exit()), 0)
            self.assertEqual(s.read_bytes(200), b"\r\n")  # the menu's line end, no complaint
            self.assertEqual(s.settings(), s.settings_before)

    def test_a_fault_before_the_settings_are_saved_writes_no_settings(self):
        # Started in the background, it stops before it saves any settings;
        # a fault taken then has nothing to put back, and puts nothing back.
        with Session(background=True, job_control=True) as s:
            s.wait_stopped()
            s.signal(signal.SIGSEGV)
            s.bg()
            status = s.wait_exit()
            self.assertTrue(os.WIFSIGNALED(status), "status %#x" % status)
            self.assertEqual(os.WTERMSIG(status), signal.SIGSEGV)
            self.assertEqual(s.settings(), s.settings_before)

    def test_a_background_job_draws_nothing_and_changes_nothing_until_fg(self):
        with Session(background=True, job_control=True) as s:
            s.wait_stopped()  # by SIGTTIN, before its first menu
            s.quiet()
            self.assertEqual(s.settings(), s.settings_before)
            s.bg()  # continued, still in the background: it stops again
            time.sleep(0.3)
            s.wait_stopped()
            s.quiet()
            self.assertEqual(s.settings(), s.settings_before)
            s.fg()
            s.expect(SCREEN)
            s.press(b"7", refused_key(b"7"))
            s.wait_reading()
            s.signal(signal.SIGCONT)  # no stop before it: nothing to draw
            s.quiet()

    def test_sigcont_ignored_or_blocked_at_start_still_brings_the_screen_back(self):
        for how in ("ignored", "blocked"):
            with self.subTest(sigcont=how), Session(**{how: [signal.SIGCONT]}) as s:
                at_key_read(s)
                s.signal(signal.SIGSTOP)  # no handler runs: only the continue tells
                s.wait_stopped()
                termios.tcsetattr(s.master, termios.TCSANOW, s.settings_before)
                s.signal(signal.SIGCONT)
                s.expect(SCREEN)
                self.assertTrue(s.in_key_mode())
                s.press(b"7", refused_key(b"7"))


class ThroughAPipeSignalsAreLeftAlone(unittest.TestCase):
    def test_a_signal_the_parent_blocked_stays_blocked(self):
        # Without a terminal there are no settings to give back: the register
        # installs no handler and leaves the signal mask as it found it.
        with subprocess.Popen([BINARY], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              preexec_fn=lambda: signal.pthread_sigmask(
                                  signal.SIG_BLOCK, {signal.SIGTERM})) as run:
            self.assertEqual(run.stdout.read(len(MENU)), MENU)
            with open("/proc/%d/status" % run.pid) as status:
                blocked = int(next(line for line in status if line.startswith("SigBlk:"))
                              .split()[1], 16)
            self.assertTrue(blocked & (1 << (signal.SIGTERM - 1)))
            run.send_signal(signal.SIGTERM)
            out, _ = run.communicate(b"9", timeout=10)
            self.assertEqual((run.returncode, out), (0, b"9\n"))


@unittest.skipUnless(shutil.which("strace"), "strace is not installed")
class RestoreInterrupted(unittest.TestCase):
    def run_traced(self, log, *faults):
        """A session of key 9 under strace, its ioctls logged. strace changes
        the calls it makes fail, which the filter would trap: the filter's own
        call fails too, so the register runs unconfined."""
        runner = ["strace", "-f", "-o", log, "-e", "trace=ioctl,seccomp", "-e",
                  "inject=seccomp:error=ENOSYS"]
        for fault in faults:
            runner += ["-e", fault]
        # A sanitizer build's leak check cannot run under strace.
        quiet_leaks = {"ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"}
        with mock.patch.object(driver, "RUNNER", runner), \
                mock.patch.dict(os.environ, quiet_leaks), Session() as s:
            s.expect(SCREEN)  # strace runs it as a child: no wait to look for
            s.press(b"9", b"9\r\n")
            status = s.wait_exit()
            settings = s.settings(), s.settings_before
        with open(log) as calls:
            return status, settings, [line for line in calls if "ioctl(" in line]

    def test_the_settings_come_back_though_a_signal_interrupts_their_restore(self):
        # The last settings change, the restore at exit, fails as a signal
        # would make it fail (EINTR): it is tried again.
        with tempfile.TemporaryDirectory() as scratch:
            log = os.path.join(scratch, "calls")
            _, _, ioctls = self.run_traced(log)
            restore = max(i for i, line in enumerate(ioctls) if "TCSETS" in line) + 1
            status, (after, before), ioctls = self.run_traced(
                log, "inject=ioctl:error=EINTR:when=%d" % restore)
            self.assertEqual(os.waitstatus_to_exitcode(status), 0)
            self.assertEqual(after, before)
            self.assertIn("(INJECTED)", ioctls[restore - 1])


class ControlsPastAscii(unittest.TestCase):
    def test_a_c1_key_at_the_menu_is_invalid_and_not_echoed(self):
        for key in (b"\xc2\x9b", b"\xc2\x85", b"\x9b"):
            with self.subTest(key=key), Session() as s:
                at_key_read(s)
                s.press(key, refused_key(b""))
                s.press(b"x", SCREEN)

    def test_ids_with_c1_controls_or_not_utf8_are_refused_and_never_listed(self):
        with Session() as s:
            at_key_read(s)
            refused = {b"a\xc2\x9b2J": ID_CONTROL, b"a\xff": ID_NOT_UTF8,
                       b"\xed\xa0\x80": ID_NOT_UTF8}
            for ident, answer in refused.items():
                s.press(b"1", on_terminal(b"1\n" + ENTER_ID))
                s.wait_reading()
                os.write(s.master, ident + b"\n")
                s.expect(echoed(ident) + b"\r\n")
                s.expect(on_terminal(lines(answer)))
                s.press(b" ", SCREEN)
            s.press(b"3", on_terminal(b"3\n" + LIST_HEADER))


if __name__ == "__main__":
    unittest.main()
