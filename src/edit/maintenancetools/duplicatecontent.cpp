#include "duplicatecontent.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace {

constexpr size_t kBlock = 256 * 1024;

using FileId = DuplicateContent::FileId;

FileId idOf(const struct stat& st) {
    FileId id;
    id.device = std::uint64_t(st.st_dev);
    id.inode = std::uint64_t(st.st_ino);
    id.size = std::int64_t(st.st_size);
    id.modifiedSec = std::int64_t(st.st_mtim.tv_sec);
    id.modifiedNsec = std::int64_t(st.st_mtim.tv_nsec);
    id.changedSec = std::int64_t(st.st_ctim.tv_sec);
    id.changedNsec = std::int64_t(st.st_ctim.tv_nsec);
    return id;
}

bool regularOpen(int fd, FileId* id) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    *id = idOf(st);
    return true;
}

// Up to `count` bytes, fewer only at the end of the file; -1 on a failed read.
ssize_t readFull(const DuplicateContent::Reader& reader, int fd, unsigned char* into, size_t count) {
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ssize_t(reader(fd, into + got, count - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += size_t(n);
    }
    return ssize_t(got);
}

// The file was read whole as it is now, and its path still names it: neither written (its
// change time moves even when its modification time is put back), replaced nor deleted.
bool unchangedSinceOpened(int fd, const std::string& path, const FileId& opened) {
    FileId now, named;
    return regularOpen(fd, &now) && now == opened && DuplicateContent::Identify(path, &named) && named == opened;
}

int openForReading(const std::string& path) {
    // Never waits for a writer (a FIFO put in a file's place); the descriptor says what it is.
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

} // namespace

struct DuplicateContent::Shared {
    std::mutex mutex;
    std::condition_variable work; // the thread waits for a group
    std::condition_variable news; // the caller waits for a proof or the queue's end
    std::deque<Job> queue;
    std::vector<Proof> proofs;
    bool working = false; // a group taken from the queue is being read
    bool started = false;
    bool stop = false;
    std::atomic<bool> stopping{false}; // read between blocks without the lock
    Opener opener;
    Reader reader;
    std::vector<std::vector<unsigned char>> blocks; // a block of each file read side by side

    // A file of the group: its member number, its path and what it was when named.
    struct Named {
        int member;
        const std::string* path;
        FileId id;
    };
    // An open file being read beside others.
    struct Reading {
        size_t file = 0; // in the files read together
        int fd = -1;
        FileId before;
        std::int64_t read = 0;
        ssize_t last = 0; // the length of the last block
        std::uint64_t hash = 0; // of its first block
        bool ended = false, failed = false;
    };
    // Files that hold the same bytes as far as they were read, in their order. A file alone in
    // its class may have been read no further than it took to tell it from the others.
    struct Class {
        struct Member {
            size_t file; // in the files read together
            bool whole;  // read to its end and unchanged: its bytes prove something
            bool failed; // a read failed (or the reading stopped): it cannot lead a set
            FileId as;   // the file as it was opened
        };
        std::vector<Member> members;
        std::uint64_t hash = 0; // of their first block
    };

    void run();
    std::vector<Proof> compare(const Job& job);
    std::vector<Class> readTogether(const std::vector<Named>& files, bool firstBlocks);
};

bool DuplicateContent::Identify(const std::string& path, FileId* id) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    *id = idOf(st);
    return true;
}

void DuplicateContent::Shared::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex);
            work.wait(lock, [this] { return stop || !queue.empty(); });
            if (stop) return;
            job = std::move(queue.front());
            queue.pop_front();
            working = true;
        }
        std::vector<Proof> proven = compare(job);
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!stop)
                for (Proof& proof : proven)
                    proofs.push_back(std::move(proof));
            working = false;
        }
        news.notify_all();
    }
}

namespace {

// The hash of a file's first block. Files of different hashes hold different bytes; equal hashes
// only say which files are worth comparing.
std::uint64_t blockHash(const unsigned char* data, size_t count) {
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(data), count));
}

} // namespace

