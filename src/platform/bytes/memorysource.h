#pragma once

#include "bytesource.h"

namespace io {

// A byte source over a buffer the caller keeps alive. A null buffer is an
// empty source, whatever size comes with it.
class MemorySource : public ByteSource {
public:
    MemorySource(const void* data, std::size_t size)
        : data_(static_cast<const std::uint8_t*>(data)), size_(data ? size : 0) {}

    std::uint64_t size() const override { return size_; }
    std::size_t read(std::uint64_t offset, void* dest, std::size_t count) override;

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

} // namespace io
