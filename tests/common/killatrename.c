/* Preloaded into a child process by tests: the process is killed (SIGKILL, as by a crash or a
 * power cut) at the moment it asks to rename a file onto a name that ends with the value of
 * CANTORRA_KILL_AT_RENAME, before the rename happens.
 *
 * Or at another step, named by CANTORRA_KILL_AT="<step>:<text>":
 *   temporary - when it asks for a temporary file (mkstemp) whose name holds the text;
 *   chmod     - when it sets the mode of a file whose path holds the text;
 *   rename    - when it asks to rename a file onto a name that ends with the text;
 *   renamed   - just after such a rename has happened;
 *   write     - when it asks for the Nth write (CANTORRA_KILL_AT_WRITE, 1 when unset) to a file whose
 *               path holds the text, before that write happens: a kill inside a long copy. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static void die(void) {
    kill(getpid(), SIGKILL);
}

static int endsWith(const char* text, const char* suffix) {
    const size_t n = strlen(text), m = strlen(suffix);
    return n >= m && strcmp(text + n - m, suffix) == 0;
}

/* Whether CANTORRA_KILL_AT names `step` and `path` fits its text. */
static int atStep(const char* step, const char* path) {
    const char* setting = getenv("CANTORRA_KILL_AT");
    const char* colon = setting ? strchr(setting, ':') : NULL;
    if (!colon || !path || (size_t)(colon - setting) != strlen(step) ||
        strncmp(setting, step, strlen(step)) != 0)
        return 0;
    const int ending = strcmp(step, "rename") == 0 || strcmp(step, "renamed") == 0;
    return ending ? endsWith(path, colon + 1) : strstr(path, colon + 1) != NULL;
}

static void beforeRename(const char* target) {
    const char* suffix = getenv("CANTORRA_KILL_AT_RENAME");
    if (target && suffix && *suffix && endsWith(target, suffix)) die();
    if (atStep("rename", target)) die();
}

static int afterRename(const char* target, int result) {
    if (result == 0 && atStep("renamed", target)) die();
    return result;
}

int rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*) = NULL;
    if (!real) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    beforeRename(to);
    return afterRename(to, real(from, to));
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    static int (*real)(int, const char*, int, const char*) = NULL;
    if (!real) real = (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");
    beforeRename(to);
    return afterRename(to, real(fromDir, from, toDir, to));
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
    static int (*real)(int, const char*, int, const char*, unsigned int) = NULL;
    if (!real)
        real = (int (*)(int, const char*, int, const char*, unsigned int))dlsym(RTLD_NEXT, "renameat2");
    beforeRename(to);
    return afterRename(to, real(fromDir, from, toDir, to, flags));
}

int mkstemp(char* name) {
    static int (*real)(char*) = NULL;
    if (!real) real = (int (*)(char*))dlsym(RTLD_NEXT, "mkstemp");
    if (atStep("temporary", name)) die();
    return real(name);
}

int mkostemp(char* name, int flags) {
    static int (*real)(char*, int) = NULL;
    if (!real) real = (int (*)(char*, int))dlsym(RTLD_NEXT, "mkostemp");
    if (atStep("temporary", name)) die();
    return real(name, flags);
}

int chmod(const char* path, mode_t mode) {
    static int (*real)(const char*, mode_t) = NULL;
    if (!real) real = (int (*)(const char*, mode_t))dlsym(RTLD_NEXT, "chmod");
    if (atStep("chmod", path)) die();
    return real(path, mode);
}

/* Counts the writes to a file named as CANTORRA_KILL_AT="write:<text>" asks; dies at the Nth. */
static void beforeWrite(int fd) {
    const char* setting = getenv("CANTORRA_KILL_AT");
    if (!setting || strncmp(setting, "write:", 6) != 0) return;
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return;
    path[n] = '\0';
    if (!strstr(path, setting + 6)) return;
    static int count = 0;
    const char* nth = getenv("CANTORRA_KILL_AT_WRITE");
    const int at = nth ? atoi(nth) : 1;
    if (__atomic_add_fetch(&count, 1, __ATOMIC_SEQ_CST) >= at) die();
}

ssize_t write(int fd, const void* data, size_t size) {
    static ssize_t (*real)(int, const void*, size_t) = NULL;
    if (!real) real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    beforeWrite(fd);
    return real(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
    static ssize_t (*real)(int, const void*, size_t, off_t) = NULL;
    if (!real) real = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite");
    beforeWrite(fd);
    return real(fd, data, size, at);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t at) {
    static ssize_t (*real)(int, const void*, size_t, off64_t) = NULL;
    if (!real) real = (ssize_t(*)(int, const void*, size_t, off64_t))dlsym(RTLD_NEXT, "pwrite64");
    beforeWrite(fd);
    return real(fd, data, size, at);
}
