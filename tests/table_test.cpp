#include "app/table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace {

using namespace std::string_literals;

// The UTF-8 of one code point.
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

// The UTF-8 of these code points, in order.
std::string spelt(std::initializer_list<char32_t> points) {
    std::string text;
    for (const char32_t point : points) {
        text += utf8(point);
    }
    return text;
}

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
TEST_P(table_add, stores_only_what_it_adds) {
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
// U+D7FF is unassigned and U+FFFF and U+10FFFF are noncharacters: each is
// read whole, then refused as what it is.
INSTANTIATE_TEST_SUITE_P(
    utf8_edges, table_add,
    testing::Values(add_case{"a~", refusal::none}, add_case{"a\x7f", refusal::id_control},
                    add_case{"a\x80", refusal::id_not_utf8},
                    add_case{"a\xbf", refusal::id_not_utf8},
                    add_case{"a\xc1\xbf", refusal::id_not_utf8},             // U+007F, overlong
                    add_case{"a\xc2\x80", refusal::id_control},              // U+0080
                    add_case{"a\xc2\x9f", refusal::id_control},              // U+009F
                    add_case{"a\xdf\xbf", refusal::none},                    // U+07FF
                    add_case{"a\xe0\x9f\xbf", refusal::id_not_utf8},         // U+07FF, overlong
                    add_case{"a\xe0\xa0\x80", refusal::none},                // U+0800
                    add_case{"a\xed\x9f\xbf", refusal::id_unassigned},       // U+D7FF
                    add_case{"a\xed\xbf\xbf", refusal::id_not_utf8},         // U+DFFF, a surrogate
                    add_case{"a\xee\x80\x80", refusal::none},                // U+E000
                    add_case{"a\xef\xbf\xbf", refusal::id_noncharacter},     // U+FFFF
                    add_case{"a\xf0\x8f\xbf\xbf", refusal::id_not_utf8},     // U+FFFF, overlong
                    add_case{"a\xf0\x90\x80\x80", refusal::none},            // U+10000
                    add_case{"a\xf4\x8f\xbf\xbf", refusal::id_noncharacter}, // U+10FFFF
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

// Characters that show nothing by themselves, where they lean on one that
// shows and where they do not: Persian words, marks, variation sequences,
// joined emoji.
INSTANTIATE_TEST_SUITE_P(
    leaning, table_add,
    testing::Values(
        // mi-khaham, a non-joiner inside; ali with a fatha on its first
        // letter, then on its last; a fatha and a shadda on one letter
        add_case{spelt({0x645, 0x6CC, 0x200C, 0x62E, 0x648, 0x627, 0x647, 0x645}), refusal::none},
        add_case{spelt({0x639, 0x64E, 0x644, 0x6CC}), refusal::none},
        add_case{spelt({0x639, 0x644, 0x6CC, 0x64E}), refusal::none},
        add_case{spelt({0x639, 0x651, 0x64E, 0x644, 0x6CC}), refusal::none},
        // ma-khahim with its non-joiner: 21 bytes
        add_case{spelt({0x646, 0x645, 0x6CC, 0x200C, 0x62E, 0x648, 0x627, 0x647, 0x6CC, 0x645}),
                 refusal::id_length},
        // joiners alone, together, before a mark or a selector
        add_case{spelt({0x200C, 0x200C}), refusal::id_joiner},
        add_case{spelt({0x200D, 0x200C}), refusal::id_joiner},
        add_case{"ali" + spelt({0x200C, 0x200C}) + "reza", refusal::id_joiner},
        add_case{"ali" + spelt({0x200C, 0x64E}), refusal::id_joiner},
        add_case{"ali" + spelt({0x200D, 0xFE0F}), refusal::id_joiner},
        // a mark on a mark is on the letter; a mark after a joiner is not
        add_case{"e" + spelt({0x301, 0x302}), refusal::none},
        // the same mark twice on one character draws as once, next to each
        // other or with another between; on the next letter it is its own
        add_case{"e" + spelt({0x301, 0x301}), refusal::id_mark_twice},
        add_case{"e" + spelt({0x301, 0x302, 0x301}), refusal::id_mark_twice},
        add_case{spelt({0x639, 0x64E, 0x644, 0x64E}), refusal::none},
        // the Khitan small script's filler, a mark that draws nothing
        add_case{"a" + spelt({0x16FE4}), refusal::id_invisible},
        // a white smiling face, drawn as text by default, in emoji style,
        // alone and after a letter; in text style, which draws it as it
        // is; with two selectors; a watch, drawn as an emoji by default,
        // in text style and in emoji style; a selector after a mark
        add_case{spelt({0x263A, 0xFE0F}), refusal::none},
        add_case{"x" + spelt({0x263A, 0xFE0F}), refusal::none},
        add_case{"x" + spelt({0x263A, 0xFE0E}), refusal::id_selector},
        add_case{"x" + spelt({0x263A, 0xFE0F, 0xFE0F}), refusal::id_selector},
        add_case{spelt({0x231A, 0xFE0E}), refusal::none},
        add_case{spelt({0x231A, 0xFE0F}), refusal::id_selector},
        add_case{"e" + spelt({0x301, 0xFE0F}), refusal::id_selector},
        // the other variation selectors: a terminal draws their sequences,
        // standardized or not, as the character alone (a zero with a
        // stroke, a smiling face's, a Mongolian letter's second form, the
        // dotted form of a Myanmar vowel sign)
        add_case{"0" + spelt({0xFE00}), refusal::id_invisible},
        add_case{"x" + spelt({0x263A, 0xFE00}), refusal::id_invisible},
        add_case{spelt({0x1820, 0x180B}), refusal::id_invisible},
        add_case{spelt({0x1000, 0x1031, 0xFE00}), refusal::id_invisible},
        // a family of two joined by a ZWJ; a heart on fire, the ZWJ after a
        // selector
        add_case{spelt({0x1F468, 0x200D, 0x1F469}), refusal::none},
        add_case{spelt({0x2764, 0xFE0F, 0x200D, 0x1F525}), refusal::none},
        // a Hangul syllable from conjoining letters looks as the
        // precomposed one does: its vowel is refused
        add_case{spelt({0xAC00}), refusal::none},
        add_case{spelt({0x1100, 0x1161}), refusal::id_invisible}));

// One character, by its code point, just inside and just outside each run
// of blanks and characters that show nothing.
struct char_case {
    char32_t point;
    refusal result;
};

void PrintTo(const char_case& c, std::ostream* os) {
    *os << "U+" << std::hex << std::uppercase << static_cast<std::uint32_t>(c.point);
}

class table_char : public testing::TestWithParam<char_case> {};

// The character alone, first, inside and last in an ID.
TEST_P(table_char, anywhere_in_an_id) {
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
constexpr refusal unassigned = refusal::id_unassigned;
constexpr refusal noncharacter = refusal::id_noncharacter;

INSTANTIATE_TEST_SUITE_P(
    code_points, table_char,
    testing::Values(
        // the space, among ASCII: a control below it, a letter above
        char_case{0x1F, refusal::id_control}, char_case{0x20, refused}, char_case{0x21, allowed},
        // no-break space and soft hyphen, past the C1 controls
        char_case{0x9F, refusal::id_control}, char_case{0xA0, refused}, char_case{0xA1, allowed},
        char_case{0xAC, allowed}, char_case{0xAD, refused}, char_case{0xAE, allowed},
        // the combining grapheme joiner, between two marks
        char_case{0x34F, refused},
        // Arabic letter mark, Ogham space mark, Mongolian vowel separator
        // between the free variation selectors, which show nothing
        char_case{0x61B, allowed}, char_case{0x61C, refused}, char_case{0x61D, allowed},
        char_case{0x167F, allowed}, char_case{0x1680, refused}, char_case{0x1681, allowed},
        char_case{0x180A, allowed}, char_case{0x180B, refused}, char_case{0x180D, refused},
        char_case{0x180E, refused}, char_case{0x180F, refused}, char_case{0x1810, allowed},
        // the Hangul fillers, and the conjoining vowels and final consonants
        // after the leading filler
        char_case{0x115E, allowed}, char_case{0x115F, refused}, char_case{0x1160, refused},
        char_case{0x11FF, refused}, char_case{0x1200, allowed}, char_case{0x3163, allowed},
        char_case{0x3164, refused}, char_case{0x3165, allowed}, char_case{0xFF9F, allowed},
        char_case{0xFFA0, refused}, char_case{0xFFA1, allowed},
        // the Khmer inherent vowels
        char_case{0x17B3, allowed}, char_case{0x17B4, refused}, char_case{0x17B5, refused},
        // the spaces from en quad to zero-width space, after an unassigned
        // point; then the marks of direction
        char_case{0x1FFF, unassigned}, char_case{0x2000, refused}, char_case{0x2005, refused},
        char_case{0x200A, refused}, char_case{0x200B, refused}, char_case{0x200E, refused},
        char_case{0x200F, refused}, char_case{0x2010, allowed},
        // line and paragraph separators, embeddings and overrides, narrow
        // no-break space
        char_case{0x2027, allowed}, char_case{0x2028, refused}, char_case{0x2029, refused},
        char_case{0x202A, refused}, char_case{0x202E, refused}, char_case{0x202F, refused},
        char_case{0x2030, allowed},
        // medium mathematical space to the invisible operators; U+2065 is
        // unassigned; the isolates to the end of the deprecated format
        // characters
        char_case{0x205E, allowed}, char_case{0x205F, refused}, char_case{0x2060, refused},
        char_case{0x2064, refused}, char_case{0x2065, unassigned}, char_case{0x2066, refused},
        char_case{0x2069, refused}, char_case{0x206F, refused}, char_case{0x2070, allowed},
        // the blank Braille cell, which no property makes a blank
        char_case{0x27FF, allowed}, char_case{0x2800, refused}, char_case{0x2801, allowed},
        // ideographic space, byte order mark, interlinear annotations, the
        // points around them unassigned
        char_case{0x2FFF, unassigned}, char_case{0x3000, refused}, char_case{0x3001, allowed},
        char_case{0xFEFE, unassigned}, char_case{0xFEFF, refused}, char_case{0xFF00, unassigned},
        char_case{0xFFF8, unassigned}, char_case{0xFFF9, refused}, char_case{0xFFFB, refused},
        char_case{0xFFFC, allowed},
        // the noncharacters of the Arabic presentation forms and at each
        // plane's end
        char_case{0xFDCF, allowed}, char_case{0xFDD0, noncharacter},
        char_case{0xFDEF, noncharacter}, char_case{0xFDF0, allowed}, char_case{0xFFFD, allowed},
        char_case{0xFFFE, noncharacter}, char_case{0xFFFF, noncharacter},
        char_case{0x1FFFD, unassigned}, char_case{0x1FFFE, noncharacter},
        char_case{0x1FFFF, noncharacter}, char_case{0x20000, allowed}, char_case{0x10FFFD, allowed},
        char_case{0x10FFFE, noncharacter}, char_case{0x10FFFF, noncharacter},
        // Egyptian hieroglyph format controls, musical format characters
        char_case{0x1342F, allowed}, char_case{0x13430, refused}, char_case{0x1343F, refused},
        char_case{0x1D173, refused}, char_case{0x1D17A, refused},
        // the tags, the language tag among unassigned points, and the
        // ideographic variation selectors, which a terminal draws as nothing
        char_case{0xE0000, unassigned}, char_case{0xE0001, refused}, char_case{0xE0020, refused},
        char_case{0xE0041, refused}, char_case{0xE007F, refused}, char_case{0xE0080, unassigned},
        char_case{0xE0100, refused}, char_case{0xE01EF, refused},
        // the emoji selector, which no Latin letter takes
        char_case{0xFE0F, refusal::id_selector},
        // four-byte characters: one whose low bits are those of a refused
        // one, one whose first three bytes would read as one
        char_case{0x1200B, allowed}, char_case{0x18700, allowed}),
    [](const testing::TestParamInfo<char_case>& named) {
        const std::string hex = testing::PrintToString(named.param).substr(2);
        return "U" + std::string(4 - std::min<std::size_t>(hex.size(), 4), '0') + hex;
    });

// A character that leans on its neighbours: what it gets alone, first,
// inside and last in an ID.
struct lean_case {
    char32_t point;
    refusal alone;
    refusal first;
    refusal inside;
    refusal last;
};

void PrintTo(const lean_case& c, std::ostream* os) {
    *os << "U+" << std::hex << std::uppercase << static_cast<std::uint32_t>(c.point);
}

class table_lean : public testing::TestWithParam<lean_case> {};

TEST_P(table_lean, where_it_leans) {
    const lean_case& lean = GetParam();
    const std::string c = utf8(lean.point);
    const std::pair<std::string, refusal> places[] = {{c, lean.alone},
                                                      {c + "ali", lean.first},
                                                      {"al" + c + "i", lean.inside},
                                                      {"ali" + c, lean.last}};
    for (const auto& [id, result] : places) {
        SCOPED_TRACE(testing::PrintToString(id));
        employee_table table;
        EXPECT_EQ(table.add(id), result);
        EXPECT_EQ(table.count(), result == refusal::none ? 1 : 0);
    }
}

constexpr refusal joiner = refusal::id_joiner;
constexpr refusal mark = refusal::id_mark;

INSTANTIATE_TEST_SUITE_P(code_points, table_lean,
                         testing::Values(
                             // the zero-width non-joiner and joiner: only between two letters
                             lean_case{0x200C, joiner, joiner, allowed, joiner},
                             lean_case{0x200D, joiner, joiner, allowed, joiner},
                             // marks of no column: a fatha, an acute accent, the marks around
                             // the combining grapheme joiner, an enclosing one, the marks before
                             // the Khmer inherent vowels and after the musical format characters
                             lean_case{0x64E, mark, mark, allowed, allowed},
                             lean_case{0x301, mark, mark, allowed, allowed},
                             lean_case{0x34E, mark, mark, allowed, allowed},
                             lean_case{0x350, mark, mark, allowed, allowed},
                             lean_case{0x20DD, mark, mark, allowed, allowed},
                             lean_case{0x17B7, mark, mark, allowed, allowed},
                             lean_case{0x1D17B, mark, mark, allowed, allowed},
                             // spacing marks take a column of their own: they show wherever
                             // they stand (a Devanagari visarga, a Khmer vowel sign)
                             lean_case{0x903, allowed, allowed, allowed, allowed},
                             lean_case{0x17B6, allowed, allowed, allowed, allowed}),
                         [](const testing::TestParamInfo<lean_case>& named) {
                             const std::string hex = testing::PrintToString(named.param).substr(2);
                             return "U" +
                                    std::string(4 - std::min<std::size_t>(hex.size(), 4), '0') +
                                    hex;
                         });

// Two spellings Unicode makes canonically equivalent are two IDs: e with an
// acute accent, as one character and as a letter and its mark.
TEST(table, keeps_canonically_equivalent_spellings_apart) {
    employee_table table;
    ASSERT_EQ(table.add(spelt({0xE9})), refusal::none);
    EXPECT_EQ(table.add(spelt({U'e', 0x301})), refusal::none);
    EXPECT_EQ(table.count(), 2);
    EXPECT_EQ(table.find(spelt({0xE9})), &table.clerk(0));
}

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