// Files of one length read side by side, block by block, and split wherever their blocks differ:
// each class that stays holds the same bytes. A file alone in its class is read no further, but
// for its first block when `firstBlocks` asks for the hash of each.
std::vector<DuplicateContent::Shared::Class>
DuplicateContent::Shared::readTogether(const std::vector<Named>& files, bool firstBlocks) {
    std::vector<Reading> readings;
    for (size_t i = 0; i < files.size(); ++i) {
        if (stopping) break;
        Reading r;
        r.file = i;
        r.fd = opener(*files[i].path);
        if (r.fd < 0) continue;
        if (!regularOpen(r.fd, &r.before) || r.before.size != files[i].id.size) {
            ::close(r.fd);
            continue;
        }
        readings.push_back(std::move(r));
    }
    std::vector<std::vector<size_t>> classes(1);
    for (size_t i = 0; i < readings.size(); ++i)
        classes[0].push_back(i);
    blocks.resize(std::max(blocks.size(), readings.size()));
    for (;;) {
        if (stopping) {
            for (Reading& r : readings)
                r.failed = true;
            break;
        }
        bool any = false;
        for (const auto& c : classes) {
            for (size_t i : c) {
                Reading& r = readings[i];
                if (r.ended || r.failed || (c.size() == 1 && (!firstBlocks || r.read > 0))) continue;
                blocks[i].resize(kBlock);
                r.last = readFull(reader, r.fd, blocks[i].data(), kBlock);
                if (r.last < 0) {
                    r.failed = true;
                    continue;
                }
                any = true;
                if (r.last == 0) {
                    r.ended = true;
                    continue;
                }
                if (r.read == 0) r.hash = blockHash(blocks[i].data(), size_t(r.last));
                r.read += r.last;
            }
        }
        if (!any) break;
        // Each class split by its members' last blocks, each part keeping the order of its files.
        auto sameBlock = [&](size_t a, size_t b) {
            const Reading &x = readings[a], &y = readings[b];
            return x.last == y.last && x.ended == y.ended &&
                   std::memcmp(blocks[a].data(), blocks[b].data(), size_t(x.last)) == 0;
        };
        std::vector<std::vector<size_t>> split;
        for (const auto& c : classes) {
            const size_t from = split.size();
            for (size_t i : c) {
                const Reading& r = readings[i];
                if (r.failed) continue;
                size_t part = from;
                while (part < split.size() && !sameBlock(split[part].front(), i))
                    ++part;
                if (part == split.size()) split.emplace_back();
                split[part].push_back(i);
            }
        }
        classes.swap(split);
    }
    std::vector<Class> result;
    for (const auto& c : classes) {
        Class out;
        for (size_t i : c) {
            Reading& r = readings[i];
            const bool whole = !r.failed && r.ended && r.read == r.before.size &&
                               unchangedSinceOpened(r.fd, *files[r.file].path, r.before);
            out.members.push_back({r.file, whole, r.failed, r.before});
        }
        if (!c.empty()) out.hash = readings[c.front()].hash;
        result.push_back(std::move(out));
    }
    for (Reading& r : readings)
        ::close(r.fd);
    return result;
}

