#pragma once

#include "console/device/device.hpp"

namespace console {

// Standard input and output as plain streams: the keys come from a pipe or
// a file, a script, read in order as they come. There is nothing to take
// over, restore or echo to: the one screen there may be is standard
// output's, and what a key read shows goes there. Standard output may still
// be a terminal, whose screen is then cleared before each menu.
class plain_streams final : public device {
public:
    plain_streams();

    bool input_is_terminal() const override { return false; }
    std::string_view clear_sequence() const override;
    destination echo_goes() const override { return destination::output; }
    line_settings line_editing() const override { return {}; }
    std::size_t read(std::span<char> buffer) override;
    bool readable_within(int timeout_ms) override;
    void write(std::string_view bytes) override;
    // The echo goes with standard output.
    void echo(std::string_view bytes) override { write(bytes); }

private:
    const bool output_is_terminal_;
};

} // namespace console
