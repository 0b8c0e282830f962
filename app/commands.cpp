#include "app/commands.hpp"

namespace {

using console::endl;

// Asks for an ID and finds the employee who has it; answers "ID not found"
// for an ID that nobody has, an overlong one, or none at all.
cclerk* look_up(employee_table& table, console::console& con) {
    con << "Enter ID:";
    char id[cclerk::id_size];
    const console::word_read typed = con.read_word(id);
    cclerk* found = nullptr;
    if (typed.status == console::word_status::word) {
        found = table.find({id, typed.length});
    }
    if (found == nullptr) {
        con << "ID not found\n";
    }
    return found;
}

std::string_view registration_answer(add_result result) {
    switch (result) {
    case add_result::added:
        return "Darj shod";
    case add_result::table_full:
        return "Employee table is full.";
    case add_result::id_exists:
        return "ID already exists.";
    case add_result::id_invalid:
        break;
    }
    return "ID may not contain control characters."; // the word read bounds its length
}

bool ask_time(console::console& con, std::string_view prompt, std::int16_t& value) {
    con << prompt;
    return con.read_number(value) == console::number_status::number;
}

} // namespace

void register_employee(employee_table& table, console::console& con) {
    if (table.full()) {
        con << registration_answer(add_result::table_full) << endl;
        return;
    }
    con << "Enter ID:";
    char id[cclerk::id_size];
    const console::word_read typed = con.read_word(id);
    switch (typed.status) {
    case console::word_status::end_of_input:
        con << "No ID entered." << endl;
        return;
    case console::word_status::too_long:
        con << "ID is too long (at most 19 characters)." << endl;
        return;
    case console::word_status::word:
        break;
    }
    con << registration_answer(table.add({id, typed.length})) << endl;
}

void record_day(employee_table& table, console::console& con) {
    cclerk* clerk = look_up(table, con);
    if (clerk == nullptr) {
        return;
    }
    if (clerk->days_full()) {
        con << "Day list is full." << endl;
        return;
    }
    std::int16_t vhour = 0;
    std::int16_t vmin = 0;
    std::int16_t khhour = 0;
    std::int16_t khmin = 0;
    if (!ask_time(con, "Saat e Vorod : ", vhour) || !ask_time(con, "Daghighe e Vorod : ", vmin) ||
        !ask_time(con, "Saat e Khoroj : ", khhour) ||
        !ask_time(con, "Daghighe e Khoroj : ", khmin)) {
        con << "Invalid number." << endl;
        con.discard_line();
        return;
    }
    clerk->add_day(vhour, vmin, khhour, khmin);
    con << "Sabt shod";
}

void list_employees(const employee_table& table, console::console& con) {
    con << "ID karmandan\n============\n";
    for (std::int16_t i = 0; i < table.count(); ++i) {
        con << i << ")" << table.clerk(i).id << endl;
    }
}

void list_days(employee_table& table, console::console& con) {
    const cclerk* clerk = look_up(table, con);
    if (clerk == nullptr) {
        return;
    }
    for (std::int16_t j = 0; j < clerk->day_count(); ++j) {
        clerk->day(j).show(con);
        con << endl;
    }
}

void show_karkard(employee_table& table, console::console& con) {
    const cclerk* clerk = look_up(table, con);
    if (clerk == nullptr) {
        return;
    }
    const std::int32_t min = clerk->karkard();
    con << "Karkard = " << min / 60 << ":" << min % 60 << endl;
}
