#include "console/screen/screen_writer.hpp"

namespace console {

namespace {

// Where bytes leave a cursor that stood at from: only what follows their
// last line end or carriage return counts, from the line's start.
cursor moved(cursor from, std::string_view bytes) {
    const std::size_t line_end = bytes.find_last_of("\n\r");
    if (line_end != std::string_view::npos) {
        from = cursor{};
        bytes.remove_prefix(line_end + 1);
    }
    from.advance(bytes);
    return from;
}

} // namespace

// The buffer is left uncleared; see bytes_.
// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init)
screen_writer::screen_writer(device& dev)
    : dev_(dev), echo_to_(dev.echo_goes()),
      followed_(dev.input_is_terminal() ? echo_to_ : destination::nowhere),
      clear_(dev.clear_sequence()) {}

void screen_writer::echo(std::string_view text, const cursor& after) {
    put(echo_to_, text);
    if (echo_to_ == followed_ && followed_ != destination::nowhere) {
        cursor_ = after;
        measured_ = used_;
    }
}

void screen_writer::clear() {
    if (clear_.empty()) {
        if (!output_ends_line()) {
            write("\n");
        }
        return;
    }
    write(clear_);
    if (followed_ == destination::output) {
        cursor_ = cursor{}; // the clear leaves it in the top-left corner
        measured_ = used_;
    }
}

void screen_writer::flush() {
    if (used_ > 0) {
        measure();
        send(waiting_to_, {bytes_, used_});
        used_ = 0;
        measured_ = 0;
    }
}

cursor screen_writer::where() {
    measure();
    return cursor_;
}

void screen_writer::put(destination to, std::string_view bytes) {
    if (to == destination::nowhere || bytes.empty()) {
        return;
    }
    // A piece that fits in the buffer is never split between two writes: a
    // screen clear reaches the terminal whole.
    if (to != waiting_to_ || bytes.size() > capacity - used_) {
        flush();
        waiting_to_ = to;
    }
    if (bytes.size() > capacity) {
        if (to == followed_) {
            cursor_ = moved(cursor_, bytes);
        }
        send(to, bytes);
        return;
    }
    std::memcpy(bytes_ + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

void screen_writer::send(destination to, std::string_view bytes) {
    if (to == destination::output) {
        last_output_ = bytes.back();
        dev_.write(bytes);
    } else {
        dev_.echo(bytes);
    }
}

void screen_writer::measure() {
    if (waiting_to_ == followed_) {
        cursor_ = moved(cursor_, {bytes_ + measured_, used_ - measured_});
    }
    measured_ = used_;
}

bool screen_writer::output_ends_line() const {
    if (waiting_to_ == destination::output && used_ > 0) {
        return bytes_[used_ - 1] == '\n';
    }
    return last_output_ == '\n';
}

} // namespace console
