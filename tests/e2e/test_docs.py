"""The examples of README.md and the manual page, run on the built binary:
the screens they show, the scripts they pipe into it, the keys they list
and what each command shows, the totals and numbers they give, and every
message they quote. The examples are read out of the two files themselves,
so a wrong one fails here.

What counts as a text of the register is what texts.py spells: its fixed
texts, and lines of the shapes its functions build (a list line, a day, a
total). In README an example is a fenced block or a code span, in the
manual a .nf block or a bold span; a quoted message is a code span or bold
span that starts with a capital letter and holds a blank, or starts with
"attendance: "."""

import os
import re
import select
import shlex
import subprocess
import unittest

from driver import BINARY, TIMEOUT, Session
from texts import (CLEAR, DAYS_FULL, ECHO_FAILED, ENTER_ID, ID_CONTROL, ID_EXISTS, ID_INVISIBLE,
                   ID_JOINER, ID_MARK, ID_MARK_TWICE, ID_NONCHARACTER, ID_NOT_FOUND, ID_NOT_UTF8,
                   ID_SELECTOR, ID_TOO_LONG, ID_UNASSIGNED, INVALID_NUMBER, INVALID_SELECTION,
                   LIST_HEADER, MENU, NO_ID, READ_FAILED, RECORDED, REGISTERED, TABLE_FULL,
                   TIME_PROMPTS, WRITE_FAILED, day_line, list_line, total_line)

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
MENU_PROMPT = MENU.rsplit(b"\n", 1)[1]
MENU_KEYS = re.findall(rb"^(\d)\) ", MENU, re.M)
PROMPTS = (MENU_PROMPT, ENTER_ID) + TIME_PROMPTS
FAILURES = (READ_FAILED, WRITE_FAILED, ECHO_FAILED)

# The answers, and how a script through a pipe provokes each; None for one
# that no script can: test_edges makes the echo fail under strace.
_ALI = b"1ali\n"
_DAY = b"2ali 8 0 16 30\n"
PROVOKED = {
    REGISTERED: _ALI,
    RECORDED: _ALI + _DAY,
    INVALID_SELECTION: b"x\n",
    TABLE_FULL: b"".join(b"1e%d\n" % n for n in range(20)) + b"1\n",
    NO_ID: b"1",
    ID_TOO_LONG: b"1" + b"a" * 20 + b"\n",
    ID_NOT_UTF8: b"1a\xffb\n",
    ID_CONTROL: b"1a\x01b\n",
    ID_INVISIBLE: "1a\u00adb\n".encode(),
    ID_JOINER: "1a\u200c\n".encode(),
    ID_MARK: "1\u0301a\n".encode(),
    ID_MARK_TWICE: "1a\u0301\u0301\n".encode(),
    ID_SELECTOR: "1ali\ufe0f\n".encode(),
    ID_UNASSIGNED: "1a\u2065\n".encode(),
    ID_NONCHARACTER: "1a\ufdd0\n".encode(),
    ID_EXISTS: _ALI + _ALI,
    ID_NOT_FOUND: b"2bob\n",
    DAYS_FULL: _ALI + _DAY * 31 + b"2ali\n",
    INVALID_NUMBER: _ALI + b"2ali x\n",
    READ_FAILED: {"stdin": "/"},
    WRITE_FAILED: {"stdout": "/dev/full"},
    ECHO_FAILED: None,
}
FIXED = set(PROVOKED) | set(PROMPTS) | set(LIST_HEADER.splitlines())


def _shape(make, *values):
    """The lines make() builds, as a pattern with a group for each value;
    values are placeholders, numbers or an ID, that its text does not hold."""
    pattern = re.escape(make(*values).rstrip())
    for value in values:
        placeholder = value if isinstance(value, bytes) else b"%d" % value
        group = rb"(\S+)" if isinstance(value, bytes) else rb"(-?\d+)"
        pattern = pattern.replace(re.escape(placeholder), group, 1)
    kinds = [bytes if isinstance(value, bytes) else int for value in values]
    return make, re.compile(pattern), kinds


SHAPES = [_shape(total_line, 1111, 2222), _shape(day_line, 1111, 2222, 3333, 4444),
          _shape(list_line, 1111, b"IDENT")]


def shaped(text):
    """(make, values) for a line that one of texts.py's functions builds,
    else None."""
    for make, pattern, kinds in SHAPES:
        found = pattern.fullmatch(text)
        if found:
            values = [kind(group) if kind is int else group
                      for kind, group in zip(kinds, found.groups())]
            return make, values
    return None


