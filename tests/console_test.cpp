#include "console/screen/text_line.hpp"
#include "console/wiring.hpp"
#include "support/byte_device.hpp"
#include "support/texts.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// What a console has not yet consumed, read back key by key.
std::string unread(console::services& con) {
    std::string rest;
    for (console::key k = con.getch(); !k.ended(); k = con.getch()) {
        rest += k.bytes();
    }
    return rest;
}

struct number_case {
    const char* input;
    std::optional<std::int16_t> value; // nullopt: not a number
    const char* rest;
};

void PrintTo(const number_case& c, std::ostream* os) {
    *os << testing::PrintToString(std::string(c.input));
}

class number_read : public testing::TestWithParam<number_case> {};

TEST_P(number_read, takes_one_decimal_word) {
    const number_case& c = GetParam();
    byte_device dev(c.input);
    console::wiring wired(dev);
    console::services con = wired.services();
    std::int16_t value = 1234;
    const console::number_status status = con.read_number(value);
    if (c.value) {
        EXPECT_EQ(status, console::number_status::number);
        EXPECT_EQ(value, *c.value);
    } else {
        EXPECT_EQ(status, console::number_status::not_a_number);
        EXPECT_EQ(value, 1234) << "a failed read keeps the value";
    }
    EXPECT_EQ(unread(con), c.rest);
}

INSTANTIATE_TEST_SUITE_P(
    cases, number_read,
    testing::Values(
        number_case{"8", 8, ""}, number_case{"08", 8, ""}, number_case{"010", 10, ""},
        number_case{"0", 0, ""}, number_case{"-1", -1, ""}, number_case{"+7\n", 7, "\n"},
        number_case{"32767", 32767, ""}, number_case{"-32768", -32768, ""},
        number_case{"000000000000000000017", 17, ""},
        number_case{" \t\n\n  12\nnext", 12, "\nnext"}, number_case{"8 5 17 30", 8, " 5 17 30"},
        number_case{"32768", std::nullopt, ""}, number_case{"-32769", std::nullopt, ""},
        number_case{"65535", std::nullopt, ""}, number_case{"-327680", std::nullopt, ""},
        number_case{"327670", std::nullopt, ""}, number_case{"-3276800000", std::nullopt, ""},
        number_case{"99999999999999999999999", std::nullopt, ""},
        number_case{"0x1A", std::nullopt, ""}, number_case{"7:30 9", std::nullopt, " 9"},
        number_case{"8a\n", std::nullopt, "\n"}, number_case{"+", std::nullopt, ""},
        number_case{"-", std::nullopt, ""}, number_case{"- 5", std::nullopt, " 5"},
        number_case{"+-5", std::nullopt, ""}, number_case{"5-", std::nullopt, ""}));

// Digits as a Persian keyboard types them (U+06F0 to U+06F9), and the
// Arabic-Indic ones (U+0660 to U+0669), alone or mixed with ASCII digits,
// after an ASCII sign, in the same range; anything else beside them is no
// number.
INSTANTIATE_TEST_SUITE_P(
    persian_digits, number_read,
    testing::Values(
        number_case{"\u06f8", 8, ""}, number_case{"\u06f1\u06f6\n", 16, "\n"},
        number_case{"\u0661\u0662", 12, ""}, number_case{"1\u06f6", 16, ""},
        number_case{"\u06f19\u0669", 199, ""}, number_case{"-\u06f5", -5, ""},
        number_case{"+\u0663", 3, ""}, number_case{"\u06f0\u06f8", 8, ""},
        number_case{"\u06f3\u06f2\u06f7\u06f6\u06f7", 32767, ""},
        number_case{"-\u06f3\u06f2\u06f7\u06f6\u06f8", -32768, ""},
        number_case{"\u06f3\u06f2\u06f7\u06f6\u06f8", std::nullopt, ""},
        number_case{"\u06f8:\u06f3\u06f0 9", std::nullopt, " 9"},
        number_case{"\u06f8a", std::nullopt, ""},
        // U+06FA, the letter after the Persian digits; U+065F,
        // the mark before the Arabic-Indic ones
        number_case{"\u06fa", std::nullopt, ""}, number_case{"\u065f", std::nullopt, ""},
        // a digit cut short, after a digit too, or its second byte alone
        number_case{"\xdb", std::nullopt, ""}, number_case{"\xdb 5", std::nullopt, " 5"},
        number_case{"1\xdb", std::nullopt, ""}, number_case{"1\xdb 5", std::nullopt, " 5"},
        number_case{"1\xb8", std::nullopt, ""}, number_case{"\xdb\xdb\xb8", std::nullopt, ""},
        // a Persian minus sign is no sign
        number_case{"\u2212\u06f5", std::nullopt, ""}));

