"""Every keystroke reaches the command it was meant for: input typed slowly,
in bursts or pasted at once has the same effect and the same screen, a
refused command drops the rest of its line, and scripts stay in step."""

import fcntl
import os
import resource
import select
import signal
import subprocess
import tempfile
import termios
import threading
import time
import unittest

from driver import BINARY, Screen, Session, at_line_read, refused_key
from texts import (CLEAR, ENTER_ID, ID_NOT_FOUND, ID_TOO_LONG, INVALID_SELECTION, LIST_HEADER, MENU,
                   RECORDED, REGISTERED, SCREEN, TIME_PROMPTS, day_line, lines, list_line,
                   listing, on_terminal)


def keystrokes(data):
    """data cut into what one key press sends: a UTF-8 character, an escape
    sequence, or a byte."""
    keys = []
    while data:
        size = 1
        if data[0] == 0x1B and data[1:2] in (b"[", b"O"):
            size = 2
            while size < len(data) and not 0x40 <= data[size - 1] <= 0x7E or size == 2:
                size += 1
        while size < len(data) and 0x80 <= data[size] < 0xC0:
            size += 1  # the rest of a UTF-8 character
        keys.append(data[:size])
        data = data[size:]
    return keys


def session_screen(data, deliver):
    """The screen of a session from its first menu to its end, with data
    delivered by deliver(session, data), and the wait status."""
    with Session() as s:
        s.expect(SCREEN)
        s.wait_reading()
        deliver(s, data)
        status = s.wait_exit()
        return SCREEN + _drain(s, 0.1), status


def typed_slowly(s, data):
    """Each key typed once the register waits for it."""
    for key in keystrokes(data):
        s.wait_reading()
        s.paste(key)


def in_bursts(s, data):
    """A few keys at a time, as a slow link bunches them."""
    for at in range(0, len(data), 5):
        s.paste(data[at:at + 5])
        time.sleep(0.003)


def pasted(s, data):
    s.paste(data)


def _drain(s, settle=0.15):
    """Everything the screen shows until it is quiet for a while."""
    got = b""
    while True:
        more = _read_for(s, settle)
        if not more:
            return got
        got += more


def _read_for(s, seconds):
    got = s.pending
    s.pending = b""
    ready, _, _ = select.select([s.master], [], [], seconds)
    if ready:
        try:
            got += os.read(s.master, 65536)
        except OSError:
            pass
    return got


