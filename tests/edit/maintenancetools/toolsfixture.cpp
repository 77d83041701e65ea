/*
 * Sets up the music folder and catalogue rows the tool tests work on, and changes files behind a
 * reader's back in controlled ways. ChangeFile makes one change at once. MidReadChange hands out
 * an opener and a reader that share one state, so the same change lands between two reads of a
 * chosen file. ChangeTimesCanMove is for use before a change that must show in a file's change
 * time, since it waits until the clock has passed the times already there.
 */
#include "toolsfixture.h"

#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace toolstest {

void ToolsTest::SetUp() {
    CatalogueTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked for
    // here.
    if (HasFatalFailure()) return;
    files_ = home_.filePath(QStringLiteral("music"));
    ASSERT_TRUE(QDir().mkpath(files_));
}

void ToolsTest::TearDown() {
    CatalogueTest::TearDown();
}

qint32 ToolsTest::AddTrack(const Fields& fields) {
    return AddTrackRow(fields, {/*keyFromPath=*/true, /*linkFormat=*/true});
}

// The text from `values` goes into the SQL as it is, so it must come already quoted and in the
// order of `columns`; i runs from 0.
void ToolsTest::InsertTracks(int count, const QString& columns, const std::function<QString(int)>& values) {
    db_->BeginTrans();
    for (int i = 0; i < count; ++i)
        db_->Execute(QStringLiteral("INSERT INTO [MediaFiles] (%1) VALUES (%2)").arg(columns, values(i)));
    db_->CommitTrans();
}

// The lookup table's name doubles as the name of its text column.
QString ToolsTest::LookupText(const QString& table, qint32 id) {
    return Value(table, id, table).toString();
}

// Replaces a file already of that name; an empty result means it could not be opened.
QString ToolsTest::WriteFile(const QString& name, const QByteArray& bytes) {
    const QString path = files_ + QLatin1Char('/') + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return QString();
    f.write(bytes);
    return path;
}

bool ChangeFile(const std::string& path, FileChange change) {
    switch (change) {
    case FileChange::None:
        return true;
    case FileChange::Deleted:
        return ::unlink(path.c_str()) == 0;
    // The new file has the old length but another inode, so a descriptor already open goes on
    // reading the old bytes.
    case FileChange::ReplacedByRename: {
        QFile old(QFile::decodeName(path.c_str()));
        if (!old.open(QIODevice::ReadOnly)) return false;
        QByteArray bytes = old.readAll();
        for (char& b : bytes)
            b = char(b ^ 0x5A);
        const std::string saved = path + ".saving";
        QFile replacement(QFile::decodeName(saved.c_str()));
        if (!replacement.open(QIODevice::WriteOnly) || replacement.write(bytes) != bytes.size()) return false;
        // Closing flushes the buffered bytes before the new file takes over the name.
        replacement.close();
        return ::rename(saved.c_str(), path.c_str()) == 0;
    }
    // Inode, size and modification time stay as they were, while the change time moves on. An
    // empty file gives false, having no first byte to alter.
    case FileChange::WrittenTimeKept: {
        struct stat before {};
        if (::stat(path.c_str(), &before) != 0) return false;
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return false;
        unsigned char first = 0;
        bool ok = ::pread(fd, &first, 1, 0) == 1;
        first ^= 0xFF;
        ok = ok && ::pwrite(fd, &first, 1, 0) == 1;
        ::close(fd);
        const timespec times[2] = {before.st_atim, before.st_mtim};
        struct stat after {};
        return ok && ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0 && ::stat(path.c_str(), &after) == 0 &&
               after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec &&
               after.st_size == before.st_size;
    }
    }
    return false;
}

bool ChangeTimesCanMove(const std::vector<std::string>& paths) {
    if (paths.empty()) return true;
    timespec latest{};
    for (const std::string& path : paths) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return false;
        if (st.st_ctim.tv_sec > latest.tv_sec ||
            (st.st_ctim.tv_sec == latest.tv_sec && st.st_ctim.tv_nsec > latest.tv_nsec))
            latest = st.st_ctim;
    }
    // The probe lies beside the first file, so its stamps come from that folder's file system.
    const std::string probe = paths.front() + ".clock";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    bool passed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!passed && std::chrono::steady_clock::now() < deadline) {
        struct stat st {};
        // Null times mean now, and setting them also renews the probe's change time.
        if (::utimensat(AT_FDCWD, probe.c_str(), nullptr, 0) != 0 || ::stat(probe.c_str(), &st) != 0) break;
        passed = st.st_ctim.tv_sec > latest.tv_sec ||
                 (st.st_ctim.tv_sec == latest.tv_sec && st.st_ctim.tv_nsec > latest.tv_nsec);
        if (!passed) std::this_thread::yield();
    }
    ::unlink(probe.c_str());
    return passed;
}

// Held by shared_ptr, so the opener and reader still work once the MidReadChange is gone.
struct MidReadChange::State {
    std::mutex mutex;
    std::string target;
    FileChange change;
    std::map<int, std::string> paths; // what each open descriptor reads
    std::map<int, int> reads;
    bool done = false, changed = false;
};

MidReadChange::MidReadChange(std::string target, FileChange change) : state_(std::make_shared<State>()) {
    state_->target = std::move(target);
    state_->change = change;
}

std::function<int(const std::string&)> MidReadChange::opener() const {
    return [state = state_](const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        std::lock_guard<std::mutex> lock(state->mutex);
        if (fd >= 0) {
            state->paths[fd] = path;
            // Descriptor numbers are reused, so each open starts its count afresh.
            state->reads[fd] = 0;
        }
        return fd;
    };
}

std::function<long(int, void*, std::size_t)> MidReadChange::reader() const {
    return [state = state_](int fd, void* into, std::size_t count) {
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            // Reads count per descriptor: two descriptors with one read each change nothing, and
            // the first to ask for a second read sets off the change, before that read runs.
            if (!state->done && state->paths[fd] == state->target && ++state->reads[fd] == 2) {
                state->done = true;
                state->changed = ChangeFile(state->target, state->change);
            }
        }
        return long(::read(fd, into, count));
    };
}

bool MidReadChange::changed() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->changed;
}

} // namespace toolstest
