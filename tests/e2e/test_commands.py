import os
import unittest

from driver import SCREEN, Session

RECORDED = (b"Saat e Vorod : ", b"Daghighe e Vorod : ", b"Saat e Khoroj : ",
            b"Daghighe e Khoroj : ")


class Operator:
    """The operator's moves at the register, each checked against the screen."""

    def __init__(self, session):
        self.s = session
        session.expect(SCREEN)

    def menu(self, key, *answer):
        """Picks a command; the screen shows the echoed key and `answer`."""
        self.s.press(key, key + b"\r\n" + b"".join(answer))

    def next_menu(self):
        self.s.press(b" ", SCREEN)

    def ask(self, key, ident, answer):
        """Picks a command that asks for an ID, types ident; the screen
        shows `answer`, and a key brings the menu back."""
        self.menu(key, b"Enter ID:")
        self.s.type_line(ident, answer)
        self.next_menu()

    def register(self, ident, answer=b"Darj shod\r\n"):
        self.ask(b"1", ident, answer)

    def record(self, ident, *lines):
        """Records a day, typing the times as the given lines."""
        self.menu(b"2", b"Enter ID:")
        prompts = list(RECORDED)
        self.s.type_line(ident, prompts.pop(0))
        for line in lines:
            # Words left on the line answer the prompts that follow, each
            # shown after its prompt.
            later = line.split()[1:]
            shown = b"".join(p + w + b"\r\n" for p, w in zip(prompts, later))
            del prompts[:len(later)]
            following = prompts.pop(0) if prompts else b"Sabt shod"
            self.s.type_line(line, shown + following)
        self.next_menu()


class CommandsUnderATerminal(unittest.TestCase):
    def test_register_list_record_list_days_and_total(self):
        with Session() as s:
            op = Operator(s)
            op.register(b"ali")
            op.register(b"reza")
            op.menu(b"3", b"ID karmandan\r\n============\r\n0)ali\r\n1)reza\r\n")
            op.next_menu()
            op.record(b"ali", b"8", b"5", b"17", b"30")
            op.record(b"ali", b"9 0 10 5")
            op.ask(b"4", b"ali", b"Vorod: 8:5    Khoroj: 17:30  \r\nVorod: 9:0    Khoroj: 10:5  \r\n")
            op.ask(b"5", b"ali", b"Karkard = 10:30\r\n")
            op.ask(b"5", b"reza", b"Karkard = 0:0\r\n")
            op.menu(b"9")
            self.assertEqual(os.waitstatus_to_exitcode(s.wait_exit()), 0)
            self.assertEqual(s.settings(), s.settings_before)

    def test_unknown_ids_for_record_list_and_total(self):
        with Session() as s:
            op = Operator(s)
            op.register(b"ali")
            for key in (b"2", b"4", b"5"):
                op.ask(key, b"Ali", b"ID not found\r\n")

    def test_refused_ids(self):
        with Session() as s:
            op = Operator(s)
            op.register(b"ali")
            op.register(b"ali", b"ID already exists.\r\n")
            op.register(b"abcdefghijklmnopqrst", b"ID is too long (at most 19 bytes).\r\n")
            # Ctrl-D at an empty line ends the input; the operator goes on.
            op.menu(b"1", b"Enter ID:")
            s.wait_reading()
            os.write(s.master, b"\x04")
            s.expect(b"No ID entered.\r\n")
            op.next_menu()
            op.register(b"reza")
            op.menu(b"3", b"ID karmandan\r\n============\r\n0)ali\r\n1)reza\r\n")

    def test_a_full_table(self):
        with Session() as s:
            op = Operator(s)
            for i in range(20):
                op.register(b"id%d" % i)
            op.menu(b"1", b"Employee table is full.\r\n")

    def test_a_full_day_list_and_a_bad_number(self):
        with Session() as s:
            op = Operator(s)
            op.register(b"ali")
            op.menu(b"2", b"Enter ID:")
            s.type_line(b"ali", RECORDED[0])
            s.type_line(b"8:30 9 10", b"Invalid number.\r\n")
            op.next_menu()
            for _ in range(31):
                op.record(b"ali", b"0 0 23 59")
            op.ask(b"2", b"ali", b"Day list is full.\r\n")
            op.ask(b"5", b"ali", b"Karkard = 743:29\r\n")

    def test_line_reads_keep_the_terminal_line_editing(self):
        with Session() as s:
            op = Operator(s)
            op.menu(b"1", b"Enter ID:")
            s.wait_reading()
            # A wrong letter erased, then a whole wrong line killed (Ctrl-U).
            os.write(s.master, b"alx\x7fi\n")
            s.expect(b"alx\b \bi\r\nDarj shod\r\n")
            op.next_menu()
            op.menu(b"5", b"Enter ID:")
            s.wait_reading()
            os.write(s.master, b"bob\x15ali\n")
            s.expect(b"bob" + b"\b \b" * 3 + b"ali\r\nKarkard = 0:0\r\n")

    def test_words_typed_ahead_answer_the_next_line_read_not_a_key_read(self):
        with Session() as s:
            op = Operator(s)
            op.menu(b"1", b"Enter ID:")
            s.type_line(b"ali reza", b"Darj shod\r\n")
            op.next_menu()
            op.menu(b"1", b"Enter ID:reza\r\nDarj shod\r\n")  # reza, left on the line
            op.next_menu()
            op.menu(b"3", b"ID karmandan\r\n============\r\n0)ali\r\n1)reza\r\n")


if __name__ == "__main__":
    unittest.main()
