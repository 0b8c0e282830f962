#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>

namespace console {

// The code points from first to last, both included.
struct interval {
    char32_t first;
    char32_t last;
};

// The table can be searched by in_table(): each interval in order, apart
// from the one before it by at least one point.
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

// One of the table's intervals holds the point. The search halves the table
// by the intervals' first points: the interval before the first one that
// starts past the point is the only one that can hold it.
inline bool in_table(std::span<const interval> table, char32_t point) {
    const auto after = std::ranges::upper_bound(table, point, {}, &interval::first);
    return after != table.begin() && point <= std::prev(after)->last;
}

} // namespace console
