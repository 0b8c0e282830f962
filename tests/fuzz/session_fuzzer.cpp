// Runs whole sessions on fuzzed bytes: they are the keys and the standard
// input, the menu loop runs to their end, and the table must then be
// consistent. The first byte picks how the input arrives: as from a pipe,
// or as from a terminal, whose keys the register edits into lines itself,
// and how many bytes arrive at a time (all at once, or chunks that bunch
// keys and lines as pasted or fast typed input does). The second picks the
// terminal's echo flags and extra line end.

#include "app/menu.hpp"
#include "app/table.hpp"
#include "support/byte_device.hpp"
#include "support/table_invariants.hpp"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);
    const unsigned settings = data[1];
    const console::line_settings editing{.end_of_line = (settings & 1U) != 0 ? ';' : -1,
                                         .extended = (settings & 2U) != 0,
                                         .echo_erase = (settings & 4U) != 0,
                                         .echo_kill = (settings & 8U) != 0,
                                         .echo_kill_erase = (settings & 16U) != 0,
                                         .echo_control = (settings & 32U) != 0};
    byte_device dev(input, {.input_is_terminal = (data[0] & 1U) != 0,
                            .output_is_terminal = (data[0] & 2U) != 0,
                            .keep_output = false,
                            .chunk = static_cast<std::size_t>(data[0] >> 2U),
                            .editing = editing});
    employee_table table;
    {
        console::services con(dev);
        run_menu(table, con);
    }
    if (const char* broken = broken_invariant(table)) {
        std::fprintf(stderr, "table invariant broken: %s\n", broken);
        std::abort();
    }
    return 0;
}
