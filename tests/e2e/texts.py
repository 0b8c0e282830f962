"""What the register writes, each text spelt here once, as bytes: the tests
build the screens they expect from these. They are written out as the
operator reads them, never taken from the program. Each is the form a pipe
gets; on_terminal() gives what a terminal shows of the same output. A text
holds no line end of its own but where it spans lines (the menu, the list
header, a listing)."""

# The terminal's sequence that clears the screen before each menu.
CLEAR = b"\x1b[H\x1b[2J"

MENU = (b"1) Karmande jadid\n"
        b"2) Darj e Vorod o khoroj karmand\n"
        b"3) List e karmandan\n"
        b"4) List e vorod o khoroj yek karmand\n"
        b"5) mohasebe karkard e yek karmand\n"
        b"9) khoroj\n"
        b"Press selection : ")

# The prompts: an ID, then a day's four times in the order they are asked.
ENTER_ID = b"Enter ID:"
TIME_PROMPTS = (b"Saat e Vorod : ", b"Daghighe e Vorod : ", b"Saat e Khoroj : ",
                b"Daghighe e Khoroj : ")

# The answers.
REGISTERED = b"Darj shod"
RECORDED = b"Sabt shod"
INVALID_SELECTION = b"Invalid Selection."
ID_NOT_FOUND = b"ID not found"
NO_ID = b"No ID entered."
TABLE_FULL = b"Employee table is full."
ID_EXISTS = b"ID already exists."
ID_TOO_LONG = b"ID is too long (at most 19 bytes)."
ID_CONTROL = b"ID may not contain control characters."
ID_NOT_UTF8 = b"ID is not valid UTF-8."
ID_INVISIBLE = b"ID may not contain blanks or invisible characters."
ID_JOINER = b"ID may have a joiner only between two visible characters."
ID_MARK = b"ID may not start with a combining mark."
ID_MARK_TWICE = b"ID may not have one mark twice on a character."
ID_SELECTOR = b"ID may have a variation selector only where Unicode defines one."
ID_UNASSIGNED = b"ID may not contain unassigned code points."
ID_NONCHARACTER = b"ID may not contain noncharacters."
DAYS_FULL = b"Day list is full."
INVALID_NUMBER = b"Invalid number."

LIST_HEADER = b"ID karmandan\n============\n"

# On standard error, before the reason, when the register's input or output fails.
READ_FAILED = b"attendance: cannot read standard input: "
WRITE_FAILED = b"attendance: cannot write to standard output: "
ECHO_FAILED = b"attendance: cannot write to the terminal: "


def list_line(index, ident):
    """The employee list's line for an index and an ID: 0)ali."""
    return b"%d)%s" % (index, ident)


def day_line(vhour, vmin, khhour, khmin):
    """A day's line, "Vorod: 8:5    Khoroj: 17:30  ", from its times."""
    return b"Vorod: %d:%d    Khoroj: %d:%d  " % (vhour, vmin, khhour, khmin)


def total_line(hours, minutes):
    """The total's line, "Karkard = 10:30", from its hours and minutes as shown."""
    return b"Karkard = %d:%d" % (hours, minutes)


def lines(*texts):
    """The texts, each ended by a line end."""
    return b"".join(text + b"\n" for text in texts)


def listing(*ids):
    """The whole employee list of these IDs in order."""
    return LIST_HEADER + lines(*(list_line(i, ident) for i, ident in enumerate(ids)))


def on_terminal(output):
    """Output as a terminal shows it: the terminal writes a carriage return
    before each line end."""
    return output.replace(b"\n", b"\r\n")


# What a character of no width is drawn on where the line it is typed in
# has nothing for it to be drawn onto: U+25CC DOTTED CIRCLE.
DOTTED_CIRCLE = "\u25cc".encode()


def echoed(typed):
    """Typed bytes as the register echoes them: each byte that is no part of
    a UTF-8 character shown as U+FFFD REPLACEMENT CHARACTER, which every
    terminal draws in one column, where each draws the byte its own way."""
    text = typed.decode("utf-8", "surrogateescape")
    return "".join("\ufffd" if "\udc80" <= char <= "\udcff" else char for char in text).encode()

# A terminal's screen at each menu: cleared, then the menu.
SCREEN = CLEAR + on_terminal(MENU)