class TypedAhead(unittest.TestCase):
    def test_a_pasted_line_is_shown_where_its_prompt_takes_it(self):
        with Session() as s:
            s.expect(SCREEN)
            s.wait_reading()
            s.paste(b"1ali\n")
            s.expect(on_terminal(b"1\n" + ENTER_ID + b"ali\n" + lines(REGISTERED)))
            s.quiet()
            s.press(b"x", SCREEN)  # the key wait is still to come

    def test_keystrokes_bunched_by_a_slow_link_can_be_edited(self):
        with Session() as s:
            s.expect(SCREEN)
            s.wait_reading()
            s.paste(b"1ab")
            s.expect(on_terminal(b"1\n" + ENTER_ID + b"ab"))
            s.paste(b"\x7f\x7fxy\n")
            s.expect(on_terminal(b"\b \b\b \bxy\n" + lines(REGISTERED)))
            s.press(b" ", SCREEN)
            s.press(b"3", on_terminal(b"3\n" + listing(b"xy")))

    def test_keys_typed_during_a_line_read_are_edited_by_the_register(self):
        # A backspace meant for nothing, at an empty line, takes nothing back:
        # the 1 that follows is the next menu key.
        with Session() as s:
            s.expect(SCREEN)
            s.press(b"1", on_terminal(b"1\n" + ENTER_ID))
            s.wait_reading()
            s.paste(b"ali\n\x7f1bob\n 3")
            s.expect(on_terminal(b"ali\n" + lines(REGISTERED)) + SCREEN +
                     on_terminal(b"1\n" + ENTER_ID + b"bob\n" + lines(REGISTERED)) + SCREEN +
                     on_terminal(b"3\n" + listing(b"ali", b"bob")))

    def test_a_line_of_any_length_is_one_line(self):
        for length in (16383, 16384, 16385, 100000):
            with self.subTest(length=length), Session() as s:
                s.expect(SCREEN)
                s.wait_reading()
                s.paste(b"1" + b"9" * length + b"\nx1bob\nx3")
                screen = b""
                deadline = time.monotonic() + 10
                while (on_terminal(lines(list_line(0, b"bob"))) not in screen and
                       time.monotonic() < deadline):
                    screen += _read_for(s, 0.2)
                self.assertIn(ID_TOO_LONG, screen)
                self.assertTrue(screen.endswith(on_terminal(b"3\n" + listing(b"bob"))),
                                screen[-200:])
                self.assertNotIn(INVALID_SELECTION, screen)
                s.press(b" ", SCREEN)
                s.press(b"9", b"9\r\n")
                self.assertEqual(os.waitstatus_to_exitcode(s.wait_exit()), 0)

    def test_the_same_input_gives_the_same_screen_however_it_arrives(self):
        scripts = {
            "README's script": b"1ali\n2ali 8 0 16 30\n5ali\n9",
            "commands and their key waits": b"1ali\nx2ali 8 0 16 30\nx5ali\nx4ali\nx3x9",
            "a refused command, then more": b"1ali\nx2bob 8 0 16 30\nx1reza\nx3x9",
            "words left on a line": b"1ali reza\nx1x3x9",
            "a bad number": b"1ali\nx2ali 8:30 9\nx4ali\nx9",
            "Ctrl-D at a prompt and after a word": b"1\x04x1ali\x04x3x9",
            "edits": b"1\x7falx\x7fi\nx1one two\x17\x17three\nx1reza\x15bob\nx3x9",
            "Persian letters and arrows": "1\u0639\u0644\u06cc\x7f\nx\x1b[Ax3x9".encode(),
        }
        for name, data in scripts.items():
            with self.subTest(script=name):
                slow, slow_status = session_screen(data, typed_slowly)
                self.assertEqual(os.waitstatus_to_exitcode(slow_status), 0)
                for deliver in (in_bursts, pasted):
                    screen, status = session_screen(data, deliver)
                    self.assertEqual(status, slow_status, deliver.__name__)
                    self.assertEqual(screen, slow, deliver.__name__)


def key_mode(found):
    """The settings the register runs in on a terminal whose settings were
    found: no line mode and no echo; signal keys, CR read as a line end and
    line ends written as CR LF; every read takes at least one byte, with no
    time limit. Everything else as found."""
    keys = [field if not isinstance(field, list) else list(field) for field in found]
    keys[0] = (keys[0] | termios.ICRNL) & ~(termios.IGNCR | termios.INLCR)
    keys[1] |= termios.OPOST | termios.ONLCR
    keys[3] = (keys[3] | termios.ISIG) & ~(termios.ICANON | termios.ECHO)
    keys[6][termios.VMIN] = 1  # as numbers, outside line mode
    keys[6][termios.VTIME] = 0
    return keys


class TwoTerminals(unittest.TestCase):
    """The keys and the screen on two terminals: each shows its own part."""

    def test_keys_from_a_terminal_not_the_controlling_one_are_echoed_there(self):
        # Standard output is /dev/tty, the controlling terminal; the keys come
        # from another terminal, whose echo is shown on it, not on /dev/tty.
        keys_master, keys_slave = os.openpty()
        with Session(output="/dev/tty", keys=os.ttyname(keys_slave)) as s:
            keys_screen = Screen(keys_master)
            s.expect(SCREEN)
            s.wait_reading()
            os.write(keys_master, b"1")
            keys_screen.expect(b"1")
            s.expect(on_terminal(b"\n" + ENTER_ID))
            s.wait_reading()
            os.write(keys_master, b"ali\n")
            keys_screen.expect(b"ali\r\n")
            s.expect(on_terminal(lines(REGISTERED)))
            os.write(keys_master, b" 9")
            s.expect(SCREEN + b"\r\n")
            keys_screen.expect(b"9")
            self.assertEqual(os.waitstatus_to_exitcode(s.wait_exit()), 0)
        os.close(keys_master)
        os.close(keys_slave)

    def test_a_stop_and_fg_draw_the_screen_again_on_standard_outputs_terminal(self):
        screen_master, screen_slave = os.openpty()
        with Session(output=os.ttyname(screen_slave), job_control=True) as s:
            screen = Screen(screen_master)
            screen.expect(SCREEN)
            s.wait_reading()
            os.write(s.master, b"3")
            screen.expect(on_terminal(b"\n" + LIST_HEADER))
            s.wait_reading()
            os.write(s.master, b"\x1a")
            s.wait_stopped()
            s.fg()
            screen.expect(SCREEN + on_terminal(b"\n" + LIST_HEADER))
            s.wait_reading()
            os.write(s.master, b" ")
            screen.expect(SCREEN)
        os.close(screen_master)
        os.close(screen_slave)


