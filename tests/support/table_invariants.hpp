#pragma once

#include "app/table.hpp"

#include <cstring>

// What is wrong with the table, or nullptr when it is consistent: the count
// in range, every registered ID non-empty, NUL-terminated within its field
// and unique, and every day count in range.
inline const char* broken_invariant(const employee_table& table) {
    if (table.count() < 0 || table.count() > employee_table::capacity) {
        return "employee count out of range";
    }
    for (std::int16_t i = 0; i < table.count(); ++i) {
        const cclerk& clerk = table.clerk(i);
        const std::size_t length = strnlen(clerk.id, sizeof clerk.id);
        if (length == 0 || length > employee_table::longest_id) {
            return "ID empty or not terminated";
        }
        for (std::int16_t j = 0; j < i; ++j) {
            if (std::strcmp(table.clerk(j).id, clerk.id) == 0) {
                return "ID registered twice";
            }
        }
        if (clerk.day_count() < 0 || clerk.day_count() > cclerk::max_days) {
            return "day count out of range";
        }
    }
    return nullptr;
}
