// Whether another process has a file open, as the kernel tells, whatever locks it holds: held
// through a descriptor, through another name of the file, or through a mapping of its log index
// whose descriptor is closed; this process's own descriptors never count; and a descriptor of
// another file system (a share that has stopped answering) is never asked about.
#include "fusewaits.h"
#include "openers.h"
#include "sharechild.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

namespace {

// A python3 process that runs `hold` with the path `p` given, says "ready" and waits for its input
// to end.
class Holder {
public:
    Holder(const QString& path, const char* hold) {
        process_.start(QStringLiteral("python3"),
                       {QStringLiteral("-c"),
                        QStringLiteral("import os, sys\np = sys.argv[1]\n%1\nprint('ready', flush=True)\n"
                                       "sys.stdin.read()\n")
                            .arg(QLatin1String(hold)),
                        path});
        QDeadlineTimer deadline(30000);
        while (!process_.canReadLine() && process_.state() != QProcess::NotRunning && !deadline.hasExpired())
            process_.waitForReadyRead(100);
        ready_ = process_.readLine().trimmed() == "ready";
    }
    ~Holder() { end(); }
    void end() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.closeWriteChannel();
        if (!process_.waitForFinished(30000)) process_.kill();
        process_.waitForFinished(30000);
    }
    bool ready() const { return ready_; }
    pid_t pid() const { return pid_t(process_.processId()); }

private:
    QProcess process_;
    bool ready_ = false;
};

void put(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
}

TEST(OpenedByAnotherProcess, SeesEveryHoldOfTheFileAndOnlyWhileItLasts) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("music.mmf"));
    put(file);
    put(file + QStringLiteral("-shm"));
    ASSERT_EQ(::link(QFile::encodeName(file).constData(),
                     QFile::encodeName(dir.filePath(QStringLiteral("other name"))).constData()),
              0);
    const std::string path = QFile::encodeName(file).toStdString();

    // This process's own descriptor is not another's.
    const int own = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(own, 0);
    EXPECT_EQ(files::OpenedByAnotherProcess(path), 0);
    ::close(own);

    const struct {
        const char* what;
        const char* hold;
        QString path;
    } holds[] = {
        {"a descriptor, nothing read", "fd = os.open(p, os.O_RDONLY)", file},
        {"a descriptor of another name", "fd = os.open(p, os.O_RDONLY)",
         dir.filePath(QStringLiteral("other name"))},
        {"the log index mapped, its descriptor closed",
         // Through the C library: Python's own mmap keeps a descriptor of its own.
         "import ctypes\nlibc = ctypes.CDLL(None)\nlibc.mmap.restype = ctypes.c_void_p\n"
         "libc.mmap.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_int, ctypes.c_int, ctypes.c_int, "
         "ctypes.c_long]\nfd = os.open(p + '-shm', os.O_RDWR)\nm = libc.mmap(None, 4096, 3, 1, fd, 0)\n"
         "os.close(fd)",
         file},
    };
    for (const auto& h : holds) {
        SCOPED_TRACE(h.what);
        Holder holder(h.path, h.hold);
        ASSERT_TRUE(holder.ready());
        EXPECT_EQ(files::OpenedByAnotherProcess(path), holder.pid());
        holder.end();
        EXPECT_EQ(files::OpenedByAnotherProcess(path), 0);
    }
    EXPECT_EQ(files::OpenedByAnotherProcess(path + "-missing"), 0);
}

// The scratch folder, set in the test's run inside the share.
const char* const kInside = "CANTORRA_OPENERS_AT";

