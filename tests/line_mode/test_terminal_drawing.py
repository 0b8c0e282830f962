"""What the screen shows is what the register stores: a line typed and edited
at the register's line editor under tmux, a real terminal emulator, reads on
the screen as tmux draws the text the editor took, where a character of no
width with nothing of the line to be drawn onto (at the line's start, after
a tab) is drawn on a dotted circle. The cases put characters of no width
and wide ones among every editing key; then random edits of the same kind,
from a fixed seed, under three settings, and the register's own answer to
each line as an ID."""

import os
import random
import shutil
import subprocess
import sys
import tempfile
import time
import unicodedata
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import texts  # noqa: E402

EDITED_LINE = os.environ.get("ATTENDANCE_EDITED_LINE", "build/tests/line_mode/edited_line")
BINARY = os.environ.get("ATTENDANCE_BINARY", "build/attendance")
PROMPT = texts.ENTER_ID.decode()
TIMEOUT = 10.0

WIDE = "\u6f22"  # a CJK ideograph: two columns
WIDE_2 = "\u5b57"
ZWNJ = "\u200c"  # zero-width non-joiner, as Persian spelling has it
FATHA = "\u064e"  # a mark drawn onto the letter before it
ACUTE = "\u0301"
DIAERESIS = "\u0308"
MI = "\u0645\u06cc"  # two Persian letters
KHAHAM = "\u062e\u0648\u0627\u0647\u0645"

# The editing keys as tmux names them; every other key is typed as text.
ERASE, WORD_ERASE, KILL, REPRINT, LITERAL_NEXT, TAB = (
    ("key", "BSpace"), ("key", "C-w"), ("key", "C-u"), ("key", "C-r"), ("key", "C-v"),
    ("key", "Tab"))


def text(chars):
    return ("text", chars)


def raw(data):
    """Bytes typed as they are: those of no UTF-8 character too."""
    return ("bytes", data)


