#include "console/text/char_width.hpp"

#include "console/text/char_width_table.hpp"
#include "console/text/utf8.hpp"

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

// The interval before the first one that starts past the point is the only
// one that can hold it.
bool in_table(std::span<const interval> table, char32_t point) {
    const auto after = std::ranges::upper_bound(table, point, {}, &interval::first);
    return after != table.begin() && point <= std::prev(after)->last;
}

} // namespace

// Nothing below the combining diacritics is in either table: the text the
// register writes itself, ASCII, takes one column without a search, which
// keeps a screen's worth of it cheap to follow.
constexpr char32_t first_in_a_table = 0x300;
static_assert(char_width_table::zero_width[0].first >= first_in_a_table);
static_assert(char_width_table::wide[0].first >= first_in_a_table);

int char_width(char32_t point) {
    if (point < first_in_a_table) {
        return control_point(point) ? 0 : 1;
    }
    if (in_table(char_width_table::zero_width, point)) {
        return 0;
    }
    return in_table(char_width_table::wide, point) ? 2 : 1;
}

} // namespace console