TEST(number_read, reports_the_end_of_input) {
    for (const char* input : {"", " \n\t\n"}) {
        byte_device dev(input);
        console::wiring wired(dev);
        console::services con = wired.services();
        std::int16_t value = 3;
        EXPECT_EQ(con.read_number(value), console::number_status::end_of_input) << input;
        EXPECT_EQ(value, 3);
    }
}

// On a terminal every look past the end is one more read that waits for the
// operator, so a read that meets the end must look only once.
TEST(stream_read, looks_at_the_end_of_input_once) {
    byte_device dev(" \n");
    console::wiring wired(dev);
    console::services con = wired.services();
    char field[20];
    EXPECT_EQ(con.read_word(field).status, console::word_status::end_of_input);
    EXPECT_EQ(dev.reads, 2); // the blank line, then the end
    std::int16_t value = 0;
    EXPECT_EQ(con.read_number(value), console::number_status::end_of_input);
    EXPECT_EQ(dev.reads, 3);
}

struct word_case {
    const char* input;
    console::word_status status;
    const char* word;
    const char* rest;
};

void PrintTo(const word_case& c, std::ostream* os) {
    *os << testing::PrintToString(std::string(c.input));
}

class word_read : public testing::TestWithParam<word_case> {};

// The same whether the word arrives at once or in pieces of three bytes.
TEST_P(word_read, takes_one_word_into_a_20_byte_field) {
    const word_case& c = GetParam();
    for (const std::size_t chunk : {0U, 3U}) {
        SCOPED_TRACE(chunk);
        byte_device dev(c.input, {.chunk = chunk});
        console::wiring wired(dev);
        console::services con = wired.services();
        char field[20];
        const console::word_read got = con.read_word(field);
        EXPECT_EQ(got.status, c.status);
        EXPECT_STREQ(field, c.word);
        EXPECT_EQ(got.length, std::string(c.word).size());
        EXPECT_EQ(unread(con), c.rest);
    }
}

using ws = console::word_status;
INSTANTIATE_TEST_SUITE_P(
    cases, word_read,
    testing::Values(
        word_case{"ali reza", ws::word, "ali", " reza"},
        word_case{"\t\n \r\v\fali\nx", ws::word, "ali", "\nx"},
        word_case{"ali", ws::word, "ali", ""}, word_case{"Ali\n", ws::word, "Ali", "\n"},
        word_case{"abcdefghijklmnopqrs x", ws::word, "abcdefghijklmnopqrs", " x"},
        word_case{"abcdefghijklmnopqrst x", ws::too_long, "", " x"},
        word_case{"\xd8\xb9\xd9\x84\xdb\x8c\n", ws::word, "\xd8\xb9\xd9\x84\xdb\x8c", "\n"},
        word_case{"", ws::end_of_input, "", ""}, word_case{"\n\n  \n", ws::end_of_input, "", ""}));

TEST(word_read, consumes_a_huge_word_in_a_fixed_buffer) {
    const std::string huge = std::string(1 << 20, 'w') + " tail";
    byte_device dev(huge);
    console::wiring wired(dev);
    console::services con = wired.services();
    char field[20];
    EXPECT_EQ(con.read_word(field).status, ws::too_long);
    EXPECT_EQ(unread(con), " tail");
}

