#include "records/ctaradod.hpp"

ctaradod::~ctaradod() {
    set(0, 0, 0, 0);
}

void ctaradod::set(std::int16_t vhour, std::int16_t vmin, std::int16_t khhour, std::int16_t khmin) {
    vorod_hour = vhour;
    vorod_min = vmin;
    khoroj_hour = khhour;
    khoroj_min = khmin;
}

void ctaradod::show(console::console& out) const {
    // Built in place, as it is most of a day listing's output.
    constexpr std::size_t longest = 7 + 6 + 1 + 6 + 12 + 6 + 1 + 6 + 2;
    char* at = out.start_piece(longest);
    at = console::put(at, "Vorod: ");
    at = console::put(at, vorod_hour);
    at = console::put(at, ":");
    at = console::put(at, vorod_min);
    at = console::put(at, "    Khoroj: ");
    at = console::put(at, khoroj_hour);
    at = console::put(at, ":");
    at = console::put(at, khoroj_min);
    at = console::put(at, "  ");
    out.finish_piece(at);
}
