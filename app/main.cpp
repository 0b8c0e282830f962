#include "app/menu.hpp"
#include "app/table.hpp"
#include "console/console.hpp"
#include "console/terminal.hpp"

int main() {
    console::terminal screen;
    console::console con(screen);
    employee_table table;
    run_menu(table, con);
    return 0;
}
