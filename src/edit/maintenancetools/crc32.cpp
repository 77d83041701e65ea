/*
 * Computes a CRC-32 byte by byte from a table the constructor fills; GetFileCrc32 passes each
 * block's result into the next Update.
 */
#include "crc32.h"

#include "binaryfilestream.h"

#include <vector>

cCRC32::cCRC32() {
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        // For n = 128, seven shifts leave 1 and the eighth gives 0xEDB88320.
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table_[n] = c;
    }
}

std::uint32_t cCRC32::Update(std::uint32_t crc, const unsigned char* bytes, std::size_t count) const {
    for (std::size_t i = 0; i < count; ++i)
        crc = (crc >> 8) ^ table_[(crc ^ bytes[i]) & 0xFFu];
    return crc;
}

std::uint32_t cCRC32::GetFileCrc32(cBinaryFileStream& stream) const {
    constexpr std::int64_t kBlock = 8192;
    std::vector<unsigned char> buffer(kBlock);
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::int64_t got = stream.Read(buffer, kBlock); got >= 1; got = stream.Read(buffer, kBlock))
        crc = Update(crc, buffer.data(), static_cast<std::size_t>(got));
    // A stream that delivers nothing gives 0; a failed read gives the CRC of the bytes before it.
    return crc ^ 0xFFFFFFFFu;
}
