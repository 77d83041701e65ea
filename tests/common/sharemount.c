// sharemount: a network share of the tests' own, that answers and then falls silent.
//
//   sharemount [--unread] [--keep-held] [--quiet-file FILE] [--quiet-at NAME COUNT] [--slow MS]
//              DIR SOURCE [DIR SOURCE ...] -- PROGRAM [ARGUMENT ...]
//
// Runs PROGRAM in a mount namespace of its own where each DIR holds a FUSE mount named SOURCE.
// No other process sees the mounts.
// - SOURCE an existing folder: the mount serves that folder's contents, as a share does (look-up,
//   attributes, listing, links, hard links, open, read and write, create, make and remove folders
//   and files, rename, truncate, sync), with no caching, so every question reaches the server.
// - SOURCE anything else ("fileserver:/music", "/dev/sdz1"): the server answers the kernel's
//   handshake and then nothing, from the start.
// The served mounts fall silent on command: on SIGUSR1 to this program, or once FILE (given with
// --quiet-file, outside the mounts) exists; it is looked for before each request and ten times a
// second; with --quiet-at, they fall silent at the COUNTth look-up of an entry named NAME (that
// look-up unanswered), so a file can answer one question and fall silent at the next (COUNT may
// list several, "1,2", to fall silent again once answering). Silent, the
// server reads each later request and then waits, as sshfs does when the
// network goes (the caller's thread then waits in the kernel, SIGKILL or not); with --unread it
// leaves every request unread (a caller can still be killed). SIGUSR2 makes the served mounts
// answer again, the requests read meanwhile first.
// With --slow, a served mount answers each request MS milliseconds after it has read it, as a share
// over a slow link does: slow, and always answering.
//
// A program that has ended all but the threads the kernel holds on a silent mount (its first
// thread gone, its process entry kept) is taken as ended: the mounts are let go, which lets the
// entry go, and "sharemount: the program ended; ..." is written on standard error. With
// --keep-held it is left so, its threads held, until SIGUSR2 makes the mounts answer (or this
// program ends): a test can look at what such a program leaves meanwhile.
//
// The mounts are aborted when this program ends (their /dev/fuse descriptors close with it), and
// PROGRAM is killed then too, so a kill of this program always ends what it started and frees
// every thread left waiting on a mount. Exits with PROGRAM's exit code (128 + the signal when it
// was killed), or 77 with the reason on standard error when no such namespace or mount can be
// made here. Tests name it through CANTORRA_SHAREMOUNT_EXE (tests/CMakeLists.txt).
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/fuse.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kCannot = 77, kMaxMounts = 8, kMaxWrite = 128 * 1024, kBufferBytes = kMaxWrite + 64 * 1024 };

static int cannot(const char* what) {
    fprintf(stderr, "sharemount: cannot %s: %s\n", what, strerror(errno));
    return kCannot;
}

static int writeText(const char* path, const char* text) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    const ssize_t n = write(fd, text, strlen(text));
    close(fd);
    return n == (ssize_t)strlen(text) ? 0 : -1;
}

// A namespace of our own: as root a mount namespace alone; otherwise (or where root may not)
// a user namespace that maps us to its root, with a mount namespace.
static int enterNamespace(void) {
    if (geteuid() == 0 && unshare(CLONE_NEWNS) == 0) return 0;
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return -1;
    char map[64];
    snprintf(map, sizeof map, "0 %u 1\n", (unsigned)uid);
    if (writeText("/proc/self/uid_map", map) != 0) return -1;
    writeText("/proc/self/setgroups", "deny\n");
    snprintf(map, sizeof map, "0 %u 1\n", (unsigned)gid);
    if (writeText("/proc/self/gid_map", map) != 0) return -1;
    return 0;
}

static ssize_t readRequest(int fd, char* buffer) {
    ssize_t n;
    do
        n = read(fd, buffer, kBufferBytes);
    while (n < 0 && errno == EINTR);
    return n;
}

