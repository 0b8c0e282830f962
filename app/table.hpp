#pragma once

#include "records/cclerk.hpp"

#include <cstdint>
#include <string_view>

// The employee table: 20 employees, registered ones at indices 0 to
// max_clerk - 1 in order of registration. It never shrinks.
class employee_table {
public:
    static constexpr std::int16_t capacity = 20;
    static constexpr std::size_t longest_id = cclerk::id_size - 1;

    bool full() const { return max_clerk == capacity; }
    std::int16_t count() const { return max_clerk; }
    // Registered employee i, for 0 <= i < count().
    const cclerk& clerk(std::int16_t i) const { return clerks[i]; }

    // The registered employee with exactly this ID, or nullptr.
    cclerk* find(std::string_view id);
    const cclerk* find(std::string_view id) const;
    // Registers id at the next index. Refuses, storing nothing, when the
    // table is full or id is empty, too long or already registered.
    bool add(std::string_view id);

private:
    cclerk clerks[capacity];
    std::int16_t max_clerk = 0;
};
