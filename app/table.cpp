#include "app/table.hpp"

#include "console/text/char_look.hpp"
#include "console/text/utf8.hpp"

#include <algorithm>
#include <iterator>

namespace {

using console::char_look;

// Reads an ID's characters in order. Its one rule: a character that shows
// nothing by itself is taken only where it leans on one that shows, so that
// no two IDs that look alike both pass.
class id_reader {
public:
    // What is wrong with the next character of the ID, or refusal::none.
    refusal take(char32_t point) {
        switch (console::look_of(point)) {
        case char_look::shown:
            return shown(point);
        case char_look::mark:
            return marking(point);
        case char_look::selector:
            return selecting(point);
        case char_look::joiner:
            return joining();
        case char_look::unseen:
            return refusal::id_invisible;
        case char_look::control:
            return refusal::id_control;
        case char_look::unassigned:
            return refusal::id_unassigned;
        case char_look::noncharacter:
            return refusal::id_noncharacter;
        }
        return refusal::id_invisible; // not reached: every look is named above
    }

    // What is wrong with an ID that ends after the characters taken: a
    // joiner at its end joins nothing.
    refusal end() const { return after_ == place::joiner ? refusal::id_joiner : refusal::none; }

private:
    // What the characters taken so far end with.
    enum class place {
        start, // nothing: the ID's start
        shown, // a character that shows, with what leans on it
        joiner // a ZWNJ or ZWJ, which a character that shows must follow
    };

    refusal shown(char32_t point) {
        after_ = place::shown;
        selectable_ = point;
        marks_ = 0;
        return refusal::none;
    }

    // A mark goes on the character that shows before it, or on the marks
    // and selector on that character; the same mark twice on it draws as
    // once.
    refusal marking(char32_t point) {
        if (after_ != place::shown) {
            return after_ == place::start ? refusal::id_mark : refusal::id_joiner;
        }
        if (std::find(on_it_, on_it_ + marks_, point) != on_it_ + marks_) {
            return refusal::id_mark_twice;
        }
        if (marks_ < std::size(on_it_)) {
            on_it_[marks_++] = point;
        }
        selectable_ = point;
        return refusal::none;
    }

    // A selector goes right after a character, or a mark on one, that
    // Unicode defines the sequence of the two for.
    refusal selecting(char32_t selector) {
        if (after_ == place::joiner) {
            return refusal::id_joiner;
        }
        if (!console::variation_defined(selectable_, selector)) {
            return refusal::id_selector;
        }
        selectable_ = none;
        return refusal::none;
    }

    // A joiner goes between two characters that show: the one before it
    // here, the one after it is what the next character must be.
    refusal joining() {
        if (after_ != place::shown) {
            return refusal::id_joiner;
        }
        after_ = place::joiner;
        selectable_ = none;
        return refusal::none;
    }

    // No character: Unicode defines no variation sequence after NUL.
    static constexpr char32_t none = 0;

    place after_ = place::start;
    char32_t selectable_ = none; // the character just taken, where a selector may follow it
    // The marks on the character that shows last: an ID of 19 bytes holds
    // no more than nine, two bytes each at least.
    char32_t on_it_[9] = {};
    std::size_t marks_ = 0;
};

} // namespace

std::int16_t employee_table::index_of(std::string_view id) const {
    for (std::int16_t i = 0; i < max_clerk; ++i) {
        if (id == clerks[i].id) {
            return i;
        }
    }
    return -1;
}

refusal employee_table::add(std::string_view id) {
    if (full()) {
        return refusal::table_full;
    }
    if (const refusal fault = fault_in(id); fault != refusal::none) {
        return fault;
    }
    if (index_of(id) >= 0) {
        return refusal::id_exists;
    }
    cclerk& clerk = clerks[max_clerk];
    id.copy(clerk.id, id.size());
    clerk.id[id.size()] = '\0';
    ++max_clerk;
    return refusal::none;
}

refusal employee_table::fault_in(std::string_view id) {
    if (id.empty() || id.size() > longest_id) {
        return refusal::id_length;
    }
    id_reader reader;
    while (!id.empty()) {
        const console::text_char c = console::first_char(id);
        if (c.kind == console::char_kind::invalid) {
            return refusal::id_not_utf8;
        }
        if (const refusal fault = reader.take(c.point); fault != refusal::none) {
            return fault;
        }
        id.remove_prefix(c.length);
    }
    return reader.end();
}