std::vector<DuplicateContent::Proof> DuplicateContent::Shared::compare(const Job& job) {
    std::vector<Proof> proven;
    // The group's files in their order, the first one first. A file that two rows (or two paths)
    // name is read once: the later names are copies of it by its identity.
    std::vector<Named> files;
    std::vector<std::pair<Named, size_t>> aliases; // a name and the file it names again
    std::map<std::pair<std::uint64_t, std::uint64_t>, size_t> byIdentity;
    auto take = [&](int member, const std::string& path) {
        FileId id;
        if (!Identify(path, &id)) return;
        const auto [at, isNew] = byIdentity.emplace(std::make_pair(id.device, id.inode), files.size());
        if (isNew)
            files.push_back({member, &path, id});
        else
            aliases.push_back({{member, &path, id}, at->second});
    };
    take(0, job.first);
    for (const auto& [member, path] : job.others) {
        if (stopping) return proven;
        take(member, path);
    }
    // The set each file was proven to belong to: the set's first file, as it was read.
    std::vector<std::optional<std::pair<size_t, FileId>>> copyOf(files.size());
    auto prove = [&](size_t file, const FileId& as, size_t leader, const FileId& leaderAs) {
        copyOf[file] = std::make_pair(leader, leaderAs);
        proven.push_back({job.tag, files[file].member, *files[file].path, *files[leader].path, as, leaderAs});
    };
    // Only files of one length can hold the same bytes.
    std::map<std::int64_t, std::vector<size_t>> byLength;
    for (size_t i = 0; i < files.size(); ++i)
        byLength[files[i].id.size].push_back(i);
    for (const auto& [length, sameLength] : byLength) {
        if (sameLength.size() < 2) continue;
        // The sets found so far, each by its first file as read and the hash of its first block.
        // While they are few, their first files are read again beside each batch of new files, so
        // that copies join their sets in the same reading; once they are many, a class whose
        // first block meets a set's is read beside that set's first file alone.
        struct Set {
            size_t leader;
            FileId leaderAs;
        };
        std::vector<Set> sets;
        std::unordered_map<std::uint64_t, std::vector<size_t>> setsOfHash;
        constexpr size_t kCarried = kBatch / 2;
        auto newSet = [&](std::uint64_t hash, size_t leader, const FileId& leaderAs) {
            setsOfHash[hash].push_back(sets.size());
            sets.push_back({leader, leaderAs});
        };
        for (size_t next = 0; next < sameLength.size() && !stopping;) {
            std::vector<Named> batch;
            std::vector<size_t> index; // the batch's files in `files`
            const size_t carried = sets.size() <= kCarried ? sets.size() : 0;
            const size_t before = sets.size(); // those found in this batch were read beside it
            for (size_t s = 0; s < carried; ++s) {
                batch.push_back(files[sets[s].leader]);
                index.push_back(sets[s].leader);
            }
            for (; next < sameLength.size() && batch.size() < size_t(kBatch) + 1; ++next) {
                batch.push_back(files[sameLength[next]]);
                index.push_back(sameLength[next]);
            }
            for (const Class& c : readTogether(batch, carried < sets.size())) {
                if (c.members.empty()) continue;
                const Class::Member& head = c.members.front();
                if (head.file < carried) {
                    // New files with the bytes of a set's first file, read beside it.
                    const Set& set = sets[head.file];
                    if (!head.whole || head.as != set.leaderAs) continue;
                    for (size_t m = 1; m < c.members.size(); ++m)
                        if (c.members[m].whole && c.members[m].file >= carried)
                            prove(index[c.members[m].file], c.members[m].as, set.leader, set.leaderAs);
                    continue;
                }
                // The sets not read beside this class whose first block it shares.
                std::vector<size_t> earlier;
                if (const auto known = setsOfHash.find(c.hash); known != setsOfHash.end())
                    for (size_t s : known->second)
                        if (s >= carried && s < before && earlier.size() < kCarried) earlier.push_back(s);
                std::vector<Class::Member> left; // the class's files that join no earlier set
                if (earlier.empty()) {
                    left = c.members;
                } else {
                    const size_t room = size_t(kBatch) + 1 - earlier.size();
                    for (size_t from = 0; from < c.members.size() && !stopping; from += room) {
                        std::vector<Named> again;
                        for (size_t s : earlier)
                            again.push_back(files[sets[s].leader]);
                        const size_t to = std::min(c.members.size(), from + room);
                        for (size_t m = from; m < to; ++m)
                            again.push_back(batch[c.members[m].file]);
                        std::vector<bool> joined(to - from, false);
                        for (const Class& confirmed : readTogether(again, false)) {
                            const Class::Member& leader = confirmed.members.front();
                            if (leader.file >= earlier.size()) continue;
                            const Set& set = sets[earlier[leader.file]];
                            if (!leader.whole || leader.as != set.leaderAs) continue;
                            for (size_t m = 1; m < confirmed.members.size(); ++m) {
                                const Class::Member& member = confirmed.members[m];
                                if (!member.whole || member.file < earlier.size()) continue;
                                const size_t at = from + member.file - earlier.size();
                                prove(index[c.members[at].file], member.as, set.leader, set.leaderAs);
                                joined[at - from] = true;
                            }
                        }
                        for (size_t m = from; m < to; ++m)
                            if (!joined[m - from]) left.push_back(c.members[m]);
                    }
                }
                // What joined no set is a set of its own, as the class's reading showed it. A first
                // file changed while it was read proves nothing: which file leads its set is not
                // known. One read only as far as its first block leads a set a later file may join.
                if (left.empty() || left.front().failed) continue;
                newSet(c.hash, index[left.front().file], left.front().as);
                if (!left.front().whole) continue;
                for (size_t m = 1; m < left.size(); ++m)
                    if (left[m].whole)
                        prove(index[left[m].file], left[m].as, index[left.front().file], left.front().as);
            }
        }
    }
    // The later names of a file: copies of the set it belongs to, or of the file itself.
    for (const auto& [alias, file] : aliases) {
        if (copyOf[file])
            proven.push_back({job.tag, alias.member, *alias.path, *files[copyOf[file]->first].path, alias.id,
                              copyOf[file]->second});
        else
            proven.push_back(
                {job.tag, alias.member, *alias.path, *files[file].path, alias.id, files[file].id});
    }
    std::sort(proven.begin(), proven.end(),
              [](const Proof& x, const Proof& y) { return x.member < y.member; });
    return proven;
}

DuplicateContent::DuplicateContent(Opener opener, Reader reader) : shared_(std::make_shared<Shared>()) {
    shared_->opener = opener ? std::move(opener) : Opener(openForReading);
    shared_->reader = reader ? std::move(reader)
                             : Reader([](int fd, void* into, std::size_t count) { return long(::read(fd, into, count)); });
}

DuplicateContent::~DuplicateContent() {
    Stop();
}

void DuplicateContent::Queue(Job job) {
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        if (shared_->stop) return;
        shared_->queue.push_back(std::move(job));
        if (!shared_->started) {
            shared_->started = true;
            // Never joined: a read the system does not give back must not hold the caller.
            std::thread([shared = shared_] { shared->run(); }).detach();
        }
    }
    shared_->work.notify_one();
}

std::vector<DuplicateContent::Proof> DuplicateContent::Take() {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    std::vector<Proof> proofs;
    proofs.swap(shared_->proofs);
    return proofs;
}

bool DuplicateContent::Idle() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->stop || (shared_->queue.empty() && !shared_->working);
}

void DuplicateContent::Wait(int ms) {
    std::unique_lock<std::mutex> lock(shared_->mutex);
    shared_->news.wait_for(lock, std::chrono::milliseconds(ms), [this] {
        return shared_->stop || !shared_->proofs.empty() || (shared_->queue.empty() && !shared_->working);
    });
}

void DuplicateContent::Stop() {
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->stop = true;
        shared_->stopping = true;
        shared_->queue.clear();
    }
    shared_->work.notify_all();
    shared_->news.notify_all();
}
