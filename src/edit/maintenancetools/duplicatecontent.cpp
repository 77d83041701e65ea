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

// What tells a file's content apart over time: which file it is, its length and when it was
// last written.
struct FileState {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec modified{};
    bool sameWrite(const FileState& o) const {
        return size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec;
    }
};

FileState stateOf(const struct stat& st) {
    FileState s;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.modified = st.st_mtim;
    return s;
}

// A regular file at the path (links followed), without opening it.
bool regularAt(const std::string& path, FileState* state) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    *state = stateOf(st);
    return true;
}

bool regularOpen(int fd, FileState* state) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    *state = stateOf(st);
    return true;
}

// Up to `count` bytes, fewer only at the end of the file; -1 on a failed read.
ssize_t readFull(int fd, unsigned char* into, size_t count) {
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, into + got, count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += size_t(n);
    }
    return ssize_t(got);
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
    std::vector<unsigned char> firstBlock, otherBlock;

    void run();
    std::vector<int> compare(const Job& job);
    void compareBatch(const std::string& first, const FileState& firstState,
                      const std::vector<std::pair<int, std::string>>& batch, std::vector<int>* proven);
};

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
        const std::vector<int> proven = compare(job);
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!stop)
                for (const int member : proven)
                    proofs.push_back({job.tag, member});
            working = false;
        }
        news.notify_all();
    }
}

std::vector<int> DuplicateContent::Shared::compare(const Job& job) {
    std::vector<int> proven;
    FileState first;
    if (!regularAt(job.first, &first)) return proven;
    std::vector<std::pair<int, std::string>> candidates;
    for (const auto& [member, path] : job.others) {
        if (stopping) return proven;
        FileState other;
        if (path == job.first) {
            proven.push_back(member); // one file named by two rows
            continue;
        }
        if (!regularAt(path, &other) || other.size != first.size) continue;
        if (other.dev == first.dev && other.ino == first.ino) {
            proven.push_back(member); // the same file by another path
            continue;
        }
        candidates.emplace_back(member, path);
    }
    for (size_t from = 0; from < candidates.size() && !stopping; from += kBatch) {
        const auto to = candidates.begin() + std::ptrdiff_t(std::min(candidates.size(), from + kBatch));
        compareBatch(job.first, first, {candidates.begin() + std::ptrdiff_t(from), to}, &proven);
    }
    std::sort(proven.begin(), proven.end());
    return proven;
}

void DuplicateContent::Shared::compareBatch(const std::string& firstPath, const FileState& firstState,
                                            const std::vector<std::pair<int, std::string>>& batch,
                                            std::vector<int>* proven) {
    struct Open {
        int member;
        int fd;
        FileState before;
    };
    // A descriptor of a regular file of the first file's length, or -1.
    auto openOfLength = [this, &firstState](const std::string& path, FileState* before) {
        const int fd = opener(path);
        if (fd >= 0 && (!regularOpen(fd, before) || before->size != firstState.size)) {
            ::close(fd);
            return -1;
        }
        return fd;
    };
    FileState firstBefore;
    const int firstFd = openOfLength(firstPath, &firstBefore);
    if (firstFd < 0) return;
    std::vector<Open> live;
    for (const auto& [member, path] : batch) {
        if (stopping) break;
        FileState before;
        const int fd = openOfLength(path, &before);
        if (fd >= 0) live.push_back({member, fd, before});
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
        const ssize_t n = readFull(firstFd, firstBlock.data(), kBlock);
        if (n < 0) {
            firstWhole = false;
            break;
        }
        if (n == 0) {
            // The end of the first file: each copy must end here too.
            for (size_t i = live.size(); i-- > 0;)
                if (readFull(live[i].fd, otherBlock.data(), 1) != 0) drop(i);
            break;
        }
        read += n;
        for (size_t i = live.size(); i-- > 0;) {
            const ssize_t m = readFull(live[i].fd, otherBlock.data(), size_t(n));
            if (m != n || std::memcmp(firstBlock.data(), otherBlock.data(), size_t(n)) != 0) drop(i);
        }
    }
    // A file written while it was read proves nothing: its bytes may be of two versions.
    FileState firstAfter;
    if (firstWhole && (read != firstBefore.size || !regularOpen(firstFd, &firstAfter) ||
                       !firstAfter.sameWrite(firstBefore)))
        firstWhole = false;
    for (const Open& o : live) {
        FileState after;
        if (firstWhole && regularOpen(o.fd, &after) && after.sameWrite(o.before)) proven->push_back(o.member);
        ::close(o.fd);
    }
    ::close(firstFd);
}

DuplicateContent::DuplicateContent(Opener opener) : shared_(std::make_shared<Shared>()) {
    shared_->opener = opener ? std::move(opener) : Opener(openForReading);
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
