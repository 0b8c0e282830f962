#include "app/menu.hpp"

#include "app/commands.hpp"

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

void run_command(const console::key& ch, employee_table& table, console::services& con) {
    if (ch.is('1')) {
        register_employee(table, con);
    } else if (ch.is('2')) {
        record_day(table, con);
    } else if (ch.is('3')) {
        list_employees(table, con);
    } else if (ch.is('4')) {
        list_days(table, con);
    } else if (ch.is('5')) {
        show_karkard(table, con);
    } else {
        con << "Invalid Selection." << console::endl;
    }
}

} // namespace

void run_menu(employee_table& table, console::services& con) {
    for (;;) {
        draw_menu(con);
        const console::key ch = con.getche();
        con << console::endl;
        if (ch.ended() || ch.is('9')) {
            return;
        }
        run_command(ch, table, con);
        if (con.getch().ended()) {
            return;
        }
    }
}
