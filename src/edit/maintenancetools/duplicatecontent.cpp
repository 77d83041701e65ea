#include "duplicatecontent.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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
    std::vector<unsigned char> firstBlock, otherBlock;

    void run();
    std::vector<Proof> compare(const Job& job);
    void compareBatch(const Job& job, const FileId& firstId,
                      const std::vector<std::pair<int, std::string>>& batch, std::vector<Proof>* proven);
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

std::vector<DuplicateContent::Proof> DuplicateContent::Shared::compare(const Job& job) {
    std::vector<Proof> proven;
    FileId first;
    if (!Identify(job.first, &first)) return proven;
    auto prove = [&](int member, const std::string& path, const FileId& id, const FileId& firstId) {
        proven.push_back({job.tag, member, path, job.first, id, firstId});
    };
    std::vector<std::pair<int, std::string>> candidates;
    for (const auto& [member, path] : job.others) {
        if (stopping) return proven;
        FileId other;
        if (path == job.first) {
            prove(member, path, first, first); // one file named by two rows
            continue;
        }
        if (!Identify(path, &other) || other.size != first.size) continue;
        if (other.device == first.device && other.inode == first.inode) {
            prove(member, path, other, first); // the same file by another path
            continue;
        }
        candidates.emplace_back(member, path);
    }
    for (size_t from = 0; from < candidates.size() && !stopping; from += kBatch) {
        const auto to = candidates.begin() + std::ptrdiff_t(std::min(candidates.size(), from + kBatch));
        compareBatch(job, first, {candidates.begin() + std::ptrdiff_t(from), to}, &proven);
    }
    std::sort(proven.begin(), proven.end(), [](const Proof& x, const Proof& y) { return x.member < y.member; });
    return proven;
}

void DuplicateContent::Shared::compareBatch(const Job& job, const FileId& firstId,
                                            const std::vector<std::pair<int, std::string>>& batch,
                                            std::vector<Proof>* proven) {
    struct Open {
        int member;
        const std::string* path;
        int fd;
        FileId before;
    };
    // A descriptor of a regular file of the first file's length, or -1.
    auto openOfLength = [this, &firstId](const std::string& path, FileId* before) {
        const int fd = opener(path);
        if (fd >= 0 && (!regularOpen(fd, before) || before->size != firstId.size)) {
            ::close(fd);
            return -1;
        }
        return fd;
    };
    FileId firstBefore;
    const int firstFd = openOfLength(job.first, &firstBefore);
    if (firstFd < 0) return;
    std::vector<Open> live;
    for (const auto& [member, path] : batch) {
        if (stopping) break;
        FileId before;
        const int fd = openOfLength(path, &before);
        if (fd >= 0) live.push_back({member, &path, fd, before});
    }
    auto drop = [&live](size_t i) {
        ::close(live[i].fd);
        live.erase(live.begin() + std::ptrdiff_t(i));
    };
    firstBlock.resize(kBlock);
    otherBlock.resize(kBlock);
    off_t read = 0;
    bool firstWhole = true;
    while (!live.empty()) {
        if (stopping) {
            firstWhole = false;
            break;
        }
        const ssize_t n = readFull(reader, firstFd, firstBlock.data(), kBlock);
        if (n < 0) {
            firstWhole = false;
            break;
        }
        if (n == 0) {
            // The end of the first file: each copy must end here too.
            for (size_t i = live.size(); i-- > 0;)
                if (readFull(reader, live[i].fd, otherBlock.data(), 1) != 0) drop(i);
            break;
        }
        read += n;
        for (size_t i = live.size(); i-- > 0;) {
            const ssize_t m = readFull(reader, live[i].fd, otherBlock.data(), size_t(n));
            if (m != n || std::memcmp(firstBlock.data(), otherBlock.data(), size_t(n)) != 0) drop(i);
        }
    }
    // A file written, replaced or deleted while it was read proves nothing: its bytes may be of
    // two versions, or of a file that its path no longer names.
    if (firstWhole && (read != firstBefore.size || !unchangedSinceOpened(firstFd, job.first, firstBefore)))
        firstWhole = false;
    for (const Open& o : live) {
        if (firstWhole && unchangedSinceOpened(o.fd, *o.path, o.before))
            proven->push_back({job.tag, o.member, *o.path, job.first, o.before, firstBefore});
        ::close(o.fd);
    }
    ::close(firstFd);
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