def of_the_register(text):
    """The text is one that the register writes: fixed, or shaped."""
    return text.strip() in {fixed.strip() for fixed in FIXED} or shaped(text) is not None


def quoted_message(text):
    """The span quotes a message: see above."""
    return text.startswith(b"attendance: ") or (text[:1].isupper() and b" " in text
                                                and not text.isupper())


def a_message(text):
    """A quoted message is one the register writes; a failure's line may
    go on with its reason, and a prompt with the answer shown after it."""
    return of_the_register(text) or any(text.startswith(start.strip())
                                        for start in FAILURES + PROMPTS)


# The two files, as the test reads them.

def _read(name):
    with open(os.path.join(SOURCE, name), "rb") as doc:
        return doc.read()


class Readme:
    def __init__(self):
        self.text = _read("README.md")
        self.blocks = [(found.group(1), found.group(2), found.end()) for found in
                       re.finditer(rb"^```(\w*)\n(.*?)^```$", self.text, re.M | re.S)]

    def spans(self, text=None):
        return re.findall(rb"`([^`]+)`", self.text if text is None else text)

    def prose(self):
        return re.sub(rb"^```.*?^```$", b"", self.text, flags=re.M | re.S)

    def screens(self):
        return [body.splitlines() for language, body, _ in self.blocks if not language]

    def scripts(self):
        """Each line of a shell block that pipes into the program, with the
        texts the paragraphs around it name."""
        found = []
        for language, body, end in self.blocks:
            start = self.text.rfind(b"\n\n", 0, self.text.rfind(b"```" + language, 0, end))
            before = self.text[start:end]
            after = self.text[end:self.text.find(b"\n\n", end + 1)]
            for line in body.splitlines():
                if language == b"sh" and _PIPED.search(line):
                    found.append((line, self.spans(before) + self.spans(after)))
        return found

    def keys(self):
        """The key table: each key and the code spans of its row."""
        return [(key, self.spans(row)) for key, row in self.table(b"| key | command |")]

    def quoted(self):
        return self.spans(self.prose())

    def section(self, title):
        return self.text.split(b"\n## " + title + b"\n", 1)[1].split(b"\n## ", 1)[0]

    def table(self, header):
        """The rows of the table under header, each a list of its cells."""
        rows = self.text.split(header + b"\n", 1)[1].split(b"\n\n", 1)[0].splitlines()
        return [[cell.strip() for cell in row.strip(b"|").split(b"|")] for row in rows[1:]]


_PIPED = re.compile(rb"\|\s*(\S*/)?attendance\b")
_ESCAPES = {b"-": b"-", b"e": b"\\", b"(aq": b"'", b"(co": "\u00a9".encode(),
            b"(bu": "\u2022".encode(), b"&": b""}


def _plain(text):
    return re.sub(rb"\\(\(..|.)", lambda escape: _ESCAPES[escape.group(1)], text)


