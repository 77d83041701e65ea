/*
 * Adds an SQLite file layer that puts a LogFile in front of the platform's file object for
 * write-ahead logs and hands other files over unchanged. logWrite gathers adjoining writes in
 * memory, and flush sends them down in one call when a commit's last page arrives, when a write
 * does not fit on, or when a call depends on the file's real contents. What went down is noted by
 * written, which has hint start the disk write early. registerVfs has to run before any of the
 * batch functions, since they forward through the shared platform pointer it sets.
 */
#include "walbatch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

namespace dao {

namespace {

// A log frame is a 24-byte header, whose bytes 4 to 7 hold the size of the database after
// the commit (non-zero only in the last frame of a commit), followed by the page.
constexpr int kFrameHeader = 24;
// Pending bytes beyond this are written out without waiting for the commit. The platform's
// layer writes less than 128 KiB per call.
constexpr int kMaxPending = 96 * 1024;
// The log's disk write is started after every so many bytes.
constexpr int kHintBytes = 1 << 20;

// Set once by registerVfs, before the engine can reach batchVfs.
sqlite3_vfs* platform = nullptr; // the file layer underneath
// Has static lifetime because the engine links the registered structure itself into its list.
sqlite3_vfs batchVfs;

// Lives at the front of the block the engine allocates for a file; `real` points into the same
// block, just behind it, and is not freed separately. The pending bytes belong at offsets start to
// start + size without a gap, and start has no meaning while size is 0.
struct LogFile {
    sqlite3_file file; // first: the engine sees this
    sqlite3_file* real;
    char* pending;
    int capacity;
    int size;
    sqlite3_int64 start;
    bool commitHeader;          // the last write was the header of a commit's last frame
    sqlite3_int64 commitPageAt; // where that frame's page goes
    int hintFd;                 // our own descriptor of the log, for write-back hints; -1: none
    sqlite3_int64 unsentFrom;   // the range written since the last hint
    sqlite3_int64 unsentTo;
};

// Keeps the platform's file object aligned behind LogFile: 41 gives 48, and 48 stays 48.
constexpr int roundUp8(int n) {
    return (n + 7) & ~7;
}

LogFile* logOf(sqlite3_file* file) {
    return reinterpret_cast<LogFile*>(file);
}

// Starts the disk write of what the log received since the last hint, without waiting for it.
// A checkpoint syncs the log before it copies pages into the database file; by then most of a
// long run's log is on the disk already, and the sync has little left to wait for.
void hint(LogFile* f) {
#ifdef __linux__
    // The call's result is ignored because durability does not rest on it: that comes from xSync.
    // Without a descriptor the range is merely forgotten.
    if (f->hintFd >= 0 && f->unsentTo > f->unsentFrom)
        ::sync_file_range(f->hintFd, f->unsentFrom, f->unsentTo - f->unsentFrom, SYNC_FILE_RANGE_WRITE);
#endif
    f->unsentFrom = f->unsentTo = 0;
}

// Keeps one contiguous range of bytes not yet hinted; equal ends mean it is empty. With 0 to 4096
// noted, a write at 4096 extends the range, while one at 9000 first sends off the old range and
// starts a new one there.
void written(LogFile* f, sqlite3_int64 offset, int amount) {
    if (f->unsentTo > f->unsentFrom && (offset < f->unsentFrom || offset > f->unsentTo)) hint(f);
    if (f->unsentTo == f->unsentFrom) f->unsentFrom = f->unsentTo = offset;
    // A rewrite inside the range must not shorten it, hence the maximum.
    f->unsentTo = std::max(f->unsentTo, offset + amount);
    if (f->unsentTo - f->unsentFrom >= kHintBytes) hint(f);
}

int flush(LogFile* f) {
    if (f->size == 0) return SQLITE_OK;
    const int rc = f->real->pMethods->xWrite(f->real, f->pending, f->size, f->start);
    if (rc == SQLITE_OK) written(f, f->start, f->size);
    // Emptied on failure too: the caller gets the error once, and later calls do not try these
    // bytes again.
    f->size = 0;
    return rc;
}

int logClose(sqlite3_file* file) {
    LogFile* f = logOf(file);
    // Must come before xClose, while the file can still take the bytes. The descriptor and the
    // buffer are released whatever fails, and a flush error wins over a close error.
    const int flushed = flush(f);
    const int rc = f->real->pMethods->xClose(f->real);
    if (f->hintFd >= 0) ::close(f->hintFd);
    f->hintFd = -1;
    std::free(f->pending);
    f->pending = nullptr;
    f->capacity = 0;
    return flushed != SQLITE_OK ? flushed : rc;
}

int logRead(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
    LogFile* f = logOf(file);
    if (const int rc = flush(f)) return rc;
    return f->real->pMethods->xRead(f->real, data, amount, offset);
}

// Grows the buffer by doubling, from 32 KiB to 64 KiB and then to the 96 KiB limit, so a small log
// keeps a small buffer. When realloc fails the old block stays valid and owned by the file, so its
// pending bytes can still be flushed.
bool reserve(LogFile* f, int needed) {
    if (needed <= f->capacity) return true;
    const int capacity = std::max(needed, std::min(kMaxPending, std::max(32 * 1024, f->capacity * 2)));
    char* grown = static_cast<char*>(std::realloc(f->pending, static_cast<size_t>(capacity)));
    if (!grown) return false;
    f->pending = grown;
    f->capacity = capacity;
    return true;
}

int logWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    LogFile* f = logOf(file);
    // Worked out before the two fields are overwritten below, while they still describe the
    // previous write.
    const bool completesCommit = f->commitHeader && offset == f->commitPageAt;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // Testing the bytes one by one makes their order irrelevant. The log's own header is 32 bytes
    // long, so its length keeps it from passing for a frame header. For a frame at offset 32 the
    // page is then expected at 32 + 24 = 56.
    f->commitHeader =
        amount == kFrameHeader && (bytes[4] != 0 || bytes[5] != 0 || bytes[6] != 0 || bytes[7] != 0);
    f->commitPageAt = offset + kFrameHeader;

