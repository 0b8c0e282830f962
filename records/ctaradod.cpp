/*
 * Stores a day's four numbers as they are given and builds the printed day in a text_line first,
 * so the services receive it as one piece of text.
 */
#include "records/ctaradod.hpp"

#include "console/screen/text_line.hpp"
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
    console::text_line day;
    day << "Vorod: " << vorod_hour << ":" << vorod_min << "    Khoroj: " << khoroj_hour << ":"
        << khoroj_min << "  ";
    out << day.text();
}
