/*
 * Puts its own connect before the C library's: the first matching call swaps an armed delay for
 * -1, sleeps that long, then calls the real one found through RTLD_NEXT. The swap is atomic, so
 * threads connecting together cannot both take one delay.
 */
#define _GNU_SOURCE
#include "slowsoundserver.h"

#include <dlfcn.h>
#include <pthread.h>
#include <stdatomic.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

// Each delay is taken once: -1 when not armed or taken already.
static atomic_int g_firstMs = -1;
static atomic_int g_checkMs = -1;
static atomic_int g_made = 0;

void slowsoundserver_arm(int firstMs, int checkMs) {
    // Cleared before the delays are set, so a connection that takes a new one stays counted.
    atomic_store(&g_made, 0);
    atomic_store(&g_firstMs, firstMs);
    atomic_store(&g_checkMs, checkMs);
}

int slowsoundserver_made(void) {
    return atomic_load(&g_made);
}

int connect(int fd, const struct sockaddr* address, socklen_t length) {
    static int (*real)(int, const struct sockaddr*, socklen_t) = 0;
    if (!real) real = (int (*)(int, const struct sockaddr*, socklen_t))dlsym(RTLD_NEXT, "connect");
    int delayMs = -1;
    if (address && address->sa_family == AF_UNIX && gettid() != getpid()) {
        char name[16] = {0};
        pthread_getname_np(pthread_self(), name, sizeof name);
        delayMs = atomic_exchange(strcmp(name, "Sound check") == 0 ? &g_checkMs : &g_firstMs, -1);
    }
    if (delayMs >= 0) {
        const struct timespec wait = {delayMs / 1000, (long)(delayMs % 1000) * 1000000L};
        nanosleep(&wait, 0);
    }
    const int made = real(fd, address, length);
    // Counted after the real call returns, whether or not it succeeded.
    if (delayMs >= 0) atomic_fetch_add(&g_made, 1);
    return made;
}
