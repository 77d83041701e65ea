/*
 * Puts a layer between SQLite and its default file system layer (VFS) that can make writes, opens
 * and the growth of shared memory fail on demand. Install registers it as the default, so it takes
 * in the databases opened afterwards without a VFS of their own choice. Each opened file carries
 * the underlying layer's file behind its own record, and calls are handed on to that one. The
 * operations that can fail first ask faultFor, which reads what Arm and Disarm set under a shared
 * mutex.
 */
#include "faultvfs.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>
#include <sqlcipher/sqlite3.h>

namespace faultvfs {

namespace {

sqlite3_vfs* base = nullptr;
sqlite3_vfs wrapper;

// Guards the three armed values below, as the engine may call in from several threads. The failure
// count is atomic because it is raised outside the lock.
std::mutex armMutex;
Fault armed = Fault::None;
std::function<bool(const std::string&)> armedFiles;
int armedAfter = 0;
std::atomic<int> failed{0};

// Lies at the start of memory the engine allocates, with the underlying layer's own file record
// right after it.
struct File {
    sqlite3_file file; // first: the engine sees this
    sqlite3_file* real;
    // A pointer, since no constructor runs on the engine's raw memory; vOpen creates the string
    // and xClose deletes it.
    std::string* name;
};

constexpr int roundUp8(int n) {
    // Rounds up to a multiple of 8, so 20 becomes 24 and 24 stays 24. This keeps the record placed
    // behind File aligned.
    return (n + 7) & ~7;
}

File* of(sqlite3_file* f) {
    // The cast holds only while the engine's part is the first member of File.
    return reinterpret_cast<File*>(f);
}

// The fault an operation on the file of this name meets, if any: `kinds` are the faults that
// apply to the operation.
Fault faultFor(const std::string& name, std::initializer_list<Fault> kinds) {
    std::lock_guard<std::mutex> lock(armMutex);
    // This check and the next come before the countdown, so operations of another kind or on other
    // files do not use it up.
    if (std::find(kinds.begin(), kinds.end(), armed) == kinds.end()) return Fault::None;
    if (armedFiles && !armedFiles(name)) return Fault::None;
    // With a count of 2, the first two matching operations pass and the third fails, as do those
    // after it until the fault is changed or disarmed.
    if (armedAfter > 0) {
        --armedAfter;
        return Fault::None;
    }
    return armed;
}

int xClose(sqlite3_file* file) {
    File* f = of(file);
    // The underlying file is closed, but its memory is not freed here: it is part of the engine's
    // block.
    const int rc = f->real->pMethods->xClose(f->real);
    delete f->name;
    f->name = nullptr;
    return rc;
}

int xRead(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
    File* f = of(file);
    return f->real->pMethods->xRead(f->real, data, amount, offset);
}

int xWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    File* f = of(file);
    switch (faultFor(*f->name, {Fault::Full, Fault::IoError, Fault::ShortWrite})) {
    case Fault::None:
    // These two are not among the kinds asked for above, so they cannot come back here; they are
    // listed to cover the whole enum.
    case Fault::ShmFull:
    case Fault::Denied:
        return f->real->pMethods->xWrite(f->real, data, amount, offset);
    case Fault::Full:
        ++failed;
        return SQLITE_FULL;
    case Fault::IoError:
        ++failed;
        return SQLITE_IOERR_WRITE;
    case Fault::ShortWrite:
        ++failed;
        // Half the data really reaches the file before the failure is reported: of a 4096-byte
        // page, the first 2048 bytes. The result of this inner write does not matter, since the
        // answer is a full disk either way.
        f->real->pMethods->xWrite(f->real, data, amount / 2, offset);
        return SQLITE_FULL;
    }
    return SQLITE_IOERR_WRITE;
}

int xTruncate(sqlite3_file* file, sqlite3_int64 size) {
    File* f = of(file);
    return f->real->pMethods->xTruncate(f->real, size);
}

int xSync(sqlite3_file* file, int flags) {
    File* f = of(file);
    return f->real->pMethods->xSync(f->real, flags);
}

int xFileSize(sqlite3_file* file, sqlite3_int64* size) {
    File* f = of(file);
    return f->real->pMethods->xFileSize(f->real, size);
}

int xLock(sqlite3_file* file, int level) {
    File* f = of(file);
    return f->real->pMethods->xLock(f->real, level);
}

int xUnlock(sqlite3_file* file, int level) {
    File* f = of(file);
    return f->real->pMethods->xUnlock(f->real, level);
}

int xCheckReservedLock(sqlite3_file* file, int* result) {
    File* f = of(file);
    return f->real->pMethods->xCheckReservedLock(f->real, result);
}

int xFileControl(sqlite3_file* file, int op, void* arg) {
    File* f = of(file);
    return f->real->pMethods->xFileControl(f->real, op, arg);
}

int xSectorSize(sqlite3_file* file) {
    File* f = of(file);
    return f->real->pMethods->xSectorSize(f->real);
}

int xDeviceCharacteristics(sqlite3_file* file) {
    File* f = of(file);
    return f->real->pMethods->xDeviceCharacteristics(f->real);
}

int xShmMap(sqlite3_file* file, int page, int pageSize, int extend, void volatile** p) {
    File* f = of(file);
    // Only a call that may enlarge the shared memory can fail; mapping what already exists passes
    // without counting towards the armed delay.
    if (extend && faultFor(*f->name, {Fault::ShmFull}) == Fault::ShmFull) {
        ++failed;
        errno = ENOSPC;
        return SQLITE_IOERR_SHMSIZE;
    }
    return f->real->pMethods->xShmMap(f->real, page, pageSize, extend, p);
}

int xShmLock(sqlite3_file* file, int offset, int n, int flags) {
    File* f = of(file);
    return f->real->pMethods->xShmLock(f->real, offset, n, flags);
}

void xShmBarrier(sqlite3_file* file) {
    File* f = of(file);
    f->real->pMethods->xShmBarrier(f->real);
}

int xShmUnmap(sqlite3_file* file, int deleteFlag) {
    File* f = of(file);
    return f->real->pMethods->xShmUnmap(f->real, deleteFlag);
}

int xFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** p) {
    File* f = of(file);
    return f->real->pMethods->xFetch(f->real, offset, amount, p);
}

int xUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* p) {
    File* f = of(file);
    return f->real->pMethods->xUnfetch(f->real, offset, p);
}

// One table serves all files of this layer. Its leading 3 is the interface version, which tells
// the engine that the shared-memory and fetch methods are present.
const sqlite3_io_methods methods = {
    3,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    xFetch,
    xUnfetch,
};

int vOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    File* f = of(file);
    // The underlying record starts at the rounded size of File, the same offset Install adds into
    // szOsFile; the two must stay in step.
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + roundUp8(sizeof(File)));
    f->real->pMethods = nullptr;
    f->name = nullptr;
    // Refused before the underlying open is tried, so a denied file is not created either.
    if (faultFor(name ? name : "", {Fault::Denied}) == Fault::Denied) {
        ++failed;
        // SQLite calls xClose after a failed open only if the methods pointer is set, so each
        // failing path leaves it null.
        f->file.pMethods = nullptr;
        errno = EACCES;
        return SQLITE_CANTOPEN;
    }
    const int rc = base->xOpen(base, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK || f->real->pMethods == nullptr) {
        // An open may fail and still have set its methods. The engine will not close this file, so
        // the inner one is closed here.
        if (f->real->pMethods) f->real->pMethods->xClose(f->real);
        f->file.pMethods = nullptr;
        return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
    }
    // SQLite opens some temporary files without a name; these are kept under the empty text.
    f->name = new std::string(name ? name : "");
    f->file.pMethods = &methods;
    return SQLITE_OK;
}

