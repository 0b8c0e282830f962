/*
 * Passes bytes straight between the caller and the standard descriptors; a failed read or write
 * ends the program through fail(), so callers handle no errors.
 */
#include "console/device/plain_streams.hpp"

#include "console/device/descriptors.hpp"

#include <cerrno>
#include <unistd.h>

namespace console {

plain_streams::plain_streams() : output_is_terminal_(isatty(STDOUT_FILENO) == 1) {}

std::string_view plain_streams::clear_sequence() const {
    return output_is_terminal_ ? clear_screen : std::string_view();
}

std::size_t plain_streams::read(std::span<char> buffer) {
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno == EAGAIN) {
            // Without this wait the loop would spin until bytes came; EINTR needs none and just
            // reads again.
            wait_until_readable(STDIN_FILENO, -1); // standard input left non-blocking
        } else if (errno != EINTR) {
            fail(input_failure, errno);
        }
    }
}

bool plain_streams::readable_within(int timeout_ms) {
    return wait_until_readable(STDIN_FILENO, timeout_ms);
}

void plain_streams::write(std::string_view bytes) {
    // With false, EIO counts as a failure like the rest.
    write_all(STDOUT_FILENO, bytes, false, output_failure);
}

} // namespace console
