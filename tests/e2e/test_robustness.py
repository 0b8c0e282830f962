import os
import platform
import signal
import tempfile
import time
import unittest

from driver import (assert_ended_restored, at_key_read, at_line_read, Session, refused_key,
                    writing)
from texts import CLEAR, ENTER_ID, MENU, REGISTERED, SCREEN, lines, listing, on_terminal

# Every signal whose default action ends the program.
ENDING = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGPIPE,
          signal.SIGALRM, signal.SIGUSR1, signal.SIGUSR2, signal.SIGVTALRM, signal.SIGPROF,
          signal.SIGXCPU, signal.SIGXFSZ, signal.SIGPWR, signal.SIGSYS, signal.SIGTRAP,
          signal.SIGABRT, signal.SIGSEGV, signal.SIGBUS, signal.SIGFPE, signal.SIGILL,
          signal.SIGIO, signal.SIGSTKFLT, signal.SIGRTMIN, signal.SIGRTMIN + 5, signal.SIGRTMAX)


class Signals(unittest.TestCase):
    def test_each_ending_signal_restores_the_terminal_and_ends_with_its_status(self):
        for reach in (at_key_read, at_line_read):
            for number in ENDING:
                with self.subTest(signal=number, at=reach.__name__):
                    with Session() as s:
                        reach(s)
                        s.signal(number)
                        assert_ended_restored(self, s, number)

    @unittest.skipUnless(platform.machine() == "x86_64", "signals 32 and 33 as on x86-64")
    def test_signals_32_and_33_take_their_default_action(self):
        # The C library keeps them for its threads and refuses them to
        # sigaction: nobody sends them to a console program, and the register
        # leaves them as they are. They end it with their status.
        for number in (32, 33):
            with self.subTest(signal=number), Session() as s:
                at_key_read(s)
                s.signal(number)
                status = s.wait_exit()
                self.assertTrue(os.WIFSIGNALED(status), "status %#x" % status)
                self.assertEqual(os.WTERMSIG(status), number)

    def test_a_window_resize_is_neither_input_nor_an_end(self):
        with Session() as s:
            at_key_read(s)
            s.signal(signal.SIGWINCH)
            s.quiet()
            s.press(b"1", on_terminal(b"1\n" + ENTER_ID))
            s.wait_reading()
            s.signal(signal.SIGWINCH)
            s.quiet()
            s.type_line(b"ali", on_terminal(lines(REGISTERED)))

    def test_a_signal_ignored_at_start_stays_ignored(self):
        # As nohup or a shell without job control leaves them.
        cases = ((signal.SIGINT, b"\x03"), (signal.SIGQUIT, b"\x1c"), (signal.SIGTSTP, b"\x1a"),
                 (signal.SIGHUP, None), (signal.SIGTERM, None))
        if platform.machine() == "x86_64":
            cases += ((32, None), (33, None))  # the two the C library keeps for itself
        for number, key in cases:
            with self.subTest(signal=number), Session(ignored=[number]) as s:
                at_key_read(s)
                if key is None:
                    s.signal(number)
                else:
                    os.write(s.master, key)
                s.quiet()
                self.assertTrue(s.in_key_mode())
                s.press(b"7", refused_key(b"7"))

    def test_ctrl_c_typed_at_a_key_read(self):
        with Session() as s:
            at_key_read(s)
            os.write(s.master, b"\x03")
            assert_ended_restored(self, s, signal.SIGINT)


