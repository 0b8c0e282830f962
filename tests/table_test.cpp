#include "app/table.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

struct add_case {
    std::string id;
    add_result result;
};

void PrintTo(const add_case& c, std::ostream* os) {
    *os << testing::PrintToString(c.id);
}

class table_add : public testing::TestWithParam<add_case> {};

// Against a table that holds ali: what a new ID gets, and that a refused one
// leaves the table as it was.
TEST_P(table_add, answers_and_stores_only_what_it_adds) {
    employee_table table;
    ASSERT_EQ(table.add("ali"), add_result::added);
    EXPECT_EQ(table.add(GetParam().id), GetParam().result);
    const bool added = GetParam().result == add_result::added;
    EXPECT_EQ(table.count(), added ? 2 : 1);
    EXPECT_EQ(table.find(GetParam().id) != nullptr, added || GetParam().id == "ali");
}

INSTANTIATE_TEST_SUITE_P(
    cases, table_add,
    testing::Values(add_case{"reza", add_result::added}, add_case{"Ali", add_result::added},
                    add_case{"al", add_result::added}, add_case{"ali", add_result::id_exists},
                    add_case{"abcdefghijklmnopqrs", add_result::added},
                    add_case{"abcdefghijklmnopqrst", add_result::id_length},
                    add_case{"", add_result::id_length}, add_case{"ali\0"s, add_result::id_control},
                    add_case{"a\x1b[2J", add_result::id_control},
                    add_case{"a\x7f", add_result::id_control},
                    // Persian letters, two bytes each; a four-byte character
                    add_case{"\xd8\xb9\xd9\x84\xdb\x8c", add_result::added},
                    add_case{"a\xf0\x9f\x98\x80", add_result::added},
                    // U+00A0 is the first printable character past the C1 controls
                    add_case{"a\xc2\xa0", add_result::added},
                    // C1 controls: CSI as UTF-8 and as a raw byte, then NEL and ST
                    add_case{"a\xc2\x9b"
                             "2J",
                             add_result::id_control},
                    add_case{"a\xc2\x85", add_result::id_control},
                    add_case{"a\xc2\x9c", add_result::id_control},
                    add_case{"a\x9b"
                             "2J",
                             add_result::id_not_utf8},
                    // a stray byte, a cut character, overlong forms, a surrogate,
                    // past U+10FFFF
                    add_case{"a\xff", add_result::id_not_utf8},
                    add_case{"a\xd8", add_result::id_not_utf8},
                    add_case{"\xc0\xaf", add_result::id_not_utf8},
                    add_case{"\xe0\x80\xaf", add_result::id_not_utf8},
                    add_case{"\xed\xa0\x80", add_result::id_not_utf8},
                    add_case{"\xf4\x90\x80\x80", add_result::id_not_utf8}));

TEST(table, finds_whole_ids_only_in_order_of_registration) {
    employee_table table;
    ASSERT_EQ(table.add("ali"), add_result::added);
    ASSERT_EQ(table.add("alireza"), add_result::added);
    EXPECT_EQ(table.find("ali"), &table.clerk(0));
    EXPECT_EQ(table.find("alireza"), &table.clerk(1));
    EXPECT_EQ(table.find("al"), nullptr);
    EXPECT_EQ(table.find("ali\0"s), nullptr);
    EXPECT_EQ(table.find(""), nullptr);
}

TEST(table, refuses_the_21st_employee) {
    employee_table table;
    for (int i = 0; i < employee_table::capacity; ++i) {
        ASSERT_EQ(table.add("id" + std::to_string(i)), add_result::added);
    }
    EXPECT_TRUE(table.full());
    EXPECT_EQ(table.add("one_more"), add_result::table_full);
    EXPECT_EQ(table.count(), 20);
    EXPECT_STREQ(table.clerk(19).id, "id19");
}

} // namespace
