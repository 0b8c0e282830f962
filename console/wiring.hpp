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
        : out_(dev), delivered_(dev, out_), pipe_(delivered_), keys_typed_(dev.input_is_terminal()),
          keyboard_(delivered_, out_, dev.line_editing()) {}
    wiring(const wiring&) = delete;
    wiring& operator=(const wiring&) = delete;
    ~wiring() = default;

    // The services over the parts, reading the device's keys the one way.
    console::services services() {
        return {out_, keys_typed_ ? static_cast<input&>(keyboard_) : static_cast<input&>(pipe_)};
    }

private:
    // Each part's own members stand ahead of its buffer, and the small parts
    // between the buffers, so that a run touches few pages of the whole.
    screen_writer out_;
    delivered_bytes delivered_;
    piped_input pipe_;
    const bool keys_typed_; // the keys come from a terminal: the line editor reads them
    keyboard_input keyboard_;
};

} // namespace console
