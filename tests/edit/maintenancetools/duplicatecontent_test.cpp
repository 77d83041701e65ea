// The byte comparison of Duplicate Files: which files are proven to hold the first file's bytes,
// what is never opened, a file written while it is read, and a caller that stops while the
// system holds a file's opening.
#include "duplicatecontent.h"
#include "duplicatefinder.h"
#include "samecrc.h"
#include "toolsfixture.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace toolstest {
namespace {

QByteArray pattern(int size, int seed) {
    QByteArray bytes(size, '\0');
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        bytes[i] = char(x >> 24);
    }
    return bytes;
}

class DuplicateContentTest : public ::testing::Test {
protected:
    std::string path(const char* name) const {
        return QFile::encodeName(dir_.filePath(QLatin1String(name))).toStdString();
    }
    std::string write(const char* name, const QByteArray& bytes) {
        QFile f(dir_.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_EQ(f.write(bytes), bytes.size());
        return path(name);
    }
    // Runs one group to its end; the members proven.
    static std::vector<int> prove(DuplicateContent& content, DuplicateContent::Job job) {
        content.Queue(std::move(job));
        std::vector<int> proven;
        for (;;) {
            const bool idle = content.Idle();
            for (const DuplicateContent::Proof& p : content.Take())
                proven.push_back(p.member);
            if (idle) return proven;
            content.Wait(1000);
        }
    }
    // The opener the comparer uses by default, counting the openings of each file.
    DuplicateContent::Opener countingOpener() {
        return [opened = opened_](const std::string& path) {
            std::lock_guard<std::mutex> lock(opened->first);
            ++opened->second[path];
            return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        };
    }
    int opened(const std::string& path) {
        std::lock_guard<std::mutex> lock(opened_->first);
        return opened_->second[path];
    }
    QTemporaryDir dir_;
    std::shared_ptr<std::pair<std::mutex, std::map<std::string, int>>> opened_ =
        std::make_shared<std::pair<std::mutex, std::map<std::string, int>>>();
};

TEST_F(DuplicateContentTest, SameCrcOtherBytesIsWhatItSays) {
    const QByteArray original = pattern(3 * 1024 * 1024, 1);
    const QByteArray forged = SameCrcOtherBytes(original, 64);
    ASSERT_EQ(forged.size(), original.size());
    EXPECT_EQ(Crc32Of(forged), Crc32Of(original));
    int differing = 0;
    for (qsizetype i = 0; i < original.size(); ++i)
        differing += original[i] != forged[i];
    EXPECT_GE(differing, 64);
    EXPECT_LE(differing, 68);
}

TEST_F(DuplicateContentTest, OnlyTheSameBytesOfARegularFileProveACopy) {
    const QByteArray bytes = pattern(3 * 1024 * 1024 + 17, 2);
    const std::string first = write("first.mp3", bytes);
    QByteArray lastByte = bytes;
    lastByte[lastByte.size() - 1] = char(lastByte.back() ^ 1);
    QByteArray firstByte = bytes;
    firstByte[0] = char(firstByte[0] ^ 1);
    ASSERT_EQ(::link(first.c_str(), path("hardlink.mp3").c_str()), 0);
    ASSERT_EQ(::symlink(first.c_str(), path("symlink.mp3").c_str()), 0);
    ASSERT_EQ(::mkfifo(path("fifo.mp3").c_str(), 0600), 0);
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.mp3")));
    const struct {
        std::string file;
        bool proven;
        int opened; // how often the comparer opened it
    } cases[] = {
        {write("copy.mp3", bytes), true, 1},
        {write("samecrc.mp3", SameCrcOtherBytes(bytes, 64)), false, 1},
        {write("lastbyte.mp3", lastByte), false, 1},
        {write("firstbyte.mp3", firstByte), false, 1},
        {write("shorter.mp3", bytes.left(bytes.size() - 1)), false, 0},
        {write("longer.mp3", bytes + 'x'), false, 0},
        {first, true, 0},                // a second row for the first file
        {path("hardlink.mp3"), true, 0}, // the first file by another name
        {path("symlink.mp3"), true, 0},  // links are followed
        {path("fifo.mp3"), false, 0},    // never opened: it would wait for a writer
        {path("folder.mp3"), false, 0},
        {path("missing.mp3"), false, 0},
    };
    DuplicateContent content(countingOpener());
    DuplicateContent::Job job;
    job.tag = 7;
    job.first = first;
    for (size_t i = 0; i < std::size(cases); ++i)
        job.others.emplace_back(int(i) + 1, cases[i].file);
    const std::vector<int> proven = prove(content, job);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const bool isProven = std::find(proven.begin(), proven.end(), int(i) + 1) != proven.end();
        EXPECT_EQ(isProven, cases[i].proven) << cases[i].file;
        if (cases[i].file != first) {
            EXPECT_EQ(opened(cases[i].file), cases[i].opened) << cases[i].file;
        }
    }
    EXPECT_EQ(opened(first), 1) << "read once beside every candidate";
}