class Suspend(unittest.TestCase):
    def test_ctrl_z_at_a_key_read_then_continue_redraws_and_takes_one_key(self):
        with Session() as s:
            at_key_read(s)
            os.write(s.master, b"\x1a")
            s.wait_stopped()
            self.assertEqual(s.settings(), s.settings_before)
            s.signal(signal.SIGCONT)
            s.expect(SCREEN)  # drawn again as it stood
            s.press(b"7", refused_key(b"7"))
            s.press(b"x", SCREEN)

    def test_ctrl_z_in_a_half_typed_line_keeps_it_and_typing_goes_on(self):
        with Session() as s:
            at_line_read(s)
            s.press(b"al", b"al")
            os.write(s.master, b"\x1a")
            s.wait_stopped()
            self.assertEqual(s.settings(), s.settings_before)
            s.signal(signal.SIGCONT)
            # The screen again as it stood, the half-typed line included.
            s.expect(SCREEN + on_terminal(b"1\n" + ENTER_ID + b"al"))
            s.press(b"\x7fi\n", on_terminal(b"\b \bi\n" + lines(REGISTERED)))
            s.press(b" ", SCREEN)
            s.press(b"3", on_terminal(b"3\n" + listing(b"ai")))

    def test_words_typed_ahead_survive_a_suspend(self):
        with Session() as s:
            at_line_read(s)
            s.type_line(b"ali reza", on_terminal(lines(REGISTERED)))
            s.wait_reading()
            os.write(s.master, b"\x1a")
            s.wait_stopped()
            s.signal(signal.SIGCONT)
            s.expect(SCREEN + on_terminal(b"1\n" + ENTER_ID + b"ali reza\n" + lines(REGISTERED)))
            s.press(b" ", SCREEN)
            s.press(b"1", on_terminal(b"1\n" + ENTER_ID + b"reza\n" + lines(REGISTERED)))
            s.press(b" ", SCREEN)
            s.press(b"3", on_terminal(b"3\n" + listing(b"ali", b"reza")))


    def test_a_screen_drawn_again_starts_at_the_last_clear_of_a_write(self):
        # Keys pasted at once answer two menus: both go out in one write,
        # and only the last of them is on the screen.
        with Session() as s:
            at_key_read(s)
            s.paste(b"7x7x")
            s.expect((refused_key(b"7") + SCREEN) * 2)
            s.wait_reading()
            os.write(s.master, b"\x1a")
            s.wait_stopped()
            s.signal(signal.SIGCONT)
            s.expect(SCREEN)
            s.quiet()

    def test_a_screen_drawn_again_keeps_its_last_8_kib(self):
        # What the screen shows since the menu was drawn, as the program wrote
        # it (line ends without the carriage returns the terminal adds).
        start = MENU + b"1\n" + ENTER_ID
        end = b"ali\n" + lines(REGISTERED)
        kept = 8192
        just_fits = kept - len(start) - len(end)
        full_line = 4095  # the most a line holds before its end
        cases = (
            # Blank lines typed for an ID grow the screen a line end each.
            ("one byte to spare", b"\n" * (just_fits - 1), b"\n" * (just_fits - 1)),
            ("exactly full", b"\n" * just_fits, b"\n" * just_fits),
            ("one byte over", b"\n" * (just_fits + 1), b"\n" * (just_fits + 1)),
            ("three times over", b"\n" * (3 * kept), b"\n" * (3 * kept)),
            # A kill rubs out a full line at once: one echo longer than all
            # that is kept.
            ("one echo longer than all", b"x" * full_line + b"\x15",
             b"x" * full_line + b"\b \b" * full_line),
        )
        for name, typed, echoed in cases:
            with self.subTest(name), Session() as s:
                at_line_read(s)
                s.paste(typed + b"ali\n")
                s.expect(on_terminal(echoed + end))
                s.wait_reading()
                os.write(s.master, b"\x1a")
                s.wait_stopped()
                s.signal(signal.SIGCONT)
                shown = (start + echoed + end)[-kept:]
                s.expect(CLEAR + on_terminal(shown))
                s.press(b" ", SCREEN)
        # Stopped right after that echo: the screen is its last 8 KiB alone.
        with Session() as s:
            at_line_read(s)
            echoed = b"x" * full_line + b"\b \b" * full_line
            s.paste(b"x" * full_line + b"\x15")
            s.expect(echoed)
            s.wait_reading()
            os.write(s.master, b"\x1a")
            s.wait_stopped()
            s.signal(signal.SIGCONT)
            s.expect(CLEAR + echoed[-kept:])
            s.type_line(b"ali", on_terminal(lines(REGISTERED)))


class MultiByteKeys(unittest.TestCase):
    KEYS = {
        "arrow": b"\x1b[A",
        "function key (SS3)": b"\x1bOP",
        "function key (CSI)": b"\x1b[15~",
        "lone escape": b"\x1b",
        "lone UTF-8 lead byte": b"\xc3",
    }

    def test_one_key_is_one_invalid_selection_and_is_not_echoed(self):
        for name, key in self.KEYS.items():
            with self.subTest(key=name), Session() as s:
                at_key_read(s)
                s.press(key, refused_key(b""))
                s.quiet()
                s.press(b"x", SCREEN)

    def test_a_utf8_character_is_echoed_whole(self):
        with Session() as s:
            at_key_read(s)
            s.press("\u0639".encode(), refused_key("\u0639".encode()))
            s.quiet()

    def test_an_arrow_whose_bytes_come_a_little_apart_is_still_one_key(self):
        # As a slow link delivers it: ESC, then the rest 10 ms later, well
        # within the wait for the rest of an escape sequence.
        with Session() as s:
            at_key_read(s)
            os.write(s.master, b"\x1b")
            time.sleep(0.01)
            s.press(b"[A", refused_key(b""))
            s.press(b"x", SCREEN)
            s.quiet()

    def test_a_utf8_character_whose_bytes_come_a_little_apart_is_still_one_key(self):
        with Session() as s:
            at_key_read(s)
            letter = "\u0639".encode()
            os.write(s.master, letter[:1])
            time.sleep(0.01)
            s.press(letter[1:], refused_key(letter))
            s.press(b"x", SCREEN)
            s.quiet()

    def test_an_arrow_at_a_key_wait_is_that_one_key(self):
        with Session() as s:
            at_key_read(s)
            s.press(b"7", refused_key(b"7"))
            s.press(b"\x1b[B", SCREEN)
            s.quiet()


class HangUp(unittest.TestCase):
    def test_closing_the_terminal_ends_the_program_promptly(self):
        # The hang-up is the end of its input; what it writes after it is
        # lost without a complaint.
        for reach in (at_key_read, at_line_read):
            with self.subTest(at=reach.__name__), Session() as s:
                reach(s)
                started = time.monotonic()
                os.close(s.master)
                status = s.wait_exit(timeout=1.0)
                self.assertLess(time.monotonic() - started, 1.0)
                self.assertLess(s.cpu_seconds, 0.5)
                self.assertEqual(os.waitstatus_to_exitcode(status), 0)

    def test_with_output_to_a_file_a_hang_up_while_echoing_ends_it_quietly_too(self):
        # Keys come faster than their echo is read, until the register is
        # held writing the echo to the keys' terminal; then the terminal
        # hangs up. The echo is lost: no failed write.
        with tempfile.TemporaryDirectory() as scratch:
            with Session(output=os.path.join(scratch, "out")) as s:
                s.wait_reading()
                os.write(s.master, b"1")
                s.wait_reading()
                os.set_blocking(s.master, False)
                try:
                    while not writing(s.pid):
                        os.write(s.master, b"x" * 256)
                except BlockingIOError:
                    pass
                s.wait_until(lambda: writing(s.pid), "a write of the echo held by a full terminal")
                os.close(s.master)
                self.assertEqual(os.waitstatus_to_exitcode(s.wait_exit()), 0)


if __name__ == "__main__":
    unittest.main()
