#include "console/text/char_width.hpp"

#include "console/text/intervals.hpp"
#include "console/text/unicode_tables.hpp"
#include "console/text/utf8.hpp"

namespace console {

static_assert(sorted_and_apart(unicode_tables::zero_width));
static_assert(sorted_and_apart(unicode_tables::wide));

// Nothing below the combining diacritics is in either table: the text the
// register writes itself, ASCII, takes one column without a search, which
// keeps a screen's worth of it cheap to follow.
constexpr char32_t first_in_a_table = 0x300;
static_assert(unicode_tables::zero_width[0].first >= first_in_a_table);
static_assert(unicode_tables::wide[0].first >= first_in_a_table);

int char_width(char32_t point) {
    if (point < first_in_a_table) {
        return control_point(point) ? 0 : 1;
    }
    if (in_table(unicode_tables::zero_width, point)) {
        return 0;
    }
    return in_table(unicode_tables::wide, point) ? 2 : 1;
}

} // namespace console
