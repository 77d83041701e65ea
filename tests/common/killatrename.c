/* Preloaded into a child process by tests: the process is killed (SIGKILL, as by a crash or a
 * power cut) at the moment it asks to rename a file onto a name that ends with the value of
 * CANTORRA_KILL_AT_RENAME, before the rename happens. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void killIfTarget(const char* target) {
    const char* suffix = getenv("CANTORRA_KILL_AT_RENAME");
    if (!suffix || !*suffix || !target) return;
    const size_t n = strlen(target), m = strlen(suffix);
    if (n >= m && strcmp(target + n - m, suffix) == 0) kill(getpid(), SIGKILL);
}

int rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*) = NULL;
    if (!real) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    killIfTarget(to);
    return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    static int (*real)(int, const char*, int, const char*) = NULL;
    if (!real) real = (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");
    killIfTarget(to);
    return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
    static int (*real)(int, const char*, int, const char*, unsigned int) = NULL;
    if (!real)
        real = (int (*)(int, const char*, int, const char*, unsigned int))dlsym(RTLD_NEXT, "renameat2");
    killIfTarget(to);
    return real(fromDir, from, toDir, to, flags);
}
