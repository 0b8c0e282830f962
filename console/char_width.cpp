#include "console/char_width.hpp"

#include "console/char_width_table.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>

namespace console {

namespace {

using char_width_table::interval;

// Searching a table halves it by the intervals' first points: that finds the
// one interval that may hold a point only if they are in order and apart.
constexpr bool sorted_and_apart(std::span<const interval> table) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].last < table[i].first) {
            return false;
        }
        if (i > 0 && table[i].first <= table[i - 1].last + 1) {
            return false;
        }
    }
    return true;
}

static_assert(sorted_and_apart(char_width_table::zero_width));
static_assert(sorted_and_apart(char_width_table::wide));

// C0, DEL and C1.
bool is_control(char32_t point) {
    return point < 0x20 || (point >= 0x7F && point < 0xA0);
}

// The interval before the first one that starts past the point is the only
// one that can hold it.
bool in_table(std::span<const interval> table, char32_t point) {
    const auto after = std::ranges::upper_bound(table, point, {}, &interval::first);
    return after != table.begin() && point <= std::prev(after)->last;
}

} // namespace

int char_width(char32_t point) {
    if (is_control(point) || in_table(char_width_table::zero_width, point)) {
        return 0;
    }
    return in_table(char_width_table::wide, point) ? 2 : 1;
}

} // namespace console
