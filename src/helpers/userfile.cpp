#include "userfile.h"

#include "safefile.h"
#include "volumeanswers.h"
#include "writefile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <QElapsedTimer>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What one ask of a read brought back; written on the mount's worker, read once it answered.
struct Block {
    QByteArray bytes;
    qint64 total = 0;
    QString failure;
};

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Reads the `size` bytes at `offset` of the file `file` (its links read) on the worker of its mount.
void readBlock(const QString& file, qint64 offset, qint64 size, Block& block) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        block.failure = systemReason(errno);
        return;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        block.failure = QStringLiteral("It is not a file.");
        ::close(fd);
        return;
    }
    block.total = qint64(st.st_size);
    block.bytes.resize(size);
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, block.bytes.data() + got, size_t(size - got), offset + got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            block.failure = systemReason(errno);
            break;
        }
        if (n == 0) break;
        got += n;
    }
    ::close(fd);
    block.bytes.truncate(got);
}

// A write handed to a mount's worker, and what its caller and the worker tell each other.
struct Write {
    std::atomic<int> moved{0};        // the steps it took: begun, each block, the last step
    std::atomic<bool> placing{false}; // the last step has begun
    std::atomic<bool> letGo{false};   // its caller stopped waiting: nothing more is put in place
    std::mutex answer;                // guards the two below
    bool written = false;
    QString reason;
};

constexpr qsizetype kWriteBlockBytes = 1 << 20;

// A read's block grows while its asks answer at once, up to this, so that a large file on a fast
// disk costs few asks; it shrinks again for a mount that answers slowly, so that a block never
// takes long enough to be taken for silence.
constexpr qint64 kLargestBlockBytes = 1 << 20;
constexpr qint64 kSmallestBlockBytes = 64 << 10;
constexpr qint64 kQuickBlockMs = 100;
constexpr qint64 kSlowBlockMs = 1000;

} // namespace

UserFileOutcome ReadUserFile(const QString& path,
                             const std::function<bool(QByteArrayView block, qint64 done, qint64 total)>& take,
                             const UserFileTurn& turn, QString* reason) {
    const volume::WaitTurn waiting = [&turn] {
        if (turn) turn();
        return true;
    };
    QString file = path;
    bool linkFree = false; // the first ask walks the path; the later ones ask where it led
    qint64 done = 0;
    qint64 size = kUserFileBlockBytes;
    QElapsedTimer asked;
    for (;;) {
        // A block an ask, each on the worker of the file's mount: a share that falls silent holds
        // that worker alone, and other asks of the mount are not held behind a long file.
        auto block = std::make_shared<Block>();
        const qint64 offset = done;
        const bool first = !linkFree;
        asked.start();
        const std::optional<volume::PathState> answer = volume::AskWork(
            file,
            [block, offset, size, first](const volume::PathState& there) {
                if (first && !there.Exists) {
                    block->failure = systemReason(ENOENT);
                    return;
                }
                if (first && !there.IsFile) {
                    block->failure = QStringLiteral("It is not a file.");
                    return;
                }
                readBlock(there.Target, offset, size, *block);
            },
            kUserFileSilentMs, waiting, linkFree);
        const qint64 took = asked.elapsed();
        if (!answer) return UserFileOutcome::NoAnswer;
        if (!block->failure.isEmpty()) {
            if (reason) *reason = block->failure;
            return UserFileOutcome::Failed;
        }
        if (first) file = answer->Target;
        linkFree = true;
        if (block->bytes.isEmpty()) return UserFileOutcome::Done;
        done += block->bytes.size();
        if (!take(QByteArrayView(block->bytes), done, block->total)) return UserFileOutcome::Done;
        if (block->bytes.size() < size) return UserFileOutcome::Done;
        if (took < kQuickBlockMs)
            size = qMin(size * 2, kLargestBlockBytes);
        else if (took > kSlowBlockMs)
            size = qMax(size / 2, kSmallestBlockBytes);
    }
}

UserFileOutcome WriteUserFile(const QString& path, const QByteArray& bytes, const UserFileTurn& turn,
                              QString* reason, bool* mayLand) {
    if (mayLand) *mayLand = false;
    const QString other = files::NameTakenForAnother(path);
    if (!other.isEmpty()) {
        if (reason) *reason = other;
        return UserFileOutcome::Failed;
    }
    auto write = std::make_shared<Write>();
    // Waited for while it moves on: a slow share is not a silent one.
    QElapsedTimer still;
    still.start();
    int seen = 0;
    const volume::WaitTurn waiting = [&] {
        if (turn) turn();
        const int moved = write->moved;
        if (moved != seen) {
            seen = moved;
            still.restart();
        }
        return still.elapsed() < (write->placing ? kUserFilePlaceMs : kUserFileSilentMs);
    };
    // The path as named: the writer follows a link to the file it replaces.
    const std::optional<volume::PathState> answer = volume::AskWork(
        path,
        [write, bytes, path](const volume::PathState&) {
            // Begun only once its share answered again, after its caller let go: nothing to do.
            if (write->letGo) return;
            ++write->moved;
            files::SafeFile out(QFile::encodeName(path).toStdString());
            bool ok = out.open();
            for (qsizetype at = 0; ok && at < bytes.size() && !write->letGo; at += kWriteBlockBytes) {
                ok = out.write(bytes.constData() + at, size_t(qMin(kWriteBlockBytes, bytes.size() - at)));
                ++write->moved;
            }
            // Said before the caller's let-go is looked at, so that a caller who lets go finds it.
            write->placing = true;
            ++write->moved;
            // Let go of: the writer's end removes its temporary, and the old file stays.
            if (write->letGo) return;
            if (ok) ok = out.commit();
            const std::lock_guard<std::mutex> hold(write->answer);
            write->written = ok;
            if (!ok) write->reason = QString::fromLocal8Bit(out.error().c_str());
        },
        INT_MAX, waiting);
    if (!answer) {
        write->letGo = true;
        if (mayLand) *mayLand = write->placing;
        return UserFileOutcome::NoAnswer;
    }
    const std::lock_guard<std::mutex> hold(write->answer);
    if (write->written) return UserFileOutcome::Done;
    if (reason) *reason = write->reason;
    return UserFileOutcome::Failed;
}