# name: (keys typed before Enter, the settings, what the edited line's row
# shows before the line: the prompt, or nothing where the line was drawn
# again on a row of its own)
CASES = {
    "erase a wide letter": ([text(WIDE + WIDE_2), ERASE, text("x")], "", PROMPT),
    "erase a non-joiner after a letter": ([text(MI + ZWNJ), ERASE, text("x")], "", PROMPT),
    "erase a fatha": ([text("\u0633" + FATHA), ERASE, text("x")], "", PROMPT),
    "erase an acute, then the letter under it": (
        [text("ae" + ACUTE), ERASE, text("x"), ERASE, ERASE, text("y")], "", PROMPT),
    "erase two marks one by one": (
        [text("e" + ACUTE + DIAERESIS), ERASE, text("x"), ERASE, ERASE, text("z")], "", PROMPT),
    "erase a mark on a wide letter": ([text(WIDE + ACUTE), ERASE, text("x")], "", PROMPT),
    "erase a non-joiner at the line's start": ([text(ZWNJ), ERASE, text("x")], "", PROMPT),
    "erase a mark drawn onto the prompt": ([text(ACUTE), ERASE, text("x")], "", PROMPT),
    "erase a mark typed where an erase emptied the line": (
        [text("x"), ERASE, text(ACUTE), ERASE, text("y")], "", PROMPT),
    "erase a mark typed where a kill emptied the line": (
        [text(WIDE + "b"), KILL, text(ACUTE), ERASE, text("y")], "", PROMPT),
    "erase a tab after a wide letter": ([text(WIDE), TAB, ERASE, text("x")], "", PROMPT),
    "erase a tab after a non-joiner": ([text("a" + ZWNJ), TAB, ERASE, text("x")], "", PROMPT),
    "erase a mark after a tab": ([text("a"), TAB, text(ACUTE), ERASE, text("x")], "", PROMPT),
    "erase a tab after a tab and wide letters": (
        [text("a"), TAB, text(WIDE + WIDE_2), TAB, ERASE, text("x")], "", PROMPT),
    "word erase over a Persian word with a non-joiner": (
        [text("abc " + MI + ZWNJ + KHAHAM), WORD_ERASE, text("x")], "", PROMPT),
    "word erase over wide letters": (
        [text("ab " + WIDE + WIDE_2), WORD_ERASE, text("x")], "", PROMPT),
    "word erase that leaves the letter a mark was on": (
        [text("a." + ACUTE), WORD_ERASE, text("x")], "", PROMPT),
    "kill over wide letters and a non-joiner": (
        [text(WIDE + ZWNJ + MI + WIDE_2), KILL, text("x")], "", PROMPT),
    "kill without echoke over wide letters": (
        [text(WIDE + ACUTE), KILL, text("x")], "-echoke", ""),
    "kill without echoke, echok or echoke": (
        [text(WIDE + "a"), KILL, text(WIDE_2), TAB, ERASE, text("x")], "-echok -echoke",
        PROMPT + WIDE + "a^U"),
    "reprint, then a tab erased": ([text("ab"), REPRINT, TAB, ERASE, text("c")], "", ""),
    "reprint, then a wide letter erased": (
        [text(WIDE + WIDE_2), REPRINT, ERASE, text("x")], "", ""),
    "reprint, then a mark erased": ([text("e" + ACUTE), REPRINT, ERASE, text("x")], "", ""),
    "reprint of a line that starts with a mark": ([text(FATHA + "\u0639"), REPRINT], "", ""),
    "a mark after a kill's line end without echoke": (
        [text("ab"), KILL, text(FATHA + "\u0639")], "-echoke", ""),
    "a mark right after a tab, then a kill": (
        [text("\u0639"), TAB, text(FATHA), KILL, text("a")], "", PROMPT),
    "literal next, then a mark onto a letter": (
        [text("\u0639"), LITERAL_NEXT, text(FATHA)], "", PROMPT),
    "literal next, a mark at the line's start, erased": (
        [LITERAL_NEXT, text(ACUTE), ERASE, text("x")], "", PROMPT),
    "literal next, a wide letter, erased": (
        [LITERAL_NEXT, text(WIDE), ERASE, text("x")], "", PROMPT),
    "erase with a Persian digit and a wide letter": (
        [text("\u06f1" + WIDE), ERASE, text("\u06f2")], "", PROMPT),
    "a stray byte and a character cut short": (
        [text("ab"), raw(b"\x80"), text("c"), raw(b"\xe2\x97"), text("d")], "", PROMPT),
    "erase a stray byte after a letter": ([text("ab"), raw(b"\x80"), ERASE, text("x")], "",
                                          PROMPT),
    "erase a stray byte after a mark": (
        [text("e" + ACUTE), raw(b"\x80"), ERASE, text("x")], "", PROMPT),
    "erase a stray byte after a mark on a circle": (
        [text(ACUTE), raw(b"\x80"), ERASE, text("x")], "", PROMPT),
    "erase a mark after a stray byte": (
        [text("e"), raw(b"\x80"), text(ACUTE), ERASE, text("x")], "", PROMPT),
}


class Tmux:
    """A tmux server of its own, without a status line, in UTF-8."""

    def __init__(self, scratch):
        self.scratch = scratch
        self.socket = os.path.join(scratch, "socket")
        config = os.path.join(scratch, "tmux.conf")
        with open(config, "w") as f:
            f.write("set -g status off\n")
        self.base = ["tmux", "-u", "-S", self.socket, "-f", config]
        self.env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", TERM="xterm")
        self.env.pop("TMUX", None)
        self.windows = 0

    def __call__(self, *args):
        return subprocess.run(self.base + list(args), env=self.env, check=True,
                              stdout=subprocess.PIPE).stdout.decode("utf-8", "surrogateescape")

    def start(self, command):
        """A session of its own running command, 100 columns by 10 rows; its
        name."""
        self.windows += 1
        name = "s%d" % self.windows
        self("new-session", "-d", "-s", name, "-x", "100", "-y", "10", command)
        return name

    def rows(self, window):
        return self("capture-pane", "-p", "-t", window).split("\n")

    def wait_for(self, window, found, what):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            rows = self.rows(window)
            if found(rows):
                return rows
            time.sleep(0.01)
        raise AssertionError("timed out waiting for %s: %r" % (what, self.rows(window)))

    def close(self):
        subprocess.run(self.base + ["kill-server"], env=self.env, stderr=subprocess.DEVNULL)


def no_width(char):
    """A character a terminal draws in no column, of those these tests type."""
    return unicodedata.category(char) in ("Mn", "Me", "Cf")


def control(char):
    return char < " " or char == "\x7f"


