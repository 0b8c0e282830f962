#include "app/menu.hpp"
#include "app/table.hpp"
#include "support/byte_device.hpp"
#include "support/table_invariants.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace {

const std::string menu = "1) Karmande jadid\n"
                         "2) Darj e Vorod o khoroj karmand\n"
                         "3) List e karmandan\n"
                         "4) List e vorod o khoroj yek karmand\n"
                         "5) mohasebe karkard e yek karmand\n"
                         "9) khoroj\n"
                         "Press selection : ";

// The output of a session through a pipe: a menu before each answer, where an
// answer is the echoed key, its line end and what the command wrote.
std::string screens(std::initializer_list<const char*> answers) {
    std::string out;
    for (const char* answer : answers) {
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
std::string registered(std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += menu + "1\nEnter ID:Darj shod\n";
    }
    return out;
}

struct session {
    std::string output;
    employee_table table;
};

session run(const std::string& input) {
    byte_device dev(input);
    session s;
    {
        console::console con(dev);
        run_menu(s.table, con);
    }
    s.output = dev.output;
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
        session_case{"end_of_input_at_a_key_wait_quits", "7", screens({"7\nInvalid Selection.\n"})},
        session_case{"invalid_keys_and_a_9_at_the_key_wait", "7999",
                     screens({"7\nInvalid Selection.\n", "9\n"})},
        session_case{"a_control_key_is_not_echoed", "\x01x9",
                     screens({"\nInvalid Selection.\n", "9\n"})},
        session_case{"an_arrow_key_is_one_invalid_selection", "\x1b[Ax9",
                     screens({"\nInvalid Selection.\n", "9\n"})},
        session_case{"a_utf8_key_is_echoed_whole_and_invalid", "\xc3\xa9x9",
                     screens({"\xc3\xa9\nInvalid Selection.\n", "9\n"})},
        session_case{"empty_list", "3x9", screens({"3\nID karmandan\n============\n", "9\n"})},
        session_case{"register_and_list", registering({"ali", "reza", "Ali"}) + "3x9",
                     registered(3) +
                         screens({"3\nID karmandan\n============\n0)ali\n1)reza\n2)Ali\n", "9\n"})},
        session_case{"duplicate_id_is_refused", registering({"ali", "ali"}) + "3x9",
                     registered(1) + screens({"1\nEnter ID:ID already exists.\n",
                                              "3\nID karmandan\n============\n0)ali\n", "9\n"})},
        session_case{
            "overlong_id_is_refused_whole",
            registering({"abcdefghijklmnopqrst", "abcdefghijklmnopqrs"}) + "3x9",
            screens({"1\nEnter ID:ID is too long (at most 19 bytes).\n"}) + registered(1) +
                screens({"3\nID karmandan\n============\n0)abcdefghijklmnopqrs\n", "9\n"})},
        session_case{"no_id_before_the_end_of_input", "1 \n ",
                     screens({"1\nEnter ID:No ID entered.\n"})},
        session_case{"an_id_with_a_control_byte_is_refused",
                     std::string("1a\x1b[2Jb\n1a") + '\0' + "b\n3x9",
                     screens({"1\nEnter ID:ID may not contain control characters.\n",
                              "1\nEnter ID:ID may not contain control characters.\n",
                              "3\nID karmandan\n============\n", "9\n"})},
        session_case{"unknown_ids", "2bob\n4bob\n5bob\n9",
                     screens({"2\nEnter ID:ID not found\n", "4\nEnter ID:ID not found\n",
                              "5\nEnter ID:ID not found\n", "9\n"})},
        session_case{"overlong_and_missing_lookup_ids",
                     registering({"abcdefghijklmnopqrs"}) + "5abcdefghijklmnopqrst\n4",
                     registered(1) +
                         screens({"5\nEnter ID:ID not found\n", "4\nEnter ID:ID not found\n"})},
        session_case{"record_list_and_total",
                     registering({"ali"}) + "2ali\n8\n5\n17\n30\n2ali 9 0 10 5\n4ali\n5ali\n9",
                     registered(1) +
                         screens({"2\nEnter ID:Saat e Vorod : Daghighe e Vorod : Saat e Khoroj : "
                                  "Daghighe e Khoroj : Sabt shod\n",
                                  "2\nEnter ID:Saat e Vorod : Daghighe e Vorod : Saat e Khoroj : "
                                  "Daghighe e Khoroj : Sabt shod\n",
                                  "4\nEnter ID:Vorod: 8:5    Khoroj: 17:30  \n"
                                  "Vorod: 9:0    Khoroj: 10:5  \n",
                                  "5\nEnter ID:Karkard = 10:30\n", "9\n"})},
        session_case{"one_day_of_65_minutes", registering({"ali"}) + "2ali 9 0 10 5\n5ali\n9",
                     registered(1) + screens({"2\nEnter ID:Saat e Vorod : Daghighe e Vorod : "
                                              "Saat e Khoroj : Daghighe e Khoroj : Sabt shod\n",
                                              "5\nEnter ID:Karkard = 1:5\n", "9\n"})},
        session_case{"empty_days_and_zero_total", registering({"ali"}) + "4ali\n5ali\n9",
                     registered(1) +
                         screens({"4\nEnter ID:\n", "5\nEnter ID:Karkard = 0:0\n", "9\n"})},
        session_case{"negative_total_of_minus_90", registering({"ali"}) + "2ali 10 30 9 0\n5ali\n9",
                     registered(1) + screens({"2\nEnter ID:Saat e Vorod : Daghighe e Vorod : "
                                              "Saat e Khoroj : Daghighe e Khoroj : Sabt shod\n",
                                              "5\nEnter ID:Karkard = -1:-30\n", "9\n"})},
        session_case{"negative_total_of_minus_59", registering({"ali"}) + "2ali 9 59 9 0\n5ali\n9",
                     registered(1) + screens({"2\nEnter ID:Saat e Vorod : Daghighe e Vorod : "
                                              "Saat e Khoroj : Daghighe e Khoroj : Sabt shod\n",
                                              "5\nEnter ID:Karkard = 0:-59\n", "9\n"})},
        session_case{"lookups_find_ids_case_sensitively",
                     registering({"ali", "Ali"}) + "2Ali 8 0 9 0\n5ali\n5Ali\n9",
                     registered(2) + screens({"2\nEnter ID:Saat e Vorod : Daghighe e Vorod : "
                                              "Saat e Khoroj : Daghighe e Khoroj : Sabt shod\n",
                                              "5\nEnter ID:Karkard = 0:0\n",
                                              "5\nEnter ID:Karkard = 1:0\n", "9\n"})}),
    [](const testing::TestParamInfo<session_case>& param) {
        return std::string(param.param.name);
    });

