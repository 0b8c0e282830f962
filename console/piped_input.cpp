#include "console/piped_input.hpp"

#include "console/delivered_bytes.hpp"

namespace console {

key piped_input::read_key() {
    const key k = keys_.read();
    if (k.is('\r') && in_.peek(0) == '\n') {
        in_.pop_front();
    }
    return k;
}

bool piped_input::read_word(word_sink& sink) {
    for (;;) {
        if (in_.empty() && !in_.receive()) {
            return false; // one look at the end, as another read might wait
        }
        in_.drop(whitespace_length(in_.kept()));
        if (!in_.empty()) {
            break;
        }
    }
    // The word goes on into what arrives next while it fills what is kept.
    for (;;) {
        const std::string_view kept = in_.kept();
        const std::size_t length = word_length(kept);
        sink.take(kept.substr(0, length));
        in_.drop(length);
        if (!in_.empty() || !in_.receive()) {
            return true;
        }
    }
}

void piped_input::drop_rest_of_line() {
    for (;;) {
        if (in_.empty() && !in_.receive()) {
            return;
        }
        const std::string_view kept = in_.kept();
        const std::size_t end = kept.find('\n');
        in_.drop(end == std::string_view::npos ? kept.size() : end);
        if (end != std::string_view::npos) {
            return;
        }
    }
}

} // namespace console
