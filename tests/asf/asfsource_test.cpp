#include "asfsource.h"
#include "filesource.h"
#include "memorysource.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace asftest;

namespace {

// Little-endian fields laid out so that some cross the file source's cached
// blocks: a u16, a u32 and a u64 at each boundary, and one u64 that ends with
// the file.
std::vector<std::uint8_t> fieldBytes(std::size_t size) {
    std::vector<std::uint8_t> v(size);
    for (std::size_t i = 0; i < size; ++i)
        v[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return v;
}

std::uint64_t le(const std::vector<std::uint8_t>& v, std::size_t at, int width) {
    std::uint64_t x = 0;
    for (int i = width - 1; i >= 0; --i)
        x = (x << 8) | v[at + static_cast<std::size_t>(i)];
    return x;
}

// The same walk over any source: fields at and across the block edges, then
// reads that the end of the file cuts, which must leave the position alone.
void walk(io::ByteSource& bytes, const std::vector<std::uint8_t>& expected) {
    AsfSource s(bytes);
    const std::size_t block = io::FileSource::kBlockSize;
    ASSERT_EQ(s.size(), expected.size());

    for (std::size_t edge : {block - 1, 2 * block - 3, 3 * block - 7}) {
        ASSERT_TRUE(s.seek(edge));
        std::uint16_t a = 0;
        std::uint32_t b = 0;
        std::uint64_t c = 0;
        ASSERT_TRUE(s.readU16(a) && s.readU32(b) && s.readU64(c)) << edge;
        EXPECT_EQ(a, le(expected, edge, 2)) << edge;
        EXPECT_EQ(b, le(expected, edge + 2, 4)) << edge;
        EXPECT_EQ(c, le(expected, edge + 6, 8)) << edge;
        EXPECT_EQ(s.pos(), edge + 14);
    }

    const std::uint64_t end = expected.size();
    ASSERT_TRUE(s.seek(end - 8));
    std::uint64_t last = 0;
    EXPECT_TRUE(s.readU64(last));
    EXPECT_EQ(last, le(expected, expected.size() - 8, 8));
    EXPECT_EQ(s.remaining(), 0u);

    // Cut reads leave the position where it was.
    ASSERT_TRUE(s.seek(end - 3));
    std::uint32_t cut = 0xDEADBEEF;
    EXPECT_FALSE(s.readU32(cut));
    EXPECT_EQ(cut, 0xDEADBEEFu);
    EXPECT_EQ(s.pos(), end - 3);
    EXPECT_FALSE(s.skip(4));
    EXPECT_EQ(s.pos(), end - 3);
    std::vector<std::uint8_t> out;
    // A length from a hostile header larger than what is left is refused
    // before anything is allocated.
    EXPECT_FALSE(s.readBytes(UINT64_MAX, out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(s.readBytes(3, out));
    EXPECT_EQ(out, std::vector<std::uint8_t>(expected.end() - 3, expected.end()));
    EXPECT_FALSE(s.seek(end + 1));
    EXPECT_TRUE(s.seek(end));
    EXPECT_TRUE(s.peek(&cut, 0));
}

} // namespace

TEST(AsfSource, ReadsFieldsAlikeFromFileAndMemory) {
    const auto bytes = fieldBytes(3 * io::FileSource::kBlockSize + 501);
    const std::string path = ScratchDir() + "/fields.bin";
    WriteAll(path, bytes);

    io::MemorySource memory(bytes.data(), bytes.size());
    walk(memory, bytes);
    io::FileSource file(path);
    ASSERT_TRUE(file.isOpen());
    walk(file, bytes);
}