// A refused answer drops the words left on its line; the line end stays to
// answer the key wait, and what follows it is untouched.
TEST(drop_rest_of_line, drops_the_words_left_and_keeps_the_line_end) {
    byte_device dev("abc def ghi\nnext line\n");
    console::wiring wired(dev);
    console::services con = wired.services();
    std::int16_t value = 0;
    ASSERT_EQ(con.read_number(value), console::number_status::not_a_number);
    con.drop_rest_of_line();
    EXPECT_EQ(unread(con), "\nnext line\n");
}

TEST(drop_rest_of_line, at_a_line_end_drops_nothing) {
    byte_device dev("ali\nnext\n");
    console::wiring wired(dev);
    console::services con = wired.services();
    char field[20];
    ASSERT_EQ(con.read_word(field).status, ws::word);
    con.drop_rest_of_line(); // only the line end after ali is left: it stays
    EXPECT_TRUE(con.getch().is('\n'));
    EXPECT_EQ(unread(con), "next\n");
}

TEST(drop_rest_of_line, crosses_buffer_refills_of_a_long_line) {
    const std::string input = "x " + std::string(200000, 'y') + "\nafter";
    byte_device dev(input);
    console::wiring wired(dev);
    console::services con = wired.services();
    std::int16_t value = 0;
    ASSERT_EQ(con.read_number(value), console::number_status::not_a_number);
    con.drop_rest_of_line();
    EXPECT_EQ(unread(con), "\nafter");
}

struct key_case {
    const char* input;
    const char* key;
    bool shows;
    const char* rest;
};

void PrintTo(const key_case& c, std::ostream* os) {
    *os << testing::PrintToString(std::string(c.input));
}

class key_read : public testing::TestWithParam<key_case> {};

// The same key from a pipe and from a terminal.
TEST_P(key_read, takes_one_whole_key) {
    const key_case& c = GetParam();
    for (const bool terminal : {false, true}) {
        SCOPED_TRACE(terminal ? "terminal" : "pipe");
        byte_device dev(c.input, {.input_is_terminal = terminal});
        console::wiring wired(dev);
        console::services con = wired.services();
        const console::key k = con.getch();
        EXPECT_EQ(k.bytes(), c.key);
        EXPECT_EQ(k.shows_a_character(), c.shows);
        EXPECT_EQ(unread(con), c.rest);
    }
}

INSTANTIATE_TEST_SUITE_P(
    cases, key_read,
    testing::Values(
        key_case{"19", "1", true, "9"}, key_case{"\n1", "\n", false, "1"},
        key_case{"\x7f", "\x7f", false, ""}, key_case{"\x01", "\x01", false, ""},
        key_case{"\x1b[A9", "\x1b[A", false, "9"}, key_case{"\x1b[15~9", "\x1b[15~", false, "9"},
        key_case{"\x1b[@9", "\x1b[@", false, "9"}, key_case{"\x1bOP9", "\x1bOP", false, "9"},
        // SS3 and one byte, whatever it is: a digit after ESC O ends the key
        key_case{"\x1bO2P", "\x1bO2", false, "P"}, key_case{"\x1b", "\x1b", false, ""},
        key_case{"\x1b"
                 "9",
                 "\x1b", false, "9"},
        key_case{"\xc3\xa9x", "\xc3\xa9", true, "x"},
        key_case{"\xe2\x82\xac", "\xe2\x82\xac", true, ""},
        key_case{"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", true, ""},
        key_case{"\xc3x", "\xc3", false, "x"}, key_case{"\xff", "\xff", false, ""},
        key_case{"\xe0\x80\x80", "\xe0\x80\x80", false, ""},
        key_case{"\xed\xa0\x80", "\xed\xa0\x80", false, ""},
        // a continuation byte that is not the key's own
        key_case{"1\x80", "1", true, "\x80"}, key_case{"\xc3\xa9\xa9", "\xc3\xa9", true, "\xa9"},
        key_case{"\xe2\x82\xac\x80", "\xe2\x82\xac", true, "\x80"},
        key_case{"\xc3\xc3\xa9", "\xc3", false, "\xc3\xa9"},
        key_case{"\xf5\x80", "\xf5", false, "\x80"},
        // a sequence takes bytes from space to tilde, and ends before others
        key_case{"\x1b[ @9", "\x1b[ @", false, "9"}, key_case{"\x1b[~9", "\x1b[~", false, "9"},
        key_case{"\x1b[\x1f", "\x1b[", false, "\x1f"},
        key_case{"\x1b[\x7f", "\x1b[", false, "\x7f"},
        // escape sequences of seven and eight bytes, Ctrl-F5 among them
        key_case{"\x1b[15;5~9", "\x1b[15;5~", false, "9"},
        key_case{"\x1b[1;2;3A9", "\x1b[1;2;3A", false, "9"},
        // past eight bytes the key keeps its start and takes it all
        key_case{"\x1b[1;2;33A9", "\x1b[1;2;33", false, "9"},
        // a mouse click, reported as an earlier program left the terminal
        // set: CSI M and three bytes, a 9 among them, are one key
        key_case{"\x1b[M 9#9", "\x1b[M 9#", false, "9"},
        key_case{"\x1b[M\xff\x80\x7f"
                 "9",
                 "\x1b[M\xff\x80\x7f", false, "9"},
        key_case{"\x1b[M 9", "\x1b[M 9", false, ""}));