TEST_F(DuplicateContentTest, APipePutInAFilesPlaceAfterItsStatusIsRefusedByItsDescriptor) {
    // The copy's status was a regular file's; a named pipe takes its place just before its
    // opening. The opening does not wait for a writer and the pipe proves nothing.
    const QByteArray bytes = pattern(5000, 6);
    const std::string first = write("a.mp3", bytes);
    const std::string copy = write("b.mp3", bytes);
    const std::string pipe = path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    auto swapped = std::make_shared<std::atomic<bool>>(false);
    DuplicateContent content([copy, pipe, swapped](const std::string& file) {
        if (file == copy) swapped->store(::rename(pipe.c_str(), copy.c_str()) == 0);
        return ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    });
    DuplicateContent::Job job;
    job.first = first;
    job.others = {{1, copy}};
    EXPECT_EQ(prove(content, job), std::vector<int>{});
    EXPECT_TRUE(swapped->load());
}

TEST_F(DuplicateContentTest, ManyCopiesAreReadInBatchesEachReadOnce) {
    const QByteArray bytes = pattern(100000, 3);
    const std::string first = write("first.mp3", bytes);
    const int copies = DuplicateContent::kBatch + 5;
    DuplicateContent::Job job;
    job.first = first;
    for (int i = 1; i <= copies; ++i)
        job.others.emplace_back(i, write(QStringLiteral("c%1.mp3").arg(i).toLatin1().constData(), bytes));
    DuplicateContent content(countingOpener());
    const std::vector<int> proven = prove(content, job);
    EXPECT_EQ(int(proven.size()), copies);
    EXPECT_EQ(opened(first), 2) << "once per batch of candidates";
    for (const auto& other : job.others)
        EXPECT_EQ(opened(other.second), 1) << other.second;
}

TEST_F(DuplicateContentTest, FilesLikeNoOtherAreReadOnlyUntilTheyDiffer) {
    // Forty files of one length, more than one reading takes side by side, each different from
    // its first byte, and two copies of the first: the copies are read whole beside it, every
    // other file not much further than its first block.
    constexpr int kFiles = 40, kLength = 2 * 1024 * 1024;
    DuplicateContent::Job job;
    job.first = write("f0.mp3", pattern(kLength, 100));
    for (int i = 1; i < kFiles; ++i)
        job.others.emplace_back(
            i, write(QStringLiteral("f%1.mp3").arg(i).toLatin1().constData(), pattern(kLength, 100 + i)));
    job.others.emplace_back(kFiles, write("copy1.mp3", pattern(kLength, 100)));
    job.others.emplace_back(kFiles + 1, write("copy2.mp3", pattern(kLength, 100)));
    auto bytes = std::make_shared<std::atomic<long long>>(0);
    DuplicateContent content(countingOpener(), [bytes](int fd, void* into, std::size_t count) {
        const long n = long(::read(fd, into, count));
        if (n > 0) *bytes += n;
        return n;
    });
    EXPECT_EQ(prove(content, job), (std::vector<int>{kFiles, kFiles + 1}));
    // The first file and its copies whole, once and again for the copy met in a later batch; the
    // other thirty-nine at most a quarter of theirs.
    EXPECT_LE(bytes->load(), 5LL * kLength + 39LL * kLength / 4);
    for (int i = 1; i < kFiles; ++i)
        EXPECT_EQ(opened(job.others[size_t(i - 1)].second), 1) << i;
}

