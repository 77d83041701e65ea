// DuplicateContent: proves, file by file, that copies hold the bytes of their group's first file,
// on a thread of its own. Standard library and POSIX only.
//
// Only the bytes decide: each candidate is read beside the first file, block by block, and
// dropped at its first differing block; nothing is ticked on a checksum. Only regular files are
// opened (a FIFO, a device or a directory put in a file's place is refused before it is opened,
// and again by its descriptor after), never in a way that waits for a writer. A file whose
// length or modification time differs after its read from before it proves nothing.
//
// A read of a file on a stalled mount cannot be interrupted, so the reads are not the caller's
// thread's: the caller queues a group, goes on, and collects the proofs when it likes. Stop()
// (and the destructor) lets the thread end at its next block, or whenever the system gives it
// back, without waiting for it.
//
//   DuplicateContent content;
//   content.Queue({firstRow, "/music/a.mp3", {{1, "/backup/a.mp3"}, {2, "/old/a.mp3"}}});
//   while (!content.Idle()) { content.Wait(20); for (auto& p : content.Take()) tick(p); ... }
#pragma once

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
        std::string first;                               // the group's first file
        std::vector<std::pair<int, std::string>> others; // a member's number and its file
    };
    // A member proven to hold its first file's bytes.
    struct Proof {
        std::int64_t tag = 0;
        int member = 0;
    };
    // How a file is opened for reading: a descriptor, or -1. Given for a test that must stand
    // for a file system whose opening never comes back.
    using Opener = std::function<int(const std::string& path)>;

    explicit DuplicateContent(Opener opener = {});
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

    // The largest number of candidates read beside one reading of the first file: the
    // descriptors a group may hold open at once.
    static constexpr int kBatch = 32;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};
