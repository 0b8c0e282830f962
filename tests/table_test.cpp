#include "app/table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

using namespace std::string_literals;

struct add_case {
    std::string id;
    refusal result;
};

void PrintTo(const add_case& c, std::ostream* os) {
    *os << testing::PrintToString(c.id);
}

class table_add : public testing::TestWithParam<add_case> {};

// Against a table that holds ali: what a new ID gets, and that a refused one
// leaves the table as it was.
TEST_P(table_add, answers_and_stores_only_what_it_adds) {
    employee_table table;
    ASSERT_EQ(table.add("ali"), refusal::none);
    EXPECT_EQ(table.add(GetParam().id), GetParam().result);
    const bool added = GetParam().result == refusal::none;
    EXPECT_EQ(table.count(), added ? 2 : 1);
    EXPECT_EQ(table.find(GetParam().id) != nullptr, added || GetParam().id == "ali");
}

INSTANTIATE_TEST_SUITE_P(
    cases, table_add,
    testing::Values(
        add_case{"reza", refusal::none}, add_case{"Ali", refusal::none},
        add_case{"al", refusal::none}, add_case{"ali", refusal::id_exists},
        add_case{"abcdefghijklmnopqrs", refusal::none},
        add_case{"abcdefghijklmnopqrst", refusal::id_length}, add_case{"", refusal::id_length},
        add_case{"ali\0"s, refusal::id_control}, add_case{"a\x1b[2J", refusal::id_control},
        add_case{"a\x7f", refusal::id_control},
        // Persian letters, two bytes each; a four-byte character
        add_case{"\xd8\xb9\xd9\x84\xdb\x8c", refusal::none},
        add_case{"a\xf0\x9f\x98\x80", refusal::none},
        // U+00A1 is the first character an ID may hold past the C1
        // controls (U+00A0 is a blank)
        add_case{"a\xc2\xa1", refusal::none},
        // C1 controls: CSI as UTF-8 and as a raw byte, then NEL and ST
        add_case{"a\xc2\x9b"
                 "2J",
                 refusal::id_control},
        add_case{"a\xc2\x85", refusal::id_control}, add_case{"a\xc2\x9c", refusal::id_control},
        add_case{"a\x9b"
                 "2J",
                 refusal::id_not_utf8},
        // a stray byte, a cut character, overlong forms, a surrogate,
        // past U+10FFFF
        add_case{"a\xff", refusal::id_not_utf8}, add_case{"a\xd8", refusal::id_not_utf8},
        add_case{"\xc0\xaf", refusal::id_not_utf8}, add_case{"\xe0\x80\xaf", refusal::id_not_utf8},
        add_case{"\xed\xa0\x80", refusal::id_not_utf8},
        add_case{"\xf4\x90\x80\x80", refusal::id_not_utf8}));

// UTF-8 on both sides of each edge: the last control and the first letter,
// the smallest lead and the smallest and largest value of each length, the
// surrogates, past U+10FFFF, and leads followed by what is not their own.
INSTANTIATE_TEST_SUITE_P(
    utf8_edges, table_add,
    testing::Values(add_case{"a~", refusal::none}, add_case{"a\x7f", refusal::id_control},
                    add_case{"a\x80", refusal::id_not_utf8},
                    add_case{"a\xbf", refusal::id_not_utf8},
                    add_case{"a\xc1\xbf", refusal::id_not_utf8},         // U+007F, overlong
                    add_case{"a\xc2\x80", refusal::id_control},          // U+0080
                    add_case{"a\xc2\x9f", refusal::id_control},          // U+009F
                    add_case{"a\xdf\xbf", refusal::none},                // U+07FF
                    add_case{"a\xe0\x9f\xbf", refusal::id_not_utf8},     // U+07FF, overlong
                    add_case{"a\xe0\xa0\x80", refusal::none},            // U+0800
                    add_case{"a\xed\x9f\xbf", refusal::none},            // U+D7FF
                    add_case{"a\xed\xbf\xbf", refusal::id_not_utf8},     // U+DFFF, a surrogate
                    add_case{"a\xee\x80\x80", refusal::none},            // U+E000
                    add_case{"a\xef\xbf\xbf", refusal::none},            // U+FFFF
                    add_case{"a\xf0\x8f\xbf\xbf", refusal::id_not_utf8}, // U+FFFF, overlong
                    add_case{"a\xf0\x90\x80\x80", refusal::none},        // U+10000
                    add_case{"a\xf4\x8f\xbf\xbf", refusal::none},        // U+10FFFF
                    add_case{"a\xf5\x80\x80\x80", refusal::id_not_utf8},
                    add_case{"a\xc3\xc3\xa9", refusal::id_not_utf8},
                    add_case{"a\xe2\x82", refusal::id_not_utf8},
                    add_case{"a\xe2\x82x", refusal::id_not_utf8},
                    add_case{"a\xf0\x9f\x98x", refusal::id_not_utf8}));

// Blanks and characters that show nothing, first, inside and last; the
// zero-width non-joiner that Persian spelling needs.
INSTANTIATE_TEST_SUITE_P(
    unseen, table_add,
    testing::Values(add_case{" ali", refusal::id_invisible},
                    add_case{"a\xc2\xa0", refusal::id_invisible},
                    add_case{"\xef\xbb\xbf"
                             "ali",
                             refusal::id_invisible},
                    add_case{"a\xe2\x80\xaeila", refusal::id_invisible},
                    add_case{"ali\xe2\x80\x8b", refusal::id_invisible},
                    // Ali-Reza, its two words joined by a zero-width non-joiner
                    add_case{"\xd8\xb9\xd9\x84\xdb\x8c"
                             "\xe2\x80\x8c"
                             "\xd8\xb1\xd8\xb6\xd8\xa7",
                             refusal::none}));

