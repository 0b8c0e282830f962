#include "app/menu.hpp"
#include "app/table.hpp"
#include "console/wiring.hpp"
#include "support/byte_device.hpp"
#include "support/table_invariants.hpp"
#include "support/texts.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace texts;

// The output of a session through a pipe: a menu before each answer, where an
// answer is the echoed key, its line end and what the command wrote.
std::string screens(std::initializer_list<std::string> answers) {
    std::string out;
    for (const std::string& answer : answers) {
        out += menu + answer;
    }
    return out;
}

// Input that registers the given IDs, each followed by its key wait.
std::string registering(std::initializer_list<std::string> ids) {
    std::string in;
    for (const std::string& id : ids) {
        in += "1" + id + "\n";
    }
    return in;
}

// The answers to registering(ids).
std::string registrations(std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += menu + "1\n" + enter_id + registered + "\n";
    }
    return out;
}

// Key 2's answer through a pipe when the day is stored: every prompt, then
// the confirmation, whose line end the next menu writes.
const std::string day_stored =
    "2\n" + enter_id + entry_hour + entry_minute + exit_hour + exit_minute + recorded + "\n";

struct session {
    std::string output;
    std::string echoed; // shown on a terminal that is not standard output
    employee_table table;
};

// A whole session on input, through a pipe unless how says otherwise.
session run(const std::string& input, byte_device::options how = {}) {
    byte_device dev(input, how);
    session s;
    {
        console::wiring wired(dev);
        console::services con = wired.services();
        run_menu(s.table, con);
    }
    s.output = dev.output;
    s.echoed = dev.echoed;
    EXPECT_EQ(broken_invariant(s.table), nullptr);
    return s;
}

struct session_case {
    const char* name;
    std::string input;
    std::string output;
};

void PrintTo(const session_case& c, std::ostream* os) {
    *os << c.name;
}

class sessions : public testing::TestWithParam<session_case> {};

