#include "console/screen/screen_writer.hpp"

#include "console/device/device.hpp"

#include <charconv>
#include <cstring>

namespace console {

screen_writer::screen_writer(device& dev)
    : dev_(dev), echo_to_(stream_of(dev.echo_goes())),
      followed_(dev.input_is_terminal() ? echo_to_ : stream::none), clear_(dev.clear_sequence()) {}

screen_writer::stream screen_writer::stream_of(echo_destination echo) {
    switch (echo) {
    case echo_destination::output:
        return stream::output;
    case echo_destination::keys_terminal:
        return stream::echo;
    case echo_destination::nowhere:
        break;
    }
    return stream::none;
}

void screen_writer::write(std::string_view text) {
    put(stream::output, text);
}

void screen_writer::write(std::int32_t value) {
    char digits[11]; // "-2147483648"
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    static_cast<void>(error); // the widest value fits
    put(stream::output, {digits, static_cast<std::size_t>(end - digits)});
}

void screen_writer::echo(std::string_view text) {
    put(echo_to_, text);
}

void screen_writer::clear() {
    if (clear_.empty()) {
        if (!output_ends_line_) {
            put(stream::output, "\n");
        }
        return;
    }
    put(stream::output, clear_);
    if (followed_ == stream::output) {
        cursor_ = cursor{}; // the clear leaves it in the top-left corner
    }
}

void screen_writer::flush() {
    if (used_ > 0) {
        send(waiting_to_, {bytes_, used_});
        used_ = 0;
    }
}

void screen_writer::put(stream to, std::string_view bytes) {
    if (to == stream::none || bytes.empty()) {
        return;
    }
    if (to == followed_) {
        cursor_.advance(bytes);
    }
    if (to == stream::output) {
        output_ends_line_ = bytes.back() == '\n';
    }
    // A piece that fits in the buffer is never split between two writes: a
    // screen clear reaches the terminal whole.
    if (to != waiting_to_ || bytes.size() > capacity - used_) {
        flush();
        waiting_to_ = to;
    }
    if (bytes.size() > capacity) {
        send(to, bytes);
        return;
    }
    std::memcpy(bytes_ + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

void screen_writer::send(stream to, std::string_view bytes) {
    if (to == stream::output) {
        dev_.write(bytes);
    } else {
        dev_.echo(bytes);
    }
}

} // namespace console
