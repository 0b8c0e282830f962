#pragma once

#include <cstdint>

namespace console {
class services;
}

// One day's attendance of one employee: the time of entry and the time of
// exit, stored as typed. No range is enforced: an exit may precede the entry.
class ctaradod {
public:
    ctaradod() = default;
    ctaradod(const ctaradod&) = default;
    ctaradod& operator=(const ctaradod&) = default;
    ~ctaradod();

    bool operator==(const ctaradod&) const = default;

    void set(std::int16_t vhour, std::int16_t vmin, std::int16_t khhour, std::int16_t khmin);
    // Writes the day as "Vorod: 8:5    Khoroj: 17:30  ", without a line end.
    void show(console::services& out) const;
    // Minutes worked on the day; negative when the exit precedes the entry.
    std::int32_t karkard() const {
        return (std::int32_t{khoroj_hour} - vorod_hour) * 60 + khoroj_min - vorod_min;
    }

private:
    std::int16_t vorod_hour = 0;
    std::int16_t vorod_min = 0;
    std::int16_t khoroj_hour = 0;
    std::int16_t khoroj_min = 0;
};
