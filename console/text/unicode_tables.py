"""Makes unicode_tables.hpp, beside this script: what the console's text
rules need to know of each code point, as sorted, merged intervals, read
from the files of one version of the Unicode Character Database:

- the columns a terminal draws a character in: the points of no column and
  those of two (every other point takes one);
- what a character is in an ID: a noncharacter, unassigned, a joiner, an
  emoji's presentation selector, a blank or a character that shows
  nothing (every other point of no column is a combining mark; every
  other point shows);
- the emoji whose presentation a selector changes: those drawn as text
  unless U+FE0F follows, and those drawn as emoji unless U+FE0E follows.

Controls (C0, DEL and C1) are in no table: they draw nothing and drive the
terminal, and the code answers them before it looks here. Nothing is typed
here that the files say; what they do not say is named once below, with its
reason.

  unicode_tables.py [DIR]           writes the header
  unicode_tables.py --check [DIR]   compares the header with what it would write

DIR holds the files; it defaults to /usr/share/unicode, where Debian's
unicode-data package installs them. The check prints what differs and exits
with 1. It exits with 77, which CTest reports as skipped, when files are
missing (it names them) or are of another Unicode version than the header:
such a header is not wrong, only older or newer."""

import difflib
import os
import re
import sys

HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "unicode_tables.hpp")
COMMAND = "python3 console/text/unicode_tables.py"
DEFAULT_DIRECTORY = "/usr/share/unicode"
FILES = (
    "ReadMe.txt",
    "UnicodeData.txt",
    "EastAsianWidth.txt",
    "DerivedCoreProperties.txt",
    "PropList.txt",
    "HangulSyllableType.txt",
    "Jamo.txt",
    "emoji/emoji-variation-sequences.txt",
    "emoji/emoji-data.txt",
)
POINTS = 0x110000
COLUMN_LIMIT = 100  # the column limit in .clang-format
INDENT = "    "

# What the files do not say, each once.

# Drawn as a visible hyphen, in one column, by terminals, though Unicode
# makes it a format character that shows only at a line break.
SOFT_HYPHEN = 0x00AD

# Characters that draw a blank or nothing, though no property says so (no
# White_Space, no Default_Ignorable_Code_Point): the Braille cell with no
# dots, and the Khitan small script's filler, a mark that fills a cell with
# nothing as the Hangul fillers do.
BLANK_WITHOUT_PROPERTY = (0x2800, 0x16FE4)

# The two variation selectors whose sequences a terminal draws otherwise
# than the character alone: an emoji's text and emoji presentation. Every
# other variation sequence (the standardized ones of mathematical, CJK,
# Mongolian and other characters) draws on a terminal as its character
# alone would, so those selectors show nothing there.
TEXT_STYLE = 0xFE0E
EMOJI_STYLE = 0xFE0F


def data_lines(path):
    """The fields of each data line of a file, the comment cut off."""
    with open(path, encoding="utf-8") as data:
        for line in data:
            fields = line.split("#", 1)[0].strip()
            if fields:
                yield [field.strip() for field in fields.split(";")]


def point_range(field):
    """A point, 0300, or a range, 0300..036F, as (first, last)."""
    first, _, last = field.partition("..")
    return int(first, 16), int(last or first, 16)


def flags(path, wanted):
    """For each point, whether the property file gives it the value wanted."""
    found = bytearray(POINTS)
    for fields in data_lines(path):
        if fields[1] == wanted:
            first, last = point_range(fields[0])
            found[first:last + 1] = b"\x01" * (last - first + 1)
    return found


