// FolderCopy: files copied into one folder on a thread, each whole or not at all, in scratch
// folders of the test's own.
#include "filebytes.h"
#include "foldercopy.h"
#include "safefile.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A temporary of the file at `target` as a killed copy leaves one (empty, named with the marker).
QString leftover(const QString& target) {
    std::string name = files::SafeFile::TemporaryTemplate(QFile::encodeName(target).toStdString());
    const int fd = ::mkstemp(name.data());
    if (fd >= 0) ::close(fd);
    return QFile::decodeName(name.c_str());
}

// Waits for the copy to end, on its own condition.
void waitForEnd(shell::FolderCopy& copy) {
    while (!copy.Wait(50)) {
    }
}

class FolderCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir().mkpath(from()));
        ASSERT_TRUE(QDir().mkpath(to()));
    }
    QString from(const QString& name = QString()) const {
        return root_.filePath(QStringLiteral("from")) +
               (name.isEmpty() ? QString() : QLatin1Char('/') + name);
    }
    QString to(const QString& name = QString()) const {
        return root_.filePath(QStringLiteral("to")) + (name.isEmpty() ? QString() : QLatin1Char('/') + name);
    }
    QStringList inTo() const { return QDir(to()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir root_;
};

// Each way a file can go: new, replacing with the user's agreement, a file of that name already
// there without it, a source gone meanwhile. A copy keeps its source's permissions and time.
TEST_F(FolderCopyTest, CopiesNewAndAgreedFilesAndRefusesTheRest) {
    const struct {
        const char* what;
        bool sourceThere;
        bool targetThere;
        bool replace;
        const char* reason; // "" when copied
    } cases[] = {
        {"a new file", true, false, false, ""},
        {"a file replaced as agreed", true, true, true, ""},
        {"a file there, not agreed", true, true, false, "The target already exists."},
        {"a source gone", false, false, false, "No such file or directory"},
    };
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1'000'000'000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(to(QStringLiteral("song.mp3")));
        QFile::remove(from(QStringLiteral("song.mp3")));
        const QByteArray bytes(300 * 1024 + 7, 's');
        if (c.sourceThere) {
            writeFile(from(QStringLiteral("song.mp3")), bytes);
            QFile source(from(QStringLiteral("song.mp3")));
            ASSERT_TRUE(source.open(QIODevice::ReadWrite));
            ASSERT_TRUE(source.setFileTime(stamp, QFileDevice::FileModificationTime));
            ASSERT_TRUE(source.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        }
        if (c.targetThere) writeFile(to(QStringLiteral("song.mp3")), "old");
        shell::FolderCopy copy(to());
        copy.Add(from(QStringLiteral("song.mp3")), QStringLiteral("song.mp3"), c.replace);
        copy.Close();
        waitForEnd(copy);
        EXPECT_EQ(copy.Handled(), 1);
        EXPECT_FALSE(copy.Pending(QStringLiteral("song.mp3")));
        EXPECT_EQ(inTo(),
                  c.targetThere || !*c.reason ? QStringList{QStringLiteral("song.mp3")} : QStringList());
        if (!*c.reason) {
            EXPECT_EQ(copy.Copied(), 1);
            EXPECT_EQ(copy.Failure(), QString());
            EXPECT_EQ(FileBytes(to(QStringLiteral("song.mp3"))), bytes);
            const QFileInfo made(to(QStringLiteral("song.mp3")));
            EXPECT_EQ(made.lastModified(), stamp);
            EXPECT_EQ(made.permissions(), QFileInfo(from(QStringLiteral("song.mp3"))).permissions());
            EXPECT_FALSE(made.permissions() & QFile::ReadOther);
        } else {
            EXPECT_EQ(copy.Copied(), 0);
            EXPECT_EQ(copy.Failure(), QStringLiteral("The file could not be written:\r%1\r%2")
                                          .arg(to(QStringLiteral("song.mp3")), QLatin1String(c.reason)));
            if (c.targetThere) {
                EXPECT_EQ(FileBytes(to(QStringLiteral("song.mp3"))), QByteArray("old"));
            }
        }
    }
}

// The first failure ends the run: a full disk would fail every copy after it alike.
TEST_F(FolderCopyTest, AFailureEndsTheRun) {
    writeFile(from(QStringLiteral("b.mp3")), "b");
    shell::FolderCopy copy(to());
    copy.Add(from(QStringLiteral("gone.mp3")), QStringLiteral("gone.mp3"), false);
    copy.Add(from(QStringLiteral("b.mp3")), QStringLiteral("b.mp3"), false);
    copy.Close();
    waitForEnd(copy);
    EXPECT_EQ(copy.Handled(), 1);
    EXPECT_EQ(copy.Copied(), 0);
    EXPECT_TRUE(copy.Failure().contains(QStringLiteral("gone.mp3")));
    EXPECT_EQ(inTo(), QStringList());
}

// What killed copies of a file left is removed before the file is copied, as a save of it would;
// a leftover of a file this run does not copy stays (another program may be writing it).
TEST_F(FolderCopyTest, RemovesTheLeftoversOfTheFilesItCopies) {
    writeFile(from(QStringLiteral("a.mp3")), "a");
    const QString own = leftover(to(QStringLiteral("a.mp3")));
    const QString other = leftover(to(QStringLiteral("other.mp3")));
    ASSERT_TRUE(QFile::exists(own));
    ASSERT_TRUE(QFile::exists(other));
    shell::FolderCopy copy(to());
    copy.Add(from(QStringLiteral("a.mp3")), QStringLiteral("a.mp3"), false);
    copy.Close();
    waitForEnd(copy);
    EXPECT_EQ(copy.Copied(), 1);
    EXPECT_FALSE(QFile::exists(own));
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_EQ(inTo(), QStringList({QFileInfo(other).fileName(), QStringLiteral("a.mp3")}));
}

// A Cancel inside a large file (512 MiB, sparse) is taken there: neither the file under its name
// nor its temporary is left, the file before it stays copied, the one queued after it is not.
TEST_F(FolderCopyTest, CancelInsideALargeFileLeavesNothingOfIt) {
    writeFile(from(QStringLiteral("small.mp3")), "small");
    writeFile(from(QStringLiteral("after.mp3")), "after");
    writeFile(from(QStringLiteral("large.mp3")), QByteArray());
    ASSERT_TRUE(QFile::resize(from(QStringLiteral("large.mp3")), qint64(512) << 20));
    shell::FolderCopy copy(to());
    copy.Add(from(QStringLiteral("small.mp3")), QStringLiteral("small.mp3"), false);
    copy.Add(from(QStringLiteral("large.mp3")), QStringLiteral("large.mp3"), false);
    copy.Add(from(QStringLiteral("after.mp3")), QStringLiteral("after.mp3"), false);
    copy.Close();
    while ((copy.Pending(QStringLiteral("small.mp3")) || copy.FileProgress() == 0) && !copy.Ended())
        copy.Wait(1);
    ASSERT_FALSE(copy.Ended()) << "the copy ended before it was inside the large file";
    EXPECT_TRUE(copy.Pending(QStringLiteral("large.mp3")));
    copy.Cancel();
    waitForEnd(copy);
    EXPECT_TRUE(copy.Stopped());
    EXPECT_EQ(copy.Copied(), 1);
    EXPECT_EQ(copy.Failure(), QString());
    EXPECT_EQ(inTo(), QStringList{QStringLiteral("small.mp3")});
}

} // namespace

