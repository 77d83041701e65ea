// The safe file writer: a save is whole or leaves the old file byte for byte,
// with no temporary beside it, whatever the disk does.
#include "faultio.h"
#include "filebytes.h"
#include "safefile.h"
#include "writefile.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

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
            EXPECT_EQ(FileBytes(path), existed ? old : QByteArray("<missing>"));
            EXPECT_EQ(entries(dir.path()), existed ? QStringList{"list.dat"} : QStringList{});
        }
    }
}

// A run of new files synced once at its end (syncLater) makes no sync of each; a file that replaces
// another is synced all the same, and a failed sync then leaves the old file whole.
TEST(SafeFile, ASyncLeftForLaterIsNeverOneOfAFileReplaced) {
    const struct {
        const char* what;
        bool existed;
        bool syncLater;
        bool saved; // with every sync failing
    } cases[] = {
        {"a new file, synced later", false, true, true},
        {"a new file", false, false, false},
        {"a file replaced, synced later asked", true, true, false},
        {"a file replaced", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("song.mp3"));
        if (c.existed) put(path, "old");
        Disarm disarm;
        faultio_arm(FaultIoSyncError, "song.mp3");
        files::SafeFile out(QFile::encodeName(path).toStdString());
        if (c.syncLater) out.syncLater();
        const bool saved = out.open() && out.write("new", 3) && out.commit();
        faultio_disarm();
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(faultio_failures(), c.saved ? 0 : 1);
        EXPECT_EQ(FileBytes(path), c.saved     ? QByteArray("new")
                                   : c.existed ? QByteArray("old")
                                               : QByteArray("<missing>"));
        EXPECT_EQ(entries(dir.path()), c.saved || c.existed ? QStringList{"song.mp3"} : QStringList{});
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
        EXPECT_EQ(FileBytes(path), QByteArray());
        put(path, "kept\r\n");
    }
    faultio_arm(FaultIoFull, "list.dat");
    EXPECT_FALSE(files::WriteFile(path, "new\r\n"));
    faultio_disarm();
    EXPECT_EQ(FileBytes(path), QByteArray("kept\r\n"));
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
    EXPECT_EQ(FileBytes(real), QByteArray("new"));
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
    EXPECT_EQ(FileBytes(path), QByteArray("old"));
}

// What a save killed before its rename leaves: its temporary, as the writer named it. The save
// leaves earlier leftovers to its caller (as the tag writer's does), so that several stay side by side.
std::string killedSave(const QString& path, const QByteArray& bytes) {
    const std::string target = QFile::encodeName(path).toStdString();
    const pid_t pid = ::fork();
    if (pid == 0) {
        files::SafeFile out(target, false);
        if (!out.open() || !out.write(bytes.constData(), std::size_t(bytes.size()))) ::_exit(1);
        ::_exit(0); // no destructor: as killed
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::string();
    const QString folder = QFileInfo(path).absolutePath();
    for (const QString& name : entries(folder))
        if (files::SafeFile::IsTemporaryName(QFile::encodeName(name).toStdString(),
                                             QFile::encodeName(QFileInfo(path).fileName()).toStdString()))
            return QFile::encodeName(name).toStdString();
    return std::string();
}

// Only what the writer itself left is removed: its marked name, the header the save writes
// first, no larger than the file. A user's files named alike stay, whatever their size.
TEST(SafeFile, LeftoversOfAKilledSaveGoTheUsersLookAlikesStay) {
    QTemporaryDir dir;
    const QString song = dir.filePath(QStringLiteral("song.wma"));
    const QByteArray header("HDR:");
    put(song, header + QByteArray(996, 's'));
    const std::string own = killedSave(song, header + QByteArray(996, 'n'));
    ASSERT_FALSE(own.empty()) << entries(dir.path()).join(' ').toStdString();
    const std::string ownEmpty = killedSave(song, QByteArray()); // killed before its first write
    ASSERT_FALSE(ownEmpty.empty());
    const std::string marked = files::SafeFile::TemporaryTemplate("x/song.wma").substr(2, std::string::npos);
    const std::string markedPrefix = marked.substr(0, marked.size() - 6);
    const struct {
        std::string name;
        QByteArray bytes; // empty: made by the killed save above
        bool removed;
    } cases[] = {
        {own, {}, true},
        {ownEmpty, {}, true},
        {".song.wma.Ab3xZ9", header + "x", false}, // the user's, named as mkstemp would
        {".song.wma.202412", header + "x", false},
        {".song.wma.backup", header + "x", false},
        {markedPrefix + "Ab3xZ8", header + QByteArray(997, 'x'), false}, // larger than the file
        {markedPrefix + "Ab3xZ7", QByteArray("not the header"), false},
        {markedPrefix + "Ab3xZ", header, false}, // not the writer's name
        {markedPrefix + "Ab3xZ99", header, false},
        {markedPrefix + "Ab-xZ9", header, false},
        {".other.wma" + markedPrefix.substr(9) + "Ab3xZ9", header, false}, // another file's
        {markedPrefix.substr(1) + "Ab3xZ9", header, false},                // not hidden
    };
    for (const auto& c : cases)
        if (!c.bytes.isEmpty()) put(dir.filePath(QString::fromStdString(c.name)), c.bytes);
    const QString link = dir.filePath(QString::fromStdString(markedPrefix + "LinkZ9"));
    ASSERT_TRUE(QFile::link(song, link)); // not a file
    EXPECT_EQ(
        files::SafeFile::RemoveLeftovers(QFile::encodeName(song).toStdString(), 1000, header.toStdString()),
        2);
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(QString::fromStdString(c.name))), !c.removed) << c.name;
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(FileBytes(song).size(), 1000);
}