static void reply(int fd, uint64_t unique, int error, const void* body, size_t size) {
    struct fuse_out_header out;
    out.len = (uint32_t)(sizeof out + (error ? 0 : size));
    out.error = -error;
    out.unique = unique;
    struct iovec parts[2] = {{&out, sizeof out}, {(void*)body, error ? 0 : size}};
    // A request the kernel gave up (interrupted, aborted) refuses its reply: nothing to do.
    if (writev(fd, parts, 2) < 0) return;
}

// Reads the kernel's FUSE_INIT on `fd` and answers it.
static int answerInit(int fd) {
    static char buffer[kBufferBytes];
    const ssize_t n = readRequest(fd, buffer);
    if (n < (ssize_t)(sizeof(struct fuse_in_header) + 8)) return -1;
    struct fuse_in_header in;
    memcpy(&in, buffer, sizeof in);
    if (in.opcode != FUSE_INIT) return -1;
    uint32_t kernelMinor;
    memcpy(&kernelMinor, buffer + sizeof in + 4, sizeof kernelMinor);
    // The reply of protocol 7.22 at most: the kernel takes a shorter init reply than its own.
    struct {
        uint32_t major, minor, max_readahead, flags;
        uint16_t max_background, congestion_threshold;
        uint32_t max_write;
    } body;
    memset(&body, 0, sizeof body);
    body.major = FUSE_KERNEL_VERSION;
    body.minor = kernelMinor < 22 ? kernelMinor : 22;
    body.max_readahead = 65536;
    body.flags = FUSE_BIG_WRITES;
    body.max_background = 16;
    body.congestion_threshold = 12;
    body.max_write = kMaxWrite;
    struct fuse_out_header out = {sizeof out + sizeof body, 0, in.unique};
    struct iovec parts[2] = {{&out, sizeof out}, {&body, sizeof body}};
    return writev(fd, parts, 2) == (ssize_t)(sizeof out + sizeof body) ? 0 : -1;
}

// ---- The served folder: node ids by path, relative to the source ("" for its root).

struct Mount {
    int fd;
    int served;        // a folder served, else silent from the start
    char source[4096]; // the folder served
    char** paths;      // by node id; [1] is the root
    size_t count, room;
    char** held; // requests read while silent, answered once it answers again
    size_t heldCount, heldRoom;
};

static struct Mount mounts[kMaxMounts];
static int mountCount;
static volatile sig_atomic_t silent, speakAgain;
static const char* quietFile;
static const char* quietName; // --quiet-at: silent at these look-up numbers of this name
static long quietCounts[8], lookedUp;
static int quietCountsGiven;
static long slowMs; // --slow: each answer this long after its request

