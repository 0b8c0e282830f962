#include "app/table.hpp"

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

bool employee_table::add(std::string_view id) {
    if (full() || id.empty() || id.size() > longest_id || find(id) != nullptr) {
        return false;
    }
    cclerk& clerk = clerks[max_clerk];
    id.copy(clerk.id, id.size());
    clerk.id[id.size()] = '\0';
    ++max_clerk;
    return true;
}
