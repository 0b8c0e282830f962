// Once the menu runs, the register allocates nothing on the heap: every
// operator new in this test program is counted while a session runs.

#include "app/menu.hpp"
#include "app/table.hpp"
#include "console/wiring.hpp"
#include "support/byte_device.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {
// Both non-array forms of operator new below add to this counter. The test compares its value
// before and after a session, so allocations made outside that span don't matter.
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    ++allocations;
    // malloc(0) may return null, which would be taken for a failure here, so a request for zero
    // bytes asks for one.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
// Forwards without counting, so an array allocation adds one and not two.
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

TEST(no_heap, a_session_with_every_command_allocates_nothing) {
    std::string input = "1" + std::string(100000, 'w') + "\n";
    // The table holds 20 employees, so the 21st registration takes the refusal path.
    for (int i = 0; i < 21; ++i) {
        input += "1id" + std::to_string(i) + "\n";
    }
    // Fills id3's 31 days, so that the next 2id3 meets a full list.
    for (int i = 0; i < 31; ++i) {
        input += "2id3 8 0 16 30\n";
    }
    input += "2id3\n2id4 8:30\nx3x4id3\n5id3\n5nobody\n\x1b[Ax9";
    for (const bool terminal : {false, true}) {
        byte_device dev(input, {.input_is_terminal = terminal});
        // Reserved before the count starts: growth of the device's own strings would otherwise be
        // counted as the register's.
        dev.output.reserve(1 << 20);
        dev.echoed.reserve(1 << 20);
        employee_table table;
        const long before = allocations.load();
        {
            // The scope closes before the check, so tearing down the wiring is counted too.
            console::wiring wired(dev);
            console::services con = wired.services();
            run_menu(table, con);
        }
        EXPECT_EQ(allocations.load() - before, 0) << (terminal ? "terminal" : "pipe");
        EXPECT_LT(dev.output.size(), std::size_t{1} << 20);
        if (!terminal) {
            EXPECT_EQ(table.count(), 20);
        }
    }
}

} // namespace
