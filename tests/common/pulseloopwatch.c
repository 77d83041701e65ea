/*
 * Interposes PulseAudio's lock and free of a threaded main loop and passes both on to the next
 * definition the dynamic linker finds. While armed, a free lists its loop in a shared table,
 * pauses, frees it for real and takes it off again; a lock that finds its loop listed counts as an
 * overlap. A mutex guards the table, as the two calls may come from different threads.
 */
#define _GNU_SOURCE
#include "pulseloopwatch.h"

#include <dlfcn.h>
#include <pthread.h>
#include <stdatomic.h>
#include <time.h>

static atomic_int g_delayMs = -1; // -1: not armed
static atomic_int g_overlaps = 0;
static atomic_int g_frees = 0;

// The loops being freed now; a handful at most at once.
#define kClosing 16
static pthread_mutex_t g_mutex = PTHREAD_MUTEX_INITIALIZER;
static void* g_closing[kClosing];

void pulseloopwatch_arm(int delayMs) {
    atomic_store(&g_overlaps, 0);
    atomic_store(&g_frees, 0);
    // Stored last, so the counters are zero before watching starts; a negative delay becomes 0,
    // since below zero means not armed.
    atomic_store(&g_delayMs, delayMs < 0 ? 0 : delayMs);
}

void pulseloopwatch_disarm(void) {
    atomic_store(&g_delayMs, -1);
}

int pulseloopwatch_overlaps(void) {
    return atomic_load(&g_overlaps);
}

int pulseloopwatch_frees(void) {
    return atomic_load(&g_frees);
}

static void* next(const char* name) {
    return dlsym(RTLD_NEXT, name);
}

static void mark(void* loop, int closing) {
    pthread_mutex_lock(&g_mutex);
    for (int i = 0; i < kClosing; ++i) {
        if (closing && !g_closing[i]) {
            g_closing[i] = loop;
            break;
        }
        if (!closing && g_closing[i] == loop) {
            g_closing[i] = 0;
            break;
        }
    }
    pthread_mutex_unlock(&g_mutex);
}

static int isClosing(void* loop) {
    int found = 0;
    pthread_mutex_lock(&g_mutex);
    for (int i = 0; i < kClosing && !found; ++i)
        found = g_closing[i] == loop;
    pthread_mutex_unlock(&g_mutex);
    return found;
}

void pa_threaded_mainloop_lock(void* loop) {
    static void (*real)(void*) = 0;
    if (!real) real = (void (*)(void*))next("pa_threaded_mainloop_lock");
    // Counted before the real lock, which may block.
    if (atomic_load(&g_delayMs) >= 0 && isClosing(loop)) atomic_fetch_add(&g_overlaps, 1);
    real(loop);
}

void pa_threaded_mainloop_free(void* loop) {
    static void (*real)(void*) = 0;
    if (!real) real = (void (*)(void*))next("pa_threaded_mainloop_free");
    // Read once, so a disarm during the pause cannot leave the loop marked.
    const int delayMs = atomic_load(&g_delayMs);
    if (delayMs < 0) {
        real(loop);
        return;
    }
    mark(loop, 1);
    // 1500 ms becomes 1 s and 500000000 ns, as the nanoseconds must stay below a second.
    const struct timespec pause = {delayMs / 1000, (long)(delayMs % 1000) * 1000000L};
    nanosleep(&pause, 0);
    real(loop);
    mark(loop, 0);
    atomic_fetch_add(&g_frees, 1);
}
