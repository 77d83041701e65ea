#pragma once

#include "bytesource.h"

namespace tags {

// A byte source over a buffer the caller keeps alive.
class MemorySource : public ByteSource {
public:
    MemorySource(const void* data, std::size_t size)
        : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}

    std::uint64_t size() const override { return size_; }
    std::size_t read(std::uint64_t offset, void* dest, std::size_t count) override;

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

} // namespace tags
