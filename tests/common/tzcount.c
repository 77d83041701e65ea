/* See tzcount.h. */
#define _GNU_SOURCE
#include "tzcount.h"

#include <dlfcn.h>
#include <stdatomic.h>
#include <time.h>

/* Starts at zero as a static, and is atomic because several threads may convert times at once. */
static atomic_int calls;

int tzcount_calls(void) {
    return atomic_load(&calls);
}

time_t mktime(struct tm* tm) {
    static time_t (*real)(struct tm*) = NULL;
    /* RTLD_NEXT finds the definition after this library's own; calling mktime by name here would
       recurse without end. The pointer is kept for later calls. */
    if (!real) real = (time_t(*)(struct tm*))dlsym(RTLD_NEXT, "mktime");
    atomic_fetch_add(&calls, 1);
    return real(tm);
}

struct tm* localtime_r(const time_t* t, struct tm* out) {
    static struct tm* (*real)(const time_t*, struct tm*) = NULL;
    if (!real) real = (struct tm * (*)(const time_t*, struct tm*)) dlsym(RTLD_NEXT, "localtime_r");
    atomic_fetch_add(&calls, 1);
    return real(t, out);
}

void tzset(void) {
    static void (*real)(void) = NULL;
    if (!real) real = (void (*)(void))dlsym(RTLD_NEXT, "tzset");
    atomic_fetch_add(&calls, 1);
    real();
}
