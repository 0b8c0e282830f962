/*
 * Fills a fixed array of day records from the front and sums minutes over the filled part, so
 * slots past last_day never count.
 */
#include "records/cclerk.hpp"

cclerk::~cclerk() {
    last_day = 0;
}

bool cclerk::add_day(std::int16_t vhour, std::int16_t vmin, std::int16_t khhour,
                     std::int16_t khmin) {
    if (days_full()) {
        return false;
    }
    days[last_day].set(vhour, vmin, khhour, khmin);
    ++last_day;
    return true;
}

std::int32_t cclerk::karkard() const {
    std::int32_t total = 0;
    for (std::int16_t i = 0; i < last_day; ++i) {
        total += days[i].karkard();
    }
    return total;
}