class TerminalState(unittest.TestCase):
    def test_the_terminal_runs_in_key_mode_and_comes_back_as_found(self):
        master, slave = os.openpty()
        left_raw = termios.tcgetattr(slave)  # a fresh terminal's settings
        os.close(master)
        os.close(slave)
        left_raw[0] = (left_raw[0] & ~termios.ICRNL) | termios.IGNCR | termios.INLCR
        left_raw[1] &= ~(termios.OPOST | termios.ONLCR)
        left_raw[3] &= ~(termios.ICANON | termios.ECHO | termios.ISIG)
        left_raw[6][termios.VMIN] = b"\x00"
        left_raw[6][termios.VTIME] = b"\x05"
        for name, settings in (("fresh", None), ("left raw", left_raw)):
            with self.subTest(name), Session(settings=settings) as s:
                s.expect(SCREEN)
                self.assertEqual(s.settings(), key_mode(s.settings_before))
                s.press(b"5", on_terminal(b"5\n" + ENTER_ID))
                s.wait_reading()
                self.assertEqual(s.settings(), key_mode(s.settings_before))
                s.press(b"x\n", on_terminal(b"x\n" + lines(ID_NOT_FOUND)))
                s.press(b" ", SCREEN)
                s.press(b"9", b"9\r\n")
                self.assertEqual(os.waitstatus_to_exitcode(s.wait_exit()), 0)
                self.assertEqual(s.settings(), s.settings_before)

    def test_a_terminal_left_raw_still_gets_line_editing_and_comes_back_as_found(self):
        master, slave = os.openpty()
        left = termios.tcgetattr(slave)
        os.close(master)
        os.close(slave)
        # Carriage returns ignored and line ends turned into them, no output
        # processing, no line mode, no echo and no signal keys.
        left[0] = (left[0] & ~termios.ICRNL) | termios.IGNCR | termios.INLCR
        left[1] &= ~(termios.OPOST | termios.ONLCR)
        left[3] &= ~(termios.ICANON | termios.ECHO | termios.ISIG)
        left[6][termios.VMIN] = 0
        left[6][termios.VTIME] = 0
        with Session(settings=left) as s:
            s.expect(SCREEN)
            s.press(b"1", on_terminal(b"1\n" + ENTER_ID))
            # Enter sends CR
            s.press(b"alx\x7fi\r", on_terminal(b"alx\b \bi\n" + lines(REGISTERED)))
            s.press(b" ", SCREEN)
            s.press(b"1", on_terminal(b"1\n" + ENTER_ID))
            s.press(b"reza\n", on_terminal(b"reza\n" + lines(REGISTERED)))  # and Ctrl-J a line end
            s.press(b" ", SCREEN)
            s.press(b"3", on_terminal(b"3\n" + listing(b"ali", b"reza")))
            s.press(b" ", SCREEN)
            s.press(b"\x03", b"")  # Ctrl-C ends it, the settings restored
            status = s.wait_exit()
            self.assertTrue(os.WIFSIGNALED(status))
            self.assertEqual(s.settings(), s.settings_before)

    def test_with_output_to_a_file_the_keys_are_shown_on_the_terminal_only(self):
        with tempfile.TemporaryDirectory() as scratch:
            path = os.path.join(scratch, "out")

            def written():
                with open(path, "rb") as out:
                    return out.read()

            with Session(output=path) as s:
                s.wait_reading()
                self.assertEqual(written(), MENU)  # all out before the key wait
                s.press(b"1", b"1")
                s.wait_reading()
                self.assertEqual(written(), MENU + b"\n" + ENTER_ID)  # and the line wait
                # A stop and its continue draw nothing again: no screen to draw on.
                os.write(s.master, b"\x1a")
                s.wait_stopped()
                s.signal(signal.SIGCONT)
                s.wait_reading()
                s.quiet()
                s.press(b"ali reza\n", b"ali reza\r\n")
                s.press(b" 1", b"1reza\r\n")  # the key, then the word left, at its prompt
                s.press(b" 9", b"9")
                self.assertEqual(os.waitstatus_to_exitcode(s.wait_exit()), 0)
                self.assertEqual(s.read_bytes(100), b"")
            with open(path, "rb") as out:
                self.assertEqual(out.read(), MENU + b"\n" + ENTER_ID + lines(REGISTERED) + MENU +
                                 b"\n" + ENTER_ID + lines(REGISTERED) + MENU + b"\n")

    def test_a_non_blocking_terminal_runs_a_session(self):
        with Session(nonblocking=True) as s:
            s.expect(SCREEN)
            s.press(b"1", on_terminal(b"1\n" + ENTER_ID))
            s.type_line(b"ali", on_terminal(lines(REGISTERED)))
            s.press(b" ", SCREEN)
            s.press(b"9", b"9\r\n")
            self.assertEqual(os.waitstatus_to_exitcode(s.wait_exit()), 0)


    def test_a_terminal_that_is_not_the_controlling_one_is_in_key_mode_until_the_end(self):
        # It has no jobs, so the register is never in its background. With
        # the keys open for reading only, the echo goes to standard output,
        # the same terminal.
        for keys_open in (os.O_RDWR, os.O_RDONLY):
            master, slave = os.openpty()
            keys = os.open(os.ttyname(slave), keys_open | os.O_NOCTTY)
            before = termios.tcgetattr(master)
            try:
                with self.subTest(read_only=keys_open == os.O_RDONLY), \
                        subprocess.Popen([BINARY], stdin=keys, stdout=slave,
                                         stderr=subprocess.DEVNULL, start_new_session=True) as run:
                    try:
                        screen = Screen(master)
                        screen.expect(SCREEN)
                        self.assertFalse(termios.tcgetattr(master)[3] & termios.ICANON)
                        screen.press(b"1", on_terminal(b"1\n" + ENTER_ID))
                        screen.press(b"al\x7fli\n",
                                     on_terminal(b"al\b \bli\n" + lines(REGISTERED)))
                        screen.press(b" 9", SCREEN + b"9\r\n")
                        self.assertEqual(run.wait(timeout=10), 0)
                    except BaseException:
                        run.kill()  # a failure ends the test at once, not at the timeout
                        raise
                    self.assertEqual(termios.tcgetattr(master), before)
            finally:
                for descriptor in (master, slave, keys):
                    os.close(descriptor)


    def test_the_keys_open_read_only_with_output_to_a_file_show_nowhere(self):
        # No echo can go to the keys' terminal, and none goes to the file:
        # it holds the program's own output alone.
        with tempfile.TemporaryDirectory() as scratch:
            path = os.path.join(scratch, "out")
            master, slave = os.openpty()
            keys = os.open(os.ttyname(slave), os.O_RDONLY | os.O_NOCTTY)
            try:
                with open(path, "wb") as out, \
                        subprocess.Popen([BINARY], stdin=keys, stdout=out,
                                         stderr=subprocess.DEVNULL, start_new_session=True) as run:
                    try:
                        deadline = time.monotonic() + 10
                        while not os.path.getsize(path) and time.monotonic() < deadline:
                            time.sleep(0.01)
                        os.write(master, b"1ali\n 9")
                        self.assertEqual(run.wait(timeout=10), 0)
                    except BaseException:
                        run.kill()
                        raise
                Screen(master).quiet()  # nothing was echoed
                with open(path, "rb") as written:
                    self.assertEqual(written.read(), MENU + b"\n" + ENTER_ID + lines(REGISTERED) +
                                     MENU + b"\n")
            finally:
                for descriptor in (master, slave, keys):
                    os.close(descriptor)

    def test_output_to_dev_tty_is_the_keys_terminal(self):
        # /dev/tty names the controlling terminal: output there goes where
        # the echo does, so the prompt's column counts, a tab after
        # "Saat e Vorod : " taking one column.
        with Session(output="/dev/tty") as s:
            s.expect(SCREEN)
            s.press(b"1", on_terminal(b"1\n" + ENTER_ID))
            s.type_line(b"ali", on_terminal(lines(REGISTERED)))
            s.press(b" ", SCREEN)
            s.press(b"2", on_terminal(b"2\n" + ENTER_ID))
            s.type_line(b"ali", TIME_PROMPTS[0])
            s.press(b"\t\x7f8 0 17 30\n", on_terminal(
                b"\t\b8 0 17 30\n" + b"".join(p + w + b"\n" for p, w in
                                             zip(TIME_PROMPTS[1:], (b"0", b"17", b"30"))) +
                RECORDED))

    def test_a_cr_lf_at_a_key_wait_is_two_keys_once_icrnl_is_off(self):
        # Switched off from outside while the register runs: Enter then sends
        # a carriage return. A CR LF typed at a key wait is the CR that ends
        # the wait and an LF that picks no command: only a script's CR LF is
        # one key.
        with Session() as s:
            s.expect(SCREEN)
            s.press(b"7", refused_key(b"7"))
            changed = s.settings()
            changed[0] &= ~termios.ICRNL
            termios.tcsetattr(s.master, termios.TCSANOW, changed)
            s.press(b"\r\n", SCREEN + refused_key(b""))
            s.press(b"x", SCREEN)

    def test_keys_typed_ahead_at_the_shell_are_read_as_typed(self):
        # As a shell's line editor leaves the terminal while it starts the
        # program: no line mode, no echo, no CR translation. What is typed
        # then reaches the register as it was typed, the second Enter as a
        # carriage return, which ends its line as Enter does.
        master, slave = os.openpty()
        shell = termios.tcgetattr(slave)
        os.close(master)
        os.close(slave)
        shell[0] &= ~termios.ICRNL
        shell[3] &= ~(termios.ICANON | termios.ECHO)
        with Session(settings=shell, typed_ahead=b"1ali\rx3") as s:
            s.expect(SCREEN + on_terminal(b"1\n" + ENTER_ID + b"ali\n" + lines(REGISTERED)) +
                     SCREEN + on_terminal(b"3\n" + listing(b"ali")))


