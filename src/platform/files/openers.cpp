#include "openers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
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

// The mount a file of this process's own descriptor lies on, -1 when unknown.
long mountOf(int fd) {
    long mount = -1;
    unsigned long long inode = 0;
    readFdInfo("/proc/self/fdinfo/" + std::to_string(fd), mount, inode);
    return mount;
}

bool anyOf(const std::vector<FileId>& ids, dev_t device, ino_t inode) {
    for (const FileId& id : ids)
        if (id.device == device && id.inode == inode) return true;
    return false;
}

bool hasDescriptorOf(const std::string& process, const std::vector<FileId>& ids, long mount) {
    const std::string fds = process + "/fd";
    DIR* dir = ::opendir(fds.c_str());
    if (!dir) return false; // gone, or another user's
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        long fdMount = -1;
        unsigned long long fdInode = 0;
        if (!readFdInfo(process + "/fdinfo/" + entry->d_name, fdMount, fdInode)) continue;
        // Only a descriptor that can be the file is looked at through its link, whose status comes
        // from the file's own file system.
        bool candidate = false;
        if (fdInode != 0) {
            for (const FileId& id : ids)
                candidate = candidate || id.inode == ino_t(fdInode);
        } else {
            candidate = fdMount == mount;
        }
        if (!candidate) continue;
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
    long mount = -1;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const int fd = ::open((path + suffix).c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat st {};
        const bool file = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        if (file) ids.push_back({st.st_dev, st.st_ino});
        if (file && *suffix == '\0') mount = mountOf(fd);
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
        if (hasDescriptorOf(process, ids, mount) || hasMappingOf(process, ids)) {
            holder = pid_t(pid);
            break;
        }
    }
    ::closedir(proc);
    return holder;
}

} // namespace files
