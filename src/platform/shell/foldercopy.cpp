#include "foldercopy.h"

#include "safefile.h"
#include "writefile.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {

namespace {

// A block of a large file: small enough that a Cancel is taken within it at once.
constexpr std::size_t kBlock = 1 << 20;

QString reasonOf(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

std::string encoded(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

FolderCopy::FolderCopy(const QString& folder)
    : folder_(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')) {
    worker_ = std::thread([this] { run(); });
}

FolderCopy::~FolderCopy() {
    Cancel();
    worker_.join();
}

void FolderCopy::Add(const QString& source, const QString& name, bool replace) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(Job{source, name, replace});
    ++pending_[name.toStdString()];
    changed_.notify_all();
}

void FolderCopy::Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}

void FolderCopy::Cancel() {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
    changed_.notify_all();
}

bool FolderCopy::Wait(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return ended_; });
    return ended_;
}

bool FolderCopy::Ended() const {
    return locked(ended_);
}

int FolderCopy::Handled() const {
    return locked(handled_);
}

int FolderCopy::Copied() const {
    return locked(copied_);
}

int FolderCopy::FileProgress() const {
    const qint64 size = fileSize_;
    return size > 0 ? int(qBound(qint64(0), fileDone_ * 1000 / size, qint64(1000))) : 0;
}

bool FolderCopy::Pending(const QString& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_.count(name.toStdString()) != 0;
}

bool FolderCopy::Stopped() const {
    return locked(stopped_);
}

QString FolderCopy::Failure() const {
    return locked(failure_);
}

void FolderCopy::fail(const QString& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (failure_.isEmpty()) failure_ = text;
}

void FolderCopy::run() {
    // The folder's leftovers of killed copies, looked for once: a file's own are removed before it
    // is written, as a save removes its target's.
    if (DIR* dir = ::opendir(encoded(folder_).c_str())) {
        while (const dirent* e = ::readdir(dir))
            if (!files::SafeFile::TargetOfTemporary(e->d_name).empty()) leftovers_.emplace_back(e->d_name);
        ::closedir(dir);
    }
    std::string buffer(kBlock, '\0');
    bool any = false;
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return cancelled_ || closed_ || !queue_.empty(); });
            if (cancelled_ || queue_.empty()) {
                stopped_ = cancelled_ && !queue_.empty();
                break;
            }
            job = queue_.front();
            queue_.pop_front();
        }
        const bool copied = copyOne(job, buffer);
        any = any || copied;
        std::lock_guard<std::mutex> lock(mutex_);
        const auto at = pending_.find(job.name.toStdString());
        if (at != pending_.end() && --at->second == 0) pending_.erase(at);
        fileDone_ = fileSize_ = 0;
        if (copied) {
            ++copied_;
            ++handled_;
        } else if (cancelled_) {
            stopped_ = true;
        } else {
            ++handled_;
        }
        changed_.notify_all();
        // A file not copied was cancelled or failed: a full disk fails every copy after it alike.
        if (!copied) break;
    }
    // What was copied reaches the disk, once for the whole run.
    if (any) {
        const int dir = ::open(encoded(folder_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0 || ::syncfs(dir) != 0) {
            const int error = errno;
            fail(QStringLiteral("The copied files could not be written to the disk:\r%1\r%2")
                     .arg(folder_, reasonOf(error)));
        }
        if (dir >= 0) ::close(dir);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
    changed_.notify_all();
}

bool FolderCopy::copyOne(const Job& job, std::string& buffer) {
    const QString target = folder_ + job.name;
    const auto failed = [&](const QString& reason) {
        fail(files::WriteFailureText(target, reason));
        return false;
    };
    const QString other = files::NameTakenForAnother(target);
    if (!other.isEmpty()) return failed(other);
    const std::string to = encoded(target);
    for (auto e = leftovers_.begin(); e != leftovers_.end();) {
        if (files::SafeFile::IsTemporaryName(*e, encoded(job.name))) {
            files::SafeFile::RemoveLeftovers(to, UINT64_MAX, std::string());
            e = leftovers_.erase(e);
        } else {
            ++e;
        }
    }
    const int in = ::open(encoded(job.source).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return failed(reasonOf(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{in};
    struct stat from {};
    if (::fstat(in, &from) != 0) return failed(reasonOf(errno));
    struct stat there {};
    if (!job.replace && ::stat(to.c_str(), &there) == 0)
        return failed(QStringLiteral("The target already exists."));
    fileSize_ = from.st_size;
    fileDone_ = 0;

    files::SafeFile out(to, false);
    out.syncLater();
    // The copy keeps the source's permissions and modification time, as the Windows shell does.
    out.keepMode(from.st_mode);
    out.keepModificationTime(from.st_mtim);
    if (!out.open()) return failed(QString::fromLocal8Bit(out.error().c_str()));
    for (;;) {
        if (cancelled_) return false; // the temporary goes with `out`
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(reasonOf(errno));
        if (n == 0) break;
        if (!out.write(buffer.data(), std::size_t(n)))
            return failed(QString::fromLocal8Bit(out.error().c_str()));
        fileDone_ += n;
    }
    if (cancelled_) return false;
    return out.commit() || failed(QString::fromLocal8Bit(out.error().c_str()));
}

} // namespace shell
