#include "app/table.hpp"

#include "console/text/utf8.hpp"

#include <algorithm>

namespace {

struct code_range {
    char32_t first;
    char32_t last;
};

// Characters an ID may not hold though they print: blanks, which would make
// an ID look like two words, and characters that show nothing, which would
// make two IDs look alike or turn the rest of a list line around. The
// zero-width non-joiner and joiner (U+200C, U+200D) are not among them:
// Persian words are spelt with them.
constexpr code_range refused_in_ids[] = {
    {0x0020, 0x0020}, // space
    {0x00A0, 0x00A0}, // no-break space
    {0x00AD, 0x00AD}, // soft hyphen
    {0x061C, 0x061C}, // Arabic letter mark
    {0x1680, 0x1680}, // Ogham space mark
    {0x180E, 0x180E}, // Mongolian vowel separator
    {0x2000, 0x200A}, // en quad to hair space
    {0x200B, 0x200B}, // zero-width space
    {0x200E, 0x200F}, // left-to-right and right-to-left marks
    {0x2028, 0x2029}, // line and paragraph separators
    {0x202A, 0x202E}, // embeddings and overrides of direction
    {0x202F, 0x202F}, // narrow no-break space
    {0x205F, 0x205F}, // medium mathematical space
    {0x2060, 0x2064}, // word joiner and invisible operators
    {0x2066, 0x206F}, // isolates of direction and deprecated format characters
    {0x3000, 0x3000}, // ideographic space
    {0xFEFF, 0xFEFF}, // zero-width no-break space (byte order mark)
    {0xFFF9, 0xFFFB}, // interlinear annotation characters
};

bool refused_in_an_id(char32_t point) {
    return std::ranges::any_of(refused_in_ids, [point](const code_range& range) {
        return point >= range.first && point <= range.last;
    });
}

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
    while (!id.empty()) {
        const console::text_char c = console::first_char(id);
        if (c.kind == console::char_kind::control) {
            return refusal::id_control;
        }
        if (c.kind == console::char_kind::invalid) {
            return refusal::id_not_utf8;
        }
        if (refused_in_an_id(c.point)) {
            return refusal::id_invisible;
        }
        id.remove_prefix(c.length);
    }
    return refusal::none;
}
