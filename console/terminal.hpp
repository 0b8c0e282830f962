#pragma once

#include "console/device.hpp"

namespace console {

// Standard input and output of the process. When standard input is a
// terminal its settings are saved at construction and restored when key
// mode ends, at destruction, and on every signal that stops or ends the
// program.
class terminal final : public device {
public:
    terminal();
    terminal(const terminal&) = delete;
    terminal& operator=(const terminal&) = delete;
    ~terminal();

    bool input_is_terminal() const override { return input_is_terminal_; }
    bool output_is_terminal() const override { return output_is_terminal_; }
    std::size_t read(char* buffer, std::size_t size) override;
    bool readable_within(int timeout_ms) override;
    void enter_key_mode() override;
    void leave_key_mode() override;
    void write(const char* bytes, std::size_t size) override;

private:
    bool input_is_terminal_;
    bool output_is_terminal_;
};

} // namespace console
