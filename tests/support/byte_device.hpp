#pragma once

#include "console/device.hpp"

#include <string>
#include <string_view>

// A device over given bytes: standard input is the bytes, as from a pipe;
// what the program writes is collected in output.
class byte_device final : public console::device {
public:
    explicit byte_device(std::string_view input, bool screen = false)
        : input_(input), screen_(screen) {}

    bool input_is_terminal() const override { return false; }
    bool output_is_terminal() const override { return screen_; }

    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t n = input_.copy(buffer, size);
        input_.remove_prefix(n);
        ++reads;
        return n;
    }
    bool readable_within(int) override { return true; }
    void enter_key_mode() override {}
    void leave_key_mode() override {}
    void write(const char* bytes, std::size_t size) override {
        output.append(bytes, size);
        ++writes;
    }

    std::string output;
    int reads = 0;
    int writes = 0;

private:
    std::string_view input_;
    bool screen_;
};
