#include "console/device/descriptors.hpp"

#include "console/device/signals.hpp"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace console {

namespace {

// Waits until descriptor takes more; false when a signal came first. Where
// no wait can be had (a limit on open files lowered under the program),
// writing on would spin: that ends the program as a failed write does.
bool wait_for_output(int descriptor, std::string_view failure) {
    pollfd output{descriptor, POLLOUT, 0};
    if (poll(&output, 1, -1) >= 0) {
        return true;
    }
    if (errno != EINTR) {
        fail(failure, errno);
    }
    return false;
}

} // namespace

void fail(std::string_view what, int error) {
    restore_settings();
    const char* reason = std::strerror(error);
    const ssize_t ignored[] = {::write(STDERR_FILENO, what.data(), what.size()),
                               ::write(STDERR_FILENO, reason, std::strlen(reason)),
                               ::write(STDERR_FILENO, "\n", 1)};
    static_cast<void>(ignored);
    _exit(1);
}

std::string_view write_until_interrupted(int descriptor, std::string_view bytes,
                                         bool hang_up_possible, std::string_view failure) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written > 0) {
            // A write cut short may be a signal's doing: the caller decides.
            bytes.remove_prefix(static_cast<std::size_t>(written));
            return bytes;
        }
        if (written < 0 && errno == EINTR) {
            return bytes;
        }
        if (written < 0 && errno == EAGAIN) {
            if (!wait_for_output(descriptor, failure)) { // a non-blocking output, a slow reader
                return bytes;
            }
        } else if (written < 0 && errno == EIO && hang_up_possible) {
            return {};
        } else {
            fail(failure, written < 0 ? errno : ENOSPC);
        }
    }
    return bytes;
}

void write_all(int descriptor, std::string_view bytes, bool hang_up_possible,
               std::string_view failure) {
    while (!bytes.empty()) {
        bytes = write_until_interrupted(descriptor, bytes, hang_up_possible, failure);
    }
}

bool wait_until_readable(int descriptor, int timeout_ms) {
    pollfd input{descriptor, POLLIN, 0};
    for (;;) {
        const int ready = poll(&input, 1, timeout_ms);
        if (ready >= 0) {
            return ready > 0;
        }
        if (errno != EINTR) {
            fail(input_failure, errno); // no wait to be had: reading on would spin
        }
    }
}

} // namespace console
