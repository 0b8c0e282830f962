#include "app/table.hpp"

#include <algorithm>

cclerk* employee_table::find(std::string_view id) {
    for (std::int16_t i = 0; i < max_clerk; ++i) {
        if (id == clerks[i].id) {
            return &clerks[i];
        }
    }
    return nullptr;
}

const cclerk* employee_table::find(std::string_view id) const {
    return const_cast<employee_table*>(this)->find(id);
}

add_result employee_table::add(std::string_view id) {
    if (full()) {
        return add_result::table_full;
    }
    if (!valid_id(id)) {
        return add_result::id_invalid;
    }
    if (find(id) != nullptr) {
        return add_result::id_exists;
    }
    cclerk& clerk = clerks[max_clerk];
    id.copy(clerk.id, id.size());
    clerk.id[id.size()] = '\0';
    ++max_clerk;
    return add_result::added;
}

bool employee_table::valid_id(std::string_view id) {
    return !id.empty() && id.size() <= longest_id && std::none_of(id.begin(), id.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}
