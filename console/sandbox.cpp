#include "console/sandbox.hpp"

namespace console {

void confine() {}

} // namespace console
