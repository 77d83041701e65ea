// Random access to the bytes of one file, or of a buffer in memory, so the
// readers of outside bytes (tag readers, the ASF header reader) never care
// where the bytes come from; the fuzz targets and the tests feed them buffers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace io {

class ByteSource {
public:
    virtual ~ByteSource() = default;

    // The length in bytes; every offset a reader takes from the file is
    // checked against it before it is used.
    virtual std::uint64_t size() const = 0;

    // Copies up to `count` bytes starting at `offset` into `dest` and returns
    // how many were copied: fewer at the end of the data or on a read error.
    virtual std::size_t read(std::uint64_t offset, void* dest, std::size_t count) = 0;

    // True when exactly `count` bytes could be read at `offset`.
    bool readExact(std::uint64_t offset, void* dest, std::size_t count) {
        return read(offset, dest, count) == count;
    }
};

} // namespace io
