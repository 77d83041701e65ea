// gstreamerplugins: makes (or brings up to date) GStreamer's plugin list in the file GST_REGISTRY
// names, once for a run of the suite, so that the tests find the list a user's machine has and no
// test makes one of its own (a new list makes GStreamer read every plugin at its start: seconds on
// a busy machine). GStreamer is reached at run time, as the program reaches it: without it there is
// no list to make, and nothing is done. Exits 1 when GStreamer is there and the list was not made.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

typedef int (*Init)(int*, char***, void**);

int main(void) {
    const char* list = getenv("GST_REGISTRY");
    if (!list || !*list) {
        fprintf(stderr, "gstreamerplugins: GST_REGISTRY names no file\n");
        return 1;
    }
    void* gst = dlopen("libgstreamer-1.0.so.0", RTLD_NOW);
    if (!gst) {
        printf("gstreamerplugins: no GStreamer here (%s): no plugin list to make\n", dlerror());
        return 0;
    }
    const Init init = (Init)dlsym(gst, "gst_init_check");
    if (!init || !init(NULL, NULL, NULL)) {
        fprintf(stderr, "gstreamerplugins: GStreamer did not start\n");
        return 1;
    }
    struct stat made;
    if (stat(list, &made) != 0 || made.st_size == 0) {
        fprintf(stderr, "gstreamerplugins: GStreamer made no plugin list in %s\n", list);
        return 1;
    }
    printf("gstreamerplugins: %s (%lld bytes)\n", list, (long long)made.st_size);
    return 0;
}