class Database:
    """The files of one Unicode version, read into the facts the tables are
    made of, one list or flag array a fact, indexed by code point."""

    def __init__(self, directory):
        self.directory = directory
        self.version = self.read_version()
        self.read_unicode_data()
        self.east_asian_width = self.read_east_asian_width()
        self.white_space = flags(self.path("PropList.txt"), "White_Space")
        self.join_control = flags(self.path("PropList.txt"), "Join_Control")
        self.variation_selector = flags(self.path("PropList.txt"), "Variation_Selector")
        self.noncharacter = flags(self.path("PropList.txt"), "Noncharacter_Code_Point")
        self.prepended_concatenation_mark = flags(self.path("PropList.txt"),
                                                  "Prepended_Concatenation_Mark")
        self.default_ignorable = flags(self.path("DerivedCoreProperties.txt"),
                                       "Default_Ignorable_Code_Point")
        self.hangul_vowel_or_final = bytearray(
            a | b for a, b in zip(flags(self.path("HangulSyllableType.txt"), "V"),
                                  flags(self.path("HangulSyllableType.txt"), "T")))
        self.jamo_short_names = {int(fields[0], 16): fields[1]
                                 for fields in data_lines(self.path("Jamo.txt"))}
        self.emoji_presentation = flags(self.path("emoji/emoji-data.txt"), "Emoji_Presentation")
        self.style_bases = self.read_emoji_styles()

    def path(self, name):
        return os.path.join(self.directory, name)

    def read_version(self):
        """The version ReadMe.txt names, checked against the one each file
        that names one in its first line names."""
        with open(self.path("ReadMe.txt"), encoding="utf-8") as readme:
            found = re.search(r"for Version (\d+\.\d+\.\d+) of the Unicode Standard", readme.read())
        if not found:
            raise SystemExit("ReadMe.txt names no Unicode version")
        version = found.group(1)
        for name in FILES:
            with open(self.path(name), encoding="utf-8") as data:
                first_line = data.readline()
            named = re.search(r"-(\d+\.\d+\.\d+)\.txt", first_line)
            if named and named.group(1) != version:
                raise SystemExit("%s is of Unicode %s, ReadMe.txt names %s"
                                 % (name, named.group(1), version))
        return version

    def read_unicode_data(self):
        """The general category and the name of every point; a point the
        file does not list is unassigned (Cn)."""
        self.category = ["Cn"] * POINTS
        self.names = {}
        self.range_labels = {}
        first_of_range = None
        for fields in data_lines(self.path("UnicodeData.txt")):
            point, name, category = int(fields[0], 16), fields[1], fields[2]
            if name.endswith(", First>"):
                first_of_range = point
                continue
            if name.endswith(", Last>"):
                label = name[1:-len(", Last>")]
                for inside in range(first_of_range, point + 1):
                    self.category[inside] = category
                    self.range_labels[inside] = label
                continue
            self.category[point] = category
            self.names[point] = name

    def read_east_asian_width(self):
        """Each point's East_Asian_Width. The points the file does not list
        take the defaults it states: in its header's words (Unicode 15.0
        and before, "The unassigned code points in the following blocks
        default to "W": ... U+3400..U+4DBF") or in @missing lines (later
        versions), a default for a smaller range over one for a larger."""
        path = self.path("EastAsianWidth.txt")
        defaults = []
        stated = None
        with open(path, encoding="utf-8") as data:
            for line in data:
                if not line.startswith("#"):
                    break
                missing = re.match(r"#\s*@missing:\s*([0-9A-F.]+)\s*;\s*(\w+)", line)
                if missing:
                    defaults.append(point_range(missing.group(1)) + (missing.group(2),))
                    continue
                said = re.search(r'default to "(\w+)"', line)
                if said:
                    stated = said.group(1)
                block = re.search(r"U\+([0-9A-F]+)\.\.U\+([0-9A-F]+)", line)
                if block and stated:
                    defaults.append((int(block.group(1), 16), int(block.group(2), 16), stated))
        if not any(value == "W" for _, _, value in defaults):
            raise SystemExit("EastAsianWidth.txt states no wide default: its header is new")
        width = ["N"] * POINTS
        for first, last, value in sorted(defaults, key=lambda d: d[0] - d[1]):
            width[first:last + 1] = [value] * (last - first + 1)
        for fields in data_lines(path):
            first, last = point_range(fields[0])
            width[first:last + 1] = [fields[1]] * (last - first + 1)
        return width

    def read_emoji_styles(self):
        """For each presentation selector, the emoji it changes the look of:
        U+FE0F those drawn as text by default (Emoji_Presentation No),
        U+FE0E those drawn as emoji, each with its sequence defined."""
        bases = {TEXT_STYLE: set(), EMOJI_STYLE: set()}
        for fields in data_lines(self.path("emoji/emoji-variation-sequences.txt")):
            base, selector = (int(point, 16) for point in fields[0].split())
            if (selector == EMOJI_STYLE) != bool(self.emoji_presentation[base]):
                bases[selector].add(base)
        return bases

    def name(self, point):
        """The character's name, or the label Unicode gives a point without
        one: <reserved-2065>, <noncharacter-FFFE>."""
        if point in self.names:
            return self.names[point]
        label = self.range_labels.get(point)
        if label is None:
            kind = "noncharacter" if self.noncharacter[point] else "reserved"
            return "<%s-%04X>" % (kind, point)
        if label.startswith("CJK Ideograph"):
            return "CJK UNIFIED IDEOGRAPH-%04X" % point
        if label.startswith("Tangut Ideograph"):
            return "TANGUT IDEOGRAPH-%04X" % point
        if label == "Hangul Syllable":
            return self.hangul_syllable_name(point)
        if label.endswith("Surrogate"):
            return "<surrogate-%04X>" % point
        if label.endswith("Private Use"):
            return "<private-use-%04X>" % point
        raise SystemExit("no rule names the points of <%s>" % label)

    def hangul_syllable_name(self, point):
        """A precomposed syllable's name, from its leading consonant, vowel
        and final consonant, as the Unicode Standard composes it."""
        index = point - 0xAC00
        lead, vowel, final = index // 588, index % 588 // 28, index % 28
        return "HANGUL SYLLABLE " + "".join((
            self.jamo_short_names[0x1100 + lead], self.jamo_short_names[0x1161 + vowel],
            self.jamo_short_names[0x11A7 + final] if final else ""))