    // Only a write that continues the pending bytes joins them.
    if (f->size > 0 && (offset != f->start + f->size || f->size + amount > kMaxPending))
        if (const int rc = flush(f)) return rc;
    // Too large to hold, or no memory to hold it: it goes straight down, behind the pending bytes
    // so that the order of writes is kept. Nothing is left pending, so a commit completed here
    // needs no further flush.
    if (amount > kMaxPending || !reserve(f, f->size + amount)) {
        if (const int rc = flush(f)) return rc;
        const int rc = f->real->pMethods->xWrite(f->real, data, amount, offset);
        if (rc == SQLITE_OK) written(f, offset, amount);
        return rc;
    }
    // With a header pending from offset 32, its page at 56 joins it; after a page of 4096 bytes
    // size is 4120, and the next header joins at 4152.
    if (f->size == 0) f->start = offset;
    std::memcpy(f->pending + f->size, data, static_cast<size_t>(amount));
    f->size += amount;
    return completesCommit ? flush(f) : SQLITE_OK;
}

int logTruncate(sqlite3_file* file, sqlite3_int64 size) {
    LogFile* f = logOf(file);
    // Bytes still pending would otherwise land after the cut and could make the file longer again.
    if (const int rc = flush(f)) return rc;
    return f->real->pMethods->xTruncate(f->real, size);
}

int logSync(sqlite3_file* file, int flags) {
    LogFile* f = logOf(file);
    // The sync covers just what the platform's file has received, so pending bytes go first.
    if (const int rc = flush(f)) return rc;
    f->unsentFrom = f->unsentTo = 0; // the sync writes it all
    return f->real->pMethods->xSync(f->real, flags);
}

int logFileSize(sqlite3_file* file, sqlite3_int64* size) {
    LogFile* f = logOf(file);
    // The platform's size does not count pending bytes.
    if (const int rc = flush(f)) return rc;
    return f->real->pMethods->xFileSize(f->real, size);
}

int logLock(sqlite3_file* file, int level) {
    LogFile* f = logOf(file);
    return f->real->pMethods->xLock(f->real, level);
}

int logUnlock(sqlite3_file* file, int level) {
    LogFile* f = logOf(file);
    return f->real->pMethods->xUnlock(f->real, level);
}

int logCheckReservedLock(sqlite3_file* file, int* result) {
    LogFile* f = logOf(file);
    return f->real->pMethods->xCheckReservedLock(f->real, result);
}

int logFileControl(sqlite3_file* file, int op, void* arg) {
    LogFile* f = logOf(file);
    // An operation may inspect or change the file underneath, so it has to find the bytes there.
    if (const int rc = flush(f)) return rc;
    return f->real->pMethods->xFileControl(f->real, op, arg);
}

int logSectorSize(sqlite3_file* file) {
    LogFile* f = logOf(file);
    return f->real->pMethods->xSectorSize(f->real);
}

int logDeviceCharacteristics(sqlite3_file* file) {
    LogFile* f = logOf(file);
    return f->real->pMethods->xDeviceCharacteristics(f->real);
}

// The shared-memory methods exist from version 2 of the method table on. logMethods announces
// version 3 whatever the platform has, so the check has to be made here before the pointer is
// used.
int logShmMap(sqlite3_file* file, int page, int pageSize, int extend, void volatile** p) {
    LogFile* f = logOf(file);
    if (f->real->pMethods->iVersion < 2) return SQLITE_IOERR;
    return f->real->pMethods->xShmMap(f->real, page, pageSize, extend, p);
}

int logShmLock(sqlite3_file* file, int offset, int n, int flags) {
    LogFile* f = logOf(file);
    if (f->real->pMethods->iVersion < 2) return SQLITE_IOERR;
    return f->real->pMethods->xShmLock(f->real, offset, n, flags);
}

void logShmBarrier(sqlite3_file* file) {
    LogFile* f = logOf(file);
    if (f->real->pMethods->iVersion >= 2) f->real->pMethods->xShmBarrier(f->real);
}

int logShmUnmap(sqlite3_file* file, int deleteFlag) {
    LogFile* f = logOf(file);
    // Nothing can have been mapped through such a table, so there is nothing to undo.
    if (f->real->pMethods->iVersion < 2) return SQLITE_OK;
    return f->real->pMethods->xShmUnmap(f->real, deleteFlag);
}

int logFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** p) {
    LogFile* f = logOf(file);
    *p = nullptr;
    if (const int rc = flush(f)) return rc;
    // Success with a null pointer tells the engine to use xRead instead of a mapping.
    if (f->real->pMethods->iVersion < 3) return SQLITE_OK;
    return f->real->pMethods->xFetch(f->real, offset, amount, p);
}

int logUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* p) {
    LogFile* f = logOf(file);
    if (f->real->pMethods->iVersion < 3) return SQLITE_OK;
    return f->real->pMethods->xUnfetch(f->real, offset, p);
}

// Shared by all open logs; what differs between them is kept in LogFile.
const sqlite3_io_methods logMethods = {
    3,
    logClose,
    logRead,
    logWrite,
    logTruncate,
    logSync,
    logFileSize,
    logLock,
    logUnlock,
    logCheckReservedLock,
    logFileControl,
    logSectorSize,
    logDeviceCharacteristics,
    logShmMap,
    logShmLock,
    logShmBarrier,
    logShmUnmap,
    logFetch,
    logUnfetch,
};

int batchOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    // Only logs are batched; every other file is the platform's own, in place.
    if (!(flags & SQLITE_OPEN_WAL)) return platform->xOpen(platform, name, file, flags, outFlags);
    LogFile* f = logOf(file);
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + roundUp8(sizeof(LogFile)));
    // Lets the failure path below tell whether the platform's open left an object that needs
    // closing.
    f->real->pMethods = nullptr;
    f->pending = nullptr;
    f->capacity = f->size = 0;
    f->start = 0;
    f->commitHeader = false;
    f->commitPageAt = 0;
    f->hintFd = -1;
    f->unsentFrom = f->unsentTo = 0;
    const int rc = platform->xOpen(platform, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (f->real->pMethods) f->real->pMethods->xClose(f->real);
        // Null methods tell the engine not to call xClose on this file. Neither buffer nor
        // descriptor exists yet, so nothing else needs releasing.
        f->file.pMethods = nullptr;
        return rc;
    }
    // A failed open leaves -1, which costs the hints and nothing more.
    if (name) f->hintFd = ::open(name, O_RDONLY | O_CLOEXEC);
    f->file.pMethods = &logMethods;
    return SQLITE_OK;
}

