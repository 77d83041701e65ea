// The CRC-32 file classes on files of the block size's edges.
#include "binaryfilestream.h"
#include "crc32.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The CRC bit by bit, without a table: a second way to the same figure.
std::uint32_t bitwiseCrc(const QByteArray& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

QByteArray pattern(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + 7) & 0xFF);
    return bytes;
}

class Crc32Test : public ::testing::Test {
protected:
    std::string write(const QByteArray& bytes) {
        const QString path = dir_.filePath(QStringLiteral("f%1").arg(++n_));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path.toStdString();
    }
    QTemporaryDir dir_;
    int n_ = 0;
};

TEST_F(Crc32Test, CheckValueOfTheStandard) {
    cBinaryFileStream stream;
    stream.setFile(write("123456789"));
    EXPECT_EQ(cCRC32().GetFileCrc32(stream), 0xCBF43926u);
}

TEST_F(Crc32Test, FilesAtTheBlockEdgesGiveTheirCrc) {
    for (int size : {0, 1, 8191, 8192, 8193, 3 * 8192 + 5}) {
        const QByteArray bytes = pattern(size);
        cBinaryFileStream stream;
        stream.setFile(write(bytes));
        EXPECT_EQ(stream.Length(), size);
        EXPECT_EQ(cCRC32().GetFileCrc32(stream), bitwiseCrc(bytes)) << size;
        EXPECT_FALSE(stream.IsOpen()) << size;
    }
    cBinaryFileStream empty;
    empty.setFile(write(QByteArray()));
    EXPECT_EQ(cCRC32().GetFileCrc32(empty), 0u);
}

TEST_F(Crc32Test, BlocksAreDeliveredAsDesigned) {
    // size -> the counts of the reads until the stream ends
    const std::vector<std::pair<int, std::vector<std::int64_t>>> cases = {
        {0, {0}}, {8192, {8192, 0}}, {8193, {8192, 1, 0}}, {100, {100, 0}}};
    for (const auto& [size, counts] : cases) {
        cBinaryFileStream stream;
        stream.setFile(write(pattern(size)));
        std::vector<unsigned char> buffer;
        for (std::int64_t expected : counts)
            EXPECT_EQ(stream.Read(buffer, 8192), expected) << size;
        EXPECT_FALSE(stream.IsOpen()) << size;
        EXPECT_EQ(stream.Position(), size);
    }
}

TEST_F(Crc32Test, ANamedPipeIsAnEmptyStreamAndNothingWaitsForItsWriter) {
    // A watcher lets a reader that waits in the pipe's opening go on (it opens the pipe for
    // writing and closes it) and counts it: a stream that waited there would never have
    // returned by itself.
    const std::string pipe = dir_.filePath(QStringLiteral("pipe.mp3")).toStdString();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::atomic<bool> done{false};
    std::atomic<int> letGo{0};
    std::thread watcher([&] {
        while (!done) {
            const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                ++letGo;
                ::close(writer);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2)); // how often it looks
        }
    });
    cBinaryFileStream stream;
    stream.setFile(pipe);
    done = true;
    watcher.join();
    EXPECT_EQ(letGo, 0) << "the opening waited for a writer";
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(stream.Length(), 0);
    EXPECT_EQ(cCRC32().GetFileCrc32(stream), 0u);
}

TEST_F(Crc32Test, AMissingFileOrAFolderIsAnEmptyStream) {
    for (const std::string& path :
         {dir_.filePath(QStringLiteral("none")).toStdString(), dir_.path().toStdString()}) {
        cBinaryFileStream stream;
        stream.setFile(path);
        EXPECT_EQ(stream.file(), path);
        EXPECT_FALSE(stream.IsOpen());
        EXPECT_EQ(stream.Length(), 0);
        EXPECT_EQ(cCRC32().GetFileCrc32(stream), 0u);
    }
}

} // namespace