struct bad_number_case {
    const char* name;
    const char* times;   // typed after the ID
    const char* prompts; // the prompts written before the failure
};

void PrintTo(const bad_number_case& c, std::ostream* os) {
    *os << c.name;
}

class bad_numbers : public testing::TestWithParam<bad_number_case> {};

// A bad time stores nothing, drops the rest of its line, and the next command
// reads fresh input.
TEST_P(bad_numbers, store_nothing_and_leave_later_reads_working) {
    const bad_number_case& c = GetParam();
    const std::string input =
        registering({"ali"}) + "2ali " + c.times + " 1 2 3\n" + "2ali 8 0 9 0\n4ali\n9";
    const std::string expected =
        registered(1) +
        screens({(std::string("2\nEnter ID:") + c.prompts + "Invalid number.\n").c_str(),
                 "2\nEnter ID:Saat e Vorod : Daghighe e Vorod : Saat e Khoroj : "
                 "Daghighe e Khoroj : Sabt shod\n",
                 "4\nEnter ID:Vorod: 8:0    Khoroj: 9:0  \n", "9\n"});
    const session s = run(input);
    EXPECT_EQ(s.output, expected);
    EXPECT_EQ(s.table.find("ali")->day_count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    cases, bad_numbers,
    testing::Values(
        bad_number_case{"hex", "0x1A", "Saat e Vorod : "},
        bad_number_case{"clock_time", "8:30", "Saat e Vorod : "},
        bad_number_case{"letters_after_digits", "8 5a", "Saat e Vorod : Daghighe e Vorod : "},
        bad_number_case{"lone_sign", "8 5 +", "Saat e Vorod : Daghighe e Vorod : Saat e Khoroj : "},
        bad_number_case{"out_of_range", "8 5 17 65535",
                        "Saat e Vorod : Daghighe e Vorod : Saat e Khoroj : "
                        "Daghighe e Khoroj : "}),
    [](const testing::TestParamInfo<bad_number_case>& param) {
        return std::string(param.param.name);
    });

TEST(session, end_of_input_inside_the_times_stores_nothing_and_quits) {
    const session s = run(registering({"ali"}) + "2ali 8 5");
    EXPECT_EQ(s.output, registered(1) + screens({"2\nEnter ID:Saat e Vorod : Daghighe e Vorod : "
                                                 "Saat e Khoroj : Invalid number.\n"}));
    EXPECT_EQ(s.table.find("ali")->day_count(), 0);
}

TEST(session, a_full_table_refuses_the_21st_employee_before_asking) {
    std::string input;
    for (int i = 0; i < 20; ++i) {
        input += registering({"id" + std::to_string(i)});
    }
    const session s = run(input + "1e21\n9");
    EXPECT_EQ(s.output, registered(20) + screens({"1\nEmployee table is full.\n", "9\n"}));
    EXPECT_EQ(s.table.count(), 20);
    EXPECT_NE(s.table.find("id19"), nullptr);
}

TEST(session, a_full_day_list_refuses_the_32nd_day_before_the_prompts) {
    std::string input = registering({"ali"});
    for (int i = 0; i < 31; ++i) {
        input += "2ali 0 0 23 59\n";
    }
    const session s = run(input + "2ali\n5ali\n9");
    const std::string tail =
        screens({"2\nEnter ID:Day list is full.\n", "5\nEnter ID:Karkard = 743:29\n", "9\n"});
    ASSERT_GE(s.output.size(), tail.size());
    EXPECT_EQ(s.output.substr(s.output.size() - tail.size()), tail);
    EXPECT_EQ(s.table.find("ali")->day_count(), 31);
}

} // namespace

