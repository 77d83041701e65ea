#include "safefile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace files {

namespace {

constexpr std::size_t kNameMax = 255;
constexpr std::size_t kRandomChars = 6; // what mkstemp puts for its XXXXXX

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What sets the program's temporaries apart from the user's own files named
// alike (".music.mmf.backup", ".song.wma.202412"): nobody names a file so.
constexpr char kMarker[] = "~cantorra-tmp~";
constexpr std::size_t kMarkerChars = sizeof kMarker - 1;

// The temporary's name without its random part: "." name "." marker, the name
// cut so that the whole fits in a folder entry.
std::string tempPrefix(const std::string& name) {
    const std::size_t room = kNameMax - 2 - kMarkerChars - kRandomChars;
    return "." + name.substr(0, room) + "." + kMarker;
}

// Whether `name` holds mkstemp's random letters and digits from `at` on, and nothing after.
bool randomTail(const std::string& name, std::size_t at) {
    if (name.size() != at + kRandomChars) return false;
    for (std::size_t i = at; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    }
    return true;
}

const char* kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

// Follows symbolic links (a dangling one too) to the file they name.
std::string resolveLinks(const std::string& path) {
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(at.c_str(), buf, sizeof buf - 1);
        if (n <= 0) return at;
        const std::string link(buf, static_cast<std::size_t>(n));
        at = link[0] == '/' ? link : folderOf(at) + "/" + link;
    }
    return at;
}

mode_t currentUmask() {
    // Read rather than set and reset: umask() changes the whole process.
    if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (std::strncmp(line, "Umask:", 6) == 0) {
                std::fclose(f);
                return static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
            }
        }
        std::fclose(f);
    }
    return 022;
}

} // namespace

SafeFile::SafeFile(std::string path, bool removeLeftovers)
    : path_(std::move(path)), removeLeftovers_(removeLeftovers) {}

SafeFile::~SafeFile() {
    abandon();
}

bool SafeFile::fail(Step step, int error) {
    failed_ = step;
    error_ = std::strerror(error);
    abandon();
    return false;
}

bool SafeFile::fail(Step step, std::string reason) {
    failed_ = step;
    error_ = std::move(reason);
    abandon();
    return false;
}

void SafeFile::abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

void SafeFile::cancel() {
    abandon();
}

bool SafeFile::open() {
    abandon();
    failed_ = Step::None;
    error_.clear();
    if (path_.empty()) return fail(Step::Open, ENOENT);
    target_ = replaceLink_ ? path_ : resolveLinks(path_);
    struct stat old {};
    // A link to be replaced is a name taken, whatever it points to; only a file is kept as it was.
    const bool there = (replaceLink_ ? ::lstat(target_.c_str(), &old) : ::stat(target_.c_str(), &old)) == 0;
    const bool exists = there && !S_ISLNK(old.st_mode);
    if (exists && S_ISDIR(old.st_mode)) return fail(Step::Open, EISDIR);
    // A pipe or a device would be replaced by a regular file, and its reader or its
    // driver would never get the bytes.
    if (exists && !S_ISREG(old.st_mode))
        return fail(Step::Open, std::string("It is ") + kindOf(old.st_mode) + ", not a regular file");
    // A file the user made read-only stays as it is, as it would when written in place.
    if (exists && ::access(target_.c_str(), W_OK) != 0) return fail(Step::ReadOnly, EACCES);
    replacing_ = there;

    // What a save of this file killed before its rename left goes first: it may hold the room
    // this save needs.
    if (removeLeftovers_) removeLeftoversOf(target_, UINT64_MAX, std::string());

    // The temporary is locked until the rename: a save of the same file running meanwhile tells
    // it from a leftover by the lock. A killed process's lock goes with it.
    std::string name;
    const int fd = LockedTemporary(target_, name);
    if (fd < 0) return fail(Step::Open, errno);
    fd_ = fd;
    temp_ = name;
    if (private_) {
        if (::fchmod(fd_, 0600) != 0) return fail(Step::Open, errno);
    } else if (exists) {
        ::fchmod(fd_, mode_ >= 0 ? static_cast<mode_t>(mode_) : old.st_mode & 07777);
        // Only the owner's own files can be replaced with their owner kept.
        [[maybe_unused]] const int owned = ::fchown(fd_, old.st_uid, old.st_gid);
    } else {
        ::fchmod(fd_, mode_ >= 0 ? static_cast<mode_t>(mode_) : 0666 & ~currentUmask());
    }
    return true;
}

bool SafeFile::write(const void* data, std::size_t size) {
    if (fd_ < 0) return failed_ != Step::None ? false : fail(Step::Write, EBADF);
    return WriteAll(fd_, data, size) || fail(Step::Write, errno);
}

