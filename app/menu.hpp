#pragma once

#include "app/table.hpp"

namespace console {
class services;
}

// Draws the menu on a cleared screen, runs the command of the key pressed,
// waits for a key, and repeats until the key "9" or the end of input.
void run_menu(employee_table& table, console::services& con);
