#pragma once

#include "console/device.hpp"

#include <string>
#include <string_view>

// A device over given bytes. By default standard input is the bytes as from
// a pipe, and what the program writes is collected in output. As a terminal,
// key reads take single bytes and stream reads take a line at a time, as a
// terminal in line mode hands them over.
class byte_device final : public console::device {
public:
    struct options {
        bool input_is_terminal = false;
        bool output_is_terminal = false;
        bool keep_output = true;
    };

    explicit byte_device(std::string_view input) : byte_device(input, options{}) {}
    byte_device(std::string_view input, options how) : input_(input), how_(how) {}

    bool input_is_terminal() const override { return how_.input_is_terminal; }
    bool output_is_terminal() const override { return how_.output_is_terminal; }

    std::size_t read(char* buffer, std::size_t size) override {
        std::string_view available = input_;
        if (how_.input_is_terminal) {
            available = available.substr(0, available.find('\n') + 1);
            if (available.empty()) {
                available = input_;
            }
        }
        const std::size_t n = available.copy(buffer, size);
        input_.remove_prefix(n);
        ++reads;
        return n;
    }
    bool readable_within(int) override { return true; }
    void enter_key_mode() override { ++key_modes; }
    void leave_key_mode() override { --key_modes; }
    void write(const char* bytes, std::size_t size) override {
        if (how_.keep_output) {
            output.append(bytes, size);
        }
        ++writes;
    }

    std::string output;
    int reads = 0;
    int writes = 0;
    int key_modes = 0; // entered and not yet left

private:
    std::string_view input_;
    options how_;
};
