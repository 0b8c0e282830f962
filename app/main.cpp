#include "app/menu.hpp"
#include "app/table.hpp"
#include "console/device/sandbox.hpp"
#include "console/device/terminal.hpp"
#include "console/services.hpp"

int main() {
    // The terminal and the console services live for the whole run in static
    // storage, owned here alone: their buffers, over a hundred KiB, stay off
    // a stack that may be small.
    static console::terminal tty;
    // From the first menu on, the register only reads its keys, writes its
    // screen, handles its signals and ends; where confinement cannot be had
    // it runs on unconfined.
    console::confine(tty.echo_goes() == console::echo_destination::keys_terminal);
    static console::services con(tty);
    employee_table table;
    run_menu(table, con);
    return 0;
}
