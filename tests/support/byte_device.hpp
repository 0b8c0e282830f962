#pragma once

#include "console/device.hpp"

#include <string>
#include <string_view>

// A device over given bytes. By default standard input is the bytes as from
// a pipe, and what the program writes is collected in output. As a terminal
// it hands bytes over the way Linux's terminal does: the operator's bytes
// arrive when a read has to wait, a line at a time or in chunks of a given
// size; line mode delivers one line a read and echoes it (a line that Ctrl-D
// ends without its Ctrl-D, an empty one as the end of input), except that bytes
// which arrived in key mode and were not read there come all at once, as
// one line, and unechoed; key mode delivers whatever has arrived.
class byte_device final : public console::device {
public:
    struct options {
        bool input_is_terminal = false;
        bool output_is_terminal = false;
        bool keep_output = true;
        // As a terminal: bytes that arrive at a time; 0 for a line at a time.
        // With chunks, one also arrives as each key read starts (typed ahead)
        // and as it ends (too late for it, before line mode is back).
        std::size_t chunk = 0;
    };

    explicit byte_device(std::string_view input) : byte_device(input, options{}) {}
    byte_device(std::string_view input, options how) : future_(input), how_(how) {}

    bool input_is_terminal() const override { return how_.input_is_terminal; }
    bool output_is_terminal() const override { return how_.output_is_terminal; }
    console::editing_keys line_editing() const override { return {}; }

    std::size_t read(char* buffer, std::size_t size) override {
        ++reads;
        if (!how_.input_is_terminal) {
            return deliver(future_, buffer, size);
        }
        if (key_mode_ || unread_from_key_mode_) {
            if (arrived_.empty()) {
                arrive();
            }
            unread_from_key_mode_ = false;
            return deliver(arrived_, buffer, size);
        }
        while (arrived_.find_first_of(line_ends) == std::string::npos && !future_.empty()) {
            arrive();
        }
        const std::size_t end = arrived_.find_first_of(line_ends);
        const bool by_end_of_file = end != std::string::npos && arrived_[end] == end_of_file;
        const std::size_t line = arrived_.empty() ? 0 : std::min(end, arrived_.size() - 1) + 1;
        const std::size_t n =
            deliver(arrived_, buffer, std::min(size, by_end_of_file ? line - 1 : line));
        if (by_end_of_file && n == line - 1) {
            arrived_.remove_prefix(1); // an end of file ends the line and is not read
        }
        if (how_.output_is_terminal && how_.keep_output) {
            output.append(buffer, n); // the terminal's echo
        }
        return n;
    }
    bool readable_within(int timeout_ms) override {
        if (!how_.input_is_terminal) {
            return true;
        }
        if (arrived_.empty() && timeout_ms > 0) {
            arrive();
        }
        return !arrived_.empty() || future_.empty();
    }
    void enter_key_mode() override {
        ++key_modes;
        key_mode_ = true;
        if (how_.chunk > 0) {
            arrive();
        }
    }
    void leave_key_mode() override {
        --key_modes;
        key_mode_ = false;
        if (how_.chunk > 0) {
            arrive();
        }
        unread_from_key_mode_ = !arrived_.empty();
    }
    void write(const char* bytes, std::size_t size) override {
        if (how_.keep_output) {
            output.append(bytes, size);
        }
        ++writes;
    }
    void clear_screen() override { write("\x1b[H\x1b[2J", 7); }

    std::string output;
    int reads = 0;
    int writes = 0;
    int key_modes = 0; // entered and not yet left

private:
    static constexpr char end_of_file = '\x04';
    static constexpr const char* line_ends = "\n\x04";

    static std::size_t deliver(std::string_view& from, char* buffer, std::size_t size) {
        const std::size_t n = from.copy(buffer, size);
        from.remove_prefix(n);
        return n;
    }
    void arrive() {
        const std::size_t n =
            how_.chunk > 0 ? how_.chunk : std::min(future_.find('\n'), future_.size() - 1) + 1;
        // What has arrived runs straight on into what has not: no copy.
        const std::size_t taken = std::min(n, future_.size());
        arrived_ = {future_.data() - arrived_.size(), arrived_.size() + taken};
        future_.remove_prefix(taken);
    }

    std::string_view future_;  // bytes the operator has not typed yet
    std::string_view arrived_; // typed, not yet read: just before future_
    options how_;
    bool key_mode_ = false;
    bool unread_from_key_mode_ = false;
};
