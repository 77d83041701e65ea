/*
 * Replaces the C library's write, fsync and fdatasync for the process and makes them fail for
 * files whose path holds a given text. faultio_arm, or the environment at load time, sets the
 * shared fault and path text; each wrapper checks them and otherwise calls the real function.
 */
#define _GNU_SOURCE
#include "faultio.h"

#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static enum FaultIo g_fault = FaultIoNone;
static char g_part[1024];
static int g_failures = 0;
static int g_shortDone = 0;

void faultio_arm(enum FaultIo fault, const char* pathPart) {
    /* A null text becomes "", which strstr finds in every path, so all descriptors with a readable
       link are then targeted. */
    snprintf(g_part, sizeof g_part, "%s", pathPart ? pathPart : "");
    g_failures = 0;
    g_shortDone = 0;
    g_fault = fault;
}

void faultio_disarm(void) {
    g_fault = FaultIoNone;
}

int faultio_failures(void) {
    return g_failures;
}

const char* faultio_name(enum FaultIo fault) {
    switch (fault) {
    case FaultIoFull:
        return "disk full";
    case FaultIoIoError:
        return "I/O error";
    case FaultIoShortWrite:
        return "short write";
    case FaultIoSyncError:
        return "sync error";
    default:
        return "none";
    }
}

/* Loaded with LD_PRELOAD into the program itself, it arms from the environment:
 * CANTORRA_FAULTIO="full:options.ini" (full, ioerror, short or sync, a colon, the path text). */
__attribute__((constructor)) static void armFromEnvironment(void) {
    const char* setting = getenv("CANTORRA_FAULTIO");
    const char* colon = setting ? strchr(setting, ':') : NULL;
    /* Without a colon there is no path text, and nothing is armed. */
    if (!colon) return;
    const size_t n = (size_t)(colon - setting);
    /* Only the n characters before the colon are compared: "full:options.ini" gives n = 4 and the
       path text "options.ini". */
    const enum FaultIo fault = strncmp(setting, "full", n) == 0      ? FaultIoFull
                               : strncmp(setting, "ioerror", n) == 0 ? FaultIoIoError
                               : strncmp(setting, "short", n) == 0   ? FaultIoShortWrite
                               : strncmp(setting, "sync", n) == 0    ? FaultIoSyncError
                                                                     : FaultIoNone;
    faultio_arm(fault, colon + 1);
}

static int targeted(int fd) {
    /* A write brings only a descriptor, so its path is read from /proc. If the link cannot be
       read, the call passes through. */
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return 0;
    /* readlink adds no terminator; the buffer kept one byte free for it. */
    path[n] = 0;
    return strstr(path, g_part) != NULL;
}

ssize_t write(int fd, const void* data, size_t count) {
    static ssize_t (*real)(int, const void*, size_t) = NULL;
    /* RTLD_NEXT finds the definition after this one; calling write by name would come straight
       back here. */
    if (!real) real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    if (g_fault == FaultIoNone || g_fault == FaultIoSyncError || count == 0 || !targeted(fd))
        return real(fd, data, count);
    /* A first write of 4096 bytes passes on 2048 and is not counted as a failure. A single byte
       cannot be halved, so it is refused below. */
    if (g_fault == FaultIoShortWrite && !g_shortDone && count > 1) {
        g_shortDone = 1;
        return real(fd, data, count / 2);
    }
    ++g_failures;
    errno = g_fault == FaultIoIoError ? EIO : ENOSPC;
    return -1;
}

static int failSync(int fd) {
    /* Shared by both sync calls: 1 means refused, with errno already set, and the real sync is
       then not called. */
    if (g_fault != FaultIoSyncError || !targeted(fd)) return 0;
    ++g_failures;
    errno = EIO;
    return 1;
}

int fsync(int fd) {
    static int (*real)(int) = NULL;
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    return failSync(fd) ? -1 : real(fd);
}

int fdatasync(int fd) {
    static int (*real)(int) = NULL;
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    return failSync(fd) ? -1 : real(fd);
}
