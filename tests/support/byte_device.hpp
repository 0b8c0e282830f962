#pragma once

#include "console/device/device.hpp"
#include "support/texts.hpp"

#include <algorithm>
#include <string>
#include <string_view>

// A device over given bytes, a plain source of them: each read hands over
// the next chunk (all that is left when the chunk is 0), and the end of the
// bytes is the end of input. By default standard input is a pipe and what
// the program writes is collected in output. As a terminal, the keys arrive
// unedited and what the program echoes is collected too: in output when
// standard output is the same terminal, else in echoed.
class byte_device final : public console::device {
public:
    struct options {
        bool input_is_terminal = false;
        bool output_is_terminal = false;
        bool keep_output = true;
        std::size_t chunk = 0; // bytes a read hands over at most; 0 for all
        // Where not empty, the most bytes each read hands over in turn, over
        // and over, in place of chunk: the bunching of keys by a link.
        std::string_view chunks{};
        console::line_settings editing{};
    };

    explicit byte_device(std::string_view input) : byte_device(input, options{}) {}
    byte_device(std::string_view input, options how) : input_(input), how_(how) {}

    bool input_is_terminal() const override { return how_.input_is_terminal; }
    std::string_view clear_sequence() const override {
        return how_.output_is_terminal ? std::string_view(texts::clear_screen) : std::string_view();
    }
    console::destination echo_goes() const override {
        return !how_.input_is_terminal || how_.output_is_terminal
                   ? console::destination::output
                   : console::destination::keys_terminal;
    }
    console::line_settings line_editing() const override { return how_.editing; }

    std::size_t read(std::span<char> buffer) override {
        std::size_t most = how_.chunk;
        if (!how_.chunks.empty()) {
            most = static_cast<unsigned char>(
                how_.chunks[static_cast<std::size_t>(reads) % how_.chunks.size()]);
        }
        ++reads;
        const std::size_t n =
            input_.copy(buffer.data(), most > 0 ? std::min(buffer.size(), most) : buffer.size());
        input_.remove_prefix(n);
        return n;
    }
    // The bytes, or their end, are always there at once.
    bool readable_within(int /*timeout_ms*/) override {
        output_at_wait = output;
        return true;
    }
    void write(std::string_view bytes) override {
        if (how_.keep_output) {
            output += bytes;
        }
        ++writes;
    }
    void echo(std::string_view bytes) override {
        if (how_.keep_output) {
            echoed += bytes;
        }
        ++writes;
    }

    std::string output;
    std::string echoed;
    std::string output_at_wait; // output as it stood at the last timed wait
    int reads = 0;
    int writes = 0;

private:
    std::string_view input_; // what no read has handed over yet
    options how_;
};
