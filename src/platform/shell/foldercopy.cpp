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
#include <unordered_set>
#include <utility>
#include <vector>

namespace shell {

namespace {

// The name the records of runs are marked temporaries of, in the records' folder.
constexpr char kRecordName[] = "copy-to-folder";
// A record names at most a folder and a run's files: anything larger is none of ours.
constexpr off_t kMaxRecord = off_t(64) << 20;

// What every temporary of a file named `name` begins with: its name without the random part.
std::string temporaryStart(const std::string& name) {
    const std::string made = files::SafeFile::TemporaryTemplate("./" + name);
    return made.substr(2, made.size() - 2 - 6);
}

// A block of a large file: small enough that a Cancel is taken within it at once.
constexpr std::size_t kBlock = 1 << 20;

QString reasonOf(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

std::string encoded(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

FolderCopy::FolderCopy(const QString& folder, const QString& records)
    : folder_(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')), records_(records) {
    worker_ = std::thread([this] { run(); });
}

FolderCopy::~FolderCopy() {
    Cancel();
    // A run left to its thread is deleted by that thread, which nothing joins.
    if (worker_.joinable()) worker_.join();
    dropQueued();
}

void FolderCopy::Leave(std::unique_ptr<FolderCopy> copy) {
    if (!copy) return;
    copy->Cancel();
    {
        std::lock_guard<std::mutex> lock(copy->mutex_);
        if (!copy->ended_) {
            copy->left_ = true;
            copy->worker_.detach();
            copy.release();
            return;
        }
    }
    copy.reset();
}

void FolderCopy::Add(const QString& source, const QString& name, bool replace) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(Job{source, name, replace});
    ++pending_[name.toStdString()];
    changed_.notify_all();
}

void FolderCopy::AddOpened(const QString& source, int fd, int openError, const QString& name, bool replace) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ended_) {
        if (fd >= 0) ::close(fd);
        return;
    }
    queue_.push_back(Job{source, name, replace, fd, fd >= 0 ? 0 : openError});
    ++pending_[name.toStdString()];
    changed_.notify_all();
}

void FolderCopy::dropQueued() {
    for (Job& job : queue_)
        if (job.fd >= 0) ::close(job.fd);
    queue_.clear();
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

QString FolderCopy::Source() const {
    return locked(source_);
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

void FolderCopy::beginRecord() {
    if (records_.isEmpty()) return;
    // Without a record the copy goes on: only a kill's leftovers would then stay.
    record_ = files::SafeFile::LockedTemporary(
        encoded(records_ + QStringLiteral("/") + QLatin1String(kRecordName)), recordName_);
    if (record_ < 0) return;
    const std::string folder = encoded(folder_);
    files::SafeFile::WriteAll(record_, folder.c_str(), folder.size() + 1); // each entry ends with its NUL
}

void FolderCopy::record(const std::string& name) {
    if (record_ >= 0) files::SafeFile::WriteAll(record_, name.c_str(), name.size() + 1);
}

void FolderCopy::endRecord() {
    if (record_ < 0) return;
    // Every temporary of the run is gone by now: renamed into place or removed. Removed while
    // still locked, as every clean-up of marked temporaries does.
    ::unlink(recordName_.c_str());
    ::close(record_);
    record_ = -1;
}

int FolderCopy::RemoveLeftovers(const std::string& records) {
    const std::string at = records + "/";
    std::vector<std::string> found;
    if (DIR* dir = ::opendir(at.c_str())) {
        while (const dirent* e = ::readdir(dir))
            if (files::SafeFile::IsTemporaryName(e->d_name, kRecordName)) found.emplace_back(e->d_name);
        ::closedir(dir);
    }
    int removed = 0;
    for (const std::string& entry : found) {
        // The record is read and its folder cleaned while its lock is held: a start running
        // meanwhile passes over it.
        files::SafeFile::RemoveLeftover(at + entry, [&removed](int fd, const struct stat& st) {
            if (st.st_size > kMaxRecord) return false;
            std::string text(std::size_t(st.st_size), '\0');
            if (::pread(fd, text.data(), text.size(), 0) != ssize_t(text.size())) return false;
            // The folder, then the names, each ending with its NUL; a name cut by a kill as it was
            // written had no temporary yet.
            std::vector<std::string> entries;
            for (std::size_t from = 0, end; (end = text.find('\0', from)) != std::string::npos;
                 from = end + 1)
                entries.push_back(text.substr(from, end - from));
            if (entries.empty()) return true; // killed before the folder was written: nothing made
            const std::string& folder = entries.front();
            if (folder.empty() || folder.front() != '/') return true;
            std::unordered_set<std::string> starts;
            for (std::size_t i = 1; i < entries.size(); ++i) {
                const std::string& name = entries[i];
                if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
                    continue;
                starts.insert(temporaryStart(name));
            }
            DIR* dir = ::opendir(folder.c_str());
            if (!dir) return false; // not there now: a later start may find it
            std::vector<std::string> temporaries;
            while (const dirent* e = ::readdir(dir)) {
                const std::string name = e->d_name;
                if (!files::SafeFile::TargetOfTemporary(name).empty() &&
                    starts.count(name.substr(0, name.size() - 6)) != 0)
                    temporaries.push_back(name);
            }
            ::closedir(dir);
            const std::string base = folder.back() == '/' ? folder : folder + "/";
            for (const std::string& name : temporaries)
                if (files::SafeFile::RemoveLeftover(base + name)) ++removed;
            return true;
        });
    }
    return removed;
}

void FolderCopy::run() {
    beginRecord();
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
                dropQueued();
                break;
            }
            job = queue_.front();
            queue_.pop_front();
            source_ = job.source;
        }
        const bool copied = copyOne(job, buffer);
        any = any || copied;
        std::lock_guard<std::mutex> lock(mutex_);
        const auto at = pending_.find(job.name.toStdString());
        if (at != pending_.end() && --at->second == 0) pending_.erase(at);
        fileDone_ = fileSize_ = 0;
        source_.clear();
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
        if (!copied) {
            dropQueued();
            break;
        }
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
    endRecord();
    bool left = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
        left = left_;
        changed_.notify_all();
    }
    if (left) delete this;
}