class Manual:
    """The manual's lines, each a request or text; a font request's words
    kept with their fonts."""

    def __init__(self):
        self.lines = _read("doc/attendance.1").splitlines()

    @staticmethod
    def pieces(line):
        """(text, bold) pieces of a line as groff sets it."""
        if not line.startswith(b"."):
            return [(_plain(line), False)]
        request, _, arguments = line[1:].partition(b" ")
        words = [_plain(quoted or word)
                 for quoted, word in re.findall(rb'"([^"]*)"|(\S+)', arguments)]
        if request in (b"B", b"I"):
            return [(b" ".join(words), request == b"B")]
        if request in (b"BR", b"RB", b"IR", b"RI", b"BI", b"IB"):
            return [(word, request[i % 2:i % 2 + 1] == b"B") for i, word in enumerate(words)]
        return []

    def section(self, name):
        start = self.lines.index(b".SH " + name) + 1
        end = next((i for i in range(start, len(self.lines))
                    if self.lines[i].startswith(b".SH ")), len(self.lines))
        return self.lines[start:end]

    def prose(self, lines=None):
        return b" ".join(text for line in (self.lines if lines is None else lines)
                         for text in self.joined(line))

    def joined(self, line):
        pieces = self.pieces(line)
        return [b"".join(text for text, _ in pieces)] if pieces else []

    def bold(self, lines=None):
        return [text for line in (self.lines if lines is None else lines)
                for text, bold in self.pieces(line) if bold]

    def entries(self, name):
        """The .TP entries of a section: each tag and the lines under it."""
        lines = self.section(name)
        starts = [i for i, line in enumerate(lines) if line == b".TP"]
        found = []
        for at, start in enumerate(starts):
            end = starts[at + 1] if at + 1 < len(starts) else len(lines)
            body = lines[start + 2:end]
            body = body[:next((i for i, line in enumerate(body) if line == b".PP"), len(body))]
            found.append((self.prose([lines[start + 1]]), body))
        return found

    def blocks(self):
        """Each .nf block, with the paragraphs before and after it."""
        found = []
        breaks = [i for i, line in enumerate(self.lines) if line.startswith((b".PP", b".SH"))]
        for start, line in enumerate(self.lines):
            if line == b".nf":
                end = self.lines.index(b".fi", start)
                first = max((i for i in breaks if i < start - 1), default=0)
                last = min((i for i in breaks if i > end + 2), default=len(self.lines))
                found.append(([_plain(text) for text in self.lines[start + 1:end]],
                              self.lines[first:last]))
        return found

    def screens(self):
        return [body for body, _ in self.blocks()
                if not any(_PIPED.search(line) for line in body)]

    def scripts(self):
        return [(line, self.bold(around)) for body, around in self.blocks() for line in body
                if _PIPED.search(line)]

    def keys(self):
        return [(tag, self.bold(body)) for tag, body in self.entries(b"COMMANDS")]

    def quoted(self):
        return self.bold()


README = Readme()
MANUAL = Manual()
DOCS = {"README.md": README, "attendance.1": MANUAL}


# Runs of the binary.

def piped(script, stdin=None, stdout=None):
    """A run of the binary with the script as its input, or with standard
    input or output the file named."""
    opened = {}
    if stdin:
        opened["stdin"] = os.open(stdin, os.O_RDONLY)
    if stdout:
        opened["stdout"] = os.open(stdout, os.O_WRONLY)
    given = {"stdout": subprocess.PIPE} if stdin else {"input": script, "stdout": subprocess.PIPE}
    try:
        return subprocess.run([BINARY], stderr=subprocess.PIPE, timeout=TIMEOUT,
                              **{**given, **opened})
    finally:
        for descriptor in opened.values():
            os.close(descriptor)


def answers(output):
    """The lines of an output, each from after the last prompt on it: through
    a pipe an answer follows its prompt on the prompt's line."""
    found = []
    for line in output.replace(b"\r\n", b"\n").split(b"\n"):
        cut = max((line.rfind(prompt) + len(prompt) for prompt in PROMPTS if prompt in line),
                  default=0)
        found.append(line[cut:].rstrip())
    return found


def screens_of(output):
    """A script's output as the screens under its menus: each starts with
    the key, then what its command wrote."""
    return output.split(MENU)[1:]


def registering(*ids):
    return b"".join(b"1" + ident + b"\n" for ident in ids)


def recording(ident, *times):
    return b"2" + ident + b"".join(b" %d" % time for time in times) + b"\n"


def total_for(minutes):
    """The total the register shows for a day of so many minutes."""
    done = piped(_ALI + recording(b"ali", 0, 0, 0, minutes) + b"5ali\n9")
    return screens_of(done.stdout)[-2].split(ENTER_ID)[1].splitlines()[0]


def totals(doc):
    """(minutes, text) for each total a doc gives for so many minutes: a
    total line, or its hours and minutes alone."""
    prose = doc.prose()
    found = [(int(minutes), text) for text, minutes in
             re.findall(rb"`([^`]+)` is (-?\d+) minutes", prose)]
    return found + [(int(minutes), text) for minutes, text in
                    re.findall(rb"(-?\d+) minutes (?:show )?as (-?\d+:-?\d+)", prose)]


class Operator:
    """Types at a pseudo-terminal and reads the screen each time the
    register waits again."""

    def __init__(self, session):
        self.s = session
        self.screen = b""

    def settle(self):
        s = self.s
        while True:
            ready, _, _ = select.select([s.master], [], [], 0.2)
            if ready:
                self.screen += os.read(s.master, 65536)
            elif s.reading():
                return self.screen.rsplit(CLEAR, 1)[-1]

    def type(self, data):
        os.write(self.s.master, data)