TEST_P(sessions, answer_exactly) {
    EXPECT_EQ(run(GetParam().input).output, GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    cases, sessions,
    testing::Values(
        session_case{"quit_at_once", "9", screens({"9\n"})},
        session_case{"end_of_input_at_the_menu_quits", "", screens({"\n"})},
        session_case{"end_of_input_at_a_key_wait_quits", "7",
                     screens({"7\n" + invalid_selection + "\n"})},
        // A 9 at the key wait only brings the menu back.
        session_case{"a_9_at_the_key_wait", "399", screens({"3\n" + list_header, "9\n"})},
        // A refused key takes the rest of its line with it: the 9s on it are
        // no keys, and its line end answers the key wait.
        session_case{"a_refused_key_drops_the_rest_of_its_line", "7999\n9",
                     screens({"7\n" + invalid_selection + "\n", "9\n"})},
        session_case{"a_control_key_is_not_echoed", "\x01\n9",
                     screens({"\n" + invalid_selection + "\n", "9\n"})},
        session_case{"an_arrow_key_is_an_invalid_selection", "\x1b[A\n9",
                     screens({"\n" + invalid_selection + "\n", "9\n"})},
        // Through a pipe a paste marker is the script's own: a key like any other.
        session_case{"a_paste_marker_is_an_invalid_selection", "\x1b[200~\n9",
                     screens({"\n" + invalid_selection + "\n", "9\n"})},
        session_case{"an_id_starting_with_a_nul_is_refused", std::string("1\0b\n9", 5),
                     screens({"1\n" + enter_id + id_control + "\n", "9\n"})},
        session_case{"a_nul_key_is_an_invalid_selection", std::string("\0\n9", 3),
                     screens({"\n" + invalid_selection + "\n", "9\n"})},
        session_case{"a_refused_command_drops_its_line_past_a_nul",
                     std::string("2bob x\0y 8\n9", 12),
                     screens({"2\n" + enter_id + id_not_found + "\n", "9\n"})},
        session_case{"a_utf8_key_is_echoed_whole_and_invalid", "\xc3\xa9\n9",
                     screens({"\xc3\xa9\n" + invalid_selection + "\n", "9\n"})},
        session_case{"empty_list", "3x9", screens({"3\n" + list_header, "9\n"})},
        session_case{"register_and_list", registering({"ali", "reza", "Ali"}) + "3x9",
                     registrations(3) + screens({"3\n" + listing({"ali", "reza", "Ali"}), "9\n"})},
        session_case{"duplicate_id_is_refused", registering({"ali", "ali"}) + "3x9",
                     registrations(1) + screens({"1\n" + enter_id + id_exists + "\n",
                                                 "3\n" + listing({"ali"}), "9\n"})},
        session_case{"overlong_id_is_refused_whole",
                     registering({"abcdefghijklmnopqrst", "abcdefghijklmnopqrs"}) + "3x9",
                     screens({"1\n" + enter_id + id_too_long + "\n"}) + registrations(1) +
                         screens({"3\n" + listing({"abcdefghijklmnopqrs"}), "9\n"})},
        session_case{"no_id_before_the_end_of_input", "1 \n ",
                     screens({"1\n" + enter_id + no_id + "\n"})},
        session_case{"an_id_with_a_control_byte_is_refused",
                     std::string("1a\x1b[2Jb\n1a") + '\0' + "b\n3x9",
                     screens({"1\n" + enter_id + id_control + "\n",
                              "1\n" + enter_id + id_control + "\n", "3\n" + list_header, "9\n"})},
        // A joiner at the edge, an emoji selector after a letter, a mark
        // first, an unassigned point, a noncharacter.
        session_case{
            "ids_that_would_look_like_others_are_refused",
            registering({"ali\u200c", "ali\ufe0f", "\u064eali", "ali\u2065", "ali\uffff"}) + "3x9",
            screens({"1\n" + enter_id + id_joiner + "\n", "1\n" + enter_id + id_selector + "\n",
                     "1\n" + enter_id + id_mark + "\n", "1\n" + enter_id + id_unassigned + "\n",
                     "1\n" + enter_id + id_noncharacter + "\n", "3\n" + list_header, "9\n"})},
        session_case{
            "unknown_ids", "2bob\n4bob\n5bob\n9",
            screens({"2\n" + enter_id + id_not_found + "\n", "4\n" + enter_id + id_not_found + "\n",
                     "5\n" + enter_id + id_not_found + "\n", "9\n"})},
        session_case{"overlong_and_missing_lookup_ids",
                     registering({"abcdefghijklmnopqrs"}) + "5abcdefghijklmnopqrst\n4",
                     registrations(1) + screens({"5\n" + enter_id + id_not_found + "\n",
                                                 "4\n" + enter_id + id_not_found + "\n"})},
        session_case{"record_list_and_total",
                     registering({"ali"}) + "2ali\n8\n5\n17\n30\n2ali 9 0 10 5\n4ali\n5ali\n9",
                     registrations(1) +
                         screens({day_stored, day_stored,
                                  "4\n" + enter_id + day_line(8, 5, 17, 30) + "\n" +
                                      day_line(9, 0, 10, 5) + "\n",
                                  "5\n" + enter_id + total_line(10, 30) + "\n", "9\n"})},
        session_case{"one_day_of_65_minutes", registering({"ali"}) + "2ali 9 0 10 5\n5ali\n9",
                     registrations(1) +
                         screens({day_stored, "5\n" + enter_id + total_line(1, 5) + "\n", "9\n"})},
        session_case{"empty_days_and_zero_total", registering({"ali"}) + "4ali\n5ali\n9",
                     registrations(1) +
                         screens({"4\n" + enter_id + "\n",
                                  "5\n" + enter_id + total_line(0, 0) + "\n", "9\n"})},
        session_case{
            "negative_total_of_minus_90", registering({"ali"}) + "2ali 10 30 9 0\n5ali\n9",
            registrations(1) +
                screens({day_stored, "5\n" + enter_id + total_line(-1, -30) + "\n", "9\n"})},
        session_case{
            "negative_total_of_minus_59", registering({"ali"}) + "2ali 9 59 9 0\n5ali\n9",
            registrations(1) +
                screens({day_stored, "5\n" + enter_id + total_line(0, -59) + "\n", "9\n"})},
        session_case{"lookups_find_ids_case_sensitively",
                     registering({"ali", "Ali"}) + "2Ali 8 0 9 0\n5ali\n5Ali\n9",
                     registrations(2) +
                         screens({day_stored, "5\n" + enter_id + total_line(0, 0) + "\n",
                                  "5\n" + enter_id + total_line(1, 0) + "\n", "9\n"})}),
    [](const testing::TestParamInfo<session_case>& param) {
        return std::string(param.param.name);
    });

// Digits as a Persian keyboard types them, or the Arabic-Indic ones, pick
// the commands and answer the times; the echo shows them as typed.
INSTANTIATE_TEST_SUITE_P(
    persian_digits, sessions,
    testing::Values(
        session_case{"persian_menu_keys", "\u06f1ali\n\u06f3x\u06f9",
                     screens({"\u06f1\n" + enter_id + registered + "\n",
                              "\u06f3\n" + listing({"ali"}), "\u06f9\n"})},
        session_case{"arabic_indic_menu_keys_and_persian_times",
                     "\u0661ali\n\u0662ali \u06f8 \u06f0 \u06f1\u06f6 3\u06f0\n\u0664ali\n"
                     "\u0665ali\n9",
                     screens({"\u0661\n" + enter_id + registered + "\n",
                              "\u0662\n" + enter_id + entry_hour + entry_minute + exit_hour +
                                  exit_minute + recorded + "\n",
                              "\u0664\n" + enter_id + day_line(8, 0, 16, 30) + "\n",
                              "\u0665\n" + enter_id + total_line(8, 30) + "\n", "9\n"})},
        // At a key wait a Persian 9 only brings the menu back, as 9 does.
        session_case{"a_persian_9_at_a_key_wait", "3\u06f99",
                     screens({"3\n" + list_header, "9\n"})},
        // The digits past 5 but 9 are no commands, in any script.
        session_case{
            "persian_digits_that_are_no_command", "\u06f6\n\u0660\n\u06f8\n9",
            screens({"\u06f6\n" + invalid_selection + "\n", "\u0660\n" + invalid_selection + "\n",
                     "\u06f8\n" + invalid_selection + "\n", "9\n"})},
        // IDs keep them as typed.
        session_case{"an_id_with_a_persian_digit_is_not_the_ascii_one",
                     registering({"ali\u06f1", "ali1"}) + "3x9",
                     registrations(2) + screens({"3\n" + listing({"ali\u06f1", "ali1"}), "9\n"})}),
    [](const testing::TestParamInfo<session_case>& param) {
        return std::string(param.param.name);
    });

struct bad_number_case {
    const char* name;
    const char* times;   // typed after the ID
    std::string prompts; // the prompts written before the failure
};

void PrintTo(const bad_number_case& c, std::ostream* os) {
    *os << c.name;
}

class bad_numbers : public testing::TestWithParam<bad_number_case> {};

// A bad time stores nothing, drops the rest of its line, and the next command
// reads fresh input.
TEST_P(bad_numbers, store_nothing) {
    const bad_number_case& c = GetParam();
    const std::string input =
        registering({"ali"}) + "2ali " + c.times + " 1 2 3\n" + "2ali 8 0 9 0\n4ali\n9";
    const std::string expected =
        registrations(1) +
        screens({"2\n" + enter_id + c.prompts + invalid_number + "\n", day_stored,
                 "4\n" + enter_id + day_line(8, 0, 9, 0) + "\n", "9\n"});
    const session s = run(input);
    EXPECT_EQ(s.output, expected);
    EXPECT_EQ(s.table.find("ali")->day_count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    cases, bad_numbers,
    testing::Values(bad_number_case{"hex", "0x1A", entry_hour},
                    bad_number_case{"clock_time", "8:30", entry_hour},
                    bad_number_case{"letters_after_digits", "8 5a", entry_hour + entry_minute},
                    bad_number_case{"lone_sign", "8 5 +", entry_hour + entry_minute + exit_hour},
                    bad_number_case{"out_of_range", "8 5 17 65535",
                                    entry_hour + entry_minute + exit_hour + exit_minute}),
    [](const testing::TestParamInfo<bad_number_case>& param) {
        return std::string(param.param.name);
    });

// A script through a pipe is one command a line, and one bad line does not
// throw the rest out of step: each case registers and lists what its
// well-formed lines ask, with LF and with CR LF line ends.
struct script_case {
    const char* name;
    std::string lines; // with LF line ends
    std::vector<std::string> listed;
    std::int16_t days_of_the_first; // days recorded for the first employee listed
};

void PrintTo(const script_case& c, std::ostream* os) {
    *os << c.name;
}

class scripts : public testing::TestWithParam<script_case> {};

std::string with_crlf(const std::string& lines) {
    std::string crlf;
    for (const char byte : lines) {
        crlf += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
    }
    return crlf;
}

TEST_P(scripts, stay_in_step_after_a_bad_line) {
    const script_case& c = GetParam();
    for (const bool crlf : {false, true}) {
        SCOPED_TRACE(crlf ? "CR LF" : "LF");
        const session s = run(crlf ? with_crlf(c.lines) : c.lines);
        ASSERT_EQ(s.table.count(), static_cast<std::int16_t>(c.listed.size()));
        EXPECT_EQ(s.table.clerk(0).day_count(), c.days_of_the_first);
        std::string listed = list_header;
        for (std::size_t i = 0; i < c.listed.size(); ++i) {
            listed += list_line(static_cast<int>(i), c.listed[i]) + "\n";
        }
        EXPECT_TRUE(s.output.ends_with("3\n" + listed + menu + "9\n")) << s.output;
    }
}

INSTANTIATE_TEST_SUITE_P(
    cases, scripts,
    testing::Values(
        script_case{"well_formed", "1ali\n2ali 8 0 16 30\n1reza\n3\n9", {"ali", "reza"}, 1},
        script_case{"an_invalid_key_with_words_after_it", "6ali\n1reza\n3\n9", {"reza"}, 0},
        script_case{"a_blank_line_first", "\n1reza\n3\n9", {"reza"}, 0},
        script_case{"a_blank_line_between_commands",
                    "1ali\n\n2ali 8 0 16 30\n1reza\n3\n9",
                    {"ali", "reza"},
                    1},
        script_case{"a_stray_letter_on_a_line", "1ali\nx\n1reza\n3\n9", {"ali", "reza"}, 0},
        script_case{
            "a_refused_id_with_more_words", "1ali\n1ali reza 8\n1reza\n3\n9", {"ali", "reza"}, 0}),
    [](const testing::TestParamInfo<script_case>& param) { return std::string(param.param.name); });

TEST(session, end_of_input_inside_the_times_stores_nothing_and_quits) {
    const session s = run(registering({"ali"}) + "2ali 8 5");
    EXPECT_EQ(s.output, registrations(1) + screens({"2\n" + enter_id + entry_hour + entry_minute +
                                                    exit_hour + invalid_number + "\n"}));
    EXPECT_EQ(s.table.find("ali")->day_count(), 0);
}

TEST(session, a_full_table_refuses_the_21st_employee_before_asking) {
    std::string input;
    for (int i = 0; i < 20; ++i) {
        input += registering({"id" + std::to_string(i)});
    }
    const session s = run(input + "1e21\n9");
    EXPECT_EQ(s.output, registrations(20) + screens({"1\n" + table_full + "\n", "9\n"}));
    EXPECT_EQ(s.table.count(), 20);
    EXPECT_NE(s.table.find("id19"), nullptr);
}

TEST(session, a_full_day_list_refuses_the_32nd_day_before_the_prompts) {
    std::string input = registering({"ali"});
    for (int i = 0; i < 31; ++i) {
        input += "2ali 0 0 23 59\n";
    }
    const session s = run(input + "2ali\n5ali\n9");
    const std::string tail = screens({"2\n" + enter_id + days_full + "\n",
                                      "5\n" + enter_id + total_line(743, 29) + "\n", "9\n"});
    ASSERT_GE(s.output.size(), tail.size());
    EXPECT_EQ(s.output.substr(s.output.size() - tail.size()), tail);
    EXPECT_EQ(s.table.find("ali")->day_count(), 31);
}

} // namespace

namespace {

// A session at a terminal whose keys arrive chunk bytes at a time (0: all
// at once), with the register's echo on the screen.
std::string on_a_terminal(const std::string& input, std::size_t chunk) {
    return run(input, {.input_is_terminal = true, .output_is_terminal = true, .chunk = chunk})
        .output;
}

// The screen of a terminal session: each answer stands on a cleared screen
// under the menu.
std::string terminal_screens(std::initializer_list<std::string> answers) {
    std::string out;
    for (const std::string& answer : answers) {
        out += clear_screen + menu + answer;
    }
    return out;
}

// A byte of no character, stray or cut short, as the screen shows it.
const std::string replaced = "\ufffd";

struct terminal_case {
    const char* name;
    std::string input;
    std::string screen;
};

void PrintTo(const terminal_case& c, std::ostream* os) {
    *os << c.name;
}

class at_a_terminal : public testing::TestWithParam<terminal_case> {};

// Every byte takes the one path however the bytes are bunched when they
// arrive: a byte at a time, a few, or all at once give the same screen.
TEST_P(at_a_terminal, same_screen_at_any_chunking) {
    const terminal_case& c = GetParam();
    for (const std::size_t chunk : {1U, 2U, 3U, 5U, 8U, 13U, 64U, 0U}) {
        EXPECT_EQ(on_a_terminal(c.input, chunk), c.screen) << "in chunks of " << chunk;
    }
}

INSTANTIATE_TEST_SUITE_P(
    cases, at_a_terminal,
    testing::Values(
        terminal_case{"a_line_is_echoed_as_typed", "1ali\nx9",
                      terminal_screens({"1\n" + enter_id + "ali\n" + registered + "\n", "9\n"})},
        // A carriage return that reaches a line was typed before key mode,
        // where it was Enter: it ends the line as Enter does. Literal next
        // takes it as it is, a blank to a word read.
        // On an empty line too: the word read waits on for a word.
        terminal_case{"a_carriage_return_ends_an_empty_line", "1\rali\rx3x9",
                      terminal_screens({"1\n" + enter_id + "\nali\n" + registered + "\n",
                                        "3\n" + listing({"ali"}), "9\n"})},
        terminal_case{"a_carriage_return_ends_a_line", "1ali\rx1b\x16\r\rx3x9",
                      terminal_screens({"1\n" + enter_id + "ali\n" + registered + "\n",
                                        "1\n" + enter_id + "b^\b^M\n" + registered + "\n",
                                        "3\n" + listing({"ali", "b"}), "9\n"})},
        terminal_case{"keys_and_lines_each_go_to_their_read", "1ali\nx1reza\nx3x9",
                      terminal_screens({"1\n" + enter_id + "ali\n" + registered + "\n",
                                        "1\n" + enter_id + "reza\n" + registered + "\n",
                                        "3\n" + listing({"ali", "reza"}), "9\n"})},
        // A word left on a line answers the next prompt that reads a word,
        // shown after it; key reads never see it.
        terminal_case{"a_word_left_on_a_line_is_shown_at_the_prompt_it_answers",
                      "1ali reza\nx1x3x9",
                      terminal_screens({"1\n" + enter_id + "ali reza\n" + registered + "\n",
                                        "1\n" + enter_id + "reza\n" + registered + "\n",
                                        "3\n" + listing({"ali", "reza"}), "9\n"})},
        terminal_case{
            "times_typed_on_the_id_line_are_shown_at_their_prompts",
            "1ali\nx2ali 8 5 17 30\nx4ali\nx9",
            terminal_screens({"1\n" + enter_id + "ali\n" + registered + "\n",
                              "2\n" + enter_id + "ali 8 5 17 30\n" + entry_hour + "8\n" +
                                  entry_minute + "5\n" + exit_hour + "17\n" + exit_minute + "30\n" +
                                  recorded,
                              "4\n" + enter_id + "ali\n" + day_line(8, 5, 17, 30) + "\n", "9\n"})},
        // A word shown again at its prompt shows its controls as ^X: an
        // escape sequence in it does not drive the terminal.
        terminal_case{
            "a_word_shown_again_shows_its_controls", "1ali a\x1b[2Jb\nx1x9",
            terminal_screens({"1\n" + enter_id + "ali a^[[2Jb\n" + registered + "\n",
                              "1\n" + enter_id + "a^[[2Jb\n" + id_control + "\n", "9\n"})},
        // A refused command drops the rest of its line: nothing of it
        // answers a later prompt.
        terminal_case{"a_refused_command_drops_the_rest_of_its_line",
                      "2bob 8 0 16 30\nx1reza\nx3x9",
                      terminal_screens({"2\n" + enter_id + "bob 8 0 16 30\n" + id_not_found + "\n",
                                        "1\n" + enter_id + "reza\n" + registered + "\n",
                                        "3\n" + listing({"reza"}), "9\n"})},
        // Ctrl-D after a word ends the answer with it; at the line's start
        // it ends that prompt's input, and the next read takes fresh keys.
        terminal_case{"ctrl_d_ends_the_answer", "1\x04x1ali\x04x3x9",
                      terminal_screens({"1\n" + enter_id + "\n" + no_id + "\n",
                                        "1\n" + enter_id + "ali\n" + registered + "\n",
                                        "3\n" + listing({"ali"}), "9\n"})},
        // A line that Ctrl-D ended gets its line end once the read that
        // took it is done, whatever that read found after it.
        terminal_case{"ctrl_d_after_blanks_then_at_a_line_start", "1  \x04\x04x1ali\x04x1\x04x9",
                      terminal_screens({"1\n" + enter_id + "  \n" + no_id + "\n",
                                        "1\n" + enter_id + "ali\n" + registered + "\n",
                                        "1\n" + enter_id + "\n" + no_id + "\n", "9\n"})},
        // A line edited on from where a blank one that Ctrl-D ended stands:
        // a tab rubbed out there goes back to the column after that one's tab.
        terminal_case{
            "a_line_edited_on_after_a_blank_one",
            "1\t\x04\t\x7f"
            "ali\nx9",
            terminal_screens({"1\n" + enter_id + "\t\t\b\b\b\b\b\b\b\bali\n" + registered + "\n",
                              "9\n"})},
        // Two blanks there, the tab after them goes from column 11 to 16.
        terminal_case{"a_tab_after_a_blank_line_is_rubbed_out_from_its_end",
                      "1  \x04\t\x7f"
                      "ali\nx9",
                      terminal_screens(
                          {"1\n" + enter_id + "  \t\b\b\b\b\bali\n" + registered + "\n", "9\n"})},
        terminal_case{"ctrl_d_after_one_character_ends_the_answer", "1a\x04x3x9",
                      terminal_screens({"1\n" + enter_id + "a\n" + registered + "\n",
                                        "3\n" + listing({"a"}), "9\n"})},
        // A tab rubbed out goes back to where it started, counted from the
        // cursor's column at the prompt: here after an answer shown again.
        terminal_case{
            "a_tab_rubbed_out_at_a_prompt_after_a_shown_answer",
            "1ali\nx2ali 8 0\n\t\x7f"
            "17 30\nx9",
            terminal_screens({"1\n" + enter_id + "ali\n" + registered + "\n",
                              "2\n" + enter_id + "ali 8 0\n" + entry_hour + "8\n" + entry_minute +
                                  "0\n" + exit_hour + "\t\b\b\b\b\b\b\b\b17 30\n" + exit_minute +
                                  "30\n" + recorded,
                              "9\n"})},
        // The prompts' widths are no multiples of 8: a tab after "Enter ID:"
        // takes 7 columns, after "Saat e Vorod : " 1.
        terminal_case{
            "a_tab_rubbed_out_right_after_a_prompt",
            "1\t\x7f"
            "ali\nx2ali\n\t\x7f"
            "8 0 17 30\nx9",
            terminal_screens({"1\n" + enter_id + "\t\b\b\b\b\b\b\bali\n" + registered + "\n",
                              "2\n" + enter_id + "ali\n" + entry_hour + "\t\b8 0 17 30\n" +
                                  entry_minute + "0\n" + exit_hour + "17\n" + exit_minute + "30\n" +
                                  recorded,
                              "9\n"})},
        // A form feed or vertical tab splits the line into words: it is
        // shown as the blank the word read takes it as, and the word after
        // it answers the next prompt, shown again there.
        terminal_case{"a_form_feed_is_shown_as_a_blank", "1al\fi\nx1x3x9",
                      terminal_screens({"1\n" + enter_id + "al i\n" + registered + "\n",
                                        "1\n" + enter_id + "i\n" + registered + "\n",
                                        "3\n" + listing({"al", "i"}), "9\n"})},
        terminal_case{"a_bad_number_stores_nothing", "1ali\nx2ali\n8:30 9\nx4ali\nx9",
                      terminal_screens({"1\n" + enter_id + "ali\n" + registered + "\n",
                                        "2\n" + enter_id + "ali\n" + entry_hour + "8:30 9\n" +
                                            invalid_number + "\n",
                                        "4\n" + enter_id + "ali\n", "9\n"})},
        // A word erase or a kill on an empty line takes nothing back, and
        // the cursor stays after the prompt: a tab there takes 7 columns.
        terminal_case{"a_word_erase_or_kill_on_an_empty_line_leaves_the_cursor",
                      "1\x17\x15\t\x7f"
                      "ali\nx9",
                      terminal_screens(
                          {"1\n" + enter_id + "\t\b\b\b\b\b\b\bali\n" + registered + "\n", "9\n"})},
        // Erase, word erase and kill edit the line before any read takes it;
        // an erase at the line's start does nothing.
        terminal_case{"the_line_is_edited_before_it_is_read",
                      "1\x7f"
                      "alx\x7fi\nx1one two\x17\x17three\nx1reza\x15"
                      "bob\nx3x9",
                      terminal_screens({"1\n" + enter_id + "alx\b \bi\n" + registered + "\n",
                                        "1\n" + enter_id +
                                            "one two\b \b\b \b\b \b\b \b\b \b\b \b\b \b"
                                            "three\n" +
                                            registered + "\n",
                                        "1\n" + enter_id + "reza\b \b\b \b\b \b\b \bbob\n" +
                                            registered + "\n",
                                        "3\n" + listing({"ali", "three", "bob"}), "9\n"})},
        // An erase takes back a whole UTF-8 character: the Persian ID stays
        // valid UTF-8.
        terminal_case{"an_erase_takes_back_a_whole_persian_letter",
                      "1\xd8\xb9\xd9\x84\xdb\x8c\x7f\nx3x9",
                      terminal_screens({"1\n" + enter_id + "\xd8\xb9\xd9\x84\xdb\x8c\b \b\n" +
                                            registered + "\n",
                                        "3\n" + listing({"\xd8\xb9\xd9\x84"}), "9\n"})},
        // Stray UTF-8 continuation bytes at a line's start are one character
        // to an erase, as they would be after a lead byte; each is shown in
        // a column of its own.
        terminal_case{"stray_continuation_bytes_are_erased_as_one",
                      "1\x80\x80\x7f"
                      "ali\nx9",
                      terminal_screens({"1\n" + enter_id + replaced + replaced + "\b \b\b \bali\n" +
                                            registered + "\n",
                                        "9\n"})},
        // A character cut short by Enter is shown as it came before the line end.
        terminal_case{
            "a_character_cut_short_by_a_line_end_is_shown", "1a\xe6\nx3x9",
            terminal_screens({"1\n" + enter_id + "a" + replaced + "\n" + id_not_utf8 + "\n",
                              "3\n" + listing({}), "9\n"})},
        // A NUL, as Ctrl-Space types it, is a key: it ends no input.
        terminal_case{"a_nul_key_is_an_invalid_selection", std::string("\0x9", 3),
                      terminal_screens({"\n" + invalid_selection + "\n", "9\n"})},
        // Arrow keys at the menu are keys of their own; at a prompt they are
        // typed text, shown as line mode shows controls.
        terminal_case{"arrow_keys_at_the_menu_and_in_a_line", "\x1b[Ax1a\x1b[Bb\nx9",
                      terminal_screens({"\n" + invalid_selection + "\n",
                                        "1\n" + enter_id + "a^[[Bb\n" + id_control + "\n", "9\n"})},
        // Bracketed-paste markers left on by an earlier program are neither
        // keys nor text.
        terminal_case{"paste_markers_are_dropped", "\x1b[200~1ali\n\x1b[201~x1b\x1b[200~ob\nx3x9",
                      terminal_screens({"1\n" + enter_id + "ali\n" + registered + "\n",
                                        "1\n" + enter_id + "bob\n" + registered + "\n",
                                        "3\n" + listing({"ali", "bob"}), "9\n"})},
        // An empty paste, its two markers back to back, at a key and in a line.
        terminal_case{"an_empty_paste_is_nothing", "\x1b[200~\x1b[201~1a\x1b[200~\x1b[201~li\nx9",
                      terminal_screens({"1\n" + enter_id + "ali\n" + registered + "\n", "9\n"})}),
    [](const testing::TestParamInfo<terminal_case>& param) {
        return std::string(param.param.name);
    });

// An erase rubs out a character's columns as the terminal draws it: two for
// a wide one; for one of no width, the cell it was drawn onto is drawn again
// without it. Each case registers the line taken, and lists it.
const std::string wide = "\u6f22";
const std::string wide_2 = "\u5b57";
const std::string zwnj = "\u200c";
const std::string yeh = "\u06cc";
const std::string meem = "\u0645";
const std::string circle = "\u25cc"; // a dotted circle, which a mark alone is drawn on

// The screen of key 1 taking a line that echoes as shown and stores id, then
// of key 3 listing it.
std::string registered_as(const std::string& shown, std::string_view id) {
    return terminal_screens(
        {"1\n" + enter_id + shown + "\n" + registered + "\n", "3\n" + listing({id}), "9\n"});
}

INSTANTIATE_TEST_SUITE_P(
    widths, at_a_terminal,
    testing::Values(
        terminal_case{"a_wide_letter_is_rubbed_out_in_two_columns",
                      "1" + wide + wide_2 + "\x7fx\nx3x9",
                      registered_as(wide + wide_2 + "\b \b\b \bx", wide + "x")},
        terminal_case{"a_non_joiner_erased_draws_its_letter_again",
                      "1" + meem + yeh + zwnj + "\x7fx\nx3x9",
                      registered_as(meem + yeh + zwnj + "\b" + yeh + "x", meem + yeh + "x")},
        // A mark with nothing of the line to be drawn onto, right after the
        // prompt, is drawn on a dotted circle, and erased with it; quoted
        // by literal next, the circle covers the caret.
        terminal_case{"a_mark_at_the_line_start_is_drawn_on_a_circle", "1\u0301\x7fx\nx3x9",
                      registered_as(circle + "\u0301\b \bx", "x")},
        terminal_case{"a_literal_mark_at_the_line_start_is_drawn_on_a_circle",
                      "1\x16\u0301\x7fx\nx3x9",
                      registered_as("^\b" + circle + "\u0301\b \bx", "x")},
        // Quoted after a letter, a mark is drawn onto the letter, and the
        // caret under the cursor is rubbed out first.
        terminal_case{"a_literal_mark_after_a_letter_rubs_out_the_caret",
                      "1\xd8\xb9\x16\u064e\nx3x9",
                      registered_as("\xd8\xb9^\b \b\u064e", "\xd8\xb9\u064e")},
        // A mark right after a tab is drawn on a circle too, and a kill
        // rubs out its column with the rest.
        terminal_case{
            "a_mark_after_a_tab_is_drawn_on_a_circle_and_killed",
            "1\xd8\xb9\t\u064e\x15"
            "a\nx3x9",
            registered_as("\xd8\xb9\t" + circle + "\u064e\b \b\b\b\b\b\b\b\b \b" + "a", "a")},
        // The marks drawn onto the cell before the one erased stay on it.
        terminal_case{"a_second_mark_erased_draws_its_letter_with_the_first",
                      "1e\u0301\u0302\x7fx\nx3x9",
                      registered_as("e\u0301\u0302\be\u0301x", "e\u0301x")},
        // A stray continuation byte goes with the control before it: the
        // erase takes both, and rubs out ^A and the byte's column.
        terminal_case{"a_control_with_a_stray_byte_after_it_is_rubbed_out_whole",
                      "1a\x01\x80\x7fx\nx3x9",
                      registered_as("a^A" + replaced + "\b \b\b \b\b \bx", "ax")},
        // A word erase over marks that leaves their letter draws it again;
        // marks on a letter it takes go with the letter.
        terminal_case{
            "a_word_erase_over_marks_and_a_non_joiner",
            "1a.\u0301\x17" + meem + zwnj + yeh +
                "\u064e\x17"
                "bc\nx3x9",
            registered_as("a.\u0301\b." + meem + zwnj + yeh + "\u064e\b \b\b \bbc", "a.bc")},
        // A tab after a wide letter at column 9 goes to 16: five columns.
        terminal_case{"a_tab_after_a_wide_letter_is_rubbed_out_to_its_start",
                      "1" + wide + "\t\x7fx\nx3x9",
                      registered_as(wide + "\t\b\b\b\b\bx", wide + "x")},
        // After a reprint the line starts in column 0: a tab after "ab"
        // there takes six columns.
        terminal_case{"a_tab_after_a_reprint_is_rubbed_out_from_column_0",
                      "1ab\x12\t\x7f"
                      "c\nx3x9",
                      registered_as("ab^R\nab\t\b\b\b\b\b\bc", "abc")},
        // What comes with a tab, a stray byte, is rubbed out with it, and
        // counts toward where a later tab started.
        terminal_case{"a_stray_byte_after_a_tab_is_rubbed_out_with_it", "1\t\x80\x7fx\nx3x9",
                      registered_as("\t" + replaced + "\b \b\b\b\b\b\b\b\bx", "x")},
        // A mark after a stray byte that came with a tab is drawn onto the
        // byte's replacement character, which its erase draws again: the tab
        // stays as it is.
        terminal_case{"a_mark_after_a_tab_and_a_stray_byte", "1\t\x80\u0301\x7fx\nx3x9",
                      terminal_screens({"1\n" + enter_id + "\t" + replaced + "\u0301\b" + replaced +
                                            "x\n" + id_not_utf8 + "\n",
                                        "3\n" + listing({}), "9\n"})},
        // A C1 control draws nothing either: a mark after it is drawn on a
        // circle, which its erase takes back.
        terminal_case{"a_mark_after_a_c1_control_is_drawn_on_a_circle",
                      "1\xc2\x85\u0301\x7fx\nx3x9",
                      terminal_screens({"1\n" + enter_id + "\xc2\x85" + circle + "\u0301\b \bx\n" +
                                            id_control + "\n",
                                        "3\n" + listing({}), "9\n"})},
        // A character shown cut short, which a later byte carries on, is
        // shown again as the one its bytes now make; the erase takes it whole.
        terminal_case{"a_character_shown_cut_short_is_shown_again_when_carried_on",
                      "1\xe2\x97\x12\x80\x7fx\nx3x9",
                      registered_as(replaced + replaced + "^R\n" + replaced + replaced +
                                        "\b \b\b \b\u25c0\b \bx",
                                    "x")},
        // The same after a kill, where the bytes of the line killed still
        // stand past its end: only what the line holds is drawn.
        terminal_case{"a_character_carried_on_after_a_kill_is_shown_from_the_line",
                      "1ab\xc3\xa9\x15\xe2\x97\x12\x8c\x7fx\nx3x9",
                      registered_as("ab\u00e9\b \b\b \b\b \b" + replaced + replaced + "^R\n" +
                                        replaced + replaced + "\b \b\b \b" + circle + "\b \bx",
                                    "x")},
        // A stray byte goes with the character before it: the erase takes
        // both, rubs out the byte's column, and a mark's cell is drawn again
        // without the mark.
        terminal_case{"a_stray_byte_after_a_letter_is_erased_with_it", "1ab\x80\x7f\nx3x9",
                      registered_as("ab" + replaced + "\b \b\b \b", "a")},
        terminal_case{"a_stray_byte_after_a_mark_is_erased_with_it", "1e\u0301\x80\x7fx\nx3x9",
                      registered_as("e\u0301" + replaced + "\b \b\bex", "ex")},
        terminal_case{"a_stray_byte_after_a_mark_on_a_circle_is_erased_with_it",
                      "1\u0301\x80\x7f"
                      "a\nx3x9",
                      registered_as(circle + "\u0301" + replaced + "\b \b\b \ba", "a")},
        terminal_case{"a_tab_after_a_stray_byte_after_a_tab",
                      "1a\t\x80\t\x7f\x7f"
                      "b\nx3x9",
                      registered_as("a\t" + replaced + "\t\b\b\b\b\b\b\b\b \b\b\b\b\b\b\bb", "ab")},
        // A line that an end of file ended, its last byte a literal line
        // end, still gets its line end on the screen.
        terminal_case{"a_line_ended_by_ctrl_d_after_a_literal_line_end", "1ab\x16\n\x04x3x9",
                      registered_as("ab^\b^J", "ab")},
        // A reprint shows a mark at the line's start on its circle, a stray
        // byte after it apart.
        terminal_case{"a_mark_and_a_stray_byte_reprinted", "1\u0301\x80\x12\nx9",
                      terminal_screens({"1\n" + enter_id + circle + "\u0301" + replaced + "^R\n" +
                                            circle + "\u0301" + replaced + "\n" + id_mark + "\n",
                                        "9\n"})},
        terminal_case{"a_kill_rubs_out_every_column",
                      "1" + wide + zwnj + meem + "\x15" + yeh + "\nx3x9",
                      registered_as(wide + zwnj + meem + "\b \b\b \b\b \b" + yeh, yeh)}),
    [](const testing::TestParamInfo<terminal_case>& param) {
        return std::string(param.param.name);
    });

// A pasted line of any length is one line: line mode keeps its first 4095
// bytes and drops the rest up to its end, and nothing of it reaches the
// menu as keys.
TEST(at_a_terminal, a_line_of_any_length_is_one_line) {
    for (const std::size_t length : {4094U, 4095U, 4096U, 16384U, 16385U, 100000U}) {
        const std::string screen =
            on_a_terminal("1" + std::string(length, '9') + "\nx1bob\nx3x9", 0);
        EXPECT_NE(screen.find(id_too_long + "\n"), std::string::npos) << length;
        EXPECT_NE(screen.find("3\n" + listing({"bob"}) + clear_screen + menu + "9\n"),
                  std::string::npos)
            << length;
        EXPECT_EQ(screen.find(invalid_selection), std::string::npos) << length;
    }
}

// Echo that comes at once is written a line's worth at a time: a paste of
// lines that echo at length shows what slow typing shows.
TEST(at_a_terminal, a_paste_that_echoes_at_length_shows_what_typing_shows) {
    const std::string controls(4095, '\x01');
    const std::string input = "1" + controls + "\x15" + controls + "\x15" + controls + "\nx9";
    const std::string typed = on_a_terminal(input, 1);
    EXPECT_EQ(on_a_terminal(input, 0), typed);
    EXPECT_NE(typed.find(id_too_long + "\n"), std::string::npos);
}

// A session pasted at once is written in a few large pieces, not a write an
// output operation: the first menu before the read that waits for the paste,
// then a full buffer at a time, then the rest at the end.
TEST(at_a_terminal, a_pasted_session_is_written_in_a_few_large_pieces) {
    std::string input;
    for (int i = 0; i < 60; ++i) {
        input += "1id" + std::to_string(i) + "\nx3x2id0 8 0 16 30\nx";
    }
    input += "9";
    byte_device dev(input, {.input_is_terminal = true, .output_is_terminal = true});
    employee_table table;
    {
        console::wiring wired(dev);
        console::services con = wired.services();
        run_menu(table, con);
    }
    // Writes of 64 KiB, a pipe's worth and more than a terminal takes at
    // once: the first menu alone before the paste is read, then the screen
    // in pieces of that size, and the rest at the end.
    constexpr std::size_t write_size = 65536;
    ASSERT_GT(dev.output.size(), write_size);
    EXPECT_LE(dev.writes, 2 + static_cast<int>(dev.output.size() / write_size));
}

// The start of a paste marker at the very end of a full read waits there for
// its rest, which comes in the next read.
TEST(at_a_terminal, a_paste_marker_cut_by_a_full_read_is_still_dropped) {
    const std::string line = "1" + std::string(console::delivered_bytes::capacity - 5, 'y') + "\n";
    const std::string input = line + "\x1b[200~x9";
    const std::string screen = on_a_terminal(input, 0);
    EXPECT_EQ(screen, on_a_terminal(input, 1));
    // The refusal's end, then the menu and the 9 that quits.
    const std::string refusal_end = id_too_long.substr(id_too_long.size() - 7) + "\n";
    EXPECT_TRUE(screen.ends_with(refusal_end + clear_screen + menu + "9\n"))
        << screen.substr(16000);
}

// A full line of 4096 bytes, its eol key last: the key is the word's last
// byte, and the whole line reaches the word read.
TEST(at_a_terminal, a_full_line_ended_by_an_eol_key_keeps_that_key) {
    console::line_settings keys;
    keys.end_of_line = ';';
    const std::string input = "1" + std::string(4092, ' ') + "ali;x3x9";
    const session s =
        run(input, {.input_is_terminal = true, .output_is_terminal = true, .editing = keys});
    EXPECT_NE(s.table.find("ali;"), nullptr);
    EXPECT_EQ(s.table.count(), 1);
}

// After a kill without echoke the line starts again in column 0; a stray
// continuation byte erased there leaves the cursor in column 0, and a tab
// then rubbed out goes back all of its 8 columns.
TEST(at_a_terminal, a_kill_without_echoke_starts_the_line_in_column_0) {
    console::line_settings keys;
    keys.echo_kill_erase = false;
    const session s = run("1x\x15\x80\x7f\t\x7fy\nx9",
                          {.input_is_terminal = true, .output_is_terminal = true, .editing = keys});
    EXPECT_EQ(s.output, terminal_screens({"1\n" + enter_id + "x^U\n" + replaced +
                                              "\b \b\t\b\b\b\b\b\b\b\by\n" + registered + "\n",
                                          "9\n"}));
}

// In column 0 marks are drawn onto nothing: erasing one of them there draws
// nothing again. The ID left, a mark before its letter, is refused.
// After a kill without echoke the line starts in column 0: a mark there is
// drawn on a circle, and the second mark on it, erased, draws the circle
// and the first mark again.
TEST(at_a_terminal, a_mark_after_a_kill_is_drawn_on_a_circle) {
    console::line_settings keys;
    keys.echo_kill_erase = false;
    const session s = run("1x\x15\u0301\u0302\x7fy\nx9",
                          {.input_is_terminal = true, .output_is_terminal = true, .editing = keys});
    EXPECT_EQ(s.output, terminal_screens({"1\n" + enter_id + "x^U\n" + circle + "\u0301\u0302\b" +
                                              circle + "\u0301y\n" + id_mark + "\n",
                                          "9\n"}));
}

// An eol key that starts a character, as a Latin-1 terminal sets e-acute
// (0xE9), ends the line and is shown as it came.
TEST(at_a_terminal, an_eol_key_that_starts_a_character_is_shown) {
    console::line_settings keys;
    keys.end_of_line = 0xE9;
    const session s =
        run("1ab\xe9x9", {.input_is_terminal = true, .output_is_terminal = true, .editing = keys});
    EXPECT_EQ(
        s.output,
        terminal_screens({"1\n" + enter_id + "ab" + replaced + "\n" + id_not_utf8 + "\n", "9\n"}));
}

// Without iexten an eol2 key is a plain character, as in line mode.
TEST(at_a_terminal, eol2_ends_no_line_without_iexten) {
    console::line_settings keys;
    keys.end_of_line_2 = ';';
    keys.extended = false;
    const session s =
        run("1ab;c\nx9", {.input_is_terminal = true, .output_is_terminal = true, .editing = keys});
    EXPECT_EQ(s.output, terminal_screens({"1\n" + enter_id + "ab;c\n" + registered + "\n", "9\n"}));
}

// With standard output a file, what the operator types is shown on the
// terminal and the file holds none of it.
TEST(at_a_terminal, echo_goes_to_the_terminal_and_output_to_standard_output) {
    const session s = run("1ali reza\nx1x9", {.input_is_terminal = true});
    EXPECT_EQ(s.echoed, "1ali reza\n1reza\n9"); // a key wait's key is not shown
    EXPECT_EQ(s.output, screens({"\n" + enter_id + registered + "\n",
                                 "\n" + enter_id + registered + "\n", "\n"}));
}

// On a terminal of its own the cursor follows the echo alone: after the
// menu keys x and 1 echoed there, in column 2, a tab takes six columns, and
// its erase goes back six, not the seven it would take after "Enter ID:",
// which went to standard output.
TEST(at_a_terminal, with_output_elsewhere_the_cursor_follows_the_echo_alone) {
    const session s = run("x 1\t\x7f"
                          "a\nx9",
                          {.input_is_terminal = true});
    EXPECT_EQ(s.echoed, "x1\t\b\b\b\b\b\ba\n9");
}

} // namespace
