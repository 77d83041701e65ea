/*
 * Interposes PulseAudio's two stream constructors, counts the call under the calling thread's
 * name, then passes it on to the client library. A per-thread depth keeps a constructor that calls
 * the other from counting twice. The count comes before the real call, so a stream that could not
 * be made is counted too.
 */
#define _GNU_SOURCE
#include "pulsestreamcount.h"

#include <dlfcn.h>
#include <pthread.h>
#include <stdatomic.h>
#include <string.h>

// The names of the threads that made streams, with their counts; a handful of names at most.
#define kNames 32
static pthread_mutex_t g_mutex = PTHREAD_MUTEX_INITIALIZER;
// Linux thread names hold at most 15 characters and the closing zero.
static char g_names[kNames][16];
static int g_counts[kNames];
static atomic_int g_all = 0;
// Inside one of the functions: the client library's own call of the other is not counted again.
static __thread int t_inside = 0;

static void count(void) {
    char name[16] = {0};
    pthread_getname_np(pthread_self(), name, sizeof name);
    // Kept apart from the table, so the total still grows when all 32 names are taken.
    atomic_fetch_add(&g_all, 1);
    pthread_mutex_lock(&g_mutex);
    for (int i = 0; i < kNames; ++i) {
        // A zero count marks a free slot. Slots fill from the front and are not released, so the
        // first free one proves the name is new; claiming it makes the next comparison match.
        if (g_counts[i] == 0) strcpy(g_names[i], name);
        if (strcmp(g_names[i], name) == 0) {
            ++g_counts[i];
            break;
        }
    }
    pthread_mutex_unlock(&g_mutex);
}

int pulsestreamcount_on(const char* thread) {
    int n = 0;
    pthread_mutex_lock(&g_mutex);
    for (int i = 0; i < kNames && g_counts[i]; ++i)
        if (strncmp(g_names[i], thread, sizeof g_names[i] - 1) == 0) n = g_counts[i];
    pthread_mutex_unlock(&g_mutex);
    return n;
}

int pulsestreamcount_all(void) {
    return atomic_load(&g_all);
}

void* pa_stream_new(void* context, const char* name, const void* spec, const void* map) {
    static void* (*real)(void*, const char*, const void*, const void*) = 0;
    if (!real)
        real = (void* (*)(void*, const char*, const void*, const void*))dlsym(RTLD_NEXT, "pa_stream_new");
    if (!t_inside) count();
    ++t_inside;
    void* stream = real(context, name, spec, map);
    --t_inside;
    return stream;
}

void* pa_stream_new_with_proplist(void* context, const char* name, const void* spec, const void* map,
                                  void* properties) {
    static void* (*real)(void*, const char*, const void*, const void*, void*) = 0;
    if (!real)
        real = (void* (*)(void*, const char*, const void*, const void*, void*))dlsym(
            RTLD_NEXT, "pa_stream_new_with_proplist");
    if (!t_inside) count();
    ++t_inside;
    void* stream = real(context, name, spec, map, properties);
    --t_inside;
    return stream;
}