// Asks on a thread of its own whether another process has `path` open. A thread left waiting on the
// share's answer is told in `waitedOnShare`; the share is then made to answer, which frees it, and
// falls silent again.
pid_t askBesideTheShare(const std::string& path, bool& waitedOnShare) {
    std::atomic<bool> done{false};
    pid_t holder = -1;
    std::thread asking([&] {
        holder = files::OpenedByAnotherProcess(path);
        done = true;
    });
    waitedOnShare = false;
    while (!done && !waitedOnShare) {
        waitedOnShare = ThreadsWaitingOnFuse() > 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (waitedOnShare) ::kill(::getppid(), SIGUSR2);
    asking.join();
    if (waitedOnShare) ::kill(::getppid(), SIGUSR1);
    return holder;
}

// The share answers again when the test ends, so that the holders of its files can close them.
struct ShareAnswersAtTheEnd {
    ~ShareAnswersAtTheEnd() { ::kill(::getppid(), SIGUSR2); }
};

// Mounts a fresh file system in memory at `folder` (in the test's own mount namespace).
bool mountMemory(const QString& folder) {
    return ::mount("scratch", QFile::encodeName(folder).constData(), "tmpfs", 0, "mode=0700") == 0;
}

// The inode number of the file at `path`, 0 when there is none.
ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

// The file lies on a local file system, and the share serves another one on which a file has the
// same inode number (each file system numbers its own files). Another process holds the share's
// file, and the share falls silent: the check passes that descriptor over on what the kernel tells
// of it, and answers at once. The file reached through another mount of its own file system (its
// folder mounted again) still counts. Run inside the share's namespace, where the test may mount.
TEST(OpenedByAnotherProcess, NeverAsksAShareThatHoldsAFileOfTheSameInodeNumber) {
    const QString at = qEnvironmentVariable(kInside);
    if (at.isEmpty()) {
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) GTEST_SKIP() << "no /dev/fuse on this machine";
        const ShareScratch scratch;
        ASSERT_TRUE(scratch.Made() && QDir(scratch.root).mkpath(QStringLiteral("local")) &&
                    QDir(scratch.root).mkpath(QStringLiteral("again")));
        scratch.RunTest(
            kInside,
            QStringLiteral("OpenedByAnotherProcess.NeverAsksAShareThatHoldsAFileOfTheSameInodeNumber"));
        return;
    }
    // What the share serves, and the folder of the file, each a file system of its own.
    ASSERT_TRUE(mountMemory(at + QStringLiteral("/served"))) << std::strerror(errno);
    ASSERT_TRUE(mountMemory(at + QStringLiteral("/local"))) << std::strerror(errno);
    put(at + QStringLiteral("/served/song.mp3"));
    const ino_t number = inodeOf(at + QStringLiteral("/served/song.mp3"));
    // Files are made in the local folder until one has the served file's inode number.
    const QString file = at + QStringLiteral("/local/music.mmf");
    for (int made = 0; made < 1000 && inodeOf(file) < number; ++made) {
        QFile::remove(file);
        put(file);
        if (inodeOf(file) < number) {
            ASSERT_TRUE(QFile::rename(file, at + QStringLiteral("/local/filler%1").arg(made)));
        }
    }
    const QString onShare = at + QStringLiteral("/share/song.mp3");
    ASSERT_EQ(inodeOf(onShare), inodeOf(file)) << "no file of that inode number could be made";
    const QString again = at + QStringLiteral("/again");
    ASSERT_EQ(::mount(QFile::encodeName(at + QStringLiteral("/local")).constData(),
                      QFile::encodeName(again).constData(), nullptr, MS_BIND, nullptr),
              0)
        << std::strerror(errno);
    const std::string path = QFile::encodeName(file).toStdString();

    Holder ofTheShare(onShare, "fd = os.open(p, os.O_RDONLY)");
    ASSERT_TRUE(ofTheShare.ready());
    const ShareAnswersAtTheEnd answers;
    ::kill(::getppid(), SIGUSR1); // the share falls silent

    bool waited = false;
    EXPECT_EQ(askBesideTheShare(path, waited), 0);
    EXPECT_FALSE(waited) << "the check waited on the silent share";

    const struct {
        const char* what;
        QString path;
    } holds[] = {{"the file", file}, {"the file through its folder mounted again", again + "/music.mmf"}};
    for (const auto& h : holds) {
        SCOPED_TRACE(h.what);
        Holder holder(h.path, "fd = os.open(p, os.O_RDONLY)");
        ASSERT_TRUE(holder.ready());
        EXPECT_EQ(askBesideTheShare(path, waited), holder.pid());
        EXPECT_FALSE(waited) << "the check waited on the silent share";
    }
}
