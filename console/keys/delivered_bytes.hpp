#pragma once

#include <cstddef>
#include <string_view>

namespace console {

class device;
class screen_writer;

// The bytes standard input has delivered and nothing has used yet, in the
// order they arrived; every read takes from the front. Key reads take their
// keys there; at a terminal the line editor builds its lines from there, and
// through a pipe word and number reads take their bytes there too. It is
// where the register waits for input, and before each wait it has the
// screen writer write out what it holds, so that the screen shows
// everything the operator is to answer.
class delivered_bytes {
public:
    static constexpr std::size_t capacity = 16384;

    // The buffer is left uncleared; see bytes_.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init)
    delivered_bytes(device& dev, screen_writer& out) : dev_(dev), out_(out) {}

    bool empty() const { return begin_ == end_; }
    std::size_t size() const { return end_ - begin_; }
    // All that is kept.
    std::string_view kept() const { return {bytes_ + begin_, size()}; }
    // The byte at offset from the front, offset < size().
    unsigned char at(std::size_t offset) const {
        return static_cast<unsigned char>(bytes_[begin_ + offset]);
    }
    unsigned char front() const { return at(0); }
    void pop_front() { drop(1); }
    void drop(std::size_t count) {
        begin_ += count;
        if (begin_ == end_) {
            begin_ = end_ = 0;
        }
    }

    // Reads what the device has after what is kept, which is at most the
    // start of a paste marker; waits until there is some. False at the end
    // of input.
    bool receive();
    // Whether more, or the end of input, arrives within timeout_ms.
    bool arrives_within(int timeout_ms);
    // The next byte, waiting at most timeout_ms for it (forever when < 0);
    // -1 when none came or the input has ended. It stays until taken.
    int peek(int timeout_ms) { return empty() ? wait_for_byte(timeout_ms) : front(); }

private:
    // peek() with nothing kept.
    int wait_for_byte(int timeout_ms);

    device& dev_;
    screen_writer& out_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    // Not cleared, and last: the register keeps it in static storage, whose
    // pages stay untouched until written (see screen_writer's buffer).
    char bytes_[capacity]; // NOLINT(cppcoreguidelines-pro-type-member-init)
};

} // namespace console
