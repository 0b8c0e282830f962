#pragma once

namespace console {

// What a character is to the eye: whether it shows by itself, leans on the
// character before it, or shows nothing. Each code point has one look, from
// the Unicode version named in unicode_tables.hpp.
enum class char_look {
    shown,        // draws by itself: a letter, a digit, a sign, an emoji
    mark,         // a combining mark of no column, drawn onto the character before it
    joiner,       // ZWNJ or ZWJ: shows only in how its neighbours join
    selector,     // an emoji's presentation selector: text or emoji style
    unseen,       // a blank, or a character that shows nothing and leans on none
    control,      // C0, DEL or C1: drives the terminal
    unassigned,   // no character is assigned to the point yet
    noncharacter, // a point kept out of text for good
};

// The look of a character of valid UTF-8.
char_look look_of(char32_t point);

// The selector changes how a terminal draws the base: Unicode defines the
// sequence of the two, and it gives the base the presentation it does not
// have by default. A terminal draws every other variation sequence as its
// character alone.
bool variation_defined(char32_t base, char32_t selector);

} // namespace console