// Here and in the functions below, the platform gets its own structure rather than batchVfs,
// because its functions may keep data in it.
int batchDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return platform->xDelete(platform, name, syncDir);
}

int batchAccess(sqlite3_vfs*, const char* name, int flags, int* result) {
    return platform->xAccess(platform, name, flags, result);
}

int batchFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return platform->xFullPathname(platform, name, size, out);
}

void* batchDlOpen(sqlite3_vfs*, const char* name) {
    return platform->xDlOpen(platform, name);
}

void batchDlError(sqlite3_vfs*, int size, char* message) {
    platform->xDlError(platform, size, message);
}

void (*batchDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return platform->xDlSym(platform, handle, symbol);
}

void batchDlClose(sqlite3_vfs*, void* handle) {
    platform->xDlClose(platform, handle);
}

int batchRandomness(sqlite3_vfs*, int size, char* out) {
    return platform->xRandomness(platform, size, out);
}

int batchSleep(sqlite3_vfs*, int microseconds) {
    return platform->xSleep(platform, microseconds);
}

int batchCurrentTime(sqlite3_vfs*, double* now) {
    return platform->xCurrentTime(platform, now);
}

int batchGetLastError(sqlite3_vfs*, int size, char* message) {
    return platform->xGetLastError ? platform->xGetLastError(platform, size, message) : 0;
}

int batchCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) {
    return platform->xCurrentTimeInt64(platform, now);
}

int batchSetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
    return platform->xSetSystemCall(platform, name, call);
}

sqlite3_syscall_ptr batchGetSystemCall(sqlite3_vfs*, const char* name) {
    return platform->xGetSystemCall(platform, name);
}

const char* batchNextSystemCall(sqlite3_vfs*, const char* name) {
    return platform->xNextSystemCall(platform, name);
}

// Initializing first makes the engine register its default layer, which is then looked up as the
// platform.
void registerVfs() {
    sqlite3_initialize();
    platform = sqlite3_vfs_find(nullptr);
    batchVfs = sqlite3_vfs{};
    // The members of versions 2 and 3 are filled in below just when the platform has them, so the
    // announced version must not exceed the platform's.
    batchVfs.iVersion = std::min(platform->iVersion, 3);
    // Room for both objects of a log; any other file uses the front of the block for the
    // platform's object alone.
    batchVfs.szOsFile = roundUp8(sizeof(LogFile)) + platform->szOsFile;
    batchVfs.mxPathname = platform->mxPathname;
    batchVfs.zName = "cantorra-walbatch";
    batchVfs.xOpen = batchOpen;
    batchVfs.xDelete = batchDelete;
    batchVfs.xAccess = batchAccess;
    batchVfs.xFullPathname = batchFullPathname;
    batchVfs.xDlOpen = batchDlOpen;
    batchVfs.xDlError = batchDlError;
    batchVfs.xDlSym = batchDlSym;
    batchVfs.xDlClose = batchDlClose;
    batchVfs.xRandomness = batchRandomness;
    batchVfs.xSleep = batchSleep;
    batchVfs.xCurrentTime = batchCurrentTime;
    batchVfs.xGetLastError = batchGetLastError;
    if (batchVfs.iVersion >= 2) batchVfs.xCurrentTimeInt64 = batchCurrentTimeInt64;
    if (batchVfs.iVersion >= 3) {
        batchVfs.xSetSystemCall = batchSetSystemCall;
        batchVfs.xGetSystemCall = batchGetSystemCall;
        batchVfs.xNextSystemCall = batchNextSystemCall;
    }
    // The 0 keeps the platform's layer the default, so a connection has to ask for this one by
    // name.
    sqlite3_vfs_register(&batchVfs, 0);
}

} // namespace

// Threads that arrive during the first call wait in call_once, so the name is returned after
// registration has finished.
const char* WalBatch::vfsName() {
    static std::once_flag once;
    std::call_once(once, registerVfs);
    return batchVfs.zName;
}

} // namespace dao
