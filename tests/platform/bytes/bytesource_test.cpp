#include "filesource.h"
#include "memorysource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using io::FileSource;
using io::MemorySource;

namespace {

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "bytes-test-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::vector<std::uint8_t> patternBytes(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    std::uint32_t x = 2463534242u;
    for (auto& b : v) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<std::uint8_t>(x);
    }
    return v;
}

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

// The file source serves small reads from two cached blocks, one of them
// moved to end with the file; whatever the order of the reads, every read
// must give what the plain buffer gives.
TEST(ByteSource, FileReadsMatchMemoryInAnyOrder) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::size_t block = FileSource::kBlockSize;
    const auto bytes = patternBytes(3 * block + 1234);
    const fs::path path = dir.path() / "data.bin";
    writeFile(path, bytes);

    FileSource file(path.string());
    ASSERT_TRUE(file.isOpen());
    MemorySource memory(bytes.data(), bytes.size());
    ASSERT_EQ(file.size(), memory.size());

    const std::uint64_t size = bytes.size();
    struct Read {
        std::uint64_t offset;
        std::size_t count;
    };
    const Read reads[] = {
        {0, 10},                     // start of the file
        {size - 128, 128},           // the last 128 bytes (ID3v1)
        {block - 4, 8},              // across the first block's end
        {16, 3},                     // back into a block read before
        {size - 3, 10},              // cut by the end of the file
        {block * 2 + 17, block / 2}, // the largest cached read
        {block + 1, block / 2 + 1},  // one byte too large: read directly
        {5, 2 * block},              // larger than a block
        {size - block - 100, 200},   // across the moved end block's start
        {size, 4},                   // at the end: nothing
        {size + 100, 4},             // past the end: nothing
        {block * 3, 0},              // nothing asked
    };
    for (const Read& r : reads) {
        std::vector<std::uint8_t> a(r.count + 1, 0xAA), b(r.count + 1, 0xAA);
        const std::size_t got = file.read(r.offset, a.data(), r.count);
        EXPECT_EQ(got, memory.read(r.offset, b.data(), r.count)) << r.offset << "+" << r.count;
        EXPECT_EQ(a, b) << r.offset << "+" << r.count;
        EXPECT_EQ(file.readExact(r.offset, a.data(), r.count), r.offset + r.count <= size);
    }
}

// A null buffer is an empty source, whatever size is passed with it.
TEST(ByteSource, NullBufferIsEmpty) {
    MemorySource none(nullptr, 4096);
    EXPECT_EQ(none.size(), 0u);
    std::uint8_t b[4] = {};
    EXPECT_EQ(none.read(0, b, sizeof b), 0u);
    EXPECT_FALSE(none.readExact(0, b, sizeof b));
    EXPECT_TRUE(none.readExact(0, b, 0));
}

// Only regular files are read: a folder or a named pipe (which would stall a
// reader) is not open and has no bytes; an empty file is open and empty.
TEST(ByteSource, OnlyRegularFilesOpen) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const fs::path fifo = dir.path() / "pipe.mp3";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path empty = dir.path() / "empty.mp3";
    writeFile(empty, {});

    struct Case {
        fs::path path;
        bool open;
    };
    const Case cases[] = {
        {dir.path(), false}, {fifo, false}, {dir.path() / "missing.mp3", false}, {empty, true}};
    for (const Case& c : cases) {
        FileSource source(c.path.string());
        EXPECT_EQ(source.isOpen(), c.open) << c.path;
        EXPECT_EQ(source.size(), 0u) << c.path;
        std::uint8_t b[4];
        EXPECT_EQ(source.read(0, b, sizeof b), 0u) << c.path;
    }
}
