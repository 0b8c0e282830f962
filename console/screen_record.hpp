#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace console {

// What the screen shows since it was last cleared: the program's output and
// the lines the terminal echoed, so that the screen can be drawn again after
// a stop. A screen that outgrows it keeps its last part.
class screen_record { // NOLINT(cppcoreguidelines-pro-type-member-init): see bytes_
public:
    static constexpr std::size_t capacity = 8192;

    void clear() { size_ = 0; }
    void add(std::string_view bytes) {
        if (bytes.size() >= capacity) {
            bytes.remove_prefix(bytes.size() - capacity);
            size_ = 0;
        } else if (size_ + bytes.size() > capacity) {
            const std::size_t keep = capacity - bytes.size();
            std::memmove(bytes_, bytes_ + size_ - keep, keep);
            size_ = keep;
        }
        std::memcpy(bytes_ + size_, bytes.data(), bytes.size());
        size_ += bytes.size();
    }
    std::string_view shown() const { return {bytes_, size_}; }

private:
    char bytes_[capacity]; // NOLINT(cppcoreguidelines-pro-type-member-init): touched as it fills
    std::size_t size_ = 0;
};

} // namespace console
