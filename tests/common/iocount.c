/* See iocount.h. */
#define _GNU_SOURCE
#include "iocount.h"

#include <dirent.h>
#include <dlfcn.h>
#include <stdatomic.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

/* Empty, as before the first reset, it turns all counting off. */
static char g_part[1024];
static atomic_int g_listings, g_syncs, g_syncfs;

void iocount_reset(const char* pathPart) {
    snprintf(g_part, sizeof g_part, "%s", pathPart ? pathPart : "");
    atomic_store(&g_listings, 0);
    atomic_store(&g_syncs, 0);
    atomic_store(&g_syncfs, 0);
}

int iocount_listings(void) {
    return atomic_load(&g_listings);
}

int iocount_syncs(void) {
    return atomic_load(&g_syncs);
}

int iocount_syncfs(void) {
    return atomic_load(&g_syncfs);
}

/* Matches the name as given, so a relative path is not resolved, and a failed open counts too.
   RTLD_NEXT finds the next definition; calling opendir() by name would come back here. */
DIR* opendir(const char* name) {
    static DIR* (*real)(const char*) = NULL;
    if (!real) real = (DIR * (*)(const char*)) dlsym(RTLD_NEXT, "opendir");
    if (g_part[0] && strstr(name, g_part)) atomic_fetch_add(&g_listings, 1);
    return real(name);
}

/* A sync gets no name, so the path comes from the descriptor's link in /proc; one that cannot be
   read is not counted. readlink() adds no final zero: a byte is kept for it. */
static int counted(int fd) {
    char link[64], path[4096];
    if (!g_part[0]) return 0;
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return 0;
    path[n] = 0;
    return strstr(path, g_part) != NULL;
}

int fsync(int fd) {
    static int (*real)(int) = NULL;
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    if (counted(fd)) atomic_fetch_add(&g_syncs, 1);
    return real(fd);
}

int fdatasync(int fd) {
    static int (*real)(int) = NULL;
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    if (counted(fd)) atomic_fetch_add(&g_syncs, 1);
    return real(fd);
}

int syncfs(int fd) {
    static int (*real)(int) = NULL;
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "syncfs");
    /* Kept apart from g_syncs: one call flushes a whole file system, not one file. */
    if (counted(fd)) atomic_fetch_add(&g_syncfs, 1);
    return real(fd);
}
