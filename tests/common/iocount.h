/* Counts the process's folder listings and syncs, below Qt and the standard library: linked into a
 * test program as a shared library, its opendir(), fsync(), fdatasync() and syncfs() take the place
 * of the C library's for the whole process and pass every call on. A copy into a folder that lists
 * the folder or syncs once per file shows here as growth with the files. Not for a program that
 * links faultio too (both take fsync's place). */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* Starts counting afresh, the calls on files and folders whose path holds `pathPart`. */
void iocount_reset(const char* pathPart);
/* Since the last reset: opendir() calls; fsync() and fdatasync() calls; syncfs() calls. */
int iocount_listings(void);
int iocount_syncs(void);
int iocount_syncfs(void);

#ifdef __cplusplus
}
#endif
