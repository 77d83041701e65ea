// cCRC32: the standard CRC-32 of a file (the reflected polynomial 0xEDB88320
// of IEEE 802.3 and zlib, initial value all ones, final complement), read
// through a cBinaryFileStream in blocks of 8192 bytes.
//
// No command reaches it: Duplicate Files proves a copy by its bytes alone
// (DuplicateContent), since two different files can share a CRC. It is kept
// beside that, tested (crc32_test, a fuzz target), and the tests use it to make
// such a pair of files.
#pragma once

#include <cstddef>
#include <cstdint>

class cBinaryFileStream;

class cCRC32 {
public:
    cCRC32();

    // The CRC-32 of everything the stream delivers from where it stands to its end.
    std::uint32_t GetFileCrc32(cBinaryFileStream& stream) const;

    // The running value after more bytes; start with 0xFFFFFFFF and complement at the end.
    std::uint32_t Update(std::uint32_t crc, const unsigned char* bytes, std::size_t count) const;

private:
    std::uint32_t table_[256];
};
