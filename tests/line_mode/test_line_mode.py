"""The register's line editor is Linux's line mode typed slowly: the same keys
typed into a pseudo-terminal in line mode, with a reader waiting, and into
the register's editor give the same echo and the same line, under each of
a table of settings."""

import os
import select
import sys
import termios
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import driver  # noqa: E402
from driver import Screen, Session  # noqa: E402
from texts import ENTER_ID, echoed  # noqa: E402

EDITED_LINE = os.environ.get("ATTENDANCE_EDITED_LINE", "build/tests/line_mode/edited_line")
IUTF8 = getattr(termios, "IUTF8", 0x4000)


def ctrl(letter):
    return ord(letter) & 0x1F


def with_key(index, value):
    def change(attrs):
        attrs[6][index] = bytes([value])
    return change


def without(flag):
    def change(attrs):
        attrs[3] &= ~flag
    return change


def both(first, second):
    def change(attrs):
        first(attrs)
        second(attrs)
    return change


# Each row: a change to a fresh terminal's settings (with iutf8, so that line
# mode erases whole characters as the register always does).
SETTINGS = {
    "default": lambda attrs: None,
    "erase ^H": with_key(termios.VERASE, ctrl("H")),
    "werase ^X": with_key(termios.VWERASE, ctrl("X")),
    "kill ^K": with_key(termios.VKILL, ctrl("K")),
    "eof ^B": with_key(termios.VEOF, ctrl("B")),
    "eol ;": with_key(termios.VEOL, ord(";")),
    "eol2 ;": with_key(termios.VEOL2, ord(";")),
    "werase undef": with_key(termios.VWERASE, 0),
    "-iexten": without(termios.IEXTEN),
    # Line mode's erase routine takes the kill key as a word erase when the
    # two are the same key, iexten or not.
    "kill ^W -iexten": both(with_key(termios.VKILL, ctrl("W")), without(termios.IEXTEN)),
    "-echoe": without(termios.ECHOE),
    "-echok": without(termios.ECHOK),
    "-echoke": without(termios.ECHOKE),
    "-echoctl": without(termios.ECHOCTL),
}

# Each edit is one line typed, with E W K D V R standing for the terminal's
# erase, word erase, kill, end of file, literal next and reprint keys.
EDITS = {
    "erase over ASCII": "alxEi\n",
    "erase at the line's start": "EEab\n",
    "erase over Persian letters": "\u0639\u0644\u06ccEE\n",
    "erase over a tab": "a\tbEEE\n",
    "erase over a tab after a tab": "a\tbc\tEEx\n",
    "erase over controls": "a\x01b\x1bEEE\n",
    "erase over a tab after a control": "a\x01\tEx\n",
    "word erase over blanks": "one two  W\n",
    "word erase over punctuation": "foo.barW\n",
    "word erase over Persian letters": "x \u0639\u0644.W\n",
    "word erase over digits and underscores": "a Z_09W\n",
    "word erase over a digit after punctuation": "a 9.W\n",
    # bytes from 0xC0 up are letters to a word erase, but for 0xD7 and 0xF7
    "word erase over stray high bytes": b"a x.\xc0W.\xffW\xd7W\xf7W\n",
    "word erase over a word ending in z": "a buzzW\n",
    # line mode keeps a continuation byte it would take alone
    "word erase up to a stray continuation byte": b"\x80abW\n",
    "kill": "reza\tKbob\n",
    "kill at the line's start": "Kali\n",
    "a tab rubbed out after a kill": "abK\tEx\n",
    "a tab rubbed out after a kill over letters and a tab": "\u0639\u0644\tbK\tEx\n",
    "a tab rubbed out after a kill over Persian letters": "\u0639\u0644K\tEx\n",
    "literal next": "aVEbV\x01\n",
    "reprint": "ab\tR\u0639E\n",
    "reprint over a control": "a\x01bR\n",
    "end of file at the start": "D",
    "end of file after one character": "aD",
    "end of file inside a line": "abD",
    "the eol key": "ab;",
    # NUL is what a key the settings leave undefined holds: a plain character
    "a NUL typed": "a\x00bW\x00\n",
}


def keys_of(attrs):
    cc = attrs[6]
    return {letter: cc[index] for letter, index in
            (("E", termios.VERASE), ("W", termios.VWERASE), ("K", termios.VKILL),
             ("D", termios.VEOF), ("V", termios.VLNEXT), ("R", termios.VREPRINT))}


def typed(edit, attrs):
    """The bytes an edit types: its text as UTF-8, or its bytes as they are,
    with each letter that stands for a key replaced by that key."""
    keys = keys_of(attrs)
    data = b""
    for byte in edit.encode() if isinstance(edit, str) else edit:
        letter = chr(byte)
        data += keys[letter] if letter in keys else bytes([byte])
    return data