TEST_F(DuplicateContentTest, AFileWrittenWhileItIsReadProvesNothing) {
    // The comparer takes each file's length and time when it opens it and again after its read.
    // Opening the second copy stands for a moment inside the read of what was opened before
    // it: there the test writes the first copy's time (its bytes stay), or the first file's.
    const QByteArray bytes = pattern(200000, 4);
    const std::string first = write("first.mp3", bytes);
    const std::string one = write("one.mp3", bytes), two = write("two.mp3", bytes);
    auto touch = [](const std::string& file) {
        const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 123}};
        return ::utimensat(AT_FDCWD, file.c_str(), times, 0) == 0;
    };
    const struct {
        const char* what;
        std::string touched; // when two.mp3 is opened
        std::vector<int> proven;
    } cases[] = {
        {"nothing written", "", {1, 2}},
        {"the first copy written", one, {2}},
        {"the first file written", first, {}},
    };
    for (const auto& c : cases) {
        // Each case starts from files that agree in their times again.
        for (const std::string& file : {first, one, two})
            ASSERT_TRUE(::utimensat(AT_FDCWD, file.c_str(), nullptr, 0) == 0);
        auto touched = std::make_shared<std::atomic<bool>>(false);
        DuplicateContent content([two, file = c.touched, touch, touched](const std::string& path) {
            if (path == two && !file.empty()) touched->store(touch(file));
            return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        });
        DuplicateContent::Job job;
        job.first = first;
        job.others = {{1, one}, {2, two}};
        EXPECT_EQ(prove(content, job), c.proven) << c.what;
        EXPECT_EQ(touched->load(), !c.touched.empty()) << c.what;
    }
}

// A case of a file changed after its first block was read: which file, how, and the ids proven.
struct MidReadCase {
    const char* what;
    const char* changed;
    FileChange change;
    std::vector<int> proven;
};

TEST_F(DuplicateContentTest, AFileReplacedDeletedOrWrittenWhileItIsReadProvesNothing) {
    // Four blocks each; after the first block of the changed file was read and compared, it is
    // replaced through a rename, deleted (its descriptor still reads the old bytes) or written
    // with its modification time put back. Afterwards its path must still name the very file
    // that was read.
    const QByteArray bytes = pattern(1024 * 1024, 7);
    const MidReadCase cases[] = {
        {"nothing happens", "one.mp3", FileChange::None, {1, 2}},
        {"a copy replaced", "one.mp3", FileChange::ReplacedByRename, {2}},
        {"a copy deleted", "one.mp3", FileChange::Deleted, {2}},
        {"a copy written, its time put back", "one.mp3", FileChange::WrittenTimeKept, {2}},
        {"the first file replaced", "first.mp3", FileChange::ReplacedByRename, {}},
        {"the first file deleted", "first.mp3", FileChange::Deleted, {}},
        {"the first file written, its time put back", "first.mp3", FileChange::WrittenTimeKept, {}},
    };
    for (const auto& c : cases) {
        const std::string first = write("first.mp3", bytes), one = write("one.mp3", bytes),
                          two = write("two.mp3", bytes);
        ASSERT_TRUE(ChangeTimesCanMove({first, one, two}));
        const MidReadChange midRead(path(c.changed), c.change);
        DuplicateContent content(midRead.opener(), midRead.reader());
        DuplicateContent::Job job;
        job.first = first;
        job.others = {{1, one}, {2, two}};
        EXPECT_EQ(prove(content, job), c.proven) << c.what;
        EXPECT_TRUE(midRead.changed()) << c.what;
    }
}

