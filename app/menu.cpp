/*
 * Loops over drawing the menu, reading a key, running its command and waiting for another key. The
 * table and console are passed through to the commands, so what one command stores is there for
 * the next.
 */
#include "app/menu.hpp"

#include "app/commands.hpp"

#include "console/services.hpp"

namespace {

void draw_menu(console::services& con) {
    con.clrscr();
    con << "1) Karmande jadid\n"
           "2) Darj e Vorod o khoroj karmand\n"
           "3) List e karmandan\n"
           "4) List e vorod o khoroj yek karmand\n"
           "5) mohasebe karkard e yek karmand\n"
           "9) khoroj\n"
           "Press selection : ";
}

// The commands by the digit of their key, as typed in any of its scripts.
void run_command(const console::key& ch, int digit, employee_table& table, console::services& con) {
    switch (digit) {
    case 1:
        register_employee(table, con);
        break;
    case 2:
        record_day(table, con);
        break;
    case 3:
        list_employees(table, con);
        break;
    case 4:
        list_days(table, con);
        break;
    case 5:
        show_karkard(table, con);
        break;
    default:
        con << "Invalid Selection.\n";
        con.drop_rest_of_key_line(ch);
        break;
    }
}

} // namespace

void run_menu(employee_table& table, console::services& con) {
    for (;;) {
        draw_menu(con);
        const console::key ch = con.getche();
        con << console::endl;
        const int digit = ch.digit();
        // Tested before run_command, so that neither 9 nor the end of input is answered as an
        // invalid selection.
        if (ch.ended() || digit == 9) {
            return;
        }
        run_command(ch, digit, table, con);
        // On piped input such as "1id0\n", the line end the command left unread answers this wait.
        if (con.getch().ended()) {
            return;
        }
    }
}
