#include "binaryfilestream.h"

#include <sys/stat.h>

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
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return;
    // The length of what was opened, not of whatever the name points at by now.
    struct stat st {};
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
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
