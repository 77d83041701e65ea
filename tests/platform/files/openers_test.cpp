// Whether another process has a file open, as the kernel tells, whatever locks it holds: held
// through a descriptor, through another name of the file, or through a mapping of its log index
// whose descriptor is closed; this process's own descriptors never count.
#include "openers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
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

} // namespace
