#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// What the register writes, each text spelt here once: the tests build the
// screens they expect from these. They are written out as the operator reads
// them, never taken from the program. A text holds no line end of its own
// but where it spans lines (the menu, the list header, a listing).
namespace texts {

// The terminal's sequence that clears the screen before each menu.
inline const std::string clear_screen = "\x1b[H\x1b[2J";

inline const std::string menu = "1) Karmande jadid\n"
                                "2) Darj e Vorod o khoroj karmand\n"
                                "3) List e karmandan\n"
                                "4) List e vorod o khoroj yek karmand\n"
                                "5) mohasebe karkard e yek karmand\n"
                                "9) khoroj\n"
                                "Press selection : ";

// The prompts: an ID, then a day's four times in the order they are asked.
inline const std::string enter_id = "Enter ID:";
inline const std::string entry_hour = "Saat e Vorod : ";
inline const std::string entry_minute = "Daghighe e Vorod : ";
inline const std::string exit_hour = "Saat e Khoroj : ";
inline const std::string exit_minute = "Daghighe e Khoroj : ";

// The answers.
inline const std::string registered = "Darj shod";
inline const std::string recorded = "Sabt shod";
inline const std::string invalid_selection = "Invalid Selection.";
inline const std::string id_not_found = "ID not found";
inline const std::string no_id = "No ID entered.";
inline const std::string table_full = "Employee table is full.";
inline const std::string id_exists = "ID already exists.";
inline const std::string id_too_long = "ID is too long (at most 19 bytes).";
inline const std::string id_control = "ID may not contain control characters.";
inline const std::string id_not_utf8 = "ID is not valid UTF-8.";
inline const std::string id_invisible = "ID may not contain blanks or invisible characters.";
inline const std::string id_joiner = "ID may have a joiner only between two visible characters.";
inline const std::string id_mark = "ID may not start with a combining mark.";
inline const std::string id_selector =
    "ID may have a variation selector only where Unicode defines one.";
inline const std::string id_unassigned = "ID may not contain unassigned code points.";
inline const std::string id_noncharacter = "ID may not contain noncharacters.";
inline const std::string id_mark_twice = "ID may not have one mark twice on a character.";
inline const std::string days_full = "Day list is full.";
inline const std::string invalid_number = "Invalid number.";

inline const std::string list_header = "ID karmandan\n============\n";

// The employee list's line for an index and an ID: "0)ali".
inline std::string list_line(int index, std::string_view id) {
    return std::to_string(index) + ")" + std::string(id);
}

// The whole employee list of these IDs in order, each line ended.
inline std::string listing(std::initializer_list<std::string_view> ids) {
    std::string out = list_header;
    int index = 0;
    for (const std::string_view id : ids) {
        out += list_line(index++, id) + "\n";
    }
    return out;
}

// A day's line, "Vorod: 8:5    Khoroj: 17:30  ", from its entry and exit times.
inline std::string day_line(int vhour, int vmin, int khhour, int khmin) {
    return "Vorod: " + std::to_string(vhour) + ":" + std::to_string(vmin) +
           "    Khoroj: " + std::to_string(khhour) + ":" + std::to_string(khmin) + "  ";
}

// The total's line, "Karkard = 10:30", from its hours and minutes as shown.
inline std::string total_line(int hours, int minutes) {
    return "Karkard = " + std::to_string(hours) + ":" + std::to_string(minutes);
}

} // namespace texts