def control(db, point):
    return db.category[point] == "Cc"


def zero_width(db, point):
    """Drawn in no column: combining marks that do not space and enclosing
    ones, format characters (but the soft hyphen, and the signs drawn under
    the digits after them), variation selectors, and the vowels and final
    consonants of conjoining Hangul, drawn into the syllable they join."""
    if db.category[point] in ("Mn", "Me", "Cf"):
        return point != SOFT_HYPHEN and not db.prepended_concatenation_mark[point]
    return bool(db.variation_selector[point] or db.hangul_vowel_or_final[point])


def wide(db, point):
    """Drawn in two columns: East Asian wide and fullwidth characters, the
    unassigned points where the file's defaults make them wide included;
    but not one of no column, as U+3099, a wide combining mark that adds
    nothing to the character it follows."""
    return db.east_asian_width[point] in ("W", "F") and not zero_width(db, point)


def id_look(db, point):
    """What a character is in an ID, the first of these that holds:
    noncharacter, unassigned, joiner (ZWNJ, ZWJ), selector (an emoji's
    presentation selector), unseen (a blank, a character ignored where it
    is not supported, the blank Braille cell or the Khitan filler, any
    other character of no column that is no mark: it leans on nothing),
    mark (a combining mark of no column, drawn onto the character before
    it), shown. The code tells the marks by their width: every point of no
    column that is in no other table."""
    if db.noncharacter[point]:
        return "noncharacter"
    if db.category[point] == "Cn":
        return "unassigned"
    if db.join_control[point]:
        return "joiner"
    if point in (TEXT_STYLE, EMOJI_STYLE):
        return "selector"
    if db.white_space[point] or db.default_ignorable[point] or point in BLANK_WITHOUT_PROPERTY:
        return "unseen"
    if zero_width(db, point):
        return "mark" if db.category[point] in ("Mn", "Me") else "unseen"
    return "shown"


def intervals(points):
    """The points, in order, as merged (first, last) pairs."""
    found = []
    for point in points:
        if found and found[-1][1] == point - 1:
            found[-1] = (found[-1][0], point)
        else:
            found.append((point, point))
    return found


def table_of(db, belongs):
    return intervals(p for p in range(POINTS) if not control(db, p) and belongs(p))


def interval_lines(db, table):
    """The table's items, one a line, each named by its first and last
    characters in a trailing comment. A comment too long for its line goes on
    under it, aligned as clang-format aligns it: the last character's name on
    a line of its own, a name too long for one line broken between words."""
    digits = max(4, len("%X" % table[-1][1]))
    lines = []
    for first, last in table:
        item = INDENT + "{0x%0*X, 0x%0*X}, " % (digits, first, digits, last)
        names = [db.name(first)] if first == last else [db.name(first), ".." + db.name(last)]
        if len(item) + len("// ") + len("".join(names)) <= COLUMN_LIMIT:
            names = ["".join(names)]
        lead = item
        for name in names:
            line = lead + "//"
            for word in name.split(" "):
                if len(line) + 1 + len(word) > COLUMN_LIMIT:
                    lines.append(line)
                    line = " " * len(item) + "//"
                line += " " + word
            lines.append(line)
            lead = " " * len(item)
    return lines


def array_lines(db, name, table, about):
    lines = [""] + ["// " + line for line in about]
    lines.append("inline constexpr std::array<interval, %d> %s{{" % (len(table), name))
    lines += interval_lines(db, table)
    lines.append("}};")
    return lines


