#include "app/menu.hpp"
#include "app/table.hpp"
#include "console/device/plain_streams.hpp"
#include "console/device/sandbox.hpp"
#include "console/device/terminal.hpp"
#include "console/wiring.hpp"

namespace {

// Runs the register over its device: from the first menu on it only reads
// its keys, writes its screen, handles its signals and ends, and where
// confinement cannot be had it runs on unconfined. The console and the
// employee table live for the whole run in static storage, where their
// buffers, over a hundred KiB, stay untouched until written and off a stack
// that may be small.
int run(console::device& dev) {
    console::confine(dev.echo_goes() == console::destination::keys_terminal);
    static console::wiring wired(dev);
    static employee_table table;
    console::services con = wired.services();
    run_menu(table, con);
    return 0;
}

} // namespace

// The device is chosen once, here: the keys come from a terminal, which the
// register takes over, or from plain streams.
int main() {
    if (console::terminal::on_standard_input()) {
        static console::terminal keys_terminal;
        return run(keys_terminal);
    }
    static console::plain_streams streams;
    return run(streams);
}