// Waits --slow's time before a request that gets an answer (a forget or an interrupt gets none).
static void answerSlowly(const char* request) {
    struct fuse_in_header in;
    memcpy(&in, request, sizeof in);
    if (slowMs <= 0 || in.opcode == FUSE_FORGET || in.opcode == FUSE_BATCH_FORGET ||
        in.opcode == FUSE_INTERRUPT)
        return;
    struct timespec wait = {slowMs / 1000, (slowMs % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR)
        ;
}

static int quietAt(long number) {
    for (int i = 0; i < quietCountsGiven; ++i)
        if (quietCounts[i] == number) return 1;
    return 0;
}
static int unread;
static int keepHeld; // a program ended but for its held threads is left so

static uint64_t nodeOf(struct Mount* m, const char* path) {
    for (size_t i = 1; i < m->count; ++i)
        if (m->paths[i] && strcmp(m->paths[i], path) == 0) return i;
    if (m->count == m->room) {
        m->room = m->room ? 2 * m->room : 64;
        m->paths = realloc(m->paths, m->room * sizeof *m->paths);
    }
    m->paths[m->count] = strdup(path);
    return m->count++;
}

static const char* pathOf(struct Mount* m, uint64_t node) {
    return node >= 1 && node < m->count ? m->paths[node] : NULL;
}

// The real path of `path` (relative to the source) into `out`.
// (A path too long for the buffer is cut: the tests' own folders are short.)
static void realPath(struct Mount* m, const char* path, char* out, size_t size) {
    if (snprintf(out, size, "%s%s%s", m->source, *path ? "/" : "", path) >= (int)size) out[size - 1] = 0;
}

static void childPath(const char* parent, const char* name, char* out, size_t size) {
    if (snprintf(out, size, "%s%s%s", parent, *parent ? "/" : "", name) >= (int)size) out[size - 1] = 0;
}

static void toAttr(const struct stat* st, struct fuse_attr* attr) {
    memset(attr, 0, sizeof *attr);
    attr->ino = st->st_ino;
    attr->size = (uint64_t)st->st_size;
    attr->blocks = (uint64_t)st->st_blocks;
    attr->atime = (uint64_t)st->st_atim.tv_sec;
    attr->mtime = (uint64_t)st->st_mtim.tv_sec;
    attr->ctime = (uint64_t)st->st_ctim.tv_sec;
    attr->atimensec = (uint32_t)st->st_atim.tv_nsec;
    attr->mtimensec = (uint32_t)st->st_mtim.tv_nsec;
    attr->ctimensec = (uint32_t)st->st_ctim.tv_nsec;
    attr->mode = st->st_mode;
    attr->nlink = (uint32_t)st->st_nlink;
    attr->uid = st->st_uid;
    attr->gid = st->st_gid;
    attr->rdev = (uint32_t)st->st_rdev;
    attr->blksize = (uint32_t)st->st_blksize;
}

// Answers a look-up of `path` (or the node just made there) with its entry; nothing cached.
static void replyEntry(struct Mount* m, uint64_t unique, const char* path) {
    char real[8192];
    realPath(m, path, real, sizeof real);
    struct stat st;
    if (lstat(real, &st) != 0) return reply(m->fd, unique, errno, NULL, 0);
    struct fuse_entry_out entry;
    memset(&entry, 0, sizeof entry);
    entry.nodeid = nodeOf(m, path);
    toAttr(&st, &entry.attr);
    reply(m->fd, unique, 0, &entry, sizeof entry);
}

static void replyAttr(struct Mount* m, uint64_t unique, const char* path) {
    char real[8192];
    realPath(m, path, real, sizeof real);
    struct stat st;
    if (lstat(real, &st) != 0) return reply(m->fd, unique, errno, NULL, 0);
    struct fuse_attr_out out;
    memset(&out, 0, sizeof out);
    toAttr(&st, &out.attr);
    reply(m->fd, unique, 0, &out, sizeof out);
}

static void replyOpen(struct Mount* m, uint64_t unique, int fd) {
    struct fuse_open_out out;
    memset(&out, 0, sizeof out);
    out.fh = (uint64_t)fd;
    out.open_flags = FOPEN_DIRECT_IO; // every read reaches the server
    reply(m->fd, unique, 0, &out, sizeof out);
}

static void serve(struct Mount* m, const char* request, size_t length) {
    struct fuse_in_header in;
    memcpy(&in, request, sizeof in);
    const char* arg = request + sizeof in;
    const uint64_t unique = in.unique;
    (void)length;
    const char* path = pathOf(m, in.nodeid);
    char real[8192], child[8192];
    static char data[kBufferBytes];
    switch (in.opcode) {
    case FUSE_FORGET:
    case FUSE_BATCH_FORGET:
    case FUSE_INTERRUPT:
        return; // no reply
    case FUSE_DESTROY:
        return reply(m->fd, unique, 0, NULL, 0);
    case FUSE_LOOKUP:
        if (!path) break;
        childPath(path, arg, child, sizeof child);
        return replyEntry(m, unique, child);
    case FUSE_GETATTR:
        if (!path) break;
        return replyAttr(m, unique, path);
    case FUSE_SETATTR: {
        if (!path) break;
        struct fuse_setattr_in set;
        memcpy(&set, arg, sizeof set);
        realPath(m, path, real, sizeof real);
        int failed = 0;
        if ((set.valid & FATTR_MODE) && chmod(real, set.mode & 07777) != 0) failed = errno;
        if (!failed && (set.valid & FATTR_SIZE) && truncate(real, (off_t)set.size) != 0) failed = errno;
        if (!failed && (set.valid & (FATTR_ATIME | FATTR_MTIME))) {
            struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_OMIT}};
            if (set.valid & FATTR_ATIME)
                times[0] = (set.valid & FATTR_ATIME_NOW)
                               ? (struct timespec){0, UTIME_NOW}
                               : (struct timespec){(time_t)set.atime, set.atimensec};
            if (set.valid & FATTR_MTIME)
                times[1] = (set.valid & FATTR_MTIME_NOW)
                               ? (struct timespec){0, UTIME_NOW}
                               : (struct timespec){(time_t)set.mtime, set.mtimensec};
            if (utimensat(AT_FDCWD, real, times, AT_SYMLINK_NOFOLLOW) != 0) failed = errno;
        }
        if (failed) return reply(m->fd, unique, failed, NULL, 0);
        return replyAttr(m, unique, path);
    }
    case FUSE_READLINK: {
        if (!path) break;
        realPath(m, path, real, sizeof real);
        const ssize_t n = readlink(real, data, sizeof data);
        if (n < 0) return reply(m->fd, unique, errno, NULL, 0);
        return reply(m->fd, unique, 0, data, (size_t)n);
    }
    case FUSE_OPEN: {
        if (!path) break;
        struct fuse_open_in open_in;
        memcpy(&open_in, arg, sizeof open_in);
        realPath(m, path, real, sizeof real);
        const int fd =
            open(real, (int)(open_in.flags & ~(uint32_t)(O_CREAT | O_EXCL | O_NOCTTY)) | O_CLOEXEC);
        if (fd < 0) return reply(m->fd, unique, errno, NULL, 0);
        return replyOpen(m, unique, fd);
    }
    case FUSE_CREATE: {
        if (!path) break;
        struct fuse_create_in create;
        memcpy(&create, arg, sizeof create);
        childPath(path, arg + sizeof create, child, sizeof child);
        realPath(m, child, real, sizeof real);
        const int fd = open(real, (int)create.flags | O_CREAT | O_CLOEXEC, create.mode & 07777);
        if (fd < 0) return reply(m->fd, unique, errno, NULL, 0);
        struct stat st;
        fstat(fd, &st);
        struct {
            struct fuse_entry_out entry;
            struct fuse_open_out open;
        } out;
        memset(&out, 0, sizeof out);
        out.entry.nodeid = nodeOf(m, child);
        toAttr(&st, &out.entry.attr);
        out.open.fh = (uint64_t)fd;
        out.open.open_flags = FOPEN_DIRECT_IO;
        return reply(m->fd, unique, 0, &out, sizeof out);
    }
    case FUSE_READ: {
        struct fuse_read_in read_in;
        memcpy(&read_in, arg, sizeof read_in);
        const size_t size = read_in.size < sizeof data ? read_in.size : sizeof data;
        const ssize_t n = pread((int)read_in.fh, data, size, (off_t)read_in.offset);
        if (n < 0) return reply(m->fd, unique, errno, NULL, 0);
        return reply(m->fd, unique, 0, data, (size_t)n);
    }
    case FUSE_WRITE: {
        struct fuse_write_in write_in;
        memcpy(&write_in, arg, sizeof write_in);
        const ssize_t n =
            pwrite((int)write_in.fh, arg + sizeof write_in, write_in.size, (off_t)write_in.offset);
        if (n < 0) return reply(m->fd, unique, errno, NULL, 0);
        struct fuse_write_out out = {(uint32_t)n, 0};
        return reply(m->fd, unique, 0, &out, sizeof out);
    }
    case FUSE_FLUSH:
    case FUSE_RELEASEDIR:
    case FUSE_FSYNCDIR:
        return reply(m->fd, unique, 0, NULL, 0);
    case FUSE_FSYNC: {
        struct fuse_fsync_in sync;
        memcpy(&sync, arg, sizeof sync);
        return reply(m->fd, unique, fsync((int)sync.fh) == 0 ? 0 : errno, NULL, 0);
    }
    case FUSE_RELEASE: {
        struct fuse_release_in release;
        memcpy(&release, arg, sizeof release);
        close((int)release.fh);
        return reply(m->fd, unique, 0, NULL, 0);
    }
    case FUSE_OPENDIR: {
        if (!path) break;
        realPath(m, path, real, sizeof real);
        DIR* dir = opendir(real);
        if (!dir) return reply(m->fd, unique, errno, NULL, 0);
        closedir(dir);
        struct fuse_open_out out;
        memset(&out, 0, sizeof out);
        return reply(m->fd, unique, 0, &out, sizeof out);
    }
    case FUSE_READDIR: {
        if (!path) break;
        // Listed afresh each time; an entry's offset is its place in the listing plus one.
        struct fuse_read_in read_in;
        memcpy(&read_in, arg, sizeof read_in);
        realPath(m, path, real, sizeof real);
        DIR* dir = opendir(real);
        if (!dir) return reply(m->fd, unique, errno, NULL, 0);
        size_t used = 0;
        const size_t room = read_in.size < sizeof data ? read_in.size : sizeof data;
        uint64_t place = 0;
        for (struct dirent* e; (e = readdir(dir)) != NULL;) {
            if (++place <= read_in.offset) continue;
            const size_t nameLength = strlen(e->d_name);
            const size_t size = FUSE_DIRENT_ALIGN(FUSE_NAME_OFFSET + nameLength);
            if (used + size > room) break;
            struct fuse_dirent* d = (struct fuse_dirent*)(data + used);
            memset(d, 0, size);
            d->ino = e->d_ino;
            d->off = place;
            d->namelen = (uint32_t)nameLength;
            d->type = e->d_type;
            memcpy(d->name, e->d_name, nameLength);
            used += size;
        }
        closedir(dir);
        return reply(m->fd, unique, 0, data, used);
    }
    case FUSE_MKDIR: {
        if (!path) break;
        struct fuse_mkdir_in mk;
        memcpy(&mk, arg, sizeof mk);
        childPath(path, arg + sizeof mk, child, sizeof child);
        realPath(m, child, real, sizeof real);
        if (mkdir(real, mk.mode & 07777) != 0) return reply(m->fd, unique, errno, NULL, 0);
        return replyEntry(m, unique, child);
    }
    case FUSE_LINK: {
        // A hard link, as a rename that never replaces a file makes it where the rename itself
        // cannot say so (this server offers no rename with flags).
        struct fuse_link_in link_in;
        memcpy(&link_in, arg, sizeof link_in);
        const char* old = pathOf(m, link_in.oldnodeid);
        if (!path || !old) break;
        char oldReal[8192];
        realPath(m, old, oldReal, sizeof oldReal);
        childPath(path, arg + sizeof link_in, child, sizeof child);
        realPath(m, child, real, sizeof real);
        if (link(oldReal, real) != 0) return reply(m->fd, unique, errno, NULL, 0);
        return replyEntry(m, unique, child);
    }
    case FUSE_UNLINK:
    case FUSE_RMDIR: {
        if (!path) break;
        childPath(path, arg, child, sizeof child);
        realPath(m, child, real, sizeof real);
        const int r = in.opcode == FUSE_UNLINK ? unlink(real) : rmdir(real);
        return reply(m->fd, unique, r == 0 ? 0 : errno, NULL, 0);
    }
    case FUSE_RENAME: {
        struct fuse_rename_in rename_in;
        memcpy(&rename_in, arg, sizeof rename_in);
        const char* to = pathOf(m, rename_in.newdir);
        if (!path || !to) break;
        const char* oldName = arg + sizeof rename_in;
        const char* newName = oldName + strlen(oldName) + 1;
        char from[8192], fromReal[8192], toPath[8192];
        childPath(path, oldName, from, sizeof from);
        childPath(to, newName, toPath, sizeof toPath);
        realPath(m, from, fromReal, sizeof fromReal);
        realPath(m, toPath, real, sizeof real);
        if (rename(fromReal, real) != 0) return reply(m->fd, unique, errno, NULL, 0);
        // The node keeps its id under its new name.
        for (size_t i = 1; i < m->count; ++i)
            if (m->paths[i] && strcmp(m->paths[i], toPath) == 0) {
                free(m->paths[i]);
                m->paths[i] = NULL;
            }
        for (size_t i = 1; i < m->count; ++i)
            if (m->paths[i] && strcmp(m->paths[i], from) == 0) {
                free(m->paths[i]);
                m->paths[i] = strdup(toPath);
            }
        return reply(m->fd, unique, 0, NULL, 0);
    }
    case FUSE_STATFS: {
        struct statvfs sv;
        if (statvfs(m->source, &sv) != 0) return reply(m->fd, unique, errno, NULL, 0);
        struct fuse_statfs_out out;
        memset(&out, 0, sizeof out);
        out.st.blocks = sv.f_blocks;
        out.st.bfree = sv.f_bfree;
        out.st.bavail = sv.f_bavail;
        out.st.files = sv.f_files;
        out.st.ffree = sv.f_ffree;
        out.st.bsize = (uint32_t)sv.f_bsize;
        out.st.namelen = (uint32_t)sv.f_namemax;
        out.st.frsize = (uint32_t)sv.f_frsize;
        return reply(m->fd, unique, 0, &out, sizeof out);
    }
    default:
        break;
    }
    // Anything else is not offered (the kernel stops asking), a node unknown is gone.
    reply(m->fd, unique, path || in.nodeid == 0 ? ENOSYS : ENOENT, NULL, 0);
}

