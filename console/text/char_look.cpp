#include "console/text/char_look.hpp"

#include "console/text/char_width.hpp"
#include "console/text/intervals.hpp"
#include "console/text/unicode_tables.hpp"
#include "console/text/utf8.hpp"

#include <algorithm>
#include <span>

namespace console {

namespace {

// The points of one look, marks and shown ones apart: a point of no column
// in none of these is a mark, and any other point shows.
struct look_table {
    char_look look;
    std::span<const interval> points;
};

// Apart from one another, as the script makes them: a point is in one at most.
constexpr look_table look_tables[] = {
    {char_look::unseen, unicode_tables::unseen},
    {char_look::joiner, unicode_tables::joiners},
    {char_look::selector, unicode_tables::selectors},
    {char_look::unassigned, unicode_tables::unassigned},
    {char_look::noncharacter, unicode_tables::noncharacters},
};

static_assert(std::ranges::all_of(look_tables,
                                  [](const look_table& t) { return sorted_and_apart(t.points); }));
static_assert(sorted_and_apart(unicode_tables::emoji_style_bases));
static_assert(sorted_and_apart(unicode_tables::text_style_bases));

constexpr char32_t text_style = 0xFE0E;  // VARIATION SELECTOR-15
constexpr char32_t emoji_style = 0xFE0F; // VARIATION SELECTOR-16

} // namespace

char_look look_of(char32_t point) {
    if (control_point(point)) {
        return char_look::control;
    }
    for (const look_table& table : look_tables) {
        if (in_table(table.points, point)) {
            return table.look;
        }
    }
    return char_width(point) == 0 ? char_look::mark : char_look::shown;
}

bool variation_defined(char32_t base, char32_t selector) {
    if (selector == emoji_style) {
        return in_table(unicode_tables::emoji_style_bases, base);
    }
    return selector == text_style && in_table(unicode_tables::text_style_bases, base);
}

} // namespace console
