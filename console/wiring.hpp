#pragma once

#include "console/device/device.hpp"
#include "console/keys/delivered_bytes.hpp"
#include "console/keys/keyboard_input.hpp"
#include "console/keys/piped_input.hpp"
#include "console/screen/screen_writer.hpp"
#include "console/services.hpp"

namespace console {

// The console services over one device, with everything they run on owned
// here by value: the screen writer, the delivered bytes, and the two ways
// of reading them, of which the device's keys pick one once, here: the line
// editor's where the keys come from a terminal, the script's plain reads
// where they come from a pipe or a file.
class wiring {
public:
    explicit wiring(device& dev)
        : out_(dev), delivered_(dev, out_), keyboard_(delivered_, out_, dev.line_editing()),
          pipe_(delivered_),
          services_(out_, dev.input_is_terminal() ? static_cast<input&>(keyboard_)
                                                  : static_cast<input&>(pipe_)) {}
    wiring(const wiring&) = delete;
    wiring& operator=(const wiring&) = delete;
    ~wiring() = default;

    console::services& services() { return services_; }

private:
    screen_writer out_;
    delivered_bytes delivered_;
    keyboard_input keyboard_;
    piped_input pipe_;
    console::services services_;
};

} // namespace console