static void onSignal(int signal) {
    if (signal == SIGUSR1) silent = 1;
    if (signal == SIGUSR2) speakAgain = 1;
}

static void lookForQuiet(void) {
    if (speakAgain) {
        speakAgain = 0;
        silent = 0;
        // The requests read meanwhile are answered first, in their order.
        for (int i = 0; i < mountCount; ++i) {
            struct Mount* m = &mounts[i];
            for (size_t r = 0; r < m->heldCount; ++r) {
                uint32_t length;
                memcpy(&length, m->held[r], sizeof length);
                serve(m, m->held[r], length);
                free(m->held[r]);
            }
            m->heldCount = 0;
        }
        if (quietFile) unlink(quietFile);
    }
    if (!silent && quietFile && access(quietFile, F_OK) == 0) silent = 1;
}

// Whether PROGRAM has ended all but the threads the kernel holds on a mount: its first thread is
// gone (a zombie), while its process entry stays until they are let go.
static int heldOnlyByMounts(pid_t child) {
    char path[64], stat[512];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)child);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    const ssize_t n = read(fd, stat, sizeof stat - 1);
    close(fd);
    if (n <= 0) return 0;
    stat[n] = 0;
    const char* state = strrchr(stat, ')');
    return state && state[1] == ' ' && (state[2] == 'Z' || state[2] == 'X');
}

