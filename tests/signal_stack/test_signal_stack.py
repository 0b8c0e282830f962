"""The handlers that give the terminal back run on a stack of their own: a
signal that comes while the program's own stack is full, or gone, still
restores the settings before the program stops or ends."""

import os
import platform
import signal
import sys
import unittest
from unittest import mock

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import driver  # noqa: E402
from driver import Session, assert_ended_restored, process_state  # noqa: E402

# A program that takes the terminal over, then sets its stack pointer to 0.
WITHOUT_A_STACK = os.environ.get("ATTENDANCE_WITHOUT_A_STACK",
                                 "build/tests/signal_stack/without_a_stack")


@unittest.skipUnless(platform.machine() == "x86_64", "the stack is thrown away on x86-64")
class WithoutAStack(unittest.TestCase):
    def setUp(self):
        patch = mock.patch.object(driver, "BINARY", WITHOUT_A_STACK)
        patch.start()
        self.addCleanup(patch.stop)

    def spinning(self):
        """The program, its stack gone."""
        s = Session()
        try:
            s.expect(b"ready\r\n")
            s.wait_until(lambda: process_state(s.pid) == "R", "the spin")
        except BaseException:
            s.close()
            raise
        return s

    def test_an_ending_signal_or_a_fault_restores_the_terminal(self):
        for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGSEGV):
            with self.subTest(signal=number), self.spinning() as s:
                self.assertFalse(s.settings() == s.settings_before)  # in key mode
                s.signal(number)
                assert_ended_restored(self, s, number)

    def test_a_stop_gives_the_terminal_back_and_so_does_the_end_after_it(self):
        with self.spinning() as s:
            s.signal(signal.SIGTSTP)
            s.wait_stopped()
            self.assertEqual(s.settings(), s.settings_before)
            s.signal(signal.SIGCONT)
            s.wait_until(lambda: process_state(s.pid) == "R", "the spin again")
            s.signal(signal.SIGINT)
            assert_ended_restored(self, s, signal.SIGINT)


if __name__ == "__main__":
    unittest.main()