namespace {

// A record as a run killed after making temporaries of `names` in `folder` leaves it.
QString killedRunRecord(const QString& records, const QString& folder, const QStringList& names) {
    std::string made;
    const int fd = files::SafeFile::LockedTemporary(QFile::encodeName(records).toStdString() + "/copy-to-folder", made);
    if (fd < 0) return QString();
    QByteArray text = QFile::encodeName(folder + QLatin1Char('/')) + '\0';
    for (const QString& name : names) text += QFile::encodeName(name) + '\0';
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd); // the kill lets go of the lock
    return written ? QFile::decodeName(made.c_str()) : QString();
}

} // namespace

// A run keeps its record, locked, while it lasts and removes it at its end; a start meanwhile
// (another program's) leaves a running run's record alone.
TEST_F(FolderCopyTest, ARunKeepsItsRecordLockedUntilItEnds) {
    const QString records = root_.filePath(QStringLiteral("records"));
    ASSERT_TRUE(QDir().mkpath(records));
    writeFile(from(QStringLiteral("a.mp3")), "a");
    {
        shell::FolderCopy copy(to(), records);
        copy.Add(from(QStringLiteral("a.mp3")), QStringLiteral("a.mp3"), false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return copy.Handled() == 1; }, 60000));
        const QStringList kept = QDir(records).entryList(QDir::Files | QDir::Hidden);
        ASSERT_EQ(kept.size(), 1);
        EXPECT_EQ(shell::FolderCopy::RemoveLeftovers(QFile::encodeName(records).toStdString()), 0);
        EXPECT_EQ(QDir(records).entryList(QDir::Files | QDir::Hidden), kept);
        copy.Close();
        waitForEnd(copy);
        EXPECT_EQ(copy.Copied(), 1);
    }
    EXPECT_EQ(QDir(records).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(inTo(), QStringList{QStringLiteral("a.mp3")});
}

