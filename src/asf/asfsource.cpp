/*
 * Hands out little-endian numbers and byte runs from a ByteSource through one shared position,
 * pos_. Reads of every width end in peek, which checks the length, and read moves pos_ after the
 * bytes have arrived, so a failed call leaves the position where it was.
 */
#include "asfsource.h"

bool AsfSource::peek(void* out, std::size_t n) {
    if (n > remaining()) return false;
    // Answered without asking the source, so an empty read succeeds even at the very end, where
    // out may be the null data() of an empty vector.
    if (n == 0) return true;
    return source_.readExact(pos_, out, n);
}

bool AsfSource::read(void* out, std::size_t n) {
    if (!peek(out, n)) return false;
    pos_ += n;
    return true;
}

bool AsfSource::readBytes(std::uint64_t n, std::vector<std::uint8_t>& out) {
    // Checked before the allocation: a length read from the file never sizes
    // a buffer larger than what the file still holds.
    if (n > remaining()) return false;
    out.assign(static_cast<std::size_t>(n), 0);
    return read(out.data(), static_cast<std::size_t>(n));
}

bool AsfSource::readU16(std::uint16_t& v) {
    std::uint8_t b[2];
    if (!read(b, 2)) return false;
    v = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool AsfSource::readU32(std::uint32_t& v) {
    std::uint8_t b[4];
    if (!read(b, 4)) return false;
    v = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
        (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return true;
}

bool AsfSource::readU64(std::uint64_t& v) {
    std::uint8_t b[8];
    if (!read(b, 8)) return false;
    v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | b[i];
    return true;
}

bool AsfSource::skip(std::uint64_t n) {
    if (n > remaining()) return false;
    pos_ += n;
    return true;
}

bool AsfSource::seek(std::uint64_t p) {
    if (p > size_) return false;
    pos_ = p;
    return true;
}
