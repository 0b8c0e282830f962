#pragma once

namespace console {

// Confines the process to what the register does once its menu runs.
void confine();

} // namespace console
