#include "console/device/descriptors.hpp"

#include "console/device/signals.hpp"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace console {

namespace {

void wait_for_output(int descriptor) {
    pollfd output{descriptor, POLLOUT, 0};
    while (poll(&output, 1, -1) < 0 && errno == EINTR) {
    }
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

void write_all(int descriptor, std::string_view bytes, bool hang_up_possible,
               std::string_view failure) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN) {
            wait_for_output(descriptor); // a non-blocking output with a slow reader
        } else if (written < 0 && errno == EIO && hang_up_possible) {
            return;
        } else {
            fail(failure, written < 0 ? errno : ENOSPC);
        }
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
            return true; // let the read itself report what is wrong
        }
    }
}

} // namespace console