def fresh_settings(change):
    master, slave = os.openpty()
    attrs = termios.tcgetattr(slave)
    os.close(master)
    os.close(slave)
    attrs[0] |= IUTF8
    attrs[3] |= termios.ICANON | termios.ECHO
    change(attrs)
    return attrs


def ends_line(data, attrs):
    eols = [attrs[6][index] for index in (termios.VEOL, termios.VEOL2)]
    return data.endswith((b"\n", attrs[6][termios.VEOF])) or any(
        eol != b"\x00" and data.endswith(eol) for eol in eols)


def read_report(fd, screen=b""):
    """The screen up to the end of the report of the line read, "<<<...>>>",
    which comes after all the echo."""
    deadline = time.monotonic() + driver.TIMEOUT
    while not screen.endswith(b">>>"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise AssertionError("no report of the line after %r" % screen)
        more = os.read(fd, 65536)
        if not more:
            raise AssertionError("the screen ended after %r" % screen)
        screen += more
    return screen


def kernel(attrs, data):
    """What line mode echoes and hands a waiting reader."""
    master, slave = os.openpty()
    termios.tcsetattr(slave, termios.TCSANOW, attrs)
    reader = os.fork()
    if reader == 0:
        try:
            os.close(master)
            os.write(slave, ENTER_ID)  # edited_line's prompt: tabs count from the same column
            line = os.read(slave, 65536)
            # On the screen after the echo, which went out before the read
            # returned.
            os.write(slave, b"<<<%s>>>" % (line.hex().encode() if line else b"end of file"))
        finally:
            os._exit(0)
    try:
        screen = Screen(master)
        screen.expect(ENTER_ID)
        screen.wait_until(lambda: driver.waiting_for_input(reader), "the reader to wait")
        for byte in data:
            os.write(master, bytes([byte]))
        return ENTER_ID + read_report(master)
    finally:
        os.waitpid(reader, 0)
        os.close(master)
        os.close(slave)


def register(attrs, data):
    """What the register's editor echoes and takes, the keys pasted at once."""
    with Session(settings=attrs) as s:
        s.expect(ENTER_ID)
        s.paste(data)
        screen = read_report(s.master, s.pending)
        s.wait_exit()
        return ENTER_ID + screen


class LineMode(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        driver.BINARY = EDITED_LINE

    def test_the_editor_echoes_and_takes_what_line_mode_does(self):
        for setting, change in SETTINGS.items():
            attrs = fresh_settings(change)
            for name, edit in EDITS.items():
                data = typed(edit, attrs)
                if not ends_line(data, attrs):
                    continue  # the eol key where none is set
                with self.subTest(setting=setting, edit=name):
                    # Where a byte is no part of a character, line mode echoes
                    # the byte and the register its replacement character.
                    self.assertEqual(register(attrs, data), echoed(kernel(attrs, data)))

    def test_a_form_feed_or_vertical_tab_is_shown_as_the_blank_it_is_to_a_word_read(self):
        # Where line mode shows ^L and ^K, or the control itself without
        # echoctl, the register shows a blank, one column to rub out: the
        # word read splits the line there. The line taken is line mode's.
        for setting in ("default", "-echoctl"):
            attrs = fresh_settings(SETTINGS[setting])
            for edit, kernel_shows, register_shows in (
                    (b"al\x0ci\n", (b"^L", b"\x0c"), b" "),
                    (b"al\x0bi\n", (b"^K", b"\x0b"), b" ")):
                with self.subTest(setting=setting, edit=edit):
                    shown = kernel_shows[0 if setting == "default" else 1]
                    self.assertEqual(register(attrs, edit),
                                     kernel(attrs, edit).replace(shown, register_shows, 1))
        attrs = fresh_settings(SETTINGS["default"])
        erased = kernel(attrs, b"a\x0c\x7fb\n")
        self.assertEqual(register(attrs, b"a\x0c\x7fb\n"),
                         erased.replace(b"^L\b \b\b \b", b" \b \b", 1))

    def test_an_erase_takes_a_whole_letter_without_iutf8_too(self):
        def no_iutf8(attrs):
            attrs[0] &= ~IUTF8

        data = "\u0639\u0644\x7f\x7fa\n".encode()
        self.assertEqual(register(fresh_settings(no_iutf8), data),
                         kernel(fresh_settings(lambda attrs: None), data))

    def test_a_full_line_keeps_what_line_mode_keeps(self):
        attrs = fresh_settings(lambda attrs: None)
        for length in (4094, 4095, 4096, 4100):
            data = b"a" * length + b"XYZ\x7f\n"
            with self.subTest(length=length):
                self.assertEqual(register(attrs, data), kernel(attrs, data))


if __name__ == "__main__":
    unittest.main()
