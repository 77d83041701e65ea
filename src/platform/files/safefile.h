// Saves a file whole or not at all. The bytes go to a hidden temporary file
// beside the target (".<name>.~cantorra-tmp~XXXXXX"); every write is checked, the file is
// synced to disk and only then renamed over the target. On any failure the
// target is byte for byte as it was, the temporary is removed, and error()
// holds the system's reason. Standard library and POSIX only, so the tag
// writers that are fuzzed alone can use it too.
//
//   files::SafeFile out(path);
//   if (!out.open() || !out.write(data, size) || !out.commit()) report(out.path(), out.error());
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace files {

class SafeFile {
public:
    // Where a save stopped.
    enum class Step { None, Open, ReadOnly, Write, Replace };

    // `removeLeftovers` false: the caller removes the target's leftovers by a
    // rule of its own (see open()).
    explicit SafeFile(std::string path, bool removeLeftovers = true);
    // An unfinished save is abandoned: its temporary goes, the target stays.
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Removes the leftovers of killed saves of the target (see RemoveLeftovers;
    // unless the constructor was told not to) and makes the temporary. A symbolic link keeps pointing at the
    // file: its target is what gets replaced (see replaceLink). An existing target that is not a regular file (a folder, a
    // named pipe, a device, a socket) or that the user may not write is refused; the new file takes an
    // existing target's permissions (and owner, where allowed).
    bool open();
    // Writes all `size` bytes (a short write goes on with the rest).
    bool write(const void* data, std::size_t size);
    // Syncs the temporary and renames it over the target.
    bool commit();
    // Abandons the save; the target stays as it was.
    void cancel();
    // Before open(): the new file is the running user's own and readable by them alone, whoever
    // owned the file it replaces and whatever its permissions were (a file that holds secrets).
    void makePrivate() { private_ = true; }
    // Before commit(): a new file is renamed into place after its last write without a sync of
    // the file or its folder; the caller syncs the file system once after a run of such files
    // (copies whose sources stay where they are). A file that replaces another is synced all the
    // same: it must reach the disk whole before the old one goes.
    void syncLater() { syncLater_ = true; }
    // Before open(): a symbolic link under the name (dangling or not) is itself replaced by the new
    // file, which gets the usual permissions; the file it points to, wherever it is, stays as it is.
    // For a file written into a folder the user chose, where nothing outside it may change.
    void replaceLink() { replaceLink_ = true; }
    // Before open(): the permissions the new file takes in place of the replaced file's or the usual
    // ones, and before commit() its modification time: a copy keeps its source's, and stands under
    // its name with them from the start.
    void keepMode(mode_t mode) { mode_ = static_cast<int>(mode & 07777); }
    void keepModificationTime(const timespec& time) {
        time_ = time;
        keepTime_ = true;
    }

    const std::string& path() const { return path_; }
    // The system's reason for the failure ("No space left on device").
    const std::string& error() const { return error_; }
    Step failedStep() const { return failed_; }

    // Removes what an earlier save of `target` left behind when the process
    // died before its rename: regular files named as this class names its
    // temporaries (the program's marker in the name; a user's ".<name>.backup"
    // is never one), owned by this user, of at most `maxSize` bytes, that are
    // empty or begin with `start` (the header the save writes first), and that
    // no save still running holds (each holds a lock on its temporary). The
    // number removed. open() does this for its own target first, with no size
    // or header asked: the marked name and the lock tell its own.
    static int RemoveLeftovers(const std::string& target, std::uint64_t maxSize, const std::string& start);
    // The one rule of every clean-up of marked temporaries: removes the file at `path` when it is
    // a regular file (a link is not followed), the running user's own, that no save still running
    // holds (the lock is asked for first) and that `accept` takes, given the opened file and its
    // status. True when it was removed.
    static bool RemoveLeftover(const std::string& path,
                               const std::function<bool(int fd, const struct stat& st)>& accept = {});
    // Makes a temporary for `target` named as this class names them, readable by the running user
    // alone, and locked until the descriptor is closed, so that no clean-up takes it for a
    // leftover. The descriptor (-1 with errno on failure); `name` is its path.
    static int LockedTemporary(const std::string& target, std::string& name);

    // A path in `target`'s folder for a temporary of its own made elsewhere
    // (mkstemp's template: it ends in "XXXXXX"), named as this class names its
    // temporaries.
    static std::string TemporaryTemplate(const std::string& target);
    // Whether a folder entry is named as a temporary of `targetName` (a name,
    // not a path); with `suffix`, also such a name followed by it.
    static bool IsTemporaryName(const std::string& entry, const std::string& targetName,
                                const std::string& suffix = std::string());
    // The name of the file whose temporary the folder entry would be, or ""
    // when the entry is not named as a temporary.
    static std::string TargetOfTemporary(const std::string& entry);
    // Writes all `size` bytes to `fd`, again after an interrupted write. False, with errno set
    // (ENOSPC for a write that takes nothing: the disk is full), when it cannot.
    static bool WriteAll(int fd, const void* data, std::size_t size);
    // Writes a file's data (with O_DIRECTORY in `flags`, a folder's entries) to the disk. False,
    // with errno set, when it cannot be opened or synced.
    static bool SyncPath(const char* path, int flags);

private:
    static int removeLeftoversOf(const std::string& file, std::uint64_t maxSize, const std::string& start);
    bool fail(Step step, int error);
    bool fail(Step step, std::string reason);
    void abandon();

    std::string path_;
    std::string target_;
    std::string temp_;
    std::string error_;
    int fd_ = -1;
    Step failed_ = Step::None;
    bool removeLeftovers_ = true;
    bool private_ = false;
    bool syncLater_ = false;
    bool replaceLink_ = false;
    bool replacing_ = false; // the target existed at open()
    int mode_ = -1;          // keepMode's, or -1
    timespec time_{};
    bool keepTime_ = false;
};

} // namespace files
