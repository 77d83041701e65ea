// silentmount DIR SOURCE [DIR SOURCE ...] -- PROGRAM [ARGUMENT ...]
//
// Runs PROGRAM in a mount namespace of its own where each DIR holds a FUSE mount named SOURCE
// whose server answers the kernel's handshake (FUSE_INIT) and then nothing: every later request
// waits, unread. No other process sees the mounts. The mounts are aborted when this program
// ends (their /dev/fuse descriptors close with it), and PROGRAM is killed then too, so a kill of
// this program always ends what it started. Exits with PROGRAM's exit code (128 + the signal
// when it was killed), or 77 with the reason on standard error when no such namespace or mount
// can be made here.
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <linux/fuse.h>
#include <sched.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

enum { kCannot = 77, kMaxMounts = 8 };

static int cannot(const char* what) {
    fprintf(stderr, "silentmount: cannot %s: %s\n", what, strerror(errno));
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

// Reads the kernel's FUSE_INIT on `fd` and answers it; nothing is read from `fd` after this.
static int answerInit(int fd) {
    static char buffer[FUSE_MIN_READ_BUFFER > 65536 + 4096 ? FUSE_MIN_READ_BUFFER : 65536 + 4096];
    ssize_t n;
    do
        n = read(fd, buffer, sizeof buffer);
    while (n < 0 && errno == EINTR);
    if (n < (ssize_t)(sizeof(struct fuse_in_header) + 8)) return -1;
    struct fuse_in_header in;
    memcpy(&in, buffer, sizeof in);
    if (in.opcode != FUSE_INIT) return -1;
    uint32_t kernelMinor;
    memcpy(&kernelMinor, buffer + sizeof in + 4, sizeof kernelMinor);
    // The reply of protocol 7.22 at most: the kernel takes a shorter init reply than its own.
    struct {
        struct fuse_out_header out;
        uint32_t major, minor, max_readahead, flags;
        uint16_t max_background, congestion_threshold;
        uint32_t max_write;
    } reply;
    memset(&reply, 0, sizeof reply);
    reply.out.len = sizeof reply;
    reply.out.unique = in.unique;
    reply.major = FUSE_KERNEL_VERSION;
    reply.minor = kernelMinor < 22 ? kernelMinor : 22;
    reply.max_readahead = 65536;
    reply.max_background = 16;
    reply.congestion_threshold = 12;
    reply.max_write = 4096;
    return write(fd, &reply, sizeof reply) == (ssize_t)sizeof reply ? 0 : -1;
}

int main(int argc, char** argv) {
    // Ends with its starter, so the mounts never outlive the test that made them.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    int dash = 1;
    while (dash < argc && strcmp(argv[dash], "--") != 0)
        ++dash;
    const int pairs = (dash - 1) / 2;
    if (dash >= argc - 1 || (dash - 1) % 2 != 0 || pairs < 1 || pairs > kMaxMounts) {
        fprintf(stderr, "usage: silentmount DIR SOURCE [DIR SOURCE ...] -- PROGRAM [ARGUMENT ...]\n");
        return 2;
    }
    if (enterNamespace() != 0) return cannot("make a mount namespace");
    if (mount(NULL, "/", NULL, MS_REC | MS_PRIVATE, NULL) != 0) return cannot("make the mounts private");
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    int fds[kMaxMounts];
    for (int i = 0; i < pairs; ++i) {
        const char* dir = argv[1 + 2 * i];
        const char* source = argv[2 + 2 * i];
        fds[i] = open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fds[i] < 0) return cannot("open /dev/fuse");
        char options[128];
        snprintf(options, sizeof options, "fd=%d,rootmode=40000,user_id=%u,group_id=%u", fds[i],
                 (unsigned)uid, (unsigned)gid);
        if (mount(source, dir, "fuse", MS_NOSUID | MS_NODEV, options) != 0)
            return cannot("mount a FUSE file system");
        if (answerInit(fds[i]) != 0) return cannot("answer the FUSE handshake");
    }
    fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return cannot("start the program");
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        execvp(argv[dash + 1], argv + dash + 1);
        fprintf(stderr, "silentmount: cannot run %s: %s\n", argv[dash + 1], strerror(errno));
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
        ;
    // Closing the servers' ends aborts the mounts: nothing is left waiting on them.
    for (int i = 0; i < pairs; ++i)
        close(fds[i]);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
