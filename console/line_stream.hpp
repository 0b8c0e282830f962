#pragma once

#include "console/line_editor.hpp"

#include <cstddef>
#include <string_view>

namespace console {

// The lines the operator has finished editing at the terminal, as word and
// number reads see them. One rule: word and number reads take from the
// front, and what a read leaves stays for the next word or number read; key
// reads never see it. A new line comes in only once the stream is empty, so
// it holds at most one line, and the end of that line ends any word on it.
class line_stream { // NOLINT(cppcoreguidelines-pro-type-member-init): see bytes_
public:
    bool empty() const { return begin_ == end_; }
    unsigned char front() const { return static_cast<unsigned char>(bytes_[begin_]); }
    void pop_front() { ++begin_; }
    void clear() { begin_ = end_ = 0; }
    // The stream is empty; line is at most a line editor's line.
    void add(std::string_view line) {
        begin_ = 0;
        end_ = line.copy(bytes_, sizeof bytes_);
    }

private:
    char bytes_[line_editor::capacity]; // NOLINT(cppcoreguidelines-pro-type-member-init)
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

} // namespace console
