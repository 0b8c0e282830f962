/*
 * Carries out the menu's commands on the employee table, with input and output through the console
 * passed in. Commands on one employee first turn a typed ID into a record through look_up, which
 * has already written the refusal when it gives nullptr, so they just return. The table decides
 * whether a new ID is accepted, and registration_refusal turns its reason into text for refuse to
 * write. No state is kept here between calls.
 */
#include "app/commands.hpp"

#include "console/screen/text_line.hpp"
#include "console/services.hpp"

namespace {

// A refused command writes why, a whole line, and drops the words left on
// its input line, so that they answer no later prompt; the line end stays
// for the key wait.
void refuse(console::services& con, std::string_view why) {
    con << why;
    con.drop_rest_of_line();
}

// Asks for an ID and finds the employee who has it; refuses an ID that
// nobody has, an overlong one, or none at all with "ID not found\n".
cclerk* look_up(employee_table& table, console::services& con) {
    con << "Enter ID:";
    char id[cclerk::id_size];
    const console::word_read typed = con.read_word(id);
    cclerk* found = nullptr;
    if (typed.status == console::word_status::word) {
        // The view spans just the typed bytes, so the whole ID is compared and "id1" does not
        // match "id10".
        found = table.find({id, typed.length});
    }
    if (found == nullptr) {
        refuse(con, "ID not found\n");
    }
    return found;
}

std::string_view registration_refusal(refusal why) {
    switch (why) {
    case refusal::table_full:
        return "Employee table is full.\n";
    case refusal::id_exists:
        return "ID already exists.\n";
    case refusal::id_control:
        return "ID may not contain control characters.\n";
    case refusal::id_not_utf8:
        return "ID is not valid UTF-8.\n";
    case refusal::id_invisible:
        return "ID may not contain blanks or invisible characters.\n";
    case refusal::id_joiner:
        return "ID may have a joiner only between two visible characters.\n";
    case refusal::id_mark:
        return "ID may not start with a combining mark.\n";
    case refusal::id_selector:
        return "ID may have a variation selector only where Unicode defines one.\n";
    case refusal::id_unassigned:
        return "ID may not contain unassigned code points.\n";
    case refusal::id_mark_twice:
        return "ID may not have one mark twice on a character.\n";
    case refusal::id_noncharacter:
        return "ID may not contain noncharacters.\n";
    case refusal::id_length:
        return "ID is too long (at most 19 bytes).\n";
    case refusal::none:
        break;
    }
    // Reached for refusal::none, which has no message. With no default label above, a compiler can
    // warn when a new refusal is left without its text.
    return {};
}

bool ask_time(console::services& con, std::string_view prompt, std::int16_t& value) {
    con << prompt;
    return con.read_number(value) == console::number_status::number;
}

} // namespace

void register_employee(employee_table& table, console::services& con) {
    // Checked before the prompt: with 20 employees, typing "1id20" is refused at once and "id20"
    // is dropped, where it could otherwise be read as menu keys.
    if (table.full()) {
        refuse(con, registration_refusal(refusal::table_full));
        return;
    }
    con << "Enter ID:";
    char id[cclerk::id_size];
    const console::word_read typed = con.read_word(id);
    switch (typed.status) {
    case console::word_status::end_of_input:
        con << "No ID entered.\n";
        return;
    case console::word_status::too_long:
        refuse(con, registration_refusal(refusal::id_length));
        return;
    case console::word_status::word:
        break;
    }
    // add checks the ID's characters and its uniqueness and stores nothing when it refuses, so a
    // failure needs no undoing here.
    if (const refusal why = table.add({id, typed.length}); why != refusal::none) {
        refuse(con, registration_refusal(why));
        return;
    }
    con << "Darj shod\n";
}

void record_day(employee_table& table, console::services& con) {
    cclerk* clerk = look_up(table, con);
    if (clerk == nullptr) {
        return;
    }
    if (clerk->days_full()) {
        refuse(con, "Day list is full.\n");
        return;
    }
    std::int16_t vhour = 0;
    std::int16_t vmin = 0;
    std::int16_t khhour = 0;
    std::int16_t khmin = 0;
    // The || stops at the first value that is not read as a number, so later prompts are not shown
    // and add_day runs only once all four are in.
    if (!ask_time(con, "Saat e Vorod : ", vhour) || !ask_time(con, "Daghighe e Vorod : ", vmin) ||
        !ask_time(con, "Saat e Khoroj : ", khhour) ||
        !ask_time(con, "Daghighe e Khoroj : ", khmin)) {
        refuse(con, "Invalid number.\n");
        return;
    }
    clerk->add_day(vhour, vmin, khhour, khmin);
    con << "Sabt shod";
}

void list_employees(const employee_table& table, console::services& con) {
    con << "ID karmandan\n============\n";
    // Rows carry the table index, which starts at 0: the first employee registered, say as id0, is
    // listed as "0)id0".
    for (std::int16_t i = 0; i < table.count(); ++i) {
        console::text_line line;
        line << i << ")" << table.clerk(i).id << "\n";
        con << line.text();
    }
}

void list_days(employee_table& table, console::services& con) {
    const cclerk* clerk = look_up(table, con);
    if (clerk == nullptr) {
        return;
    }
    for (std::int16_t j = 0; j < clerk->day_count(); ++j) {
        clerk->day(j).show(con);
        con << console::endl;
    }
}

void show_karkard(employee_table& table, console::services& con) {
    const cclerk* clerk = look_up(table, con);
    if (clerk == nullptr) {
        return;
    }
    const std::int32_t min = clerk->karkard();
    console::text_line total;
    // A total of 510 prints as 8:30, from 510 / 60 = 8 and 510 % 60 = 30.
    total << "Karkard = " << min / 60 << ":" << min % 60 << "\n";
    con << total.text();
}
