// Runs whole sessions on fuzzed bytes: they are the keys and the standard
// input, the menu loop runs to their end, and the table must then be
// consistent. The first byte picks how the input arrives: as from a pipe,
// or as from a terminal, where keys are read apart from the stream, and
// how many bytes the terminal hands over at a time (a line at a time, or
// chunks that bunch keys and lines as pasted or fast typed input does).

#include "app/menu.hpp"
#include "app/table.hpp"
#include "support/byte_device.hpp"
#include "support/table_invariants.hpp"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    byte_device dev(input, {.input_is_terminal = (data[0] & 1U) != 0,
                            .output_is_terminal = (data[0] & 2U) != 0,
                            .keep_output = false,
                            .chunk = static_cast<std::size_t>(data[0] >> 2U)});
    employee_table table;
    {
        console::console con(dev);
        run_menu(table, con);
    }
    if (const char* broken = broken_invariant(table)) {
        std::fprintf(stderr, "table invariant broken: %s\n", broken);
        std::abort();
    }
    if (dev.key_modes != 0) {
        std::fprintf(stderr, "key mode left entered\n");
        std::abort();
    }
    return 0;
}
