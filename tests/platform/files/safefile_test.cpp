// The safe file writer: a save is whole or leaves the old file byte for byte,
// with no temporary beside it, whatever the disk does.
#include "faultio.h"
#include "safefile.h"
#include "writefile.h"

#include <cstring>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

struct Disarm {
    ~Disarm() { faultio_disarm(); }
};

const FaultIo kFaults[] = {FaultIoFull, FaultIoIoError, FaultIoShortWrite, FaultIoSyncError};

// What the system says for each fault.
const char* reasonOf(FaultIo fault) {
    return std::strerror(fault == FaultIoFull || fault == FaultIoShortWrite ? ENOSPC : EIO);
}

TEST(SafeFile, AFailedSaveLeavesTheOldFileAndNoTemporary) {
    const QByteArray old("one\r\ntwo\r\nthree\r\n");
    const QByteArray next = QByteArray(200000, 'x'); // more than one buffer's worth
    for (const bool existed : {true, false}) {
        for (const FaultIo fault : kFaults) {
            SCOPED_TRACE(std::string(faultio_name(fault)) + (existed ? ", old file" : ", new file"));
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("list.dat"));
            if (existed) put(path, old);
            Disarm disarm;
            faultio_arm(fault, "list.dat");
            QString reason;
            EXPECT_FALSE(files::WriteFile(path, next, &reason));
            faultio_disarm();
            EXPECT_GT(faultio_failures(), 0);
            EXPECT_EQ(reason, QString::fromLocal8Bit(reasonOf(fault)));
            EXPECT_EQ(readAll(path), existed ? old : QByteArray("<missing>"));
            EXPECT_EQ(entries(dir.path()), existed ? QStringList{"list.dat"} : QStringList{});
        }
    }
}

// The flaw the writer exists for: Qt's own saver reports success when its last flush finds the
// disk full, and renames what it has (nothing) over the file.
TEST(SafeFile, QtsSaverLosesTheFileWhereTheWriterKeepsIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.dat"));
    put(path, "kept\r\n");
    Disarm disarm;
    // Qt writes into an unnamed file of the folder: the fault is armed for the folder.
    faultio_arm(FaultIoFull, QFile::encodeName(dir.path()).constData());
    QSaveFile qt(path);
    ASSERT_TRUE(qt.open(QIODevice::WriteOnly));
    qt.write("new\r\n");
    const bool qtSaid = qt.commit();
    faultio_disarm();
    if (qtSaid) { // Qt 6.4: told success, the file is empty
        EXPECT_EQ(readAll(path), QByteArray());
        put(path, "kept\r\n");
    }
    faultio_arm(FaultIoFull, "list.dat");
    EXPECT_FALSE(files::WriteFile(path, "new\r\n"));
    faultio_disarm();
    EXPECT_EQ(readAll(path), QByteArray("kept\r\n"));
}

TEST(SafeFile, ASaveReplacesTheFileKeepingItsModeAndItsLink) {
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.ini"));
    const QString link = dir.filePath(QStringLiteral("link.ini"));
    put(real, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("real.ini"), link)); // a relative link
    ASSERT_TRUE(files::WriteFile(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(real), QByteArray("new"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(dir.path()), (QStringList{"link.ini", "real.ini"}));

    // A new file gets the usual mode.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(files::WriteFile(dir.filePath(QStringLiteral("new.ini")), "n"));
    ::umask(mask);
    ASSERT_EQ(::stat(QFile::encodeName(dir.filePath(QStringLiteral("new.ini"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST(SafeFile, NoFolderOrAFolderInTheWayIsAFailureWithItsReason) {
    QTemporaryDir dir;
    QString reason;
    EXPECT_FALSE(files::WriteFile(dir.filePath(QStringLiteral("none/a.ini")), "x", &reason));
    EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(ENOENT)));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    EXPECT_FALSE(files::WriteFile(dir.filePath(QStringLiteral("sub")), "x", &reason));
    EXPECT_EQ(reason, QString::fromLocal8Bit(std::strerror(EISDIR)));
    EXPECT_EQ(files::WriteFailureText(QStringLiteral("/m/a.dat"), QStringLiteral("No space left on device")),
              QStringLiteral("The file could not be written:\r/m/a.dat\rNo space left on device"));
}

TEST(SafeFile, AnAbandonedSaveTakesItsTemporaryWithIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.bin"));
    put(path, "old");
    {
        files::SafeFile out(QFile::encodeName(path).toStdString());
        ASSERT_TRUE(out.open());
        ASSERT_TRUE(out.write("new", 3));
        EXPECT_EQ(entries(dir.path()).size(), 2);
    }
    EXPECT_EQ(entries(dir.path()), QStringList{"a.bin"});
    EXPECT_EQ(readAll(path), QByteArray("old"));
}

TEST(SafeFile, LeftoversOfAKilledSaveGoOthersStay) {
    QTemporaryDir dir;
    const QString song = dir.filePath(QStringLiteral("song.wma"));
    put(song, QByteArray(1000, 's'));
    const struct {
        const char* name;
        int size;
        bool removed;
    } cases[] = {
        {".song.wma.Ab3xZ9", 1000, true},  // killed just before the rename
        {".song.wma.000000", 10, true},    // killed while writing
        {".song.wma.Ab3xZ8", 1001, false}, // larger than anything the save makes
        {".song.wma.Ab3xZ", 10, false},    // not the writer's name
        {".song.wma.Ab3xZ99", 10, false},  {".song.wma.Ab-xZ9", 10, false},
        {".other.wma.Ab3xZ9", 10, false}, // another file's
        {"song.wma.Ab3xZ9", 10, false},   // not hidden
    };
    for (const auto& c : cases)
        put(dir.filePath(QString::fromLatin1(c.name)), QByteArray(c.size, 'x'));
    ASSERT_TRUE(QFile::link(song, dir.filePath(QStringLiteral(".song.wma.LinkZ9")))); // not a file
    EXPECT_EQ(files::SafeFile::RemoveLeftovers(QFile::encodeName(song).toStdString(), 1000), 2);
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(QString::fromLatin1(c.name))), !c.removed) << c.name;
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral(".song.wma.LinkZ9"))).isSymLink());
    EXPECT_EQ(readAll(song).size(), 1000);
}

TEST(SafeFile, ALongNameStillGetsATemporaryInItsFolder) {
    QTemporaryDir dir;
    const QString name = QString(250, QLatin1Char('n')) + QStringLiteral(".dat"); // 254 bytes
    const QString path = dir.filePath(name);
    ASSERT_TRUE(files::WriteFile(path, "a"));
    ASSERT_TRUE(files::WriteFile(path, "b"));
    EXPECT_EQ(readAll(path), QByteArray("b"));
    EXPECT_EQ(entries(dir.path()), QStringList{name});
}

} // namespace
