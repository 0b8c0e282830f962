/*
 * Serves key reads, word reads and line skipping from one run of delivered bytes, each call
 * starting where the last one stopped; only an owed line end is held apart from it.
 */
#include "console/keys/piped_input.hpp"

#include "console/keys/delivered_bytes.hpp"

namespace console {

key piped_input::read_key() {
    if (line_end_owed_) {
        line_end_owed_ = false;
        return key('\n');
    }
    const key k = keys_.read();
    // The byte after a CR is only peeked at, so one that is no LF stays for the next read.
    if (k.is('\r') && delivered_.peek(key_reader::escape_wait_ms) == '\n') {
        delivered_.pop_front();
    }
    return k;
}

bool piped_input::read_word(word_sink& sink) {
    for (;;) {
        if (delivered_.peek(-1) < 0) {
            return false; // one look at the end, as another read might wait
        }
        delivered_.drop(whitespace_length(delivered_.kept()));
        if (!delivered_.empty()) {
            break;
        }
    }
    // The word goes on into what arrives next while it fills what is kept.
    for (;;) {
        const std::string_view kept = delivered_.kept();
        const std::size_t length = word_length(kept);
        sink.take(kept.substr(0, length));
        delivered_.drop(length);
        // Bytes left over mean the word has ended; none left means it may go on: "ab", then "c d",
        // gives the sink "ab" and "c".
        if (!delivered_.empty() || !delivered_.receive()) {
            return true;
        }
    }
}

void piped_input::drop_rest_of_key_line(const key& refused) {
    // The line end is already taken, so dropping on from here would eat the next line.
    if (refused.is('\n') || refused.is('\r')) {
        line_end_owed_ = true;
        return;
    }
    drop_rest_of_line();
}

void piped_input::drop_rest_of_line() {
    for (;;) {
        if (delivered_.peek(-1) < 0) {
            return;
        }
        const std::string_view kept = delivered_.kept();
        const std::size_t end = kept.find_first_of("\r\n");
        delivered_.drop(end == std::string_view::npos ? kept.size() : end);
        if (end != std::string_view::npos) {
            return;
        }
    }
}

} // namespace console