// Saves of a play list killed as their copy was about to take the file's place leave marked
// copies beside it; the next save of that file removes every one of them. The user's files named
// alike, another file's copy and the temporary of a save still running stay.
TEST(SafeFile, TheNextSaveRemovesWhatKilledSavesOfTheFileLeft) {
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("pl.m3u"));
    const QByteArray old("#EXTM3U\r\n/old.mp3\r\n");
    put(list, old);
    const QString marked =
        QFileInfo(
            QString::fromStdString(files::SafeFile::TemporaryTemplate(QFile::encodeName(list).toStdString())))
            .fileName()
            .chopped(6);
    const QStringList kept = {QStringLiteral(".pl.m3u.Ab12Cd"), QStringLiteral(".pl.m3u.backup"),
                              QStringLiteral(".other.m3u") + marked.mid(7) + QStringLiteral("Ab12Cd")};
    for (const QString& name : kept)
        put(dir.filePath(name), "#EXTM3U\r\n");
    const auto leftovers = [&] {
        QStringList found;
        for (const QString& name : entries(dir.path()))
            if (name.startsWith(marked)) found << name;
        return found.join(QLatin1Char(' ')).toStdString();
    };
    // A save that goes on while the others run and die.
    files::SafeFile running(QFile::encodeName(list).toStdString());
    ASSERT_TRUE(running.open());
    const QByteArray runningBytes("#EXTM3U\r\n/running.mp3\r\n");
    ASSERT_TRUE(running.write(runningBytes.constData(), std::size_t(runningBytes.size())));
    const std::string runningOwn = leftovers();
    ASSERT_FALSE(runningOwn.empty());

    for (const char* text : {"#EXTM3U\r\n/a.mp3\r\n", "/b.mp3\r\n", ""}) {
        QProcess save;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KILL_AT_RENAME));
        env.insert(QStringLiteral("CANTORRA_KILL_AT"), QStringLiteral("rename:/pl.m3u"));
        save.setProcessEnvironment(env);
        save.start(QStringLiteral(SAVE_PROBE), {list, QString::fromLatin1(text)});
        ASSERT_TRUE(save.waitForFinished(30000));
        ASSERT_EQ(save.exitStatus(), QProcess::CrashExit) << text;
        EXPECT_EQ(FileBytes(list), old);
    }
    EXPECT_NE(leftovers(), runningOwn);

    ASSERT_TRUE(files::WriteFile(list, "#EXTM3U\r\n/new.mp3\r\n"));
    EXPECT_EQ(FileBytes(list), QByteArray("#EXTM3U\r\n/new.mp3\r\n"));
    EXPECT_EQ(leftovers(), runningOwn);
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
    ASSERT_TRUE(running.commit());
    EXPECT_EQ(FileBytes(list), runningBytes);
    EXPECT_EQ(leftovers(), "");
    EXPECT_EQ(entries(dir.path()).size(), kept.size() + 1);
}

// Two or three processes saving the same file at once (two copies of the program, or the program
// and a second start): each save's clean-up of leftovers runs while the others' temporaries are
// being made, and must never take one of them. Every save succeeds, one of the texts is the
// file, and nothing is left beside it.
TEST(SafeFile, ProcessesSavingTheSameFileAtOnceNeverFail) {
    constexpr int kSaves = 3000;
    for (const int processes : {2, 3}) {
        SCOPED_TRACE(processes);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("settings.ini"));
        put(file, "[start]\n");
        std::vector<std::unique_ptr<QProcess>> savers;
        QStringList texts;
        for (int i = 0; i < processes; ++i) {
            texts << QStringLiteral("[saver %1]\n").arg(i);
            savers.push_back(std::make_unique<QProcess>());
            savers.back()->start(QStringLiteral(SAVE_PROBE), {file, texts.back(), QString::number(kSaves)});
        }
        for (auto& saver : savers) {
            ASSERT_TRUE(saver->waitForFinished(-1));
            EXPECT_EQ(saver->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(saver->exitCode(), 0) << saver->readAllStandardError().toStdString();
        }
        EXPECT_TRUE(texts.contains(QString::fromLatin1(FileBytes(file))));
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("settings.ini")});
    }
}

