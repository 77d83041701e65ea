// Watches the drains the process asks of PulseAudio's client library, loaded with LD_PRELOAD into
// the real program: each call of pa_stream_drain that reaches it is written as a line to the file
// CANTORRA_DRAIN_LOG names, then handed on to the library. The program's own pa_stream_drain (the
// guard of Qt's sink, sinkdrain.h) stands before this one and hands it the drains it guards, their
// answer its own function, which lies in the program; a drain that reaches this one with its answer
// elsewhere (Qt Multimedia's own) went past the guard, unless its answer is handed nothing (no sink
// to reach once gone). A line is "guarded", "handed nothing" or "unguarded <the file holding the
// answer's function>".
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

struct pa_stream;
struct pa_operation;
typedef void (*pa_stream_success_cb_t)(struct pa_stream* stream, int success, void* userdata);
typedef struct pa_operation* (*DrainFn)(struct pa_stream*, pa_stream_success_cb_t, void*);

// The load address of the program itself: the first object the loader lists.
static int firstObject(struct dl_phdr_info* info, size_t size, void* base) {
    (void)size;
    *(ElfW(Addr)*)base = info->dlpi_addr;
    return 1;
}

static void note(const char* line) {
    const char* log = getenv("CANTORRA_DRAIN_LOG");
    if (!log || !*log) return;
    const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    // One write a line: lines of several threads do not mix.
    (void)!write(fd, line, strlen(line));
    close(fd);
}

struct pa_operation* pa_stream_drain(struct pa_stream* stream, pa_stream_success_cb_t callback,
                                     void* userdata) {
    static DrainFn next;
    if (!next) next = (DrainFn)dlsym(RTLD_NEXT, "pa_stream_drain");
    if (callback) {
        ElfW(Addr) program = 0;
        dl_iterate_phdr(firstObject, &program);
        Dl_info info;
        memset(&info, 0, sizeof info);
        char line[4200];
        if (dladdr((void*)callback, &info) != 0 && (ElfW(Addr))info.dli_fbase == program)
            snprintf(line, sizeof line, "guarded\n");
        else if (!userdata)
            snprintf(line, sizeof line, "handed nothing\n");
        else
            snprintf(line, sizeof line, "unguarded %s\n", info.dli_fname ? info.dli_fname : "(unknown)");
        note(line);
    }
    return next ? next(stream, callback, userdata) : NULL;
}