def header_text(db):
    looks = [id_look(db, p) if not control(db, p) else None for p in range(POINTS)]

    def look_table(look):
        return table_of(db, lambda p: looks[p] == look)

    lines = [
        "#pragma once",
        "",
        "// What the console's text rules need to know of each code point, as",
        "// intervals for in_table() to search: each table sorted, merged and apart,",
        "// each interval named by its first and last character as Unicode names",
        "// them. Controls (C0, DEL, C1) are in none: the code answers them first.",
        "//",
        "// Generated by `%s` from the files of the Unicode" % COMMAND,
        "// Character Database; do not edit. The test unicode_tables checks it.",
        "",
        '#include "console/text/intervals.hpp"',
        "",
        "#include <array>",
        "#include <span>",
        "#include <string_view>",
        "",
        "namespace console::unicode_tables {",
        "",
        "// The version of the Unicode Character Database the tables come from.",
        'inline constexpr std::string_view unicode_version = "%s";' % db.version,
    ]
    lines += array_lines(db, "zero_width", table_of(db, lambda p: zero_width(db, p)), [
        "No column: nonspacing and enclosing marks, format characters but the",
        "soft hyphen (drawn as a hyphen) and the Prepended_Concatenation_Mark",
        "signs drawn under the digits after them, variation selectors, and the",
        "Hangul vowels and final consonants (HangulSyllableType V, T) that join",
        "a syllable.",
    ])
    lines += array_lines(db, "wide", table_of(db, lambda p: wide(db, p)), [
        "Two columns: East_Asian_Width W and F, the unassigned points the file",
        "makes W by default included, but none of no column.",
    ])
    lines += array_lines(db, "noncharacters", look_table("noncharacter"), [
        "In an ID: Noncharacter_Code_Point, kept out of text for good.",
    ])
    lines += array_lines(db, "unassigned", look_table("unassigned"), [
        "In an ID: points with no character yet (General_Category Cn), but",
        "the noncharacters.",
    ])
    lines += array_lines(db, "joiners", look_table("joiner"), [
        "In an ID: Join_Control, which shows nothing but how the characters on",
        "both sides of it join.",
    ])
    lines += array_lines(db, "selectors", look_table("selector"), [
        "In an ID: the presentation selectors of emoji, VARIATION SELECTOR-15",
        "and -16, the two whose sequences a terminal draws otherwise than the",
        "character alone; only after the characters whose look they change.",
    ])
    lines += array_lines(db, "unseen", look_table("unseen"), [
        "In an ID: blanks (White_Space), characters that show nothing where",
        "they are not supported (Default_Ignorable_Code_Point: the other",
        "variation selectors among them), the blank Braille cell, the Khitan",
        "small script's filler, and any",
        "other character of no column that is not a nonspacing or enclosing",
        "mark; none of the joiners or selectors. Every other point of no",
        "column (zero_width) is a mark, drawn onto the character before it.",
    ])
    lines += array_lines(db, "emoji_style_bases", intervals(sorted(db.style_bases[EMOJI_STYLE])), [
        "The characters drawn as text by default that U+FE0F draws as emoji",
        "(emoji-variation-sequences.txt, Emoji_Presentation No).",
    ])
    lines += array_lines(db, "text_style_bases", intervals(sorted(db.style_bases[TEXT_STYLE])), [
        "The characters drawn as emoji by default that U+FE0E draws as text",
        "(emoji-variation-sequences.txt, Emoji_Presentation Yes).",
    ])
    lines += ["", "} // namespace console::unicode_tables", ""]
    return "\n".join(lines)


def missing_files(directory):
    return [name for name in FILES if not os.path.isfile(os.path.join(directory, name))]


def written_version(text):
    found = re.search(r'unicode_version = "([^"]*)"', text)
    return found.group(1) if found else None


def check(directory):
    missing = missing_files(directory)
    if missing:
        print("not installed in %s: %s; the test is skipped (Debian's unicode-data"
              " package installs them)" % (directory, ", ".join(missing)))
        return 77
    try:
        with open(HEADER, encoding="utf-8") as header:
            written = header.read()
    except FileNotFoundError:
        print("%s is missing; run %s" % (os.path.basename(HEADER), COMMAND))
        return 1
    version = written_version(written)
    if version is None:
        print("the header names no Unicode version; run %s" % COMMAND)
        return 1
    db = Database(directory)
    if version != db.version:
        print("the header is made from Unicode %s, the files in %s are Unicode %s:"
              " not compared; the test is skipped" % (version, directory, db.version))
        return 77
    made = header_text(db)
    if made == written:
        print("the header matches Unicode %s" % version)
        return 0
    sys.stdout.writelines(difflib.unified_diff(
        written.splitlines(keepends=True), made.splitlines(keepends=True),
        "unicode_tables.hpp (checked in)", "unicode_tables.hpp (made now)"))
    print("the header differs from what %s makes; run it again" % COMMAND)
    return 1


def write(directory):
    missing = missing_files(directory)
    if missing:
        print("not found in %s: %s" % (directory, ", ".join(missing)))
        return 1
    text = header_text(Database(directory))
    with open(HEADER, "w", encoding="utf-8", newline="\n") as header:
        header.write(text)
    return 0


def main(arguments):
    checking = arguments[:1] == ["--check"]
    rest = arguments[1:] if checking else arguments
    if len(rest) > 1 or any(argument.startswith("-") for argument in rest):
        print(__doc__)
        return 2
    directory = rest[0] if rest else DEFAULT_DIRECTORY
    return check(directory) if checking else write(directory)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
