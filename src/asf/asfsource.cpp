#include "asfsource.h"

#include <cstring>
#include <filesystem>
#include <system_error>

AsfSource::~AsfSource() {
    close();
}

bool AsfSource::openFile(const std::string& path) {
    close();
    // A folder can be opened as a stream on Linux and report a nonsense length.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    m_File = std::fopen(path.c_str(), "rb");
    if (!m_File) return false;
    if (std::fseek(m_File, 0, SEEK_END) != 0) {
        close();
        return false;
    }
    const long end = std::ftell(m_File);
    if (end < 0 || std::fseek(m_File, 0, SEEK_SET) != 0) {
        close();
        return false;
    }
    m_Size = static_cast<std::uint64_t>(end);
    m_Pos = 0;
    return true;
}

void AsfSource::openBuffer(const std::uint8_t* data, std::size_t size) {
    close();
    static const std::uint8_t empty = 0;
    m_Data = data ? data : &empty;
    m_Size = data ? size : 0;
    m_Pos = 0;
}

void AsfSource::close() {
    if (m_File) std::fclose(m_File);
    m_File = nullptr;
    m_Data = nullptr;
    m_Size = 0;
    m_Pos = 0;
}

bool AsfSource::peek(void* out, std::size_t n) {
    if (n > remaining()) return false;
    if (n == 0) return true;
    if (m_Data) {
        std::memcpy(out, m_Data + m_Pos, n);
        return true;
    }
    if (!m_File || std::fseek(m_File, static_cast<long>(m_Pos), SEEK_SET) != 0) return false;
    return std::fread(out, 1, n, m_File) == n;
}

bool AsfSource::read(void* out, std::size_t n) {
    if (!peek(out, n)) return false;
    m_Pos += n;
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
    m_Pos += n;
    return true;
}

bool AsfSource::seek(std::uint64_t p) {
    if (p > m_Size) return false;
    m_Pos = p;
    return true;
}