// Serves the mounts until PROGRAM ends, or has ended all but the threads the silent mounts hold:
// then the mounts are let go (and say so on standard error), which lets its process entry go.
static int serveUntil(pid_t child) {
    static char request[kBufferBytes];
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (!keepHeld && heldOnlyByMounts(child)) {
            fprintf(stderr, "sharemount: the program ended; the silent mounts held its process entry\n");
            for (int i = 0; i < mountCount; ++i)
                close(mounts[i].fd);
            mountCount = 0;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR)
                ;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        lookForQuiet();
        struct pollfd polled[kMaxMounts];
        int watched[kMaxMounts], count = 0;
        for (int i = 0; i < mountCount; ++i) {
            // A mount silent from the start, or silent unread, has nothing read from it.
            if (!mounts[i].served || (silent && unread)) continue;
            polled[count] = (struct pollfd){mounts[i].fd, POLLIN, 0};
            watched[count++] = i;
        }
        const int ready = poll(polled, (nfds_t)count, 100);
        if (ready <= 0) continue;
        for (int p = 0; p < count; ++p) {
            if (!(polled[p].revents & POLLIN)) continue;
            struct Mount* m = &mounts[watched[p]];
            const ssize_t n = readRequest(m->fd, request);
            if (n < (ssize_t)sizeof(struct fuse_in_header)) continue;
            lookForQuiet();
            struct fuse_in_header in;
            memcpy(&in, request, sizeof in);
            if (quietName && in.opcode == FUSE_LOOKUP && (size_t)n > sizeof in &&
                strncmp(request + sizeof in, quietName, (size_t)n - sizeof in) == 0 && quietAt(++lookedUp))
                silent = 1;
            if (silent) {
                // Read, and never answered while silent.
                if (m->heldCount == m->heldRoom) {
                    m->heldRoom = m->heldRoom ? 2 * m->heldRoom : 16;
                    m->held = realloc(m->held, m->heldRoom * sizeof *m->held);
                }
                m->held[m->heldCount] = malloc((size_t)n);
                memcpy(m->held[m->heldCount++], request, (size_t)n);
                continue;
            }
            answerSlowly(request);
            serve(m, request, (size_t)n);
        }
    }
}

