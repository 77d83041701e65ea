// A file layer for tests that fails writes on demand: it wraps the engine's default layer and
// takes its place as the default, so every connection opened after Install() goes through it.
// While armed, writes to the files whose name ends with the given suffix fail the given way:
//   Full       - nothing is written, the write reports a full disk (SQLITE_FULL);
//   IoError    - nothing is written, the write reports an I/O error (SQLITE_IOERR_WRITE);
//   ShortWrite - the first half of the bytes is written, then a full disk is reported (what
//                the platform's layer reports for a write cut short).
// And when a file is opened (the suffix names the database file):
//   ShmFull    - its shared-memory index cannot be made: the disk is full (ENOSPC), as the
//                platform's layer reports it (SQLITE_IOERR_SHMSIZE);
//   Denied     - the file cannot be opened: no permission (EACCES, SQLITE_CANTOPEN).
// Reads, syncs and everything else pass through unchanged.
//
//   faultvfs::Install();
//   auto db = dao::DBEngine::OpenDatabase(path);         // opened after Install
//   faultvfs::Arm(faultvfs::Fault::Full, "-wal");         // the next commit fails
//   ...
//   faultvfs::Disarm();
#pragma once

#include <functional>
#include <string>

namespace faultvfs {

enum class Fault { None, Full, IoError, ShortWrite, ShmFull, Denied };

void Install();
// Writes to files whose path ends with `suffix` (every file when empty) fail from now on, after
// `after` more such writes have passed.
void Arm(Fault fault, const std::string& suffix = std::string(), int after = 0);
// The same for the files whose path `which` takes (a name the caller cannot know beforehand, such
// as a temporary's).
void Arm(Fault fault, std::function<bool(const std::string& path)> which, int after = 0);
void Disarm();
// Writes refused since the last Arm.
int FailedWrites();
// A name for messages: "disk full", "I/O error", "short write".
const char* Name(Fault fault);

} // namespace faultvfs
