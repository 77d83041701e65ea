#include "filesource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace io {

FileSource::FileSource(const std::string& path) {
    // Non-blocking, so that a named pipe that matches a scan pattern cannot
    // stall the scan at open; only regular files are read.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
}

FileSource::~FileSource() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t FileSource::readDirect(std::uint64_t offset, void* dest, std::size_t count) {
    std::size_t done = 0;
    auto* out = static_cast<unsigned char*>(dest);
    while (done < count) {
        ssize_t got = ::pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

// Loads the block that holds [offset, offset + count). Near the end of the
// file the block is placed so that it ends with the file: the ID3v1 block, a
// footer and the APE/ID3 probes all land in it.
const FileSource::Block* FileSource::load(std::uint64_t offset, std::size_t count) {
    for (int i = 0; i < 2; ++i) {
        const Block& b = blocks_[i];
        if (b.valid && offset >= b.start && offset + count <= b.start + b.length) {
            lastUsed_ = i;
            return &b;
        }
    }
    const int slot = 1 - lastUsed_;
    Block& b = blocks_[slot];
    std::uint64_t start = offset;
    if (start + kBlockSize > size_) start = size_ > kBlockSize ? size_ - kBlockSize : 0;
    b.start = start;
    // No more than the file holds: a read past its end would cost a call that finds nothing.
    b.length = readDirect(start, b.bytes,
                          static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, size_ - start)));
    b.valid = true;
    lastUsed_ = slot;
    if (offset + count > b.start + b.length) return nullptr;
    return &b;
}

std::size_t FileSource::read(std::uint64_t offset, void* dest, std::size_t count) {
    if (fd_ < 0 || offset >= size_ || count == 0) return 0;
    if (count > size_ - offset) count = static_cast<std::size_t>(size_ - offset);
    if (count > kBlockSize / 2) return readDirect(offset, dest, count);
    if (const Block* b = load(offset, count)) {
        std::memcpy(dest, b->bytes + (offset - b->start), count);
        return count;
    }
    return readDirect(offset, dest, count);
}

} // namespace io
