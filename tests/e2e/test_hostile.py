"""Hostile input through a pipe: huge words and lines, control bytes and a
million commands neither crash nor hang the program, nor grow its memory;
IDs made to look like others are refused."""

import array
import fcntl
import itertools
import os
import random
import subprocess
import termios
import threading
import time
import unittest

from driver import BINARY, process_state
from texts import (ENTER_ID, ID_INVISIBLE, ID_TOO_LONG, INVALID_NUMBER, INVALID_SELECTION,
                   LIST_HEADER, MENU, REGISTERED, TIME_PROMPTS, lines, listing)

CHUNK = 1 << 20


class Run:
    """The program with standard input fed from chunks and then `last`, its
    output counted. Its peak memory is read once it has taken all the
    chunks and waits for more: the peak of the program itself, not of the
    process it was forked from."""

    def __init__(self, chunks, last=b""):
        self.proc = subprocess.Popen([BINARY], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.size = 0
        self.tail = b""
        self.peak_kib = None
        reader = threading.Thread(target=self._drain)
        reader.start()
        try:
            for chunk in chunks:
                self.proc.stdin.write(chunk)
            self.proc.stdin.flush()
            self._wait_for_input()
            self.proc.stdin.write(last)
        except BrokenPipeError:
            pass  # the program ended before all of its input; its status tells
        self.proc.stdin.close()
        reader.join()
        self.proc.stdout.close()
        self.status = self.proc.wait()

    def _wait_for_input(self):
        """Until the pipe is empty and the program sleeps reading it."""
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            unread = array.array("i", [0])
            fcntl.ioctl(self.proc.stdin.fileno(), termios.FIONREAD, unread)
            try:
                state = process_state(self.proc.pid)
                with open("/proc/%d/status" % self.proc.pid) as status:
                    fields = dict(line.split(":", 1) for line in status)
            except (FileNotFoundError, ProcessLookupError):
                return
            if state == "Z" or "VmHWM" not in fields:
                return  # it has ended already, or is ending
            if unread[0] == 0 and state == "S":
                self.peak_kib = int(fields["VmHWM"].split()[0])
                return
            time.sleep(0.01)
        raise AssertionError("the program did not take its input")

    def _drain(self):
        while True:
            block = self.proc.stdout.read(CHUNK)
            if not block:
                return
            self.size += len(block)
            self.tail = (self.tail + block)[-4096:]


def repeated(unit, total):
    """total bytes of unit over and over, in chunks; total is a multiple of
    the unit's length."""
    block = unit * (CHUNK // len(unit))
    whole, rest = divmod(total, len(block))
    for _ in range(whole):
        yield block
    yield block[:rest]


class HostileInput(unittest.TestCase):
    def setUp(self):
        self.short = Run([b"1ali\n3\n"], b"9")
        self.assertEqual(self.short.status, 0)

    def assert_no_growth(self, run):
        self.assertEqual(run.status, 0)
        self.assertIsNotNone(run.peak_kib)
        self.assertLessEqual(run.peak_kib, self.short.peak_kib + 1024,
                             "peak memory grew with the input")

    def test_a_word_of_one_gigabyte_is_refused_in_constant_memory(self):
        run = Run(itertools.chain([b"1"], repeated(b"w", 1 << 30), [b"\n3\n"]), b"9")
        self.assert_no_growth(run)
        self.assertTrue(run.tail.endswith(
            b"1\n" + ENTER_ID + lines(ID_TOO_LONG) + MENU + b"3\n" + LIST_HEADER + MENU + b"9\n"))

    def test_a_line_of_100_megabytes_at_a_time_prompt_is_one_bad_number(self):
        run = Run(itertools.chain([b"1ali\n2ali "], repeated(b"8", 100 << 20),
                                  [b" 9 9 9 " * 1000, b"\n4ali\n"]), b"9")
        self.assert_no_growth(run)
        self.assertTrue(run.tail.endswith(
            b"2\n" + ENTER_ID + TIME_PROMPTS[0] + lines(INVALID_NUMBER) + MENU +
            b"4\n" + ENTER_ID + b"\n" + MENU + b"9\n"))

    def test_a_million_commands(self):
        count = 1000000
        run = Run(repeated(b"7\n", 2 * count), b"9")
        self.assert_no_growth(run)
        answer = len(MENU) + len(b"7\n" + lines(INVALID_SELECTION))
        self.assertEqual(run.size, count * answer + len(MENU) + 2)

    def test_random_bytes_with_nul_and_control_codes(self):
        rng = random.Random(20261222)
        for _ in range(20):
            data = bytes(rng.getrandbits(8) for _ in range(rng.randrange(1, 20000)))
            self.assertEqual(Run([data]).status, 0)


class LookAlikeIds(unittest.TestCase):
    """IDs that would list like another or like two words, or turn the rest
    of their list line around, are refused; the rest of their line goes."""


    def session(self, line):
        done = subprocess.run([BINARY], input=b"1ali\n1" + line + b"\n3\n9",
                              stdout=subprocess.PIPE, timeout=10)
        self.assertEqual(done.returncode, 0)
        return done.stdout

    def expected(self, answer, *listed):
        return (MENU + b"1\n" + ENTER_ID + lines(REGISTERED) +
                MENU + b"1\n" + ENTER_ID + lines(answer) +
                MENU + b"3\n" + listing(*listed) +
                MENU + b"9\n")

    def test_blanks_and_invisible_characters(self):
        for name, ident in [("zero-width space", "ali\u200b"),
                            ("no-break space", "a\u00a0b"),
                            ("right-to-left override", "\u202eali"),
                            ("left-to-right mark", "ali\u200e"),
                            ("first-strong isolate", "\u2068ali\u2069"),
                            ("byte order mark", "\ufeffali")]:
            with self.subTest(name):
                self.assertEqual(self.session(ident.encode() + b" reza"),
                                 self.expected(ID_INVISIBLE, b"ali"))

    def test_persian_spelling_keeps_the_zero_width_non_joiner(self):
        ident = "\u0639\u0644\u06cc\u200c\u0631\u0636\u0627".encode()
        self.assertEqual(self.session(ident),
                         self.expected(REGISTERED, b"ali", ident))


if __name__ == "__main__":
    unittest.main()