def shown(line):
    """The line as the editor shows it under echoctl: a control but the tab
    as ^X, a character of no width at its start or after a tab or a control
    drawn on a dotted circle, a byte of no character (a lone surrogate, as
    surrogateescape decodes it) as U+FFFD."""
    out = []
    for i, char in enumerate(line):
        if "\udc80" <= char <= "\udcff":
            out.append("\ufffd")
            continue
        if no_width(char) and (i == 0 or control(line[i - 1])):
            out.append(texts.DOTTED_CIRCLE.decode())
        out.append("^" + chr(ord(char) ^ 0x40) if control(char) and char != "\t" else char)
    return "".join(out)


def report_row(rows):
    """The row of the editor's report of the line it took, if it is there."""
    for i, row in enumerate(rows):
        if row.startswith("<<<") and row.endswith(">>>"):
            return i
    return None


@unittest.skipUnless(shutil.which("tmux"), "tmux is not installed")
class UnderTmux(unittest.TestCase):
    """Lines edited under a tmux server of the class's own."""

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp()
        cls.tmux = Tmux(cls.scratch)

    @classmethod
    def tearDownClass(cls):
        cls.tmux.close()
        shutil.rmtree(cls.scratch)

    def type(self, window, keys):
        """Types keys into window, then Enter."""
        for kind, value in keys:
            if kind == "key":
                self.tmux("send-keys", "-t", window, value)
            elif kind == "bytes":
                self.tmux("send-keys", "-t", window, "-H", *("%02x" % byte for byte in value))
            else:
                self.tmux("send-keys", "-t", window, "-l", value)
        self.tmux("send-keys", "-t", window, "Enter")

    def edited(self, keys, settings):
        """The rows of the screen after keys and Enter, and the line taken."""
        # The shell waits on after the editor ends, so that the pane keeps
        # its screen as it was.
        window = self.tmux.start("stty %s; %s; exec sleep 600" % (settings or "sane", EDITED_LINE))
        self.tmux.wait_for(window, lambda rows: rows[0] == PROMPT, "the prompt")
        self.type(window, keys)
        rows = self.tmux.wait_for(window, lambda rows: report_row(rows) is not None,
                                  "the line's report")
        at = report_row(rows)
        taken = bytes.fromhex(rows[at][3:-3]).decode("utf-8", "surrogateescape")
        return rows[:at], taken.removesuffix("\n")

    def drawn(self, shown):
        """The row tmux draws for the text shown, its trailing blanks left
        out as capture-pane leaves them out. A bar drawn after the text marks
        where it ends, so that a text that draws only blanks, a tab alone,
        is seen drawn too."""
        if not shown:
            return ""
        path = os.path.join(self.scratch, "drawn")
        with open(path, "w", encoding="utf-8") as f:
            f.write(shown + "|")
        window = self.tmux.start("cat %s; exec sleep 600" % path)
        row = self.tmux.wait_for(window, lambda rows: rows[0].endswith("|"), "the drawing")[0]
        return row[:-1].rstrip(" ")


class Drawing(UnderTmux):
    def test_the_line_on_the_screen_reads_as_the_line_taken(self):
        for name, (keys, settings, before) in CASES.items():
            with self.subTest(name):
                rows, taken = self.edited(keys, settings)
                expected = self.drawn(before + shown(taken))
                self.assertEqual(rows[-1], expected,
                                 "the screen %r, the line taken %r" % (rows, taken))


# What random edits are made of: Persian letters and digits, marks, the
# zero-width non-joiner, a wide letter and an emoji, a Latin letter, bytes
# of no character (a stray one, a character's start), and the editing keys;
# the erase key as the settings have it.
LETTERS = ["\u0639", "\u0644", "\u06cc", "\u0645", "\u0631", "\u0636", "a"]
MARKS = [chr(point) for point in range(0x064B, 0x0653)]
OTHERS = [ZWNJ, WIDE, "\U0001f600", "\u06f1", "\u06f5"]
STRAYS = [b"\x80", b"\xe2\x97"]
SETTINGS = {"default": ("sane", ERASE), "erase ^H": ("sane erase ^H", ("key", "C-h")),
            "-echoke": ("sane -echoke", ERASE)}
EDITS = 40  # for each setting
SEED = 27