namespace {

// A session on a terminal whose bytes arrive chunk bytes at a time (0: a
// line at a time), with the terminal's echo on the screen.
std::string on_a_terminal(const std::string& input, std::size_t chunk) {
    byte_device dev(input, {.input_is_terminal = true, .output_is_terminal = true, .chunk = chunk});
    employee_table table;
    {
        console::console con(dev);
        run_menu(table, con);
    }
    EXPECT_EQ(broken_invariant(table), nullptr);
    EXPECT_EQ(dev.key_modes, 0);
    return dev.output;
}

// However the operator's bytes are bunched when they arrive, each goes to
// the read it was typed for, and the screen shows what slow typing shows.
TEST(typed_ahead, gives_the_outcome_and_screen_of_slow_typing) {
    for (const std::string input :
         {"1ali\nx1reza\nx3x9", "1ali reza\nx1x3x9", "1ali\nx2ali 8 0 16 30\nx4ali\nx5ali\nx9",
          "1ali\nx2bob 8 0 16 30\nx1reza\nx3x9", "1ali\nx2ali 8:30 9\nx4ali\nx9",
          "1\xd8\xb9\xd9\x84\xdb\x8c\nx\x1b[A\x1b[Bx3x9",
          "1a\xe2\x82\xac"
          "b\xf0\x9f\x98\x80\nx3x9",
          "1\x04x1al\x04i\nx3x9"}) {
        const std::string slow = on_a_terminal(input, 0);
        for (const std::size_t chunk : {1U, 2U, 3U, 5U, 8U, 13U, 64U, 4096U}) {
            EXPECT_EQ(on_a_terminal(input, chunk), slow)
                << testing::PrintToString(input) << " in chunks of " << chunk;
        }
    }
}

TEST(typed_ahead, a_pasted_line_is_shown_once_where_its_prompt_takes_it) {
    EXPECT_EQ(on_a_terminal("1ali\nx9", 4096),
              "\x1b[H\x1b[2J" + menu + "1\nEnter ID:ali\nDarj shod\n\x1b[H\x1b[2J" + menu + "9\n");
}

} // namespace

namespace {

// Erase keys typed ahead edit the line as the terminal's line mode would,
// down to nothing, without reaching into what came before the line.
TEST(typed_ahead, is_edited_before_a_line_read_takes_it) {
    const std::string erase(12, '\x7f');
    const std::string listing = "3\nID karmandan\n============\n0)ali\n";
    // All of it typed ahead while the menu waited for its key.
    constexpr std::size_t at_once = 4096;
    EXPECT_NE(on_a_terminal("1ab" + erase + "\nali\nx3x9", at_once).find(listing),
              std::string::npos);
    EXPECT_NE(on_a_terminal("1alx\x7fi\nx3x9", at_once).find(listing), std::string::npos);
    EXPECT_NE(on_a_terminal("1reza\x15"
                            "ali\nx3x9",
                            at_once)
                  .find(listing),
              std::string::npos);
    // Ctrl-D ends the line it is on; at the line's start, the read's input.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, at_once}) {
        EXPECT_EQ(on_a_terminal("1\x04x1al\x04i\nx3x9", chunk),
                  "\x1b[H\x1b[2J" + menu + "1\nEnter ID:No ID entered.\n\x1b[H\x1b[2J" + menu +
                      "1\nEnter ID:ali\nDarj shod\n\x1b[H\x1b[2J" + menu + listing +
                      "\x1b[H\x1b[2J" + menu + "9\n")
            << chunk;
    }
    // Erased whole and never ended, however it arrives: nothing is registered.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{14}, at_once}) {
        EXPECT_EQ(on_a_terminal("1" + erase, chunk).find("Darj shod"), std::string::npos) << chunk;
    }
}

} // namespace

