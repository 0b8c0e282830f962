import os
import subprocess
import unittest

from driver import BINARY, Session, refused_key
from texts import ENTER_ID, MENU, REGISTERED, SCREEN, lines, listing


class MenuUnderATerminal(unittest.TestCase):
    def test_first_screen_is_a_cleared_screen_and_the_menu(self):
        with Session() as s:
            s.expect(SCREEN)
            s.wait_reading()
            s.quiet()

    def test_invalid_key_then_a_silent_key_wait_then_the_menu(self):
        with Session() as s:
            s.expect(SCREEN)
            s.press(b"7", refused_key(b"7"))
            s.quiet()
            s.press(b"x", SCREEN)  # the key wait echoes nothing
            s.press(b"9", b"9\r\n")
            self.assertEqual(os.waitstatus_to_exitcode(s.wait_exit()), 0)

    def test_a_9_at_a_key_wait_only_brings_the_menu_back(self):
        with Session() as s:
            s.expect(SCREEN)
            s.press(b"0", refused_key(b"0"))
            s.press(b"9", SCREEN)
            s.press(b"9", b"9\r\n")
            self.assertEqual(os.waitstatus_to_exitcode(s.wait_exit()), 0)

    def test_9_ends_with_status_0_and_the_settings_restored(self):
        with Session() as s:
            s.expect(SCREEN)
            s.press(b"9", b"9\r\n")
            self.assertEqual(os.waitstatus_to_exitcode(s.wait_exit()), 0)
            self.assertEqual(s.settings(), s.settings_before)

    def test_control_keys_are_not_echoed(self):
        with Session() as s:
            s.expect(SCREEN)
            s.press(b"\x07", refused_key(b""))
            s.press(b"\x7f", SCREEN)
            s.press(b"9", b"9\r\n")
            self.assertEqual(os.waitstatus_to_exitcode(s.wait_exit()), 0)


class MenuWithoutATerminal(unittest.TestCase):
    def test_input_from_dev_null_ends_at_once_with_status_0(self):
        done = subprocess.run([BINARY], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              timeout=10)
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stdout, MENU + b"\n")

    def test_a_piped_script_registers_lists_and_quits(self):
        done = subprocess.run([BINARY], input=b"1ali\n3\n9", stdout=subprocess.PIPE,
                              timeout=10)
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stdout,
                         MENU + b"1\n" + ENTER_ID + lines(REGISTERED) +
                         MENU + b"3\n" + listing(b"ali") +
                         MENU + b"9\n")


if __name__ == "__main__":
    unittest.main()