def random_edit(chance, erase):
    """Keys typed at a prompt: text, with an editing key now and then."""
    keys = []
    for _ in range(chance.randint(2, 9)):
        roll = chance.random()
        if roll < 0.35:
            keys.append(text(chance.choice(LETTERS)))
        elif roll < 0.6:
            keys.append(text(chance.choice(MARKS)))
        elif roll < 0.75:
            keys.append(text(chance.choice(OTHERS)))
        elif roll < 0.8:
            keys.append(raw(chance.choice(STRAYS)))
        else:
            key = chance.choice([erase, erase, WORD_ERASE, KILL, REPRINT, LITERAL_NEXT, TAB])
            keys.append(key)
            if key == LITERAL_NEXT:
                keys.append(text(chance.choice(LETTERS + MARKS + OTHERS)))
    return keys


def id_rule_allows(word):
    """The ID rule for words of these characters: UTF-8 of 1 to 19 bytes;
    a mark after a character that shows or a mark on one, never the same
    mark twice on one character; a non-joiner between two characters that
    show."""
    if not 1 <= len(word.encode("utf-8", "surrogateescape")) <= 19:
        return False
    if any("\udc80" <= char <= "\udcff" for char in word):
        return False  # a byte of no character: not UTF-8
    marks = []  # on the character that shows last
    for i, char in enumerate(word):
        before = word[i - 1] if i > 0 else None
        if char == ZWNJ:
            after = word[i + 1] if i + 1 < len(word) else None
            if before is None or before == ZWNJ or after is None or no_width(after):
                return False
        elif no_width(char):
            if before is None or before == ZWNJ or char in marks:
                return False
            marks.append(char)
        else:
            marks = []
    return True


class RandomEdits(UnderTmux):
    """Random edits from a fixed seed under three settings: the screen reads
    as the line taken, and the register registers a line as an ID exactly
    where the ID rule allows it, listed as the screen shows it."""

    def registered(self, keys, settings):
        """The register's answer to keys typed at key 1's prompt, and the
        list key 3 then shows."""
        window = self.tmux.start("stty %s; %s; exec sleep 600" % (settings, BINARY))
        self.tmux.wait_for(window, lambda rows: any(r.startswith("Press selection") for r in rows),
                           "the menu")
        self.tmux("send-keys", "-t", window, "1")
        self.tmux.wait_for(window, lambda rows: any(r.startswith(PROMPT) for r in rows),
                           "the prompt")
        self.type(window, keys)
        answers = [a.decode() for a in (texts.REGISTERED, texts.ID_MARK, texts.ID_MARK_TWICE,
                                         texts.ID_JOINER, texts.ID_TOO_LONG, texts.ID_CONTROL,
                                         texts.ID_NOT_UTF8, texts.NO_ID)]
        rows = self.tmux.wait_for(window, lambda rows: any(r in answers for r in rows),
                                  "the answer")
        answer = next(r for r in rows if r in answers)
        self.tmux("send-keys", "-t", window, "x")
        self.tmux("send-keys", "-t", window, "3")
        rows = self.tmux.wait_for(window, lambda rows: "============" in rows, "the list")
        listed = rows[rows.index("============") + 1:]
        self.tmux("kill-session", "-t", window)
        return answer, [row for row in listed if row.startswith("0)")]

    def test_random_edits_read_as_the_line_taken_and_register_as_the_rule_says(self):
        chance = random.Random(SEED)
        for setting, (stty, erase) in SETTINGS.items():
            for n in range(EDITS):
                keys = random_edit(chance, erase)
                with self.subTest(setting=setting, edit=n, keys=keys):
                    rows, taken = self.edited(keys, stty)
                    before = PROMPT if rows[-1].startswith(PROMPT) else ""
                    self.assertEqual(rows[-1], self.drawn(before + shown(taken)))
                    if not taken or any(char.isspace() or control(char) for char in taken):
                        continue  # no ID, or one that is not the whole line
                    answer, listed = self.registered(keys, stty)
                    if id_rule_allows(taken):
                        self.assertEqual(answer, texts.REGISTERED.decode())
                        self.assertEqual(listed, ["0)" + taken])
                        self.assertEqual(rows[-1], self.drawn(before + taken))
                    else:
                        self.assertNotEqual(answer, texts.REGISTERED.decode())
                        self.assertEqual(listed, [])


if __name__ == "__main__":
    unittest.main()