// What a killed run's record names goes: the temporaries of its names in its folder. A temporary
// of another name, one a save still running holds, a link under a temporary's name (and what it
// points to) and the files themselves stay; a record whose folder is not there now waits for a
// later start.
TEST_F(FolderCopyTest, AKilledRunsRecordRemovesOnlyTheTemporariesItNames) {
    const QString records = root_.filePath(QStringLiteral("records"));
    ASSERT_TRUE(QDir().mkpath(records));
    const std::string at = QFile::encodeName(records).toStdString();
    writeFile(to(QStringLiteral("a.mp3")), "the user's a");
    const QString a1 = leftover(to(QStringLiteral("a.mp3"))), a2 = leftover(to(QStringLiteral("a.mp3")));
    const QString b = leftover(to(QStringLiteral("b.mp3")));
    const QString other = leftover(to(QStringLiteral("other.mp3")));
    const QString held = leftover(to(QStringLiteral("a.mp3")));
    const int holder = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    writeFile(root_.filePath(QStringLiteral("notes.txt")), "notes");
    const QString link = to(QStringLiteral(".b.mp3.~cantorra-tmp~Link01"));
    ASSERT_TRUE(QFile::link(root_.filePath(QStringLiteral("notes.txt")), link));
    const QString record =
        killedRunRecord(records, to(), {QStringLiteral("a.mp3"), QStringLiteral("b.mp3")});
    ASSERT_FALSE(record.isEmpty());
    const QString gone = root_.filePath(QStringLiteral("stick"));
    const QString waiting = killedRunRecord(records, gone, {QStringLiteral("a.mp3")});
    ASSERT_FALSE(waiting.isEmpty());

    EXPECT_EQ(shell::FolderCopy::RemoveLeftovers(at), 3);
    for (const QString& removed : {a1, a2, b}) EXPECT_FALSE(QFileInfo::exists(removed)) << removed.toStdString();
    for (const QString& stays : {other, held}) EXPECT_TRUE(QFileInfo::exists(stays)) << stays.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(FileBytes(root_.filePath(QStringLiteral("notes.txt"))), QByteArray("notes"));
    EXPECT_EQ(FileBytes(to(QStringLiteral("a.mp3"))), QByteArray("the user's a"));
    EXPECT_FALSE(QFileInfo::exists(record));
    EXPECT_TRUE(QFileInfo::exists(waiting));
    ::close(holder);

    // The drive is back: its leftover goes, then the record.
    ASSERT_TRUE(QDir().mkpath(gone));
    const QString onStick = leftover(gone + QStringLiteral("/a.mp3"));
    EXPECT_EQ(shell::FolderCopy::RemoveLeftovers(at), 1);
    EXPECT_FALSE(QFileInfo::exists(onStick));
    EXPECT_EQ(QDir(records).entryList(QDir::Files | QDir::Hidden), QStringList());
}
