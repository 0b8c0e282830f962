import os
import unittest

from driver import Session
from texts import (DAYS_FULL, ENTER_ID, ID_EXISTS, ID_NOT_FOUND, ID_TOO_LONG, INVALID_NUMBER,
                   NO_ID, RECORDED, REGISTERED, SCREEN, TABLE_FULL, TIME_PROMPTS, day_line,
                   lines, listing, on_terminal, total_line)


class Operator:
    """The operator's moves at the register, each checked against the screen.
    Answers are given as the register writes them; the screen shows them
    with the terminal's carriage returns."""

    def __init__(self, session):
        self.s = session
        session.expect(SCREEN)

    def menu(self, key, *answer):
        """Picks a command; the screen shows the echoed key and `answer`."""
        self.s.press(key, on_terminal(key + b"\n" + b"".join(answer)))

    def next_menu(self):
        self.s.press(b" ", SCREEN)

    def ask(self, key, ident, answer):
        """Picks a command that asks for an ID, types ident; the screen
        shows `answer`, and a key brings the menu back."""
        self.menu(key, ENTER_ID)
        self.s.type_line(ident, on_terminal(answer))
        self.next_menu()

    def register(self, ident, answer=REGISTERED):
        self.ask(b"1", ident, lines(answer))

    def record(self, ident, *typed):
        """Records a day, typing the times as the given lines."""
        self.menu(b"2", ENTER_ID)
        prompts = list(TIME_PROMPTS)
        self.s.type_line(ident, prompts.pop(0))
        for line in typed:
            # Words left on the line answer the prompts that follow, each
            # shown after its prompt.
            later = line.split()[1:]
            shown = b"".join(p + w + b"\n" for p, w in zip(prompts, later))
            del prompts[:len(later)]
            following = prompts.pop(0) if prompts else RECORDED
            self.s.type_line(line, on_terminal(shown + following))
        self.next_menu()


class CommandsUnderATerminal(unittest.TestCase):
    def test_register_list_record_list_days_and_total(self):
        with Session() as s:
            op = Operator(s)
            op.register(b"ali")
            op.register(b"reza")
            op.menu(b"3", listing(b"ali", b"reza"))
            op.next_menu()
            op.record(b"ali", b"8", b"5", b"17", b"30")
            op.record(b"ali", b"9 0 10 5")
            op.ask(b"4", b"ali", lines(day_line(8, 5, 17, 30), day_line(9, 0, 10, 5)))
            op.ask(b"5", b"ali", lines(total_line(10, 30)))
            op.ask(b"5", b"reza", lines(total_line(0, 0)))
            op.menu(b"9")
            self.assertEqual(os.waitstatus_to_exitcode(s.wait_exit()), 0)
            self.assertEqual(s.settings(), s.settings_before)

    def test_unknown_ids_for_record_list_and_total(self):
        with Session() as s:
            op = Operator(s)
            op.register(b"ali")
            for key in (b"2", b"4", b"5"):
                op.ask(key, b"Ali", lines(ID_NOT_FOUND))

    def test_refused_ids(self):
        with Session() as s:
            op = Operator(s)
            op.register(b"ali")
            op.register(b"ali", ID_EXISTS)
            op.register(b"abcdefghijklmnopqrst", ID_TOO_LONG)
            # Ctrl-D at an empty line ends the input; the answer stands on a
            # line of its own, and the operator goes on.
            op.menu(b"1", ENTER_ID)
            s.wait_reading()
            os.write(s.master, b"\x04")
            s.expect(on_terminal(b"\n" + lines(NO_ID)))
            op.next_menu()
            op.register(b"reza")
            op.menu(b"3", listing(b"ali", b"reza"))

    def test_a_full_table(self):
        with Session() as s:
            op = Operator(s)
            for i in range(20):
                op.register(b"id%d" % i)
            op.menu(b"1", lines(TABLE_FULL))

    def test_a_full_day_list_and_a_bad_number(self):
        with Session() as s:
            op = Operator(s)
            op.register(b"ali")
            op.menu(b"2", ENTER_ID)
            s.type_line(b"ali", TIME_PROMPTS[0])
            s.type_line(b"8:30 9 10", on_terminal(lines(INVALID_NUMBER)))
            op.next_menu()
            for _ in range(31):
                op.record(b"ali", b"0 0 23 59")
            op.ask(b"2", b"ali", lines(DAYS_FULL))
            op.ask(b"5", b"ali", lines(total_line(743, 29)))

    def test_line_reads_keep_the_terminal_line_editing(self):
        with Session() as s:
            op = Operator(s)
            op.menu(b"1", ENTER_ID)
            s.wait_reading()
            # A wrong letter erased, then a whole wrong line killed (Ctrl-U).
            os.write(s.master, b"alx\x7fi\n")
            s.expect(on_terminal(b"alx\b \bi\n" + lines(REGISTERED)))
            op.next_menu()
            op.menu(b"5", ENTER_ID)
            s.wait_reading()
            os.write(s.master, b"bob\x15ali\n")
            s.expect(on_terminal(b"bob" + b"\b \b" * 3 + b"ali\n" + lines(total_line(0, 0))))

    def test_words_typed_ahead_answer_the_next_line_read_not_a_key_read(self):
        with Session() as s:
            op = Operator(s)
            op.menu(b"1", ENTER_ID)
            s.type_line(b"ali reza", on_terminal(lines(REGISTERED)))
            op.next_menu()
            op.menu(b"1", ENTER_ID + b"reza\n" + lines(REGISTERED))  # reza, left on the line
            op.next_menu()
            op.menu(b"3", listing(b"ali", b"reza"))


if __name__ == "__main__":
    unittest.main()
