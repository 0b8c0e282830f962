/*
 * Holds a day's entry and exit as four plain numbers, printed without padding and subtracted as
 * minutes.
 */
#include "records/ctaradod.hpp"

#include "console/services.hpp"

ctaradod::~ctaradod() {
    set(0, 0, 0, 0);
}

void ctaradod::set(std::int16_t vhour, std::int16_t vmin, std::int16_t khhour, std::int16_t khmin) {
    vorod_hour = vhour;
    vorod_min = vmin;
    khoroj_hour = khhour;
    khoroj_min = khmin;
}

void ctaradod::show(console::services& out) const {
    out << "Vorod: " << vorod_hour << ":" << vorod_min << "    Khoroj: " << khoroj_hour << ":"
        << khoroj_min << "  ";
}

std::int32_t ctaradod::karkard() const {
    // Hours and minutes are subtracted separately, so a minute borrow needs no special case: 8:50
    // to 17:30 gives 9 * 60 + 30 - 50 = 520.
    return (std::int32_t{khoroj_hour} - vorod_hour) * 60 + khoroj_min - vorod_min;
}
