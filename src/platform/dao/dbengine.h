#pragma once

// DBEngine: the engine's entry points, as the program's design calls them: opening, creating and
// compacting a catalogue file, with the password every connection carries, and the workspaces of
// its transactions. Beside it, what the program asks of the engine about a file as a whole: a
// checkpoint before it is copied, a long run of commits, every connection closed before a rename,
// the engine's log files removed with a file, and what a killed compaction or copy left in a
// folder of catalogues.

#include "dao/database.h"
#include "dao/workspace.h"
#include <functional>
#include <memory>
#include <optional>
#include <QByteArray>
#include <QString>

namespace dao {

class DBEngine {
public:
    // The password of every open, create and compaction whose connect string gives none (empty:
    // none). The program sets its catalogue password here, so that every connection carries it.
    static void SetDefaultPassword(const QString& password);
    static QString DefaultPassword();

    // Opens an existing file; never creates one (3024 when missing). connect: ";pwd=secret"
    // gives the password (a file without one opens as well); "Access 2000;"-style prefixes are
    // ignored. Without a password a protected file fails with 3031. A file that cannot be read
    // or written (no permission 3051, a full disk 3035, an I/O error 3043) fails with its name
    // and the system's reason; 3049 ("may be corrupt") only when its contents are at fault. Exclusive fails
    // with 3045 while the file is open anywhere (this process, another one using this layer, or any
    // program whose engine connection has read it, as the engine's own locks show) and holds the
    // file alone until closed: no other program reads or writes it meanwhile. A shared open fails
    // with 3045 while it is open exclusively.
    static std::shared_ptr<Database> OpenDatabase(const QString& name, bool exclusive = false,
                                                  bool readOnly = false, const QString& connect = QString());

    // Makes a new, empty database file, readable by its owner only; 3204 when the file exists.
    // It carries the password of connect (or the default).
    static std::shared_ptr<Database> CreateDatabase(const QString& name, const QString& connect = QString());

    // Writes a compacted copy of source into target, which must not exist (3204), readable by
    // its owner only. The copy carries the password of connect (or the default), whether or not
    // the source has one. The source is not changed; it is held exclusively meanwhile (3045 when
    // it is open anywhere), so the copy holds every change. `step`, when given, is called now and
    // then while the copy is written, on the thread that runs this (which may be a thread of its
    // own: the connection is its own, and no other opens the file meanwhile).
    static void CompactDatabase(const QString& source, const QString& target,
                                const QString& connect = QString(), const std::function<void()>& step = {});
    // The same from a database this process holds exclusively (3621 for a shared open), which
    // stays held afterwards: the caller lets go of it once the copy has taken the file's place, so
    // no change can go to a file that is being replaced. A copy named "<source>.NEW" takes the
    // source's permissions, and until it has taken the source's place a record beside the source
    // (".<source>.~cantorra-compact~") tells it as the program's own, so that a copy left by a
    // kill is removed by the next opening of the source (or RemoveLeftoverCopies), and never a
    // file of the user's own. What stands in the record's place and is not a regular file of the
    // user's (a named pipe, a link, another user's file) is refused (3051) with nothing made.
    static void CompactDatabase(Database& held, const QString& target, const QString& connect = QString(),
                                const std::function<void()>& step = {});

    // The same into `target`, an empty regular file the caller made and holds (a marked temporary
    // it keeps locked, so that no clean-up takes it for a leftover while it is written); nothing is
    // recorded: what a kill leaves goes by the rule of marked temporaries. 3204 when `target` is
    // not an empty regular file.
    static void CompactInto(Database& held, const QString& target, const QString& connect = QString(),
                            const std::function<void()>& step = {});

    static Workspace& Workspaces(int index = 0);
    // A further workspace; user and password are accepted and not checked (one user).
    static std::shared_ptr<Workspace> CreateWorkspace(const QString& name, const QString& user,
                                                      const QString& password);
};

// Before a catalogue file is copied: writes its write-ahead log into it and empties the log
// (no-op when the process has it closed). A log that could not be folded in whole fails: 3045
// naming the file while another connection still reads from the log, else the engine's error.
void Checkpoint(const QString& path);
// Holds a file that this process has not opened and is to replace (it may carry another password,
// so it is never opened with the engine here): as the engine's exclusive lock would, through the
// engine's lock bytes on it, and this layer's own lock. Take fails with 3045 naming the file while
// a connection of this process, of another copy of the program or of any other program has it
// open (a connection that has read it keeps the engine's shared lock until it closes); nothing for
// a missing file. Until the hold goes no other connection reads or writes the file.
class FileHold {
public:
    static std::unique_ptr<FileHold> Take(const QString& path);
    ~FileHold();
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;

private:
    FileHold() = default;
    int fd_ = -1;
};
// Around a long run of commits on an open catalogue (a scan commits a group of files at a time): in between,
// the write-ahead log is folded into the file rarely, since each fold syncs the disk twice; the
// end folds it in at once and empties it, as far as no other program's read keeps it from that
// (the rest goes with a later fold). Locks are taken per transaction, as for every edit: another
// program may read the file during the run. Runs nest; each Begin needs its End. No-op when the
// process has the file closed.
void BeginLongRun(const QString& path);
void EndLongRun(const QString& path);
// Closes every Database and recordset of the process on this file (so it can be renamed or
// deleted); afterwards no -wal or -shm file of ours is left beside it.
void CloseAllConnections(const QString& path);
// True while the process holds the file open.
bool IsOpen(const QString& path);
// Deletes the engine's log and journal files of a file (-wal, -shm, -journal). They go with a file
// that is deleted or replaced: left beside its name, they would be read as part of the next file
// of that name.
void RemoveLogFiles(const QString& path);
// Removes what a kill left in a folder of catalogues: the copies of compactions, by their
// records (see CompactDatabase), and the program's marked temporaries of a catalogue (".mmf")
// whose catalogue no one holds exclusively and that no save still running holds. Files of the
// user's own, other users' files and anything not a regular file stay. The number removed.
int RemoveLeftoverCopies(const QString& folder);
// After the compacted copy has taken the source's place: its record goes (it names no copy now).
void ForgetCompactCopy(const QString& source);

// A compaction's record: what its copy ("<source>.NEW", implied by the record's own name) was
// when recorded: device, inode, size and change time, as its text is written and read back. A
// record of an older build held device, inode and the copy's name only (`complete` false); it is
// still read, with a name holding spaces whole. Reading refuses any other text.
struct CompactRecord {
    quint64 device = 0;
    quint64 inode = 0;
    quint64 size = 0;
    quint64 changeSeconds = 0;
    quint64 changeNanoseconds = 0;
    bool complete = false;
    QByteArray copyName; // an older record's only
    bool operator==(const CompactRecord& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               changeSeconds == other.changeSeconds && changeNanoseconds == other.changeNanoseconds &&
               complete == other.complete && copyName == other.copyName;
    }
};
QByteArray CompactRecordText(const CompactRecord& record);
std::optional<CompactRecord> ReadCompactRecord(const QByteArray& text);

} // namespace dao