def typed(line):
    """What the operator types on a screen line: a key after the menu's
    prompt, a line after another prompt; None on a line of output."""
    for prompt in PROMPTS:
        if line.startswith(prompt) and len(line) > len(prompt):
            answer = line[len(prompt):]
            return answer if prompt == MENU_PROMPT else answer + b"\n"
    return None


def screen_lines(screen):
    return [line.rstrip() for line in screen.replace(b"\r\n", b"\n").rstrip(b"\n").split(b"\n")]


class Docs(unittest.TestCase):
    def test_screens(self):
        # A doc's screen blocks are one session at a terminal, each typed as
        # it shows; each is its screen, or that screen's end from its first
        # line on. A key wait after a command is answered with a blank.
        for name, doc in DOCS.items():
            with self.subTest(doc=name), Session() as s:
                operator = Operator(s)
                for block in doc.screens():
                    shown = [line.rstrip() for line in block]
                    keys = [typed(line) for line in shown]
                    for answer in filter(None, keys):
                        operator.settle()
                        operator.type(answer)
                    screen = screen_lines(operator.settle())
                    self.assertIn(shown[0], screen, "a screen block that no screen shows")
                    self.assertEqual(screen[screen.index(shown[0]):], shown)
                    if any(line.startswith(MENU_PROMPT) for line in shown):
                        operator.type(b" ")
                operator.settle()
                operator.type(b"9")
                self.assertEqual(s.wait_exit(), 0)

    def test_scripts(self):
        # Each runs to its end, in step (no refusal), and writes the texts
        # named beside it.
        refusals = set(PROVOKED) - {REGISTERED, RECORDED}
        for name, doc in DOCS.items():
            self.assertTrue(doc.scripts(), "%s has no script" % name)
            for line, named in doc.scripts():
                with self.subTest(doc=name, script=line):
                    command = _PIPED.sub(b"| " + shlex.quote(BINARY).encode(), line)
                    done = subprocess.run(command, shell=True, capture_output=True,
                                          timeout=TIMEOUT)
                    self.assertEqual((done.returncode, done.stderr), (0, b""))
                    output = answers(done.stdout)
                    self.assertFalse([text for text in refusals if text in done.stdout])
                    for text in filter(of_the_register, named):
                        self.assertIn(text, output)

    def test_keys(self):
        # The keys listed are the menu's, in its order, and what they show
        # is what a session built from the examples shows: the IDs listed
        # registered in order, the day shown recorded for the first, then
        # each command once.
        for name, doc in DOCS.items():
            examples = {text for _, text in totals(doc)}
            with self.subTest(doc=name):
                keys = doc.keys()
                self.assertEqual([key for key, _ in keys], MENU_KEYS)
                shown = {key: [text for text in spans if of_the_register(text)]
                         for key, spans in keys}
                listed = sorted(shaped(text)[1] for text in shown[b"3"] if shaped(text))
                self.assertEqual([index for index, _ in listed], list(range(len(listed))))
                ids = [ident for _, ident in listed] or [b"ali"]
                days = [shaped(text)[1] for text in shown[b"4"] if shaped(text)]
                script = (registering(*ids) + b"".join(recording(ids[0], *day) for day in days)
                          + b"3\n4" + ids[0] + b"\n5" + ids[0] + b"\n9")
                done = piped(script)
                self.assertEqual(done.returncode, 0)
                by_key = {}
                for screen in screens_of(done.stdout):
                    by_key.setdefault(screen[:1], []).append(screen)
                for key, texts_shown in shown.items():
                    for text in texts_shown:
                        if text in examples:
                            continue  # a total of its own: test_totals
                        lines = [line for screen in by_key[key] for line in answers(screen)]
                        self.assertTrue(text in lines if shaped(text) else
                                        any(text.strip() in screen for screen in by_key[key]),
                                        "key %s does not show %r" % (key.decode(), text))

    def test_totals(self):
        for name, doc in DOCS.items():
            self.assertTrue(totals(doc), "%s gives no total for its minutes" % name)
            for minutes, text in totals(doc):
                with self.subTest(doc=name, minutes=minutes, shown=text):
                    total = total_for(minutes)
                    if not shaped(text):  # its hours and minutes as the total shows them
                        total = b"%d:%d" % tuple(shaped(total)[1])
                    self.assertEqual(total, text)

    def test_messages(self):
        # Every message quoted is one the register writes; each provoked.
        tags = [tag for tag, _ in MANUAL.entries(b"MESSAGES")]
        self.assertTrue(tags)
        quoted = set(tags)
        for name, doc in DOCS.items():
            for text in filter(quoted_message, doc.quoted()):
                with self.subTest(doc=name, quoted=text):
                    self.assertTrue(a_message(text), "not a text of the register")
                    quoted.add(text)
        for tag in tags:
            self.assertIn(tag, {text.strip() for text in PROVOKED}, "not a message")
        for message, how in PROVOKED.items():
            if how is None or not any(text.startswith(message.strip()) for text in quoted):
                continue
            with self.subTest(provoked=message):
                if isinstance(how, dict):
                    done = piped(b"", **how)
                    self.assertEqual(done.returncode, 1)
                    self.assertTrue(done.stderr.startswith(message), done.stderr)
                else:
                    done = piped(how + b"9" if how.endswith(b"\n") else how)
                    self.assertIn(message + b"\n", done.stdout)

    def test_numbers(self):
        # What the manual says of a time: the numbers it takes and shows as
        # their value, and those it refuses.
        body = dict(MANUAL.entries(b"MESSAGES"))[INVALID_NUMBER]
        prose = MANUAL.prose(body)
        low, high = map(int, re.search(rb"in (-?\d+) to (-?\d+)", prose).groups())
        taken = [(word, int(value)) for word, value in re.findall(rb"(\S+) is (-?\d+);", prose)]
        clause = re.search(rb"([^;.]*) are not numbers", prose).group(1)
        refused = [word for word in MANUAL.bold(body) if word in re.split(rb"[ ,]+", clause)]
        self.assertTrue(taken and refused)
        taken += [(b"%d" % low, low), (b"%d" % high, high)]
        refused += [b"%d" % (low - 1), b"%d" % (high + 1)]
        for word, value in taken:
            with self.subTest(taken=word):
                done = piped(_ALI + b"2ali " + word + b" 0 0 0\n4ali\n9")
                self.assertIn(day_line(value, 0, 0, 0), done.stdout)
        for word in refused:
            with self.subTest(refused=word):
                done = piped(_ALI + b"2ali " + word + b" 0 0 0\n9")
                self.assertIn(INVALID_NUMBER, done.stdout)

    def test_long_id(self):
        # The word each doc gives as too long: its bytes, and its refusal.
        # README spells it, the manual gives its code points.
        spelt = re.findall(rb"`([^`]+)`, [^`]*? is (\d+) bytes and refused", README.prose())
        points = re.findall(rb"\(((?:U\+[0-9A-F]+ ?)+)\),[^()]*? is (\d+) bytes and refused",
                            MANUAL.prose())
        given = [("".join(chr(int(point[2:], 16)) for point in word.split()).encode(), size)
                 for word, size in points]
        self.assertTrue(spelt and given)
        for word, size in spelt + given:
            with self.subTest(word=word.decode()):
                self.assertEqual(len(word), int(size))
                self.assertIn(ID_TOO_LONG, piped(b"1" + word + b"\n9").stdout)


    def test_layout(self):
        # Every path README's map names is there, and it names every folder
        # of the tree's top (itself or its folders), of console/ and of
        # tests/, and console/'s own headers.
        layout = README.section(b"Layout")
        named = {span.decode() for span in README.spans(layout) if b"/" in span}
        for path in named:
            self.assertTrue(os.path.exists(os.path.join(SOURCE, path)), path)
        for folder in ("", "console/", "tests/"):
            for entry in sorted(os.listdir(os.path.join(SOURCE, folder))):
                path = os.path.join(SOURCE, folder, entry)
                if entry.startswith((".", "_", "build")):
                    continue
                if os.path.isdir(path):
                    self.assertTrue([name for name in named
                                     if name.startswith(folder + entry + "/")], folder + entry)
                elif folder == "console/" and entry.endswith(".hpp"):
                    self.assertIn(folder + entry, named)

    def test_glossary(self):
        # Each word glossed is one of the register's texts, or names a record.
        spoken = b"\n".join(sorted(FIXED) + [MENU, day_line(0, 0, 0, 0), total_line(0, 0)])
        rows = README.table(b"| word | meaning |")
        self.assertTrue(rows)
        for words, _ in rows:
            for word in README.spans(words):
                with self.subTest(word=word.decode()):
                    record = os.path.join(SOURCE, "records", word.decode() + ".hpp")
                    self.assertTrue(os.path.exists(record) or re.search(
                        rb"\b" + re.escape(word) + rb"\b", spoken.lower()))


if __name__ == "__main__":
    unittest.main()
