"""IDs that would look like another ID, or like none, are refused through a
pipe and at a terminal, the rest of their line dropped; the spellings a
Persian operator types are registered and listed as typed."""

import os
import subprocess
import unicodedata
import unittest

from driver import BINARY, Session
from texts import (DOTTED_CIRCLE, ENTER_ID, ID_INVISIBLE, ID_JOINER, ID_MARK, ID_NONCHARACTER, ID_SELECTOR,
                   ID_TOO_LONG, ID_UNASSIGNED, MENU, REGISTERED, SCREEN, lines, listing,
                   on_terminal)

ZWNJ, ZWJ, FATHA = "\u200c", "\u200d", "\u064e"

# Each refused ID, by its code points, and the answer it gets.
REFUSED = [
    ("only a ZWNJ", ZWNJ, ID_JOINER),
    ("only a ZWJ", ZWJ, ID_JOINER),
    ("two ZWNJs", ZWNJ * 2, ID_JOINER),
    ("a ZWNJ before ali", ZWNJ + "ali", ID_JOINER),
    ("a ZWNJ after ali", "ali" + ZWNJ, ID_JOINER),
    ("a ZWJ before ali", ZWJ + "ali", ID_JOINER),
    ("a ZWJ after ali", "ali" + ZWJ, ID_JOINER),
    ("only an emoji selector", "\ufe0f", ID_SELECTOR),
    ("an emoji selector after ali", "ali\ufe0f", ID_SELECTOR),
    ("a Mongolian free variation selector after ali", "ali\u180b", ID_INVISIBLE),
    ("only a fatha", FATHA, ID_MARK),
    ("a fatha before the first letter", FATHA + "\u0639\u0644\u06cc", ID_MARK),
    ("the Hangul filler", "ali\u3164", ID_INVISIBLE),
    ("the halfwidth Hangul filler", "ali\uffa0", ID_INVISIBLE),
    ("the Hangul leading consonant filler", "ali\u115f", ID_INVISIBLE),
    ("the Hangul vowel filler", "ali\u1160", ID_INVISIBLE),
    ("the combining grapheme joiner", "ali\u034f", ID_INVISIBLE),
    ("a tag letter", "ali\U000e0041", ID_INVISIBLE),
    ("the cancel tag", "ali\U000e007f", ID_INVISIBLE),
    ("a Khmer inherent vowel", "ali\u17b4", ID_INVISIBLE),
    ("a musical format character", "ali\U0001d173", ID_INVISIBLE),
    ("the blank Braille cell", "ali\u2800", ID_INVISIBLE),
    ("U+FFFE", "ali\ufffe", ID_NONCHARACTER),
    ("U+FFFF", "ali\uffff", ID_NONCHARACTER),
    ("U+FDD0", "ali\ufdd0", ID_NONCHARACTER),
    ("U+1FFFE", "ali\U0001fffe", ID_NONCHARACTER),
    ("U+10FFFF", "ali\U0010ffff", ID_NONCHARACTER),
    ("the unassigned U+2065", "ali\u2065", ID_UNASSIGNED),
    ("ma-khahim with its ZWNJ, 21 bytes",
     "\u0646\u0645\u06cc" + ZWNJ + "\u062e\u0648\u0627\u0647\u06cc\u0645", ID_TOO_LONG),
]

# Registered after ali, in this order.
ACCEPTED = [
    ("mi-khaham, a ZWNJ between its letters",
     "\u0645\u06cc" + ZWNJ + "\u062e\u0648\u0627\u0647\u0645"),
    ("ali with a fatha on its first letter", "\u0639" + FATHA + "\u0644\u06cc"),
    ("ali with a fatha on its last letter", "\u0639\u0644\u06cc" + FATHA),
    ("e with a combining acute accent", "e\u0301"),
    ("x and a smiling face in emoji style", "x\u263a\ufe0f"),
]

REST = b" reza"  # words after a refused ID on its line, which go with it


def encoded(cases):
    return [(name, ident.encode()) + tuple(rest) for name, ident, *rest in cases]


class IdsThroughAPipe(unittest.TestCase):
    def test_refused_and_accepted_ids_in_one_script(self):
        refused, accepted = encoded(REFUSED), encoded(ACCEPTED)
        script = (b"1ali\n" + b"".join(b"1" + ident + REST + b"\n" for _, ident, _ in refused) +
                  b"".join(b"1" + ident + b"\n" for _, ident in accepted) + b"3\n9")
        done = subprocess.run([BINARY], input=script, stdout=subprocess.PIPE, timeout=10)
        self.assertEqual(done.returncode, 0)
        answers = ([REGISTERED] + [answer for _, _, answer in refused] +
                   [REGISTERED] * len(accepted))
        expected = (b"".join(MENU + b"1\n" + ENTER_ID + lines(answer) for answer in answers) +
                    MENU + b"3\n" + listing(b"ali", *(ident for _, ident in accepted)) +
                    MENU + b"9\n")
        self.assertEqual(done.stdout, expected)


def echo_of(line):
    """What the register shows of a line typed after its prompt: a first
    character of no width is drawn on a dotted circle, none of the line
    being there to draw it onto."""
    first = line.decode()[:1]
    no_width = first and unicodedata.category(first) in ("Mn", "Me", "Cf")
    return DOTTED_CIRCLE + line if no_width else line


class IdsAtATerminal(unittest.TestCase):
    """Each ID typed as a line in a session of its own, after ali: its
    answer, then the list, which holds it only where it was registered."""

    def register(self, s, line, answer):
        s.press(b"1", on_terminal(b"1\n" + ENTER_ID))
        s.wait_reading()
        os.write(s.master, line + b"\n")
        s.expect(echo_of(line) + b"\r\n" + on_terminal(lines(answer)))
        s.press(b" ", SCREEN)

    def session(self, line, answer, *listed):
        with Session() as s:
            s.expect(SCREEN)
            s.wait_reading()
            self.register(s, b"ali", REGISTERED)
            self.register(s, line, answer)
            s.press(b"3", on_terminal(b"3\n" + listing(b"ali", *listed)))

    def test_refused_ids(self):
        for name, ident, answer in encoded(REFUSED):
            with self.subTest(name):
                self.session(ident + REST, answer)

    def test_accepted_ids(self):
        for name, ident in encoded(ACCEPTED):
            with self.subTest(name):
                self.session(ident, REGISTERED, ident)


if __name__ == "__main__":
    unittest.main()