// A sequence is read up to its final byte, or 64 bytes after its introducer
// at most: an endless one is cut there, and what follows is keys again.
TEST(key_read, an_endless_escape_sequence_is_cut_to_one_bounded_key) {
    const struct {
        std::size_t parameters;
        const char* rest;
    } cases[] = {{62, "9"}, {63, "9"}, {64, "A9"}, {1000, "A9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        const std::string input = "\x1b[" + std::string(c.parameters, '1') + "A9";
        byte_device dev(input);
        console::wiring wired(dev);
        console::services con = wired.services();
        const console::key k = con.getch();
        EXPECT_EQ(k.bytes(), "\x1b[111111");
        EXPECT_FALSE(k.ended());
        const std::string rest = unread(con);
        EXPECT_EQ(rest.substr(rest.find_first_not_of('1')), c.rest);
    }
}

TEST(key_read, from_a_terminal_skips_the_words_left_in_the_stream) {
    byte_device dev("ali reza\nk\xc3\xa9", {.input_is_terminal = true});
    console::wiring wired(dev);
    console::services con = wired.services();
    char field[20];
    ASSERT_EQ(con.read_word(field).status, ws::word);
    EXPECT_STREQ(field, "ali");
    EXPECT_TRUE(con.getch().is('k'));
    EXPECT_EQ(con.getch().bytes(), "\xc3\xa9");
    ASSERT_EQ(con.read_word(field).status, ws::word);
    EXPECT_STREQ(field, "reza");
    EXPECT_TRUE(con.getch().ended());
}

TEST(key_read, reports_the_end_of_input) {
    byte_device dev("");
    console::wiring wired(dev);
    console::services con = wired.services();
    EXPECT_TRUE(con.getch().ended());
    EXPECT_TRUE(con.getche().ended());
    EXPECT_EQ(dev.output, "");
}

TEST(text_line, writes_numbers_in_plain_decimal) {
    console::text_line line;
    for (const std::int32_t value : {0, 9, 10, 99, 100, 999, 1000, -5, -9, -10, -99, 32767}) {
        line << value << " ";
    }
    line << INT32_MIN << "|" << INT32_MAX;
    EXPECT_EQ(line.text(), "0 9 10 99 100 999 1000 -5 -9 -10 -99 32767 -2147483648|2147483647");
}

// A piece that does not fit in what is left of a line is left out whole,
// text or number; what fits after it still goes on.
TEST(text_line, leaves_out_whole_a_piece_that_does_not_fit) {
    for (std::size_t room = 0; room <= 12; ++room) {
        SCOPED_TRACE(room);
        const std::string before(console::text_line::capacity - room, 'x');
        console::text_line line;
        line << before << INT32_MIN << "abcdefghijkl"
             << "|";
        const std::string number = room >= 11 ? "-2147483648" : "";
        const std::string text = room - number.size() >= 12 ? "abcdefghijkl" : "";
        const std::string bar = room - number.size() - text.size() >= 1 ? "|" : "";
        EXPECT_EQ(line.text(), before + number + text + bar);
    }
}

// Output of the given length, all x but its last byte.
std::string filler(std::size_t length, char last = 'x') {
    std::string text(length - 1, 'x');
    return text + last;
}

// Without a screen, clrscr starts a line unless the last byte written, in the
// buffer or already out of it, was a line end; so it does where the keys
// come from a terminal of their own.
TEST(output, clrscr_to_a_pipe_ends_an_open_line_wherever_it_was_written) {
    struct clear_case {
        std::size_t length; // of the output before clrscr
        char last;          // its last byte
        bool read_between;  // a read flushed the buffer before clrscr
    };
    constexpr std::size_t full = console::screen_writer::capacity;
    const clear_case cases[] = {
        {1, 'x', false},    {1, '\n', false},    {full - 1, 'x', false}, {full - 1, '\n', false},
        {full, 'x', false}, {full, '\n', false}, {full + 1, 'x', false}, {full + 1, '\n', false},
        {5, 'x', true},     {5, '\n', true},     {full, 'x', true},      {full, '\n', true},
    };
    for (const bool keys_at_a_terminal : {false, true}) {
        for (const clear_case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.length << " " << int{c.last} << " "
                                            << c.read_between << " " << keys_at_a_terminal);
            const std::string before = filler(c.length, c.last);
            byte_device dev("k", {.input_is_terminal = keys_at_a_terminal});
            {
                console::wiring wired(dev);
                console::services con = wired.services();
                con << before;
                if (c.read_between) {
                    ASSERT_TRUE(con.getch().is('k'));
                }
                con.clrscr();
                con << "menu";
            }
            EXPECT_EQ(dev.output, before + (c.last == '\n' ? "" : "\n") + "menu");
        }
    }
}

// Lines to a pipe wait in the buffer, not flushed line by line, until a read
// has to wait for input; then everything written before it is out.
TEST(output, to_a_pipe_is_buffered_until_a_read_must_wait) {
    byte_device dev("x");
    console::wiring wired(dev);
    console::services con = wired.services();
    con << "ab" << console::endl << "c";
    EXPECT_EQ(dev.writes, 0);
    EXPECT_TRUE(con.getch().is('x')); // refills the empty input buffer: flushes first
    EXPECT_EQ(dev.output, "ab\nc");
    EXPECT_EQ(dev.writes, 1);
    con << "more";
    EXPECT_TRUE(con.getch().ended());
    EXPECT_EQ(dev.output, "ab\ncmore");
}

// A wait for the rest of a key is a wait too: what was written goes out
// before it.
TEST(output, goes_out_before_a_wait_for_the_rest_of_a_key) {
    byte_device dev("a\x1b");
    console::wiring wired(dev);
    console::services con = wired.services();
    ASSERT_TRUE(con.getch().is('a'));
    con << "shown";
    EXPECT_TRUE(con.getch().is('\x1b'));
    EXPECT_EQ(dev.output_at_wait, "shown");
}

// A piece of output goes out whole: one that does not fit in the room left
// sends what waits first, and one longer than the whole buffer goes out on
// its own. So a screen clear never reaches the terminal in two parts.
// A piece that fills the buffer to its last byte waits in it whole, and goes
// out with what waited before it, in one write.
TEST(output, a_piece_that_fills_the_buffer_exactly_waits_in_it) {
    const std::string almost_full(console::screen_writer::capacity - 4, 'x');
    byte_device dev("k");
    console::wiring wired(dev);
    console::services con = wired.services();
    con << almost_full << "abcd";
    EXPECT_EQ(dev.writes, 0);
    EXPECT_TRUE(con.getch().is('k'));
    EXPECT_EQ(dev.writes, 1);
    EXPECT_EQ(dev.output, almost_full + "abcd");
}

// The line editor's echo, measured as it goes, takes the writer's other
// way in: there too a piece that fills the buffer exactly waits in it.
TEST(output, a_measured_echo_that_fills_the_buffer_exactly_waits_in_it) {
    const std::string almost_full(console::screen_writer::capacity - 4, 'x');
    byte_device dev("", {.input_is_terminal = true, .output_is_terminal = true});
    console::screen_writer out(dev);
    out.write(almost_full);
    out.echo("abcd", console::cursor{});
    EXPECT_EQ(dev.writes, 0);
    out.flush();
    EXPECT_EQ(dev.writes, 1);
    EXPECT_EQ(dev.output, almost_full + "abcd");
}

TEST(output, a_piece_goes_out_whole) {
    const std::string almost_full(console::screen_writer::capacity - 3, 'x');
    const std::string more_than_full(console::screen_writer::capacity + 10, 'y');
    byte_device dev("k");
    console::wiring wired(dev);
    console::services con = wired.services();
    con << almost_full << "abcd";
    EXPECT_EQ(dev.writes, 1);
    EXPECT_EQ(dev.output, almost_full);
    con << more_than_full;
    EXPECT_EQ(dev.writes, 3);
    EXPECT_EQ(dev.output, almost_full + "abcd" + more_than_full);
    con << "z";
    EXPECT_TRUE(con.getch().is('k'));
    EXPECT_EQ(dev.writes, 4);
    EXPECT_EQ(dev.output, almost_full + "abcd" + more_than_full + "z");
}

// To a terminal too, output waits until a read must wait for the operator:
// the screen goes out in large pieces, and all of it before the wait.
TEST(output, to_a_terminal_waits_until_a_read_must_wait) {
    byte_device dev("x", {.input_is_terminal = true, .output_is_terminal = true});
    console::wiring wired(dev);
    console::services con = wired.services();
    con.clrscr();
    con << "a";
    EXPECT_EQ(dev.writes, 0);
    EXPECT_TRUE(con.getch().is('x'));
    EXPECT_EQ(dev.output, texts::clear_screen + "a");
    EXPECT_EQ(dev.writes, 1);
}

// A clear leaves the cursor in the top-left corner, wherever it stood (the
// line before it measured by a key read, or not): a tab typed after the
// clear and a prompt of two columns is rubbed out over six.
TEST(output, clrscr_puts_the_cursor_in_the_top_left_corner) {
    for (const bool read_between : {false, true}) {
        SCOPED_TRACE(read_between);
        byte_device dev(read_between ? "k\t\x7fx\n" : "\t\x7fx\n",
                        {.input_is_terminal = true, .output_is_terminal = true});
        {
            console::wiring wired(dev);
            console::services con = wired.services();
            con << "a line of 18 bytes";
            if (read_between) {
                ASSERT_TRUE(con.getch().is('k'));
            }
            con.clrscr();
            con << "ab";
            char field[20];
            ASSERT_EQ(con.read_word(field).status, ws::word);
        }
        EXPECT_EQ(dev.output, "a line of 18 bytes" + texts::clear_screen + "ab\t\b\b\b\b\b\bx\n");
    }
}

// With the keys on a terminal of their own the cursor there follows the echo
// alone: output sent past the buffer, too long for it, moves it not.
TEST(output, a_piece_too_long_for_the_buffer_leaves_the_echo_cursor) {
    byte_device dev("x\t\x7fy\n", {.input_is_terminal = true});
    {
        console::wiring wired(dev);
        console::services con = wired.services();
        con << std::string(console::screen_writer::capacity + 1, 'z');
        char field[20];
        ASSERT_EQ(con.read_word(field).status, ws::word);
    }
    EXPECT_EQ(dev.echoed, "x\t\b\b\b\b\b\b\by\n");
}

TEST(output, clrscr_writes_nothing_to_a_pipe) {
    byte_device dev("");
    {
        console::wiring wired(dev);
        console::services con = wired.services();
        con.clrscr();
    }
    EXPECT_EQ(dev.output, "");
}

} // namespace
