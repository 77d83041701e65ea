#pragma once

#include "bytesource.h"

#include <string>

namespace io {

// A media file opened for reading. The readers ask for many small ranges
// (headers, markers, the last 128 bytes); two cached blocks serve them, so a
// typical file costs one read at its start and one near its end. Open the
// file once and hand the same source to every reader that looks at it.
class FileSource : public ByteSource {
public:
    explicit FileSource(const std::string& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    std::uint64_t size() const override { return size_; }
    std::size_t read(std::uint64_t offset, void* dest, std::size_t count) override;

    static constexpr std::size_t kBlockSize = 8192;

private:
    struct Block {
        std::uint64_t start = 0;
        std::size_t length = 0;
        bool valid = false;
        unsigned char bytes[kBlockSize];
    };

    std::size_t readDirect(std::uint64_t offset, void* dest, std::size_t count);
    const Block* load(std::uint64_t offset, std::size_t count);

    int fd_ = -1;
    std::uint64_t size_ = 0;
    Block blocks_[2];
    int lastUsed_ = 0;
};

} // namespace io