// One character, by its code point, just inside and just outside each run
// of blanks and characters that show nothing.
struct char_case {
    char32_t point;
    refusal result;
};

void PrintTo(const char_case& c, std::ostream* os) {
    *os << "U+" << std::hex << std::uppercase << static_cast<std::uint32_t>(c.point);
}

std::string utf8(char32_t point) {
    const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
    if (point < 0x80) {
        return {byte(point)};
    }
    if (point < 0x800) {
        return {byte(0xC0 | (point >> 6)), byte(0x80 | (point & 0x3F))};
    }
    if (point < 0x10000) {
        return {byte(0xE0 | (point >> 12)), byte(0x80 | ((point >> 6) & 0x3F)),
                byte(0x80 | (point & 0x3F))};
    }
    return {byte(0xF0 | (point >> 18)), byte(0x80 | ((point >> 12) & 0x3F)),
            byte(0x80 | ((point >> 6) & 0x3F)), byte(0x80 | (point & 0x3F))};
}

class table_char : public testing::TestWithParam<char_case> {};

// The character alone, first, inside and last in an ID.
TEST_P(table_char, is_allowed_or_refused_wherever_it_stands) {
    const std::string c = utf8(GetParam().point);
    for (const std::string& id : {c, c + "ali", "al" + c + "i", "ali" + c}) {
        SCOPED_TRACE(testing::PrintToString(id));
        employee_table table;
        EXPECT_EQ(table.add(id), GetParam().result);
        EXPECT_EQ(table.count(), GetParam().result == refusal::none ? 1 : 0);
    }
}

constexpr refusal allowed = refusal::none;
constexpr refusal refused = refusal::id_invisible;

INSTANTIATE_TEST_SUITE_P(
    code_points, table_char,
    testing::Values(
        // the space, among ASCII: a control below it, a letter above
        char_case{0x1F, refusal::id_control}, char_case{0x20, refused}, char_case{0x21, allowed},
        // no-break space and soft hyphen, past the C1 controls
        char_case{0x9F, refusal::id_control}, char_case{0xA0, refused}, char_case{0xA1, allowed},
        char_case{0xAC, allowed}, char_case{0xAD, refused}, char_case{0xAE, allowed},
        // Arabic letter mark, Ogham space mark, Mongolian vowel separator
        char_case{0x61B, allowed}, char_case{0x61C, refused}, char_case{0x61D, allowed},
        char_case{0x167F, allowed}, char_case{0x1680, refused}, char_case{0x1681, allowed},
        char_case{0x180D, allowed}, char_case{0x180E, refused}, char_case{0x180F, allowed},
        // the spaces from en quad to zero-width space; non-joiner and joiner
        // stay; then the marks of direction
        char_case{0x1FFF, allowed}, char_case{0x2000, refused}, char_case{0x2005, refused},
        char_case{0x200A, refused}, char_case{0x200B, refused}, char_case{0x200C, allowed},
        char_case{0x200D, allowed}, char_case{0x200E, refused}, char_case{0x200F, refused},
        char_case{0x2010, allowed},
        // line and paragraph separators, embeddings and overrides, narrow
        // no-break space
        char_case{0x2027, allowed}, char_case{0x2028, refused}, char_case{0x2029, refused},
        char_case{0x202A, refused}, char_case{0x202E, refused}, char_case{0x202F, refused},
        char_case{0x2030, allowed},
        // medium mathematical space to the invisible operators; U+2065 is
        // unassigned; the isolates to the end of the deprecated format
        // characters
        char_case{0x205E, allowed}, char_case{0x205F, refused}, char_case{0x2060, refused},
        char_case{0x2064, refused}, char_case{0x2065, allowed}, char_case{0x2066, refused},
        char_case{0x2069, refused}, char_case{0x206F, refused}, char_case{0x2070, allowed},
        // ideographic space, byte order mark, interlinear annotations
        char_case{0x2FFF, allowed}, char_case{0x3000, refused}, char_case{0x3001, allowed},
        char_case{0xFEFE, allowed}, char_case{0xFEFF, refused}, char_case{0xFF00, allowed},
        char_case{0xFFF8, allowed}, char_case{0xFFF9, refused}, char_case{0xFFFB, refused},
        char_case{0xFFFC, allowed},
        // four-byte characters: one whose low bits are those of a refused
        // one, one whose first three bytes would read as one
        char_case{0x1200B, allowed}, char_case{0x18700, allowed}),
    [](const testing::TestParamInfo<char_case>& named) {
        const std::string hex = testing::PrintToString(named.param).substr(2);
        return "U" + std::string(4 - std::min<std::size_t>(hex.size(), 4), '0') + hex;
    });

TEST(table, finds_whole_ids_only_in_order_of_registration) {
    employee_table table;
    ASSERT_EQ(table.add("ali"), refusal::none);
    ASSERT_EQ(table.add("alireza"), refusal::none);
    EXPECT_EQ(table.find("ali"), &table.clerk(0));
    EXPECT_EQ(table.find("alireza"), &table.clerk(1));
    EXPECT_EQ(table.find("al"), nullptr);
    EXPECT_EQ(table.find("ali\0"s), nullptr);
    EXPECT_EQ(table.find(""), nullptr);
}

TEST(table, refuses_the_21st_employee) {
    employee_table table;
    for (int i = 0; i < employee_table::capacity; ++i) {
        ASSERT_EQ(table.add("id" + std::to_string(i)), refusal::none);
    }
    EXPECT_TRUE(table.full());
    EXPECT_EQ(table.add("one_more"), refusal::table_full);
    EXPECT_EQ(table.count(), 20);
    EXPECT_STREQ(table.clerk(19).id, "id19");
}

} // namespace