namespace {

// A word ended by Ctrl-D looks at the next line for more of itself; when
// that line starts with a space, the key reads that follow take their keys
// from its front, and the end Ctrl-D gave it must move with them.
TEST(typed_ahead, keys_taken_from_a_line_ended_by_ctrl_d_keep_its_end_in_place) {
    const std::string clear = "\x1b[H\x1b[2J";
    const std::string listed = "3\nID karmandan\n============\n0)ab\n";
    EXPECT_EQ(on_a_terminal("1ab\x04 3\x04x1cd\nx3x9", 4096),
              clear + menu + "1\nEnter ID:ab 3Darj shod\n" + clear + menu + listed + clear + menu +
                  "1\nEnter ID:cd\nDarj shod\n" + clear + menu + listed + "1)cd\n" + clear + menu +
                  "9\n");
}

} // namespace

namespace {

// A terminal whose reads return the given results in turn, then the end of
// input. A result marked after_switch has come only once line mode is back:
// the console finds it when it looks just after leaving key mode.
class scripted_terminal final : public console::device {
public:
    struct read_result {
        std::string_view bytes;
        bool after_switch = false;
    };
    explicit scripted_terminal(std::span<const read_result> reads) : reads_(reads) {}

    bool input_is_terminal() const override { return true; }
    bool output_is_terminal() const override { return true; }
    console::editing_keys line_editing() const override { return {}; }
    std::size_t read(char* buffer, std::size_t size) override {
        if (next_ == reads_.size()) {
            return 0;
        }
        const std::size_t n = reads_[next_].bytes.copy(buffer, size);
        if (!key_mode_) {
            output.append(buffer, n); // the terminal's echo
        }
        ++next_;
        return n;
    }
    bool readable_within(int timeout_ms) override {
        return next_ < reads_.size() &&
               (timeout_ms != 0 || (reads_[next_].after_switch && !key_mode_));
    }
    void enter_key_mode() override { key_mode_ = true; }
    void leave_key_mode() override { key_mode_ = false; }
    void write(const char* bytes, std::size_t size) override { output.append(bytes, size); }
    void clear_screen() override { output += "<clear>"; }

    std::string output;

private:
    std::span<const read_result> reads_;
    std::size_t next_ = 0;
    bool key_mode_ = false;
};

std::string session_of(std::initializer_list<scripted_terminal::read_result> reads) {
    scripted_terminal dev({reads.begin(), reads.size()});
    employee_table table;
    {
        console::console con(dev);
        run_menu(table, con);
    }
    return dev.output;
}

// Line mode turns a Ctrl-D at an empty line into a read of nothing. Just
// after a key read it is found before any line read runs: it belongs to the
// line read that follows, after the bytes typed ahead, and to no key read.
TEST(typed_ahead, an_end_of_file_just_after_the_switch_ends_the_next_line_read) {
    const std::string listed = "3\nID karmandan\n============\n";
    for (const std::string_view typed : {"1ab", "1ab "}) {
        EXPECT_EQ(session_of({{typed}, {"", true}, {"x"}, {"3"}}),
                  "<clear>" + menu + "1\nEnter ID:" + std::string(typed.substr(1)) +
                      "Darj shod\n<clear>" + menu + listed + "0)ab\n")
            << typed;
    }
    EXPECT_EQ(session_of({{"1"}, {"", true}, {"x"}, {"3"}}),
              "<clear>" + menu + "1\nEnter ID:No ID entered.\n<clear>" + menu + listed);
    // A key read comes first: the end of file was for no line read.
    EXPECT_EQ(session_of({{"3"}, {"", true}, {"x"}, {"1"}, {"cd\n"}}),
              "<clear>" + menu + listed + "<clear>" + menu + "1\nEnter ID:cd\nDarj shod\n");
}

} // namespace
