// Each character takes the columns a terminal draws it in: what an operator
// types in Latin or Persian script, the joiners and marks that add nothing,
// wide East Asian characters and emoji, controls, and the points on both
// sides of the tables' interval ends.

#include "console/text/char_width.hpp"
#include "console/text/unicode_tables.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ios>
#include <span>

namespace {

// One row of the table: a code point and the columns expected for it. The text in what only labels
// a failure and takes no part in the check.
struct width_case {
    char32_t point;
    int width;
    const char* what;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// width_case. The cast makes the stream write a number, as a char32_t cannot be inserted into a
// narrow stream in C++20. Nothing pads the number: the acute accent prints as "U+301 combining
// acute accent".
void PrintTo(const width_case& c, std::ostream* os) {
    *os << "U+" << std::hex << std::uppercase << static_cast<std::uint32_t>(c.point) << " "
        << c.what;
}

// The widths here are written by hand, so they catch a wrong table, which the interval sweep below
// cannot: it takes its points from the tables themselves. Many rows come in pairs across a border.
// U+02FF is the last point char_width() answers without a search, and U+0300 is the first it looks
// up.
constexpr width_case width_cases[] = {
    {U'A', 1, "Latin capital A"},
    {U'z', 1, "Latin small z"},
    {U' ', 1, "space, just past C0"},
    {U'~', 1, "tilde, just before DEL"},
    {0x0639, 1, "Arabic letter ain"},
    {0x06F1, 1, "extended Arabic-Indic digit one"},
    {0x200C, 0, "zero width non-joiner"},
    {0x200D, 0, "zero width joiner"},
    {0x200E, 0, "left-to-right mark"},
    {0x064E, 0, "Arabic fatha"},
    {0x0301, 0, "combining acute accent"},
    {0x00AD, 1, "soft hyphen, drawn as a hyphen"},
    {0x0600, 1, "Arabic number sign, drawn under the digits after it"},
    {0x0605, 1, "Arabic number mark above, the last of them"},
    {0x0606, 1, "Arabic-Indic cube root, after them"},
    {0x061C, 0, "Arabic letter mark, invisible"},
    {0x06DD, 1, "Arabic end of ayah"},
    {0xFE0F, 0, "variation selector 16"},
    {0xE0100, 0, "variation selector 17"},
    {0x6F22, 2, "CJK ideograph"},
    {0xFF21, 2, "fullwidth A"},
    {0xAC00, 2, "first Hangul syllable"},
    {0x1160, 0, "first Hangul joining vowel"},
    {0x11FF, 0, "last Hangul final consonant"},
    {0x1200, 1, "Ethiopic syllable ha, after the jamo"},
    {0x1F600, 2, "grinning face"},
    {0x3099, 0, "combining voiced sound mark, wide but a mark"},
    {0x2FFFD, 2, "unassigned, in plane 2"},
    {0x2FFFE, 1, "noncharacter just past it"},
    {0x10FFFF, 1, "last code point"},
    {0x0000, 0, "NUL"},
    {0x001F, 0, "last C0 control"},
    {0x007F, 0, "DEL"},
    {0x0085, 0, "next line, a C1 control"},
    {0x009F, 0, "last C1 control"},
    {0x00A0, 1, "no-break space, just past C1"},
    {0x02FF, 1, "before the combining diacritics"},
    {0x0300, 0, "first combining diacritic"},
    {0x036F, 0, "last combining diacritic"},
    {0x0370, 1, "Greek heta, after them"},
    {0x064A, 1, "Arabic yeh, before the harakat"},
    {0x064B, 0, "Arabic fathatan, the first haraka"},
    {0x065F, 0, "Arabic wavy hamza below, the last"},
    {0x0660, 1, "Arabic-Indic digit zero, after them"},
    {0x10FF, 1, "Georgian, before the Hangul leading consonants"},
    {0x1100, 2, "first Hangul leading consonant"},
    {0x115F, 2, "Hangul leading consonant filler"},
    {0x200A, 1, "hair space, before the zero width space"},
    {0x200B, 0, "zero width space"},
    {0x200F, 0, "right-to-left mark"},
    {0x2010, 1, "hyphen, after the marks"},
    {0xD7A3, 2, "last Hangul syllable"},
    {0xD7A4, 1, "unassigned, after the syllables"},
    {0xD7B0, 0, "first Hangul jamo extended-B vowel"},
    {0xD7C6, 0, "last Hangul jamo extended-B vowel"},
    {0xD7C7, 1, "unassigned, between the vowels and the final consonants"},
    {0xD7FB, 0, "last Hangul jamo extended-B final consonant"},
    {0xD7FC, 1, "unassigned, after it"},
    {0x1F64F, 2, "person with folded hands"},
    {0x1F650, 1, "ornamental dingbat, after the emoticons"},
    {0x3FFFD, 2, "last point of plane 3, wide by default"},
    {0x3FFFE, 1, "noncharacter just past it"},
    {0x0ECE, 0, "Lao yamakkan, a mark since Unicode 15"},
    {0x1FAE8, 2, "shaking face, an emoji since Unicode 15"},
    {0x1B132, 2, "Hiragana small ko, wide since Unicode 15"},
};

class char_width_of : public testing::TestWithParam<width_case> {};

// Runs once for each row, so one wrong width does not keep the other rows from being checked.
TEST_P(char_width_of, is_the_columns_a_terminal_draws) {
    EXPECT_EQ(console::char_width(GetParam().point), GetParam().width);
}

// Ties the rows to the test above, which has no cases without it. Each case is numbered by its
// place in the table, from 0, so a row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(points, char_width_of, testing::ValuesIn(width_cases));

// A search that misses an interval's first or last point, or takes in the
// point next to it, fails here at the interval where it does.
void expect_interval_ends(std::span<const console::interval> table, int width) {
    for (const auto& interval : table) {
        const auto first = static_cast<std::uint32_t>(interval.first);
        const auto last = static_cast<std::uint32_t>(interval.last);
        // An interval's ends must have the table's own width. For the wide table this also needs
        // both ends to be absent from zero_width, which char_width() searches first. The point
        // goes into the message because the expectation itself prints only widths.
        EXPECT_EQ(console::char_width(interval.first), width) << std::hex << first;
        EXPECT_EQ(console::char_width(interval.last), width) << std::hex << last;
        // The neighbours are only required to differ, since the width beside an interval varies:
        // U+115F takes 2 columns and U+1160 after it takes 0, not 1. The tables keep a gap of at
        // least one point between intervals, so a neighbour is never in the same table. The
        // subtraction cannot wrap, as no interval starts below U+0300.
        EXPECT_NE(console::char_width(interval.first - 1), width) << std::hex << first - 1;
        EXPECT_NE(console::char_width(interval.last + 1), width) << std::hex << last + 1;
    }
}

// Covers whatever intervals the tables hold, so regenerated tables are swept without an edit here.
TEST(char_width_search, gives_each_interval_its_width_and_no_more) {
    expect_interval_ends(console::unicode_tables::zero_width, 0);
    expect_interval_ends(console::unicode_tables::wide, 2);
}

} // namespace
