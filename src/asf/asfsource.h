// A read position over the bytes of an ASF file: the reader takes the header's
// little-endian fields one after another. Every read is checked against the
// source's length first, so a cut or hostile file never makes the reader
// allocate or read past its end.
#pragma once

#include "bytesource.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class AsfSource {
public:
    // Reads from `source`, which the caller keeps alive while this is used.
    explicit AsfSource(io::ByteSource& source) : source_(source), size_(source.size()) {}
    AsfSource(const AsfSource&) = delete;
    AsfSource& operator=(const AsfSource&) = delete;

    std::uint64_t size() const { return size_; }
    std::uint64_t pos() const { return pos_; }
    std::uint64_t remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }

    // Reads exactly n bytes; false, with nothing consumed, when fewer are left.
    bool read(void* out, std::size_t n);
    bool readBytes(std::uint64_t n, std::vector<std::uint8_t>& out);
    bool readU16(std::uint16_t& v);
    bool readU32(std::uint32_t& v);
    bool readU64(std::uint64_t& v);
    // Moves on by n bytes; false, with the position unchanged, past the end.
    bool skip(std::uint64_t n);
    // Reads without moving on.
    bool peek(void* out, std::size_t n);
    // Puts the position anywhere up to the end of the source.
    bool seek(std::uint64_t p);

private:
    io::ByteSource& source_;
    const std::uint64_t size_;
    std::uint64_t pos_ = 0;
};
