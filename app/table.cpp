#include "app/table.hpp"

#include "console/key.hpp"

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
    if (const add_result wrong = check_id(id); wrong != add_result::added) {
        return wrong;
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

add_result employee_table::check_id(std::string_view id) {
    if (id.empty() || id.size() > longest_id) {
        return add_result::id_length;
    }
    while (!id.empty()) {
        const console::text_char c = console::first_char(id);
        if (c.kind == console::char_kind::control) {
            return add_result::id_control;
        }
        if (c.kind == console::char_kind::invalid) {
            return add_result::id_not_utf8;
        }
        id.remove_prefix(c.length);
    }
    return add_result::added;
}
