#include "app/menu.hpp"
#include "app/table.hpp"
#include "console/console.hpp"
#include "console/sandbox.hpp"
#include "console/terminal.hpp"

int main() {
    console::terminal screen;
    // From the first menu on, the register only reads its keys, writes its
    // screen, handles its signals and ends; where confinement cannot be had
    // it runs on unconfined.
    console::confine();
    console::console con(screen);
    employee_table table;
    run_menu(table, con);
    return 0;
}