int vDelete(sqlite3_vfs*, const char* name, int syncDir) {
    // From here on the calls that concern no open file are handed over with base as their first
    // argument, since the underlying layer expects its own object and not the wrapper.
    return base->xDelete(base, name, syncDir);
}
int vAccess(sqlite3_vfs*, const char* name, int flags, int* result) {
    return base->xAccess(base, name, flags, result);
}
int vFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return base->xFullPathname(base, name, size, out);
}
void* vDlOpen(sqlite3_vfs*, const char* name) {
    return base->xDlOpen(base, name);
}
void vDlError(sqlite3_vfs*, int size, char* message) {
    base->xDlError(base, size, message);
}
void (*vDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return base->xDlSym(base, handle, symbol);
}
void vDlClose(sqlite3_vfs*, void* handle) {
    base->xDlClose(base, handle);
}
int vRandomness(sqlite3_vfs*, int size, char* out) {
    return base->xRandomness(base, size, out);
}
int vSleep(sqlite3_vfs*, int microseconds) {
    return base->xSleep(base, microseconds);
}
int vCurrentTime(sqlite3_vfs*, double* now) {
    return base->xCurrentTime(base, now);
}
int vGetLastError(sqlite3_vfs*, int size, char* message) {
    return base->xGetLastError ? base->xGetLastError(base, size, message) : 0;
}
int vCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) {
    return base->xCurrentTimeInt64(base, now);
}

} // namespace

void Install() {
    static std::once_flag once;
    // A second call does nothing. Looking up the default again would find this wrapper, which
    // would then hand calls to itself.
    std::call_once(once, [] {
        // The library must be initialised before its default layer can be found.
        sqlite3_initialize();
        base = sqlite3_vfs_find(nullptr);
        wrapper = sqlite3_vfs{};
        // Version 2 of the structure adds the 64-bit clock, the last entry filled in below.
        wrapper.iVersion = 2;
        // The engine allocates this many bytes per file, enough for both records.
        wrapper.szOsFile = roundUp8(sizeof(File)) + base->szOsFile;
        wrapper.mxPathname = base->mxPathname;
        wrapper.zName = "cantorra-test-faults";
        wrapper.xOpen = vOpen;
        wrapper.xDelete = vDelete;
        wrapper.xAccess = vAccess;
        wrapper.xFullPathname = vFullPathname;
        wrapper.xDlOpen = vDlOpen;
        wrapper.xDlError = vDlError;
        wrapper.xDlSym = vDlSym;
        wrapper.xDlClose = vDlClose;
        wrapper.xRandomness = vRandomness;
        wrapper.xSleep = vSleep;
        wrapper.xCurrentTime = vCurrentTime;
        wrapper.xGetLastError = vGetLastError;
        wrapper.xCurrentTimeInt64 = vCurrentTimeInt64;
        // The 1 makes the wrapper the default layer.
        sqlite3_vfs_register(&wrapper, 1);
    });
}

void Arm(Fault fault, const std::string& suffix, int after) {
    Arm(
        fault,
        [suffix](const std::string& name) {
            // "music.mmf-wal" matches the suffix "-wal". A name shorter than the suffix does not
            // match, and an empty suffix matches every name.
            return name.size() >= suffix.size() &&
                   name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
        },
        after);
}

void Arm(Fault fault, std::function<bool(const std::string& path)> which, int after) {
    std::lock_guard<std::mutex> lock(armMutex);
    armed = fault;
    armedFiles = std::move(which);
    // A negative delay counts as 0, so the first matching operation fails.
    armedAfter = std::max(0, after);
    failed = 0;
}

void Disarm() {
    std::lock_guard<std::mutex> lock(armMutex);
    // The failure count is left alone, so a test can still read it after disarming.
    armed = Fault::None;
}

int FailedWrites() {
    // Refused opens and refused growth of shared memory are counted here along with the writes.
    return failed;
}

const char* Name(Fault fault) {
    switch (fault) {
    case Fault::None:
        return "no fault";
    case Fault::Full:
        return "disk full";
    case Fault::IoError:
        return "I/O error";
    case Fault::ShortWrite:
        return "short write";
    case Fault::ShmFull:
        return "disk full at opening";
    case Fault::Denied:
        return "no permission";
    }
    // Reached only by a value outside the enum.
    return "?";
}

} // namespace faultvfs
