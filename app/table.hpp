#pragma once

#include "records/cclerk.hpp"

#include <cstdint>
#include <string_view>

// Why an ID is not registered, or none.
enum class refusal {
    none,
    table_full,      // all 20 employees are registered
    id_exists,       // an employee has this ID already
    id_control,      // the ID holds a control character (C0, DEL or C1)
    id_not_utf8,     // the ID is not valid UTF-8
    id_invisible,    // the ID holds a blank or a character that shows nothing
    id_joiner,       // a ZWNJ or ZWJ not between two characters that show
    id_mark,         // a combining mark with no character before it to go on
    id_mark_twice,   // a mark a character has already, which draws as once
    id_selector,     // a selector that changes nothing of the character before it
    id_unassigned,   // a code point with no character assigned to it
    id_noncharacter, // a noncharacter, kept out of text for good
    id_length        // empty, or over 19 bytes
};

// The employee table: 20 employees, registered ones at indices 0 to
// max_clerk - 1 in order of registration. It never shrinks. Every registered
// ID is unique and valid.
class employee_table {
public:
    bool operator==(const employee_table&) const = default;

    static constexpr std::int16_t capacity = 20;
    static constexpr std::size_t longest_id = cclerk::id_size - 1;

    bool full() const { return max_clerk == capacity; }
    std::int16_t count() const { return max_clerk; }
    // Registered employee i, for 0 <= i < count().
    const cclerk& clerk(std::int16_t i) const { return clerks[i]; }

    // The registered employee with exactly this ID, or nullptr.
    cclerk* find(std::string_view id) { return index_found(index_of(id)); }
    const cclerk* find(std::string_view id) const { return index_found(index_of(id)); }
    // Registers id at the next index, or says why not and stores nothing.
    refusal add(std::string_view id);

    // An ID is UTF-8 text of 1 to 19 bytes in which every character shows:
    // it must print as typed, look unlike every other ID, drive no terminal
    // and turn no text around when listed, and not be cut short by a NUL. A
    // character that shows nothing by itself stands only where it leans on
    // one that shows: a combining mark after one (or after its marks), a
    // variation selector right after a character (a mark among them) that
    // Unicode defines that sequence for, a ZWNJ or ZWJ between two. Blanks,
    // other characters that show nothing, controls, unassigned points and
    // noncharacters are refused anywhere.
    // Answers what is wrong with an ID, or refusal::none.
    static refusal fault_in(std::string_view id);

private:
    // The index of the registered employee with this ID, or -1.
    std::int16_t index_of(std::string_view id) const;
    cclerk* index_found(std::int16_t i) { return i < 0 ? nullptr : &clerks[i]; }
    const cclerk* index_found(std::int16_t i) const { return i < 0 ? nullptr : &clerks[i]; }

    cclerk clerks[capacity];
    std::int16_t max_clerk = 0;
};
