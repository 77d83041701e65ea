// cBinaryFileStream: reads a file from the start to the end in blocks, for the
// CRC-32 of a file (cCRC32, which no command reaches). Standard library and
// POSIX only.
//
//   cBinaryFileStream stream;
//   stream.setFile("/music/a.mp3");    // opens it when it is an ordinary file
//   std::vector<unsigned char> block;
//   while (stream.Read(block, 8192) > 0) ...
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class cBinaryFileStream {
public:
    cBinaryFileStream() = default;
    ~cBinaryFileStream();
    cBinaryFileStream(const cBinaryFileStream&) = delete;
    cBinaryFileStream& operator=(const cBinaryFileStream&) = delete;

    // Closes the file if one is open.
    void Dispose();

    // The path last assigned.
    const std::string& file() const { return path_; }
    // Closes any open file, keeps the path and opens it when it names an
    // ordinary file. A path that cannot be opened leaves no file open.
    void setFile(const std::string& path);

    bool IsOpen() const { return handle_ != nullptr; }
    // The file's length in bytes; 0 when none was opened.
    std::int64_t Length() const { return length_; }
    // Bytes delivered so far.
    std::int64_t Position() const { return position_; }

    // Puts the next block of at most readSize bytes at the start of buffer
    // (grown when smaller) and returns the count delivered. At the end of the
    // file the file is closed and 0 comes back. A read that the system cuts
    // short delivers what it read; a failed one ends the stream.
    std::int64_t Read(std::vector<unsigned char>& buffer, std::int64_t readSize);

private:
    std::string path_;
    std::FILE* handle_ = nullptr;
    std::int64_t length_ = 0;
    std::int64_t position_ = 0;
};
