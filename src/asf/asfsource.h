// The bytes an ASF header is read from: a file or a memory buffer. Every read
// is checked against the source's length first, so a cut or hostile file never
// makes the reader allocate or read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class AsfSource {
public:
    AsfSource() = default;
    ~AsfSource();
    AsfSource(const AsfSource&) = delete;
    AsfSource& operator=(const AsfSource&) = delete;

    // Opens a file for reading; false when it cannot be opened.
    bool openFile(const std::string& path);
    // Reads from a buffer the caller keeps alive while the source is used.
    void openBuffer(const std::uint8_t* data, std::size_t size);
    void close();

    bool isOpen() const { return m_File != nullptr || m_Data != nullptr; }
    std::uint64_t size() const { return m_Size; }
    std::uint64_t pos() const { return m_Pos; }
    std::uint64_t remaining() const { return m_Pos < m_Size ? m_Size - m_Pos : 0; }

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
    std::FILE* m_File = nullptr;
    const std::uint8_t* m_Data = nullptr;
    std::uint64_t m_Size = 0;
    std::uint64_t m_Pos = 0;
};
