#pragma once

#include "console/device.hpp"

#include <cstddef>
#include <cstring>

namespace console {

// The bytes standard input has delivered and nothing has used yet, in the
// order they arrived. One rule: every read takes from the front. Key reads
// take their keys there; on a terminal the line editor builds its lines
// from there, and through a pipe word and number reads take their bytes
// there too.
class delivered_bytes { // NOLINT(cppcoreguidelines-pro-type-member-init): see bytes_
public:
    static constexpr std::size_t capacity = 16384;

    bool empty() const { return begin_ == end_; }
    std::size_t size() const { return end_ - begin_; }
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
    // start of a paste marker; false at the end of input.
    bool receive(device& dev) {
        if (begin_ > 0) {
            std::memmove(bytes_, bytes_ + begin_, end_ - begin_);
            end_ -= begin_;
            begin_ = 0;
        }
        const std::size_t count = dev.read(bytes_ + end_, capacity - end_);
        end_ += count;
        return count > 0;
    }

private:
    // Not cleared at construction: pages of it are touched only as input
    // arrives, so a short session stays small.
    char bytes_[capacity]; // NOLINT(cppcoreguidelines-pro-type-member-init)
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

} // namespace console