// A name read from the disk with a byte that is not valid text holds U+FFFD in its place; the
// writer refuses it with the reason, rather than write a file named with that character's bytes.
TEST(SafeFile, ANameHoldingBytesThatAreNotTextIsRefusedAndNothingIsWritten) {
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    ASSERT_EQ(::mkdir((folder + "/album\xff").constData(), 0700), 0);
    const QByteArray existing = folder + "/list\xff.m3u";
    put(QFile::decodeName(folder + "/source.m3u"), "#EXTM3U\r\n");
    const int fd = ::open(existing.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "old", 3), 3);
    ::close(fd);
    const QByteArray cases[] = {existing, folder + "/new\xfe.m3u", folder + "/album\xff/list.m3u"};
    for (const QByteArray& raw : cases) {
        SCOPED_TRACE(raw.toStdString());
        const QString shown = QFile::decodeName(raw);
        ASSERT_NE(QFile::encodeName(shown), raw);
        QString reason;
        EXPECT_FALSE(files::WriteFile(shown, "#EXTM3U\r\n", &reason));
        EXPECT_EQ(reason, files::NameTakenForAnother(shown));
        EXPECT_TRUE(reason.contains(QStringLiteral("another name")));
        reason.clear();
        EXPECT_FALSE(files::CopyFileWhole(QFile::decodeName(folder + "/source.m3u"), shown, &reason));
        EXPECT_FALSE(reason.isEmpty());
    }
    struct stat st {};
    ASSERT_EQ(::stat(existing.constData(), &st), 0);
    EXPECT_EQ(st.st_size, 3);
    const auto count = [](const QByteArray& path) {
        int n = 0;
        if (DIR* d = ::opendir(path.constData())) {
            while (const dirent* e = ::readdir(d))
                n += std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0;
            ::closedir(d);
        }
        return n;
    };
    EXPECT_EQ(count(folder), 3); // the folder, the list, the source: nothing new
    EXPECT_EQ(count(folder + "/album\xff"), 0);
    // A name of valid text with no such character is written as given.
    EXPECT_TRUE(files::WriteFile(dir.filePath(QStringLiteral("liste \u00e9t\u00e9.m3u")), "x"));
    EXPECT_TRUE(
        files::NameTakenForAnother(dir.filePath(QStringLiteral("liste \u00e9t\u00e9.m3u"))).isEmpty());
}

// A named pipe or a device is not replaced by a regular file: the save is refused with the
// reason, and the pipe stays a pipe. (The device is a node of its own in the scratch folder, made
// where the user may: a save that went wrong must never reach the system's own.)
TEST(SafeFile, APipeOrADeviceIsNotSavedOver) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.m3u"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString toFifo = dir.filePath(QStringLiteral("to-pipe.m3u"));
    ASSERT_TRUE(QFile::link(fifo, toFifo));
    const QString device = dir.filePath(QStringLiteral("null.m3u"));
    const bool haveDevice =
        ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    struct Case {
        QString path;
        const char* reason;
    };
    std::vector<Case> cases = {
        {fifo, "It is a named pipe, not a regular file"},
        {toFifo, "It is a named pipe, not a regular file"},
    };
    if (haveDevice) cases.push_back({device, "It is a device, not a regular file"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString reason;
        EXPECT_FALSE(files::WriteFile(c.path, "entry\n", &reason));
        EXPECT_EQ(reason, QString::fromLatin1(c.reason));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(c.path).constData(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode));
    }
    EXPECT_TRUE(QFileInfo(toFifo).isSymLink());
    EXPECT_EQ(entries(dir.path()).size(), haveDevice ? 3 : 2);
}

TEST(SafeFile, ALongNameStillGetsATemporaryInItsFolder) {
    QTemporaryDir dir;
    const QString name = QString(250, QLatin1Char('n')) + QStringLiteral(".dat"); // 254 bytes
    const QString path = dir.filePath(name);
    ASSERT_TRUE(files::WriteFile(path, "a"));
    ASSERT_TRUE(files::WriteFile(path, "b"));
    EXPECT_EQ(FileBytes(path), QByteArray("b"));
    EXPECT_EQ(entries(dir.path()), QStringList{name});
}

} // namespace
