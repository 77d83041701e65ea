/* Fails the process's own file writes on demand, below Qt and the standard library: linked into a
 * test program as a shared library, its write() and fsync() take the place of the C library's for
 * the whole process. While armed, writes to files whose path holds the given text fail the given way:
 *   Full       - nothing is written, the write reports a full disk (ENOSPC);
 *   IoError    - nothing is written, the write reports an I/O error (EIO);
 *   ShortWrite - the first write takes half its bytes, every later one reports a full disk;
 *   SyncError  - writes pass, the sync reports an I/O error (EIO).
 * Everything else passes through unchanged. Preloaded into the program (LD_PRELOAD), it arms itself
 * from CANTORRA_FAULTIO="full:options.ini" (full, ioerror, short or sync; the path text). */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

enum FaultIo { FaultIoNone = 0, FaultIoFull, FaultIoIoError, FaultIoShortWrite, FaultIoSyncError };

void faultio_arm(enum FaultIo fault, const char* pathPart);
void faultio_disarm(void);
/* Writes and syncs refused since the last arm. */
int faultio_failures(void);
/* A name for messages: "disk full", "I/O error", "short write", "sync error". */
const char* faultio_name(enum FaultIo fault);

#ifdef __cplusplus
}
#endif
