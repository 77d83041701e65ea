#include "binaryfilestream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

cBinaryFileStream::~cBinaryFileStream() {
    Dispose();
}

void cBinaryFileStream::Dispose() {
    if (handle_) std::fclose(handle_);
    handle_ = nullptr;
}

void cBinaryFileStream::setFile(const std::string& path) {
    Dispose();
    path_ = path;
    length_ = 0;
    position_ = 0;
    // Only an ordinary file: the opening of a named pipe would wait for a writer. Its status is
    // looked at first, and the descriptor again, without waiting, for what took its place.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    // The length of what was opened, not of whatever the name points at by now.
    std::FILE* f = nullptr;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !(f = ::fdopen(fd, "rb"))) {
        ::close(fd);
        return;
    }
    handle_ = f;
    length_ = static_cast<std::int64_t>(st.st_size);
}

std::int64_t cBinaryFileStream::Read(std::vector<unsigned char>& buffer, std::int64_t readSize) {
    if (readSize < 0) readSize = 0;
    std::int64_t count = readSize;
    if (position_ + readSize >= length_) count = length_ - position_;
    if (count <= 0 || !handle_) {
        Dispose();
        return 0;
    }
    if (buffer.size() < static_cast<size_t>(count)) buffer.resize(static_cast<size_t>(count));
    const size_t got = std::fread(buffer.data(), 1, static_cast<size_t>(count), handle_);
    if (got == 0) {
        // The file shrank or cannot be read: the stream ends here.
        Dispose();
        return 0;
    }
    position_ += static_cast<std::int64_t>(got);
    return static_cast<std::int64_t>(got);
}