def through_a_pipe(script, nonblocking=False, delay=0.0):
    def leave_non_blocking():
        fcntl.fcntl(0, fcntl.F_SETFL, fcntl.fcntl(0, fcntl.F_GETFL) | os.O_NONBLOCK)

    proc = subprocess.Popen([BINARY], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            preexec_fn=leave_non_blocking if nonblocking else None)

    def feed():
        time.sleep(delay)
        proc.stdin.write(script)
        proc.stdin.close()

    feeder = threading.Thread(target=feed)
    feeder.start()
    out = proc.stdout.read()
    proc.stdout.close()
    feeder.join()
    return proc.wait(), out


def registering(*ids):
    return b"".join(b"1%s\n" % i for i in ids)


class Scripts(unittest.TestCase):
    """A script is one command a line; whatever is refused, the line end
    answers the key wait and the next line is the next command."""

    REFUSED = {
        "ID not found": (registering(b"ali") + b"2bob 8 0 16 30\n", [b"ali"]),
        "ID already exists": (registering(b"ali") + b"1ali 5 6\n", [b"ali"]),
        "ID too long": (b"1abcdefghijklmnopqrst 5\n" + registering(b"ali"), [b"ali"]),
        "control characters": (b"1a\x01b 5\n1a\xc2\x9bb 5\n" + registering(b"ali"), [b"ali"]),
        "not UTF-8": (b"1a\xffb 5\n1\xc0\xaf 5\n" + registering(b"ali"), [b"ali"]),
        "table full": (registering(*[b"id%d" % i for i in range(20)]) + b"1e21\n",
                       [b"id%d" % i for i in range(20)]),
        "day list full": (registering(b"ali") + b"2ali 0 0 1 0\n" * 31 + b"2ali 1 2 3 4\n",
                          [b"ali"]),
        "invalid number": (registering(b"ali") + b"2ali x 1 2 3\n2ali 8 0 9 e\n", [b"ali"]),
    }

    @staticmethod
    def listed(ids):
        return b"3\n" + listing(*ids) + MENU + b"9\n"

    def test_each_refusal_keeps_the_script_in_step(self):
        for name, (script, ids) in self.REFUSED.items():
            for line_end in (b"\n", b"\r\n"):
                with self.subTest(refusal=name, crlf=line_end == b"\r\n"):
                    status, out = through_a_pipe((script + b"3\n9").replace(b"\n", line_end))
                    self.assertEqual(status, 0)
                    self.assertTrue(out.endswith(MENU + self.listed(ids)), out[-300:])
                    commands = script.count(b"\n") + 2
                    self.assertEqual(out.count(MENU), commands)

    def test_a_crlf_script_reads_as_the_same_script_with_lf(self):
        script = b"1ali\n2ali 8 5 17 30\n4ali\n5ali\n7\n3\n9"
        self.assertEqual(through_a_pipe(script.replace(b"\n", b"\r\n")), through_a_pipe(script))

    def test_a_script_output_puts_every_menu_on_a_line_of_its_own(self):
        status, out = through_a_pipe(b"1ali\n2ali 8 0 16 30\n4ali\n9")
        self.assertEqual(status, 0)
        self.assertEqual(out, MENU + b"1\n" + ENTER_ID + lines(REGISTERED) + MENU +
                         b"2\n" + ENTER_ID + b"".join(TIME_PROMPTS) + lines(RECORDED) + MENU +
                         b"4\n" + ENTER_ID + lines(day_line(8, 0, 16, 30)) + MENU + b"9\n")

    def test_a_carriage_return_alone_answers_its_key_wait(self):
        # A CR that no LF follows in the time one key's bytes may take is a
        # line end of its own, and answers the key wait.
        with subprocess.Popen([BINARY], stdin=subprocess.PIPE, stdout=subprocess.PIPE) as run:
            screen = Screen(run.stdout.fileno())
            run.stdin.write(b"7\r")
            run.stdin.flush()
            screen.expect(MENU + b"7\n" + lines(INVALID_SELECTION) + MENU)
            run.stdin.write(b"9")
            run.stdin.close()
            screen.expect(b"9\n")
            self.assertEqual(run.wait(timeout=10), 0)

    def test_a_paste_marker_split_by_a_short_gap_is_still_dropped(self):
        # At a terminal the marker's bytes come 15 ms apart, within the time
        # one key's bytes may take: still one marker, dropped.
        with Session() as s:
            at_line_read(s)
            os.write(s.master, b"\x1b[20")
            time.sleep(0.015)
            os.write(s.master, b"0~ali\x1b[201~\n")
            s.expect(b"ali\r\n" + on_terminal(lines(REGISTERED)))

    def test_a_crlf_split_by_its_producer_is_one_key(self):
        # The LF comes 20 ms after its CR: the two still answer one key wait,
        # and the 9 after them ends the run at the menu.
        with subprocess.Popen([BINARY], stdin=subprocess.PIPE, stdout=subprocess.PIPE) as run:
            screen = Screen(run.stdout.fileno())
            run.stdin.write(b"3\r")
            run.stdin.flush()
            screen.expect(MENU + b"3\n" + LIST_HEADER)
            time.sleep(0.02)
            run.stdin.write(b"\n9")
            run.stdin.close()
            screen.expect(MENU + b"9\n")
            self.assertEqual(run.wait(timeout=10), 0)

    def test_a_non_blocking_pipe_waits_for_its_input(self):
        # It waits, not spins: the half second before the script comes costs
        # it hardly any processor time.
        script = b"1ali\n2ali 8 0 16 30\n5ali\n9"
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        waited = through_a_pipe(script, nonblocking=True, delay=0.5)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        self.assertEqual(waited, through_a_pipe(script))
        self.assertLess(after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime, 0.25)


if __name__ == "__main__":
    unittest.main()
