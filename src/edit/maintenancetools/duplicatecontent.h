// DuplicateContent: sorts a group's files into sets that hold the same bytes and proves each file
// of a set after its first a copy of that first file, on a thread of its own. Standard library
// and POSIX only.
//
// Only the bytes decide: files of one length are read side by side, block by block, and split
// at their first differing block; nothing is ticked on a checksum. A hash of each file's first
// block only says which sets a later batch of files may join, and those are then read beside
// the set's first file. So a group of n files is read in about 2n file readings however many
// sets it holds, never one file against every other, and a file like no other only as far as
// its first block. Only regular files are
// opened (a FIFO, a device or a directory put in a file's place is refused before it is opened,
// and again by its descriptor after), never in a way that waits for a writer. After the read,
// each path must still name the very file that was read, unchanged (FileId); a file replaced
// through a rename, deleted (its open descriptor still reads) or written meanwhile, even with its
// modification time put back, proves nothing.
//
// A read of a file on a stalled mount cannot be interrupted, so the reads are not the caller's
// thread's: the caller queues a group, goes on, and collects the proofs when it likes. Stop()
// (and the destructor) lets the thread end at its next block, or whenever the system gives it
// back, without waiting for it.
//
//   DuplicateContent content;
//   content.Queue({firstRow, "/music/a.mp3", {{1, "/bak/a.mp3"}, {2, "/music/b.mp3"}, {3, "/bak/b.mp3"}}});
//   // proves member 1 a copy of a.mp3, and member 3 of b.mp3 (member 2)
//   while (!content.Idle()) { content.Wait(20); for (auto& p : content.Take()) tick(p); ... }
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class DuplicateContent {
public:
    struct Job {
        std::int64_t tag = 0;                            // the caller's name for the group
        std::string first;                               // the group's first file, member 0
        std::vector<std::pair<int, std::string>> others; // a member's number and its file, in order
    };
    // One version of one file: which file it is, its length, and when its bytes and its status
    // last changed (a write whose modification time is put back still moves the change time).
    struct FileId {
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedSec = 0, modifiedNsec = 0, changedSec = 0, changedNsec = 0;
        bool operator==(const FileId& o) const {
            return device == o.device && inode == o.inode && size == o.size && modifiedSec == o.modifiedSec &&
                   modifiedNsec == o.modifiedNsec && changedSec == o.changedSec && changedNsec == o.changedNsec;
        }
        bool operator!=(const FileId& o) const { return !(*this == o); }
    };
    // The regular file that the path names now (links followed); false when there is none.
    static bool Identify(const std::string& path, FileId* id);

    // A member proven to hold the bytes of its set's first file (`firstPath`, the earliest
    // member with those bytes), with the files as they were read: who deletes the copy later
    // checks that both paths still name them.
    struct Proof {
        std::int64_t tag = 0;
        int member = 0;
        std::string path, firstPath;
        FileId file, first;
    };
    // How a file is opened for reading: a descriptor, or -1. Given for a test that must stand
    // for a file system whose opening never comes back.
    using Opener = std::function<int(const std::string& path)>;
    // How an opened file is read: the bytes read, 0 at its end, -1 on a failure (the system's
    // read when empty). Given for a test that must change a file while it is being read.
    using Reader = std::function<long(int fd, void* into, std::size_t count)>;

    explicit DuplicateContent(Opener opener = {}, Reader reader = {});
    ~DuplicateContent();
    DuplicateContent(const DuplicateContent&) = delete;
    DuplicateContent& operator=(const DuplicateContent&) = delete;

    void Queue(Job job);
    // The proofs made since the last call, in the order they were made.
    std::vector<Proof> Take();
    // True when every queued group is done (or the comparer was stopped).
    bool Idle() const;
    // Waits at most `ms` for a proof or for the queue to end.
    void Wait(int ms);
    // The thread drops what is queued and ends at its next block; nothing waits for it.
    void Stop();

    // The most files read side by side, less one: the descriptors a group holds open at once.
    static constexpr int kBatch = 32;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};
