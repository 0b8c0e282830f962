/*
 * Keeps the newest bytes since the last clear in a fixed buffer, dropping the oldest.
 */
#include "console/device/screen_record.hpp"

#include <cstring>

namespace console {

void screen_record::add(std::string_view bytes) {
    if (const std::size_t cleared = bytes.rfind(clear_); cleared != std::string_view::npos) {
        bytes.remove_prefix(cleared + clear_.size());
        size_ = 0;
    }
    if (bytes.size() >= capacity) {
        bytes.remove_prefix(bytes.size() - capacity);
        size_ = 0;
    } else if (size_ + bytes.size() > capacity) {
        // With 8000 bytes held and 500 added, keep is 7692: the oldest 308 go, and the overlapping
        // move needs memmove.
        const std::size_t keep = capacity - bytes.size();
        std::memmove(bytes_, bytes_ + size_ - keep, keep);
        size_ = keep;
    }
    std::memcpy(bytes_ + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
}

} // namespace console
