#include "app/menu.hpp"
#include "app/table.hpp"
#include "console/console.hpp"
#include "console/sandbox.hpp"
#include "console/terminal.hpp"

int main() {
    // The terminal and the console live for the whole run in static storage,
    // owned here alone: their buffers' pages are touched only as they fill,
    // where in this frame the stack-clash probes would touch every page of
    // them at the start.
    static console::terminal screen;
    // From the first menu on, the register only reads its keys, writes its
    // screen, handles its signals and ends; where confinement cannot be had
    // it runs on unconfined.
    console::confine();
    static console::console con(screen);
    employee_table table;
    run_menu(table, con);
    return 0;
}