TEST_F(DuplicateContentTest, EachSetIsProvenAgainstItsOwnFirstFileAndFallsAloneWhenThatChanges) {
    // Two sets in one group, read side by side: first.mp3 and a2.mp3 hold one song's bytes, b1.mp3
    // and b2.mp3 another's. After its first block one file is changed. A copy changed proves
    // nothing; a set's first file changed leaves its set unproven, for which file leads it is no
    // longer known; the other set stands.
    const QByteArray a = pattern(1024 * 1024, 8), b = pattern(1024 * 1024, 9);
    const MidReadCase cases[] = {
        {"nothing happens", "b1.mp3", FileChange::None, {2, 3}},
        {"the second set's first file replaced", "b1.mp3", FileChange::ReplacedByRename, {2}},
        {"the second set's first file written, its time put back",
         "b1.mp3",
         FileChange::WrittenTimeKept,
         {2}},
        {"the second set's copy deleted", "b2.mp3", FileChange::Deleted, {2}},
        {"the first set's copy replaced", "a2.mp3", FileChange::ReplacedByRename, {3}},
    };
    for (const auto& c : cases) {
        const std::string first = write("first.mp3", a), b1 = write("b1.mp3", b), a2 = write("a2.mp3", a),
                          b2 = write("b2.mp3", b);
        ASSERT_TRUE(ChangeTimesCanMove({first, b1, a2, b2}));
        const MidReadChange midRead(path(c.changed), c.change);
        DuplicateContent content(midRead.opener(), midRead.reader());
        DuplicateContent::Job job;
        job.first = first;
        job.others = {{1, b1}, {2, a2}, {3, b2}};
        content.Queue(job);
        std::vector<int> proven;
        for (;;) {
            const bool idle = content.Idle();
            for (const DuplicateContent::Proof& p : content.Take()) {
                proven.push_back(p.member);
                // Each copy names the first file of its own set.
                EXPECT_EQ(p.firstPath, p.member == 2 ? first : b1) << c.what;
            }
            if (idle) break;
            content.Wait(1000);
        }
        EXPECT_EQ(proven, c.proven) << c.what;
        EXPECT_TRUE(midRead.changed()) << c.what;
    }
}

TEST_F(DuplicateContentTest, ACallerThatStopsIsNotHeldByAnOpeningThatDoesNotComeBack) {
    // A file system that does not answer: the opening of the first file waits until the test
    // lets it go. The caller's yield says stop at its third call; Finish returns then, while the
    // opening still waits, and the row stays unticked.
    const QByteArray bytes = pattern(1000, 5);
    const std::string first = write("a.mp3", bytes);
    write("b.mp3", bytes);
    struct Gate {
        std::mutex mutex;
        std::condition_variable cv;
        bool open = false, entered = false, returned = false;
    };
    auto gate = std::make_shared<Gate>();
    int proofs = 0;
    DuplicateFinder::Criteria sizeAlone;
    sizeAlone.FileName = sizeAlone.Title = sizeAlone.Artist = sizeAlone.Album = false;
    {
        DuplicateFinder::Ticker ticker(
            sizeAlone, [&proofs](const DuplicateContent::Proof&) { ++proofs; },
            [gate](const std::string& path) {
                std::unique_lock<std::mutex> lock(gate->mutex);
                gate->entered = true;
                gate->cv.notify_all();
                gate->cv.wait(lock, [&] { return gate->open; });
                gate->returned = true;
                gate->cv.notify_all();
                return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            });
        DuplicateFinder::Group group;
        for (const char* name : {"a.mp3", "b.mp3"}) {
            DuplicateFinder::Record r;
            r.FilePath = dir_.path();
            r.FileName = QLatin1String(name);
            r.Title = QLatin1String(name);
            group << r;
        }
        std::vector<bool> ticks;
        ticker.Tick(group, 1, &ticks);
        EXPECT_EQ(ticks, (std::vector<bool>{false, false}));
        {
            // The opening is reached (the status of both files was taken first).
            std::unique_lock<std::mutex> lock(gate->mutex);
            ASSERT_TRUE(gate->cv.wait_for(lock, std::chrono::minutes(5), [&] { return gate->entered; }));
        }
        int yields = 0;
        EXPECT_FALSE(ticker.Finish([&yields] { return ++yields < 3; }, 1));
        EXPECT_EQ(yields, 3);
        std::lock_guard<std::mutex> lock(gate->mutex);
        EXPECT_FALSE(gate->returned) << "Finish returned while the opening was held";
    }
    EXPECT_EQ(proofs, 0);
    // The system gives the opening back: the reading ends by itself.
    std::unique_lock<std::mutex> lock(gate->mutex);
    gate->open = true;
    gate->cv.notify_all();
    EXPECT_TRUE(gate->cv.wait_for(lock, std::chrono::minutes(5), [&] { return gate->returned; }));
}

} // namespace
} // namespace toolstest
