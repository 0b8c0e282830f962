/*
 * Refills one flat buffer from the device, flushing the screen writer before it waits.
 */
#include "console/keys/delivered_bytes.hpp"

#include "console/device/device.hpp"
#include "console/screen/screen_writer.hpp"

#include <cstring>

namespace console {

bool delivered_bytes::receive() {
    out_.flush();
    if (begin_ > 0) {
        // Reads append at end_, so kept bytes move to the front to free room; the ranges may
        // overlap, hence memmove.
        std::memmove(bytes_, bytes_ + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    const std::size_t count = dev_.read({bytes_ + end_, capacity - end_});
    end_ += count;
    return count > 0;
}

bool delivered_bytes::arrives_within(int timeout_ms) {
    if (timeout_ms != 0) {
        out_.flush();
    }
    return dev_.readable_within(timeout_ms);
}

int delivered_bytes::wait_for_byte(int timeout_ms) {
    // A negative timeout skips the timed wait and leaves the waiting to receive().
    if ((timeout_ms >= 0 && !arrives_within(timeout_ms)) || !receive()) {
        return -1;
    }
    return front();
}

} // namespace console
