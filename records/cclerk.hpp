#pragma once

#include "records/ctaradod.hpp"

#include <cstdint>

// One employee: an ID and up to 31 day records, in the order they were added.
class cclerk {
public:
    static constexpr std::int16_t max_days = 31;
    static constexpr std::int16_t id_size = 20; // at most 19 bytes and the NUL

    cclerk() = default;
    cclerk(const cclerk&) = default;
    cclerk& operator=(const cclerk&) = default;
    ~cclerk();

    bool operator==(const cclerk&) const = default;

    // Stores the next day; false, storing nothing, when all 31 are taken.
    bool add_day(std::int16_t vhour, std::int16_t vmin, std::int16_t khhour, std::int16_t khmin);
    // Total minutes worked over the stored days.
    std::int32_t karkard() const;

    std::int16_t day_count() const { return last_day; }
    bool days_full() const { return last_day == max_days; }
    // Day i, for 0 <= i < day_count().
    const ctaradod& day(std::int16_t i) const { return days[i]; }

    // The employee's ID, NUL-terminated; set when the employee is registered.
    char id[id_size] = {};

private:
    ctaradod days[max_days];
    std::int16_t last_day = 0;
};
