/*
 * Serves reads from the caller's buffer, cutting short those that run past its end.
 */
#include "memorysource.h"

#include <cstring>

namespace io {

std::size_t MemorySource::read(std::uint64_t offset, void* dest, std::size_t count) {
    if (offset >= size_) return 0;
    // Cannot wrap after the check above: offset 8 of 10 bytes leaves 2.
    const std::size_t avail = size_ - static_cast<std::size_t>(offset);
    if (count > avail) count = avail;
    if (count) std::memcpy(dest, data_ + offset, count);
    return count;
}

} // namespace io
