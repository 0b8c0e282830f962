#include "console/text/char_look.hpp"

#include "console/text/intervals.hpp"
#include "console/text/unicode_tables.hpp"
#include "console/text/utf8.hpp"

#include <algorithm>
#include <span>

namespace console {

namespace {

// The points of one look but the shown ones, which are in no table.
struct look_table {
    char_look look;
    std::span<const interval> points;
};

// Apart from one another, as the script makes them: a point is in one at most.
constexpr look_table look_tables[] = {
    {char_look::mark, unicode_tables::marks},
    {char_look::unseen, unicode_tables::unseen},
    {char_look::joiner, unicode_tables::joiners},
    {char_look::selector, unicode_tables::selectors},
    {char_look::unassigned, unicode_tables::unassigned},
    {char_look::noncharacter, unicode_tables::noncharacters},
};

static_assert(std::ranges::all_of(look_tables,
                                  [](const look_table& t) { return sorted_and_apart(t.points); }));
static_assert(std::ranges::all_of(unicode_tables::variation_bases,
                                  [](const unicode_tables::selector_bases& s) {
                                      return sorted_and_apart(s.bases);
                                  }));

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
    return char_look::shown;
}

bool variation_defined(char32_t base, char32_t selector) {
    const auto* const found = std::ranges::find(unicode_tables::variation_bases, selector,
                                                &unicode_tables::selector_bases::selector);
    return found != unicode_tables::variation_bases.end() && in_table(found->bases, base);
}

} // namespace console