bool FolderCopy::copyOne(const Job& job, std::string& buffer) {
    // A source given opened is closed with its copy, whatever comes of it.
    struct Closer {
        int fd;
        ~Closer() {
            if (fd >= 0) ::close(fd);
        }
    } closer{job.fd};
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
            files::SafeFile::RemoveLeftover(encoded(folder_) + *e);
            e = leftovers_.erase(e);
        } else {
            ++e;
        }
    }
    if (job.fd < 0 && job.openError != 0) return failed(reasonOf(job.openError));
    if (closer.fd < 0) closer.fd = ::open(encoded(job.source).c_str(), O_RDONLY | O_CLOEXEC);
    const int in = closer.fd;
    if (in < 0) return failed(reasonOf(errno));
    struct stat from {};
    if (::fstat(in, &from) != 0) return failed(reasonOf(errno));
    // A link is a name taken too, dangling or not.
    struct stat there {};
    if (!job.replace && ::lstat(to.c_str(), &there) == 0)
        return failed(QStringLiteral("The target already exists."));
    fileSize_ = from.st_size;
    fileDone_ = 0;

    // Recorded before its temporary exists: a kill at any point leaves nothing unrecorded.
    record(encoded(job.name));
    files::SafeFile out(to, false);
    out.syncLater();
    // A link in the folder is replaced itself: nothing outside the folder is written.
    out.replaceLink();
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

CopySources::CopySources(int count) : fd_(size_t(count), -1), error_(size_t(count), 0) {}

CopySources::~CopySources() {
    Close();
}

void CopySources::Open(int i, const QString& path) {
    // Not held by a pipe or a device that waits for a writer; a file read as a file.
    const int fd = ::open(encoded(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    const int error = fd < 0 ? errno : 0;
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_ || i < 0 || size_t(i) >= fd_.size() || fd_[size_t(i)] >= 0) {
        if (fd >= 0) ::close(fd);
        return;
    }
    fd_[size_t(i)] = fd;
    error_[size_t(i)] = error;
}

int CopySources::Take(int i, int* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (i < 0 || size_t(i) >= fd_.size()) return -1;
    if (error) *error = error_[size_t(i)];
    return std::exchange(fd_[size_t(i)], -1);
}

void CopySources::Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    for (int& fd : fd_)
        if (fd >= 0) ::close(std::exchange(fd, -1));
}

} // namespace shell
