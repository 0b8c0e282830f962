// Checks the register's central claim on fuzzed sessions: however the bytes
// of one input are bunched when they arrive, every byte takes the one path,
// so the screen and the table come out the same. Each input runs twice,
// under two chunkings, and the two screens (what standard output shows, and
// the echo where it goes elsewhere) must be byte for byte the same, as must
// the two tables; each table must also be consistent.
//
// The header picks the rest: byte 0 whether the keys come from a terminal,
// whose keys the register edits into lines itself, or a pipe, and whether
// standard output is that terminal; byte 1 the echo flags, iexten and an
// eol key; bytes 2 to 7 the editing keys (erase, word erase, kill, end of
// file, literal next, reprint; 0xFF for one that is off); bytes 8 to 15 and
// 16 to 23 the two chunkings, the most bytes each read hands over in turn
// (0 for all there is). The rest is the input.

#include "app/menu.hpp"
#include "app/table.hpp"
#include "console/wiring.hpp"
#include "support/byte_device.hpp"
#include "support/table_invariants.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t header_size = 24;

struct outcome {
    std::string output;
    std::string echoed;
    employee_table table;
};

int editing_key(std::uint8_t byte) {
    return byte == 0xFF ? -1 : int{byte};
}

void run(std::string_view input, byte_device::options how, outcome& out) {
    byte_device dev(input, how);
    {
        console::wiring wired(dev);
        console::services con = wired.services();
        run_menu(out.table, con);
    }
    out.output = std::move(dev.output);
    out.echoed = std::move(dev.echoed);
}

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < header_size) {
        return 0;
    }
    const auto* bytes = reinterpret_cast<const char*>(data);
    const std::string_view input(bytes + header_size, size - header_size);
    const unsigned flags = data[1];
    const console::line_settings editing{.erase = editing_key(data[2]),
                                         .word_erase = editing_key(data[3]),
                                         .kill = editing_key(data[4]),
                                         .end_of_file = editing_key(data[5]),
                                         .literal_next = editing_key(data[6]),
                                         .reprint = editing_key(data[7]),
                                         .end_of_line = (flags & 1U) != 0 ? ';' : -1,
                                         .extended = (flags & 2U) != 0,
                                         .echo_erase = (flags & 4U) != 0,
                                         .echo_kill = (flags & 8U) != 0,
                                         .echo_kill_erase = (flags & 16U) != 0,
                                         .echo_control = (flags & 32U) != 0};
    byte_device::options how{.input_is_terminal = (data[0] & 1U) != 0,
                             .output_is_terminal = (data[0] & 2U) != 0,
                             .editing = editing};
    // Static: the tables are large for a fuzzer's stack, and each run
    // starts them afresh.
    static outcome first;
    static outcome second;
    first = outcome{};
    second = outcome{};
    how.chunks = {bytes + 8, 8};
    run(input, how, first);
    how.chunks = {bytes + 16, 8};
    run(input, how, second);
    if (const char* what = broken_invariant(first.table)) {
        broken(what);
    }
    if (first.output != second.output || first.echoed != second.echoed) {
        broken("two chunkings of one input gave two screens");
    }
    if (!(first.table == second.table)) {
        broken("two chunkings of one input gave two tables");
    }
    return 0;
}