int main(int argc, char** argv) {
    // Ends with its starter, so the mounts never outlive the test that made them.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    int first = 1;
    for (; first < argc; ++first) {
        if (strcmp(argv[first], "--unread") == 0) {
            unread = 1;
        } else if (strcmp(argv[first], "--keep-held") == 0) {
            keepHeld = 1;
        } else if (strcmp(argv[first], "--quiet-file") == 0 && first + 1 < argc) {
            quietFile = argv[++first];
        } else if (strcmp(argv[first], "--slow") == 0 && first + 1 < argc) {
            slowMs = strtol(argv[++first], NULL, 10);
        } else if (strcmp(argv[first], "--quiet-at") == 0 && first + 2 < argc) {
            quietName = argv[++first];
            for (char* at = argv[++first]; quietCountsGiven < 8;) {
                char* end;
                const long count = strtol(at, &end, 10);
                if (end == at) break;
                quietCounts[quietCountsGiven++] = count;
                if (*end != ',') break;
                at = end + 1;
            }
        } else {
            break;
        }
    }
    int dash = first;
    while (dash < argc && strcmp(argv[dash], "--") != 0)
        ++dash;
    const int pairs = (dash - first) / 2;
    if (dash >= argc - 1 || (dash - first) % 2 != 0 || pairs < 1 || pairs > kMaxMounts) {
        fprintf(stderr,
                "usage: sharemount [--unread] [--keep-held] [--quiet-file FILE] [--quiet-at NAME COUNT] "
                "[--slow MS] DIR SOURCE [DIR SOURCE ...] -- PROGRAM [ARGUMENT ...]\n");
        return 2;
    }
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = onSignal;
    sigaction(SIGUSR1, &action, NULL);
    sigaction(SIGUSR2, &action, NULL);
    // The folders served, whole paths taken before the namespace changes anything.
    for (int i = 0; i < pairs; ++i) {
        struct Mount* m = &mounts[i];
        struct stat st;
        const char* source = argv[first + 1 + 2 * i];
        m->served = stat(source, &st) == 0 && S_ISDIR(st.st_mode) && realpath(source, m->source) != NULL;
        if (!m->served) continue;
        m->count = 1; // node ids start at 1, the root's
        m->room = 64;
        m->paths = calloc(m->room, sizeof *m->paths);
        nodeOf(m, "");
    }
    if (enterNamespace() != 0) return cannot("make a mount namespace");
    if (mount(NULL, "/", NULL, MS_REC | MS_PRIVATE, NULL) != 0) return cannot("make the mounts private");
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    for (int i = 0; i < pairs; ++i) {
        struct Mount* m = &mounts[i];
        const char* dir = argv[first + 2 * i];
        const char* source = argv[first + 1 + 2 * i];
        m->fd = open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (m->fd < 0) return cannot("open /dev/fuse");
        char options[160];
        snprintf(options, sizeof options, "fd=%d,rootmode=40000,user_id=%u,group_id=%u,default_permissions",
                 m->fd, (unsigned)uid, (unsigned)gid);
        if (mount(source, dir, "fuse", MS_NOSUID | MS_NODEV, options) != 0)
            return cannot("mount a FUSE file system");
        if (answerInit(m->fd) != 0) return cannot("answer the FUSE handshake");
        ++mountCount;
    }
    fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return cannot("start the program");
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        signal(SIGUSR1, SIG_DFL);
        signal(SIGUSR2, SIG_DFL);
        execvp(argv[dash + 1], argv + dash + 1);
        fprintf(stderr, "sharemount: cannot run %s: %s\n", argv[dash + 1], strerror(errno));
        _exit(127);
    }
    const int code = serveUntil(child);
    // Closing the servers' ends aborts the mounts: nothing is left waiting on them.
    for (int i = 0; i < mountCount; ++i)
        close(mounts[i].fd);
    return code;
}
