// Where the cursor stands after bytes written from a line's start, as a
// terminal draws them, and what the cell before it shows.

#include "console/screen/cursor.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct cursor_case {
    const char* bytes;
    int column;
};

void PrintTo(const cursor_case& c, std::ostream* os) {
    *os << testing::PrintToString(std::string(c.bytes));
}

class cursor_after : public testing::TestWithParam<cursor_case> {};

// The same column whether the bytes come at once, where a run of printable
// ASCII moves the cursor in one step, or a byte at a time.
TEST_P(cursor_after, the_bytes_written) {
    const std::string bytes = GetParam().bytes;
    console::cursor at_once;
    at_once.advance(bytes);
    EXPECT_EQ(at_once.column(), GetParam().column);
    console::cursor byte_by_byte;
    for (const char byte : bytes) {
        byte_by_byte.advance(static_cast<unsigned char>(byte));
    }
    EXPECT_EQ(byte_by_byte.column(), GetParam().column);
}

INSTANTIATE_TEST_SUITE_P(
    cases, cursor_after,
    testing::Values(cursor_case{"Enter ID:", 9}, cursor_case{"ab\ncd", 2}, cursor_case{"abc\rd", 1},
                    cursor_case{"ab\n", 0}, cursor_case{"ab\r", 0}, cursor_case{"ab\b", 1},
                    cursor_case{"\b\b", 0}, cursor_case{"a\t", 8}, cursor_case{"abcdefgh\t", 16},
                    cursor_case{"a\x01\x1b", 1},
                    // Persian letters one column each; a non-joiner or a mark none
                    cursor_case{"\u0645\u06cc", 2}, cursor_case{"\u0645\u06cc\u200c", 2},
                    cursor_case{"e\u0301", 1}, cursor_case{"a\u25cc\u064eb", 3},
                    // wide letters two columns; a tab after one goes on from there
                    cursor_case{"\u6f22\u5b57", 4}, cursor_case{"a\u6f22\t", 8},
                    cursor_case{"\U0001f600", 2},
                    // a C1 control draws nothing
                    cursor_case{"a\u0085", 1},
                    // each byte that is not UTF-8 takes a column: a stray continuation
                    // byte, a lead cut short by the next character, an overlong form, a
                    // surrogate
                    cursor_case{"a\x80", 2}, cursor_case{"\xe2\x82x", 3},
                    cursor_case{"\xc0\xaf", 2}, cursor_case{"\xed\xa0\x80", 3},
                    // a character still coming takes its columns once whole; ASCII after
                    // a lead cuts it short
                    cursor_case{"ab\xe6\xbc", 2}, cursor_case{"ab\xe6xy", 5}));

} // namespace
