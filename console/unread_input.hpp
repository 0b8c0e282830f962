#pragma once

#include "console/device.hpp"
#include "console/key.hpp"

#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

namespace console {

// The bytes that standard input has delivered and no read has used yet, in
// the order they arrived. One rule: line reads take from the front; key
// reads take what lies beyond the line that line reads are in. So the words
// left on a line wait for the next line read, and keys typed ahead wait for
// the next key read, however the bytes were bunched when they arrived.
class unread_input { // NOLINT(cppcoreguidelines-pro-type-member-init): see bytes_
public:
    static constexpr std::size_t capacity = 16384;

    bool empty() const { return begin_ == end_; }
    // The next byte of the line reads; the input is not empty.
    unsigned char front() const { return static_cast<unsigned char>(bytes_[begin_]); }
    // Uses the front byte. The line is open while a read has used bytes of
    // it and not yet its end.
    void pop_front() {
        line_open_ = bytes_[begin_] != '\n';
        ++begin_;
        if (begin_ == line_end_) {
            close_line();
        }
        start_over_when_empty();
    }
    bool line_open() const { return line_open_; }
    // The line ends here, whatever follows: the terminal delivered it so.
    void close_line() {
        line_open_ = false;
        line_end_ = none;
    }

    // Where the next key byte lies: past the end of the open line. size()
    // when no such byte is kept.
    std::size_t key_start() const { return line_open_ ? line_stop(begin_) : begin_; }
    std::size_t size() const { return end_; }
    unsigned char at(std::size_t offset) const {
        return static_cast<unsigned char>(bytes_[offset]);
    }
    // Takes the key byte at offset out of the middle.
    void take(std::size_t offset) {
        std::memmove(bytes_ + offset, bytes_ + offset + 1, end_ - offset - 1);
        --end_;
        if (shown_end_ > offset) {
            --shown_end_;
        }
        if (line_end_ != none && line_end_ > offset) {
            --line_end_; // a line no read is in yet gives its keys from its front
            if (line_end_ == begin_) {
                line_end_ = none; // and it has given them all
            }
        }
        start_over_when_empty();
    }

    // Room for bytes to arrive in; empty when the buffer is full.
    std::span<char> room() {
        if (end_ == capacity && begin_ > 0) {
            compact();
        }
        return {bytes_ + end_, capacity - end_};
    }
    // count bytes have arrived in room(). echoed: the terminal showed them
    // as they were typed. one_line: the terminal's line mode handed them
    // over, so they end a line even without a line end.
    void arrived(std::size_t count, bool echoed, bool one_line) {
        end_ += count;
        if (echoed) {
            shown_end_ = end_;
        }
        if (one_line && count > 0 && bytes_[end_ - 1] != '\n') {
            line_end_ = end_;
        }
    }

    // The front line is all here: its line end has come, or the terminal
    // ended it.
    bool front_line_complete() const {
        return line_end_ <= end_ || std::memchr(bytes_ + begin_, '\n', end_ - begin_) != nullptr;
    }
    // The front line ends where what is kept ends: its input has ended.
    void end_line_here() { line_end_ = end_; }

    // The front line as far as it is kept, when the screen does not show it
    // yet (it arrived while a key was awaited); from now on it counts as shown.
    std::string_view unshown_line() {
        if (empty() || begin_ < shown_end_) {
            return {};
        }
        shown_end_ = line_stop(begin_);
        return {bytes_ + begin_, shown_end_ - begin_};
    }

    // Edits the front line as the terminal's line mode would have, when it
    // arrived while a key was awaited and so was never edited: an erase
    // takes back the character before it, a word erase the word, a kill
    // the line so far, and an end of file ends the line there. True when
    // the line is an end of file alone: the input of the read that takes it
    // has ended, as line mode would have ended it.
    bool edit_unshown_line(const editing_keys& keys) {
        if (empty() || begin_ < shown_end_) {
            return false;
        }
        std::size_t stop = line_stop(begin_);
        std::size_t kept = begin_;
        bool ended = false;
        for (std::size_t next = begin_; next < stop; ++next) {
            const int byte = at(next);
            if (byte == keys.erase) {
                while (kept > begin_ && utf8_continuation(at(--kept))) {
                }
            } else if (byte == keys.word_erase) {
                while (kept > begin_ && (at(kept - 1) == ' ' || at(kept - 1) == '\t')) {
                    --kept;
                }
                while (kept > begin_ && at(kept - 1) != ' ' && at(kept - 1) != '\t') {
                    --kept;
                }
            } else if (byte == keys.kill) {
                kept = begin_;
            } else if (byte == keys.end_of_file) {
                ended = true;
                stop = next + 1; // what follows is a line of its own
            } else {
                bytes_[kept++] = static_cast<char>(byte);
            }
        }
        std::memmove(bytes_ + kept, bytes_ + stop, end_ - stop);
        end_ -= stop - kept;
        if (line_end_ != none && line_end_ >= stop) {
            line_end_ -= stop - kept;
        }
        if (ended && kept > begin_) {
            line_end_ = kept;
        } else if (line_end_ == begin_) {
            line_end_ = none; // the line it ended was erased whole
        }
        start_over_when_empty(); // a line erased whole, with nothing after it
        return ended && kept == begin_;
    }

    // Drops what is kept of the open line up to its line end, which stays.
    // False when what is kept ends before the line does.
    bool drop_rest_of_line() {
        while (line_open_) {
            if (empty()) {
                return false;
            }
            if (front() == '\n') {
                return true;
            }
            pop_front();
        }
        return true;
    }

private:
    static constexpr std::size_t none = capacity + 1;

    // Just past the end of the line that starts at from: its line end, or
    // where the terminal ended it, or the end of what is kept.
    std::size_t line_stop(std::size_t from) const {
        const std::size_t limit = line_end_ < end_ ? line_end_ : end_;
        const void* line_end = std::memchr(bytes_ + from, '\n', limit - from);
        if (line_end != nullptr) {
            return static_cast<std::size_t>(static_cast<const char*>(line_end) - bytes_) + 1;
        }
        return limit;
    }

    // An empty buffer fills from its start again, and no line ends in it.
    void start_over_when_empty() {
        if (empty()) {
            begin_ = end_ = shown_end_ = 0;
            line_end_ = none;
        }
    }

    void compact() {
        std::memmove(bytes_, bytes_ + begin_, end_ - begin_);
        end_ -= begin_;
        shown_end_ = shown_end_ > begin_ ? shown_end_ - begin_ : 0;
        if (line_end_ != none) {
            line_end_ -= begin_;
        }
        begin_ = 0;
    }

    // Not cleared at construction: pages of it are touched only as input
    // arrives, so a short session stays small.
    char bytes_[capacity]; // NOLINT(cppcoreguidelines-pro-type-member-init)
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::size_t shown_end_ = 0;   // bytes before it are on the screen already
    std::size_t line_end_ = none; // where the terminal ended the front line
    bool line_open_ = false;
};

} // namespace console
