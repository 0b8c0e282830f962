#pragma once

#include "app/table.hpp"

namespace console {
class services;
}

// The menu's commands. Each writes its answer and returns; the menu then
// waits for a key.

// Key 1: registers an employee under a typed ID.
void register_employee(employee_table& table, console::services& con);
// Key 2: records one day's entry and exit for an employee.
void record_day(employee_table& table, console::services& con);
// Key 3: lists the registered employees with their table index.
void list_employees(const employee_table& table, console::services& con);
// Key 4: lists one employee's recorded days.
void list_days(employee_table& table, console::services& con);
// Key 5: shows one employee's total working time as hours:minutes.
void show_karkard(employee_table& table, console::services& con);
