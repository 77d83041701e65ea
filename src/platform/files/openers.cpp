#include "openers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace files {

namespace {

struct FileId {
    dev_t device;
    ino_t inode;
};

// A descriptor's mount and inode, from /proc/<pid>/fdinfo/<fd> (the inode line is there from
// Linux 5.14 on: 0 when missing).
bool readFdInfo(const std::string& path, long& mount, unsigned long long& inode) {
    FILE* f = std::fopen(path.c_str(), "re");
    if (!f) return false;
    char line[256];
    mount = -1;
    inode = 0;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "mnt_id:", 7) == 0)
            mount = std::strtol(line + 7, nullptr, 10);
        else if (std::strncmp(line, "ino:", 4) == 0)
            inode = std::strtoull(line + 4, nullptr, 10);
    }
    std::fclose(f);
    return mount >= 0;
}

// The file systems behind the mounts a process sees, by mount ID, from /proc/<pid>/mountinfo (the
// kernel's own table: no file system is asked). Read once, when first needed: most processes never
// hold a descriptor that could be the file.
class MountDevices {
public:
    explicit MountDevices(std::string process) : process_(std::move(process)) {}

    // The device ("major:minor") of the file system behind the mount, empty when unknown.
    const std::string& of(long mount) {
        if (!read_) readTable();
        for (const auto& entry : devices_)
            if (entry.first == mount) return entry.second;
        static const std::string unknown;
        return unknown;
    }

private:
    void readTable() {
        read_ = true;
        FILE* f = std::fopen((process_ + "/mountinfo").c_str(), "re");
        if (!f) return;
        char line[4096];
        while (std::fgets(line, sizeof line, f)) {
            // mount-ID parent-ID major:minor root mount-point ...
            long mount = -1;
            char device[64] = {};
            if (std::sscanf(line, "%ld %*d %63s", &mount, device) == 2) devices_.emplace_back(mount, device);
            // A line longer than the buffer goes on in the next read: skip its rest.
            while (!std::strchr(line, '\n') && std::fgets(line, sizeof line, f)) {
            }
        }
        std::fclose(f);
    }

    std::string process_;
    bool read_ = false;
    std::vector<std::pair<long, std::string>> devices_;
};

// Where the file lies: its mount, as this process sees it, and the file system behind that mount.
struct FilePlace {
    long mount = -1;
    std::string device;
};

// Whether a descriptor on `mount` of the process can reach the file's file system: the file's own
// mount, or another mount of the same file system (a folder mounted again elsewhere, the mounts
// of another mount namespace). A descriptor of another file system, a share that may have stopped
// answering among them, is never asked about.
bool sameFileSystem(long mount, MountDevices& mounts, const FilePlace& file) {
    if (mount == file.mount) return true;
    return !file.device.empty() && mounts.of(mount) == file.device;
}

bool anyOf(const std::vector<FileId>& ids, dev_t device, ino_t inode) {
    for (const FileId& id : ids)
        if (id.device == device && id.inode == inode) return true;
    return false;
}

bool hasDescriptorOf(const std::string& process, const std::vector<FileId>& ids, const FilePlace& file) {
    const std::string fds = process + "/fd";
    DIR* dir = ::opendir(fds.c_str());
    if (!dir) return false; // gone, or another user's
    MountDevices mounts(process);
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        long fdMount = -1;
        unsigned long long fdInode = 0;
        if (!readFdInfo(process + "/fdinfo/" + entry->d_name, fdMount, fdInode)) continue;
        // Only a descriptor that can be the file is looked at through its link, whose status comes
        // from the file's own file system: one of another inode number, or of another file system,
        // is passed over on what the kernel tells of it.
        bool candidate = fdInode == 0;
        for (const FileId& id : ids)
            candidate = candidate || id.inode == ino_t(fdInode);
        if (!candidate || !sameFileSystem(fdMount, mounts, file)) continue;
        struct stat st {};
        if (::stat((fds + "/" + entry->d_name).c_str(), &st) == 0 && anyOf(ids, st.st_dev, st.st_ino)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

bool hasMappingOf(const std::string& process, const std::vector<FileId>& ids) {
    FILE* f = std::fopen((process + "/maps").c_str(), "re");
    if (!f) return false;
    char line[4096];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f)) {
        // address perms offset major:minor inode [path]
        unsigned int major = 0, minor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(line, "%*s %*s %*s %x:%x %llu", &major, &minor, &inode) == 3 && inode != 0)
            found = anyOf(ids, makedev(major, minor), ino_t(inode));
        // A line longer than the buffer goes on in the next read: skip its rest.
        while (!std::strchr(line, '\n') && std::fgets(line, sizeof line, f)) {
        }
    }
    std::fclose(f);
    return found;
}

} // namespace

pid_t OpenedByAnotherProcess(const std::string& path) {
    std::vector<FileId> ids;
    FilePlace place;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const int fd = ::open((path + suffix).c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat st {};
        const bool file = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        if (file) ids.push_back({st.st_dev, st.st_ino});
        if (file && *suffix == '\0') {
            unsigned long long inode = 0;
            readFdInfo("/proc/self/fdinfo/" + std::to_string(fd), place.mount, inode);
            place.device = MountDevices("/proc/self").of(place.mount);
        }
        if (fd >= 0) ::close(fd);
        // No file of that name (or a link, which is replaced itself): nothing another process has.
        if (ids.empty()) return 0;
    }
    DIR* proc = ::opendir("/proc");
    if (!proc) return 0;
    const pid_t self = ::getpid();
    pid_t holder = 0;
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || pid == self) continue;
        const std::string process = std::string("/proc/") + entry->d_name;
        if (hasDescriptorOf(process, ids, place) || hasMappingOf(process, ids)) {
            holder = pid_t(pid);
            break;
        }
    }
    ::closedir(proc);
    return holder;
}

} // namespace files