bool SafeFile::WriteAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes nothing without an error: the disk is full.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool SafeFile::commit() {
    if (fd_ < 0) return failed_ != Step::None ? false : fail(Step::Write, EBADF);
    if (keepTime_) {
        const timespec times[2] = {{0, UTIME_OMIT}, time_};
        ::futimens(fd_, times);
    }
    const bool syncNow = !syncLater_ || replacing_;
    if (syncNow && ::fsync(fd_) != 0) return fail(Step::Write, errno);
    const int fd = fd_;
    fd_ = -1;
    // The lock outlives the close through a second descriptor, until the rename.
    const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    const auto release = [held] {
        if (held >= 0) ::close(held);
    };
    if (::close(fd) != 0) {
        const int closeError = errno;
        release();
        return fail(Step::Write, closeError);
    }
    const bool renamed = ::rename(temp_.c_str(), target_.c_str()) == 0;
    const int renameError = errno;
    release();
    if (!renamed) return fail(Step::Replace, renameError);
    temp_.clear();
    if (!syncNow) return true;
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// Makes the temporary for `target` and locks it. Another process's clean-up of leftovers may take
// the file in the instant between its making and its lock (it is empty and unlocked then, as a
// leftover is); the lock waits for such a clean-up to let go, and a file no longer under its name
// is made again. Once locked under its name, no clean-up removes it. -1 with errno on failure.
int SafeFile::LockedTemporary(const std::string& target, std::string& name) {
    for (int tries = 0; tries < 1000; ++tries) {
        name = TemporaryTemplate(target);
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        // A file system without locks (an error other than an interruption) saves as well.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat own {
        }, named{};
        if (::fstat(fd, &own) == 0 && ::stat(name.c_str(), &named) == 0 && own.st_ino == named.st_ino &&
            own.st_dev == named.st_dev)
            return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

bool SafeFile::SyncPath(const char* path, int flags) {
    const int fd = ::open(path, flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

std::string SafeFile::TemporaryTemplate(const std::string& target) {
    return folderOf(target) + "/" + tempPrefix(nameOf(target)) + std::string(kRandomChars, 'X');
}

bool SafeFile::IsTemporaryName(const std::string& entry, const std::string& targetName,
                               const std::string& suffix) {
    const std::string prefix = tempPrefix(targetName);
    if (entry.size() != prefix.size() + kRandomChars + suffix.size() ||
        entry.compare(0, prefix.size(), prefix) != 0 ||
        entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    return randomTail(entry.substr(0, entry.size() - suffix.size()), prefix.size());
}

std::string SafeFile::TargetOfTemporary(const std::string& entry) {
    const std::string marker = std::string(".") + kMarker;
    const std::size_t at = entry.rfind(marker);
    if (at == std::string::npos || at < 2 || entry[0] != '.' || !randomTail(entry, at + marker.size()))
        return std::string();
    return entry.substr(1, at - 1);
}

int SafeFile::RemoveLeftovers(const std::string& target, std::uint64_t maxSize, const std::string& start) {
    return removeLeftoversOf(resolveLinks(target), maxSize, start);
}

// RemoveLeftovers for the name `file` itself, a link not followed.
int SafeFile::removeLeftoversOf(const std::string& file, std::uint64_t maxSize, const std::string& start) {
    const std::string folder = folderOf(file);
    const std::string name = nameOf(file);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    std::vector<std::string> found;
    while (const dirent* e = ::readdir(dir))
        if (IsTemporaryName(e->d_name, name)) found.emplace_back(e->d_name);
    ::closedir(dir);
    int removed = 0;
    for (const std::string& entry : found) {
        const bool gone = RemoveLeftover(folder + "/" + entry, [&](int fd, const struct stat& st) {
            if (static_cast<std::uint64_t>(st.st_size) > maxSize) return false;
            if (st.st_size == 0) return true;
            std::string head(start.size(), '\0');
            return ::pread(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
                   head == start;
        });
        if (gone) ++removed;
    }
    return removed;
}

bool SafeFile::RemoveLeftover(const std::string& path,
                              const std::function<bool(int fd, const struct stat& st)>& accept) {
    // Opened without following a link and without waiting on a pipe, and checked on what was opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ours = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    // A save still running holds its temporary's lock.
    if (ours && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) ours = false;
    if (ours && accept) ours = accept(fd, st);
    // Removed while still locked: a save that made this file and waits for its lock finds it gone
    // once it has the lock, and makes another. What is removed is still the file that was
    // opened, or nothing is.
    struct stat named {};
    bool removed = false;
    if (ours && ::lstat(path.c_str(), &named) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino)
        removed = ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

} // namespace files
