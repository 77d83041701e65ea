#include "volumeanswers.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace volume {

namespace {

using Clock = std::chrono::steady_clock;

// Where a walk along a path stands: `at` is a folder path with no link in it, `rest` the names
// still to walk from there, `links` the links read so far.
struct Walk {
    QString at = QStringLiteral("/");
    QStringList rest;
    int links = 0;
    bool own = true;      // the path's own (last) name is still to be looked at
    bool ownLink = false; // it was, and it is a link
};

// A walk follows at most as many links as the kernel does before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

// What an ask's thread answers, written by its job and read by its callers once the ask is done.
struct Answer {
    VolumeState state;
    bool walked = false; // the walk ended here; else `next` goes on on another mount
    bool worked = false; // the caller's work was done at the walk's end (walkAsk)
    PathState path;
    Walk next;
    QVector<FolderEntry> entries;
    std::vector<std::pair<int, Walk>> pending; // links among the entries that lead to another mount
};

struct Lane;
struct Mount;

struct Ask {
    QString question;                 // what was asked of the mount, the same text for the same question
    std::function<void(Answer&)> job; // until its thread takes it
    Lane* lane = nullptr;             // the lane of its mount that asks it
    int waiting = 0;                  // its callers still waiting for it
    bool done = false;
    // A caller stopped waiting for it: it had shown no sign of life for that caller's wait (a slow
    // call, or a mount that stopped answering). Written under the lock; read by its thread too.
    std::atomic<bool> givenUp{false};
    // Its callers left it under way (a Cancel), which says nothing of the mount; as givenUp.
    std::atomic<bool> left{false};
    bool started = false;     // its thread has begun to ask, at `startedAt`
    bool startWaited = false; // a caller waits for it to begin
    Clock::time_point startedAt;
    // Its thread's last sign of life while it asks (a name looked at, an entry read, a file opened,
    // a piece of work done), in the clock's ticks: written without the lock.
    std::atomic<Clock::rep> beat{0};
    // Nobody waits for its answer any more: a listing ends at its next entry.
    std::atomic<bool> stop{false};
    Answer answer; // once done
};

// One lock for the threads, their asks and the answers: held only to read or write them.
std::mutex& lock() {
    static std::mutex* m = new std::mutex; // outlives every thread left on a silent mount
    return *m;
}
std::condition_variable& answered() {
    static auto* c = new std::condition_variable;
    return *c;
}

// The threads of a mount that ask it, in one of two lanes. The asks of the window (AskPath,
// AskFolder, AskVolumes, AskMakeFolder) each begin at once on a thread of their own, one kept from
// an ask before or a new one, so that none waits for another, however long that one's answer. The
// work of runs (WorkRun, AskWork: a scan's reads, a copy's, a check's) is asked in turn by one
// thread, so a run of files starts no thread per file. Threads are kept while asks come and end
// after kIdle without one. A mount that stops answering holds the threads that were asking it
// then, and no more: while an ask of it is given up, the mount is silent, in both lanes, and the
// asks of it not begun, and those that come, are told "no answer" at once; once the mount answers,
// its threads go on with the asks still waited for.
struct Lane {
    Lane(bool inTurn, Mount* mount) : inTurn(inTurn), mount(mount) {}
    const bool inTurn;                       // one thread asks in turn (runs); else one per ask
    Mount* const mount;
    std::deque<std::shared_ptr<Ask>> queue;  // asked, not begun
    std::vector<std::shared_ptr<Ask>> under; // being asked, one per busy thread
    int threads = 0;                         // serving the lane
    int idle = 0;                            // of those, waiting for an ask
    std::condition_variable queued;
};

struct Mount {
    // The last time any of its threads, in either lane, got an answer from it (a call that
    // returned, an ask done), in the clock's ticks: written without the lock.
    std::atomic<Clock::rep> life{0};
    // Its pace: the longest a thread of it has been seen to wait for an answer that came while its
    // caller still waited (from the ask's start or a sign of life to the next), in the clock's
    // ticks: a few microseconds for a disk, a second or two for a share over a slow link.
    std::atomic<Clock::rep> pace{0};
    Lane asks{false, this};
    Lane runs{true, this};
};

// How much longer than its pace a mount may leave an ask given up without a sign of life before
// later callers who would wait longer are told at once: a call that takes a little longer than
// the slowest seen is slow; one that takes several times as long is one the mount does not answer.
constexpr int kPaceMargin = 3;

constexpr auto kIdle = std::chrono::seconds(10);

// The mounts by their mount point; never removed (a mount's entry is small).
Mount& mountOf(const QString& key) {
    static auto* m = new std::map<QString, std::unique_ptr<Mount>>;
    std::unique_ptr<Mount>& mount = (*m)[key];
    if (!mount) mount = std::make_unique<Mount>();
    return *mount;
}

// The ask this thread is asking, for its signs of life.
thread_local Ask* asking = nullptr;

bool stopped() {
    return asking && asking->stop.load(std::memory_order_relaxed);
}

// Whether an ask given up by its caller is still under way on `m` (a slow call, or a silent mount).
bool givenUpUnderWay(const Mount& m) {
    for (const Lane* lane : {&m.asks, &m.runs})
        for (const std::shared_ptr<Ask>& a : lane->under)
            if (a->givenUp) return true;
    return false;
}

// The last sign of life of the thread asking the begun `ask`.
Clock::time_point lastSign(const Ask& ask) {
    return std::max(ask.startedAt,
                    Clock::time_point(Clock::duration(ask.beat.load(std::memory_order_relaxed))));
}

// Whether the mount is silent for a caller who would wait `budget`. Silence is no sign of life:
// an ask under way on it was given up by its caller, or left by its callers (a scan cancelled on a
// share that stopped answering leaves a thread held there), and since that ask's last sign of life
// neither its thread nor any other thread of the mount has got an answer from it, for as long as
// this caller would wait, or (for an ask given up, once a call of the mount has been seen to
// answer) for several times the mount's pace: a thread held in one call that long is stuck, not
// slow. So an ask given up by the window's short wait
// in a call on a share over a slow link, whose calls are seen to take about that long, leaves
// a caller who waits longer (a run) its own wait, and a mount whose threads go on getting
// answers, however slowly, is never silent; while after an ask given up on a mount that stopped
// answering (its calls seen to take far less), later asks of it are told at once.
bool silentFor(const Mount& m, Clock::duration budget) {
    const Clock::time_point now = Clock::now();
    const Clock::time_point life(Clock::duration(m.life.load(std::memory_order_relaxed)));
    const Clock::duration stuck = Clock::duration(m.pace.load(std::memory_order_relaxed)) * kPaceMargin;
    for (const Lane* lane : {&m.asks, &m.runs})
        for (const std::shared_ptr<Ask>& a : lane->under) {
            if (!a->givenUp && !a->left) continue;
            const Clock::duration still = now - std::max(lastSign(*a), life);
            if (still >= budget || (a->givenUp && stuck > Clock::duration::zero() && still > stuck)) return true;
        }
    return false;
}

// A sign of life of the thread asking `ask`: for the ask, and for its mount, whose pace it sets
// when its caller still waited.
void beat(Ask& ask) {
    const Clock::time_point now = Clock::now();
    Mount& m = *ask.lane->mount;
    if (!ask.givenUp && !ask.left) {
        const Clock::rep took = (now - lastSign(ask)).count();
        Clock::rep pace = m.pace.load(std::memory_order_relaxed);
        while (took > pace && !m.pace.compare_exchange_weak(pace, took, std::memory_order_relaxed)) {
        }
    }
    ask.beat.store(now.time_since_epoch().count(), std::memory_order_relaxed);
    m.life.store(now.time_since_epoch().count(), std::memory_order_relaxed);
}

// A thread of `lane`: asks the queued questions, each answer written into its ask.
void serve(Lane* lane) {
    std::unique_lock<std::mutex> hold(lock());
    for (;;) {
        ++lane->idle;
        const bool come = lane->queued.wait_for(hold, kIdle, [lane] { return !lane->queue.empty(); });
        --lane->idle;
        if (!come) {
            --lane->threads;
            return;
        }
        const std::shared_ptr<Ask> ask = lane->queue.front();
        lane->queue.pop_front();
        lane->under.push_back(ask);
        ask->started = true;
        ask->startedAt = Clock::now();
        std::function<void(Answer&)> job = std::move(ask->job);
        ask->job = nullptr;
        // Only a caller waiting for the start is woken by it: one waiting for the answer would
        // wake for nothing, a wake more for each ask.
        if (ask->startWaited) answered().notify_all();
        hold.unlock();
        Answer answer;
        asking = ask.get();
        job(answer);
        beat(*ask); // its last call returned
        asking = nullptr;
        job = nullptr;
        hold.lock();
        ask->answer = std::move(answer);
        ask->done = true;
        lane->under.erase(std::find(lane->under.begin(), lane->under.end(), ask));
        answered().notify_all();
    }
}

// The asks queued so far (CountAsks), under lock().
AskCount& counted() {
    static AskCount count;
    return count;
}

// Queues the ask `question` on `lane` (the lock held), for one caller: a thread of the lane waiting
// for an ask takes it; else a new thread does, unless the lane asks in turn and has its thread.
std::shared_ptr<Ask> queueAsk(Lane& lane, const QString& question, std::function<void(Answer&)> job) {
    ++counted().Queued;
    auto ask = std::make_shared<Ask>();
    ask->question = question;
    ask->job = std::move(job);
    ask->lane = &lane;
    ask->waiting = 1;
    lane.queue.push_back(ask);
    if (lane.idle >= int(lane.queue.size()) || (lane.inTurn && lane.threads > 0)) {
        lane.queued.notify_one();
        return ask;
    }
    ++lane.threads;
    std::thread(serve, &lane).detach();
    return ask;
}

// How long the machine may take to run a thread for an ask that no other ask or work of its mount
// is ahead of (a window's ask always): the time before it runs is the machine's, not the mount's,
// and does not count against it.
constexpr auto kStartAllowance = std::chrono::seconds(5);

// How often a waiting caller with something to do meanwhile (a WaitTurn) is let do it.
constexpr auto kTurnEvery = std::chrono::milliseconds(20);

// Waits on `answered()` until `until` or `over`, turning `turn` between short waits with the lock
// released; `left` once the turn asked to stop.
template <class Over>
bool waitTurning(std::unique_lock<std::mutex>& hold, Clock::time_point until, Over over, const WaitTurn& turn,
                 bool& left) {
    if (!turn) return answered().wait_until(hold, until, over);
    for (;;) {
        const Clock::time_point slice = std::min(until, Clock::now() + kTurnEvery);
        if (answered().wait_until(hold, slice, over)) return true;
        if (slice >= until) return false;
        hold.unlock();
        const bool go = turn();
        hold.lock();
        if (over()) return true;
        if (!go) {
            left = true;
            return false;
        }
    }
}

// The last sign of life of the work a run's lane does ahead of an ask queued behind it; empty when
// nothing is under way there (its thread is being woken or started, which is the machine's time).
std::optional<Clock::time_point> workAhead(const Lane& lane) {
    if (!lane.inTurn || lane.under.empty()) return std::nullopt;
    return lastSign(*lane.under.front());
}

// Waits for `ask` of the mount `m`, for a caller who began waiting at `askedAt` and waits through
// `budget` of silence: until it is answered, or until the mount has shown no sign of life for
// `budget`, counted from the latest of the caller's start, the ask's start and each sign of its
// thread (or, for an ask queued behind a run's work, of that work). An ask that no thread has
// begun a wait's length after it was asked, with nothing of the mount's ahead of it, waits for the
// machine to begin it (kStartAllowance). The caller is woken by the answer alone, unless the ask is
// slow. False when it was not answered, or its mount fell silent before it was begun, or the
// caller's turn asked to stop (`left`).
bool waitForAnswer(std::unique_lock<std::mutex>& hold, Ask& ask, Mount& m, Clock::duration budget,
                   Clock::time_point askedAt, const WaitTurn& turn, bool& left) {
    const auto over = [&] { return ask.done || (!ask.started && silentFor(m, budget)); };
    for (;;) {
        if (over()) return ask.done;
        Clock::time_point until = askedAt + budget;
        const std::optional<Clock::time_point> ahead = ask.started ? std::nullopt : workAhead(*ask.lane);
        if (ask.started || ahead) {
            until = std::max(askedAt, ask.started ? lastSign(ask) : *ahead) + budget;
            // A caller that turns its window holds nothing: any answer of the mount meanwhile (its
            // requests served in turn behind others', on a share over a slow link) is a sign of
            // life for it too.
            if (turn)
                until = std::max(until, Clock::time_point(Clock::duration(m.life.load(std::memory_order_relaxed))) +
                                            budget);
            if (Clock::now() >= until) return false;
        } else if (Clock::now() >= until) {
            ask.startWaited = true;
            if (!waitTurning(
                    hold, askedAt + kStartAllowance, [&] { return over() || ask.started; }, turn, left) &&
                (left || !ask.started))
                return false;
            continue;
        }
        if (waitTurning(hold, until, over, turn, left)) return ask.done;
        if (left) return false;
    }
}

// One caller stops waiting for `ask`: one that left it (`left`: its turn asked to stop) says
// nothing of the mount; else the mount was silent for the caller's wait, and an ask under way
// is marked given up: its mount is silent for later callers as silentFor tells. An ask not begun that nobody waits for leaves its queue; one
// under way that nobody waits for is told to stop where it can.
void giveUp(const std::shared_ptr<Ask>& ask, bool left = false) {
    const bool last = --ask->waiting <= 0;
    if (!left && ask->started) ask->givenUp = true;
    if (last && !ask->done) {
        if (ask->started) {
            ask->left = true;
            ask->stop = true;
        } else {
            ask->givenUp = true;
            std::deque<std::shared_ptr<Ask>>& queue = ask->lane->queue;
            queue.erase(std::remove(queue.begin(), queue.end(), ask), queue.end());
        }
    }
    answered().notify_all();
}

// One caller has its answer.
void taken(Ask& ask) {
    --ask.waiting;
}

using LaneOf = Lane Mount::*;

// Asks `questions[i]` of the mount point `keys[i]` on its lane `lane` side by side and waits
// through `budget` of silence of each; an entry is null for a key that has not answered. A silent
// mount gets no ask and no wait. The same question under way or queued in the lane, and still
// waited for, is waited for again, not asked twice.
std::vector<std::shared_ptr<Ask>> askAll(const QStringList& keys, const QStringList& questions,
                                         Clock::duration budget, LaneOf lane,
                                         const std::function<void(int, Answer&)>& job,
                                         const WaitTurn& turn = {}) {
    // A caller that turns its window while it waits holds nothing: it waits through a run's
    // silence, so a share over a slow link, whose one call takes about a second, is waited for
    // from its first ask on.
    if (turn) budget = std::max(budget, Clock::duration(std::chrono::milliseconds(kRunWaitMs)));
    std::vector<std::shared_ptr<Ask>> mine(keys.size());
    std::vector<Mount*> by(keys.size(), nullptr);
    const Clock::time_point askedAt = Clock::now();
    std::unique_lock<std::mutex> hold(lock());
    bool left = false;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        Mount& m = mountOf(keys[i]);
        by[i] = &m;
        // A call given up by a shorter wait is still under way on the mount: this caller, who
        // would wait longer, waits for it to return (a share over a slow link) or for the silence
        // to last its own wait, rather than put another thread into that silence.
        if (!left && givenUpUnderWay(m) && !silentFor(m, budget))
            waitTurning(
                hold, askedAt + budget, [&m, budget] { return !givenUpUnderWay(m) || silentFor(m, budget); }, turn,
                left);
        if (left || silentFor(m, budget)) continue;
        Lane& l = m.*lane;
        for (const std::shared_ptr<Ask>& a : l.under)
            if (!a->givenUp && !a->left && a->question == questions[i]) mine[i] = a;
        for (const std::shared_ptr<Ask>& a : l.queue)
            if (!mine[i] && a->question == questions[i]) mine[i] = a;
        if (mine[i]) {
            ++mine[i]->waiting;
            continue;
        }
        mine[i] = queueAsk(l, questions[i], [job, i = int(i)](Answer& answer) { job(i, answer); });
        ++counted().Alone;
    }
    for (size_t i = 0; i < mine.size(); ++i) {
        if (!mine[i]) continue;
        if (left || !waitForAnswer(hold, *mine[i], *by[i], budget, askedAt, turn, left)) {
            giveUp(mine[i], left);
            mine[i].reset();
        } else {
            taken(*mine[i]);
        }
    }
    return mine;
}

std::shared_ptr<Ask> askOne(const QString& key, const QString& question, Clock::duration budget, LaneOf lane,
                            const std::function<void(Answer&)>& job, const WaitTurn& turn = {}) {
    return askAll(
               {key}, {question}, budget, lane, [job](int, Answer& answer) { job(answer); }, turn)
        .front();
}

QString childOf(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Takes the walk's leading "." and ".." names, which need no file system (`at` has no link).
void settle(Walk& walk) {
    while (!walk.rest.isEmpty() &&
           (walk.rest.front() == QLatin1String(".") || walk.rest.front() == QLatin1String(".."))) {
        if (walk.rest.takeFirst() == QLatin1String("..") && walk.at != QLatin1String("/")) {
            walk.at.truncate(walk.at.lastIndexOf(QLatin1Char('/')));
            if (walk.at.isEmpty()) walk.at = QStringLiteral("/");
        }
    }
}

// What the walk touches next: the next name under `at`, or `at` itself at the end.
QString nextTouched(const Walk& walk) {
    return walk.rest.isEmpty() ? walk.at : childOf(walk.at, walk.rest.front());
}

// The walk's end: `path`, with no link in it, is what `st` says.
void ended(const QString& path, const struct stat& st, Answer& answer) {
    answer.path.Exists = true;
    answer.path.IsFolder = S_ISDIR(st.st_mode);
    answer.path.IsFile = S_ISREG(st.st_mode);
    answer.path.Target = path;
    answer.path.Size = qint64(st.st_size);
}

// Walks on as far as the walk stays on the mount `key` (run on that mount's thread): each name
// is looked at without following it, a link's text is read and put in its place. Ends the walk
// (`walked`) or leaves in `next` where another mount takes it on.
void walkOn(Walk walk, const QString& key, const QVector<MountEntry>& table, Answer& answer) {
    for (;;) {
        settle(walk);
        const QString touched = nextTouched(walk);
        if (MountPointOf(touched, table) != key) {
            answer.next = walk;
            return;
        }
        answer.walked = true;
        answer.path.IsLink = walk.ownLink;
        struct stat st;
        const int looked = ::lstat(QFile::encodeName(touched).constData(), &st);
        StillAnswering();
        if (looked != 0) return; // not there
        // While the own name is unread it stays last: a link read before it puts its names ahead.
        if (walk.own && walk.rest.size() == 1) {
            walk.own = false;
            walk.ownLink = answer.path.IsLink = S_ISLNK(st.st_mode);
        }
        if (walk.rest.isEmpty()) return ended(touched, st, answer);
        if (S_ISLNK(st.st_mode)) {
            if (++walk.links > kMaxLinks) return;
            QByteArray text(st.st_size > 0 ? qsizetype(st.st_size) + 1 : 4096, '\0');
            const ssize_t n =
                ::readlink(QFile::encodeName(touched).constData(), text.data(), size_t(text.size()));
            StillAnswering();
            if (n <= 0) return;
            text.truncate(qsizetype(n));
            const QString target = QFile::decodeName(text);
            walk.rest.removeFirst();
            walk.rest = target.split(QLatin1Char('/'), Qt::SkipEmptyParts) + walk.rest;
            if (target.startsWith(QLatin1Char('/'))) walk.at = QStringLiteral("/");
        } else if (walk.rest.size() > 1 && !S_ISDIR(st.st_mode)) {
            return; // a file on the way: nothing under it
        } else {
            walk.at = touched;
            walk.rest.removeFirst();
            if (walk.rest.isEmpty()) return ended(touched, st, answer);
        }
        answer.walked = false;
    }
}

// Whether the folder `at` (on the mount `key`) holds a sub-folder; a link in it, or one that
// cannot be told, counts as one (asked when the folder is opened).
bool holdsSubFolder(const QString& at) {
    DIR* dir = ::opendir(QFile::encodeName(at).constData());
    StillAnswering();
    if (!dir) return false;
    bool found = false;
    while (const dirent* e = ::readdir(dir)) {
        StillAnswering();
        if (stopped()) break;
        if (e->d_name[0] == '.') continue; // hidden, and "." and ".."
        if (e->d_type == DT_DIR || e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// Lists the folder `at` (run on the thread of its mount `key`): each link is followed as far as
// it stays on that mount, the rest left in `pending`; with `lookInside`, whether each sub-folder
// on the mount holds one in turn. Each entry read, and each look at one, is a sign of life: a large
// folder is never taken for a silent one while it is being read. Stops early once nobody waits.
void listOn(const QString& at, const QString& key, const QVector<MountEntry>& table, bool lookInside,
            bool withSizes, Answer& answer) {
    DIR* dir = ::opendir(QFile::encodeName(at).constData());
    StillAnswering();
    if (!dir) return;
    const int fd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        StillAnswering();
        if (stopped()) break;
        const QString name = QFile::decodeName(e->d_name);
        if (name == QLatin1String(".") || name == QLatin1String("..")) continue;
        FolderEntry entry;
        entry.Name = name;
        // Bytes that are not UTF-8 decode to U+FFFD, which encodes back to other bytes.
        entry.NameIsText =
            !name.contains(QChar::ReplacementCharacter) || QFile::encodeName(name) == e->d_name;
        const QString path = childOf(at, name);
        // A mount point in the folder is told by the folder's own entry: its own file system is
        // not asked here.
        const bool mountPoint = MountPointOf(path, table) != key;
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN && !mountPoint) {
            struct stat st;
            const int looked = ::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW);
            StillAnswering();
            if (looked == 0)
                type = S_ISDIR(st.st_mode)   ? DT_DIR
                       : S_ISREG(st.st_mode) ? DT_REG
                       : S_ISLNK(st.st_mode) ? DT_LNK
                                             : DT_UNKNOWN;
        }
        entry.IsLink = type == DT_LNK;
        entry.IsFolder = type == DT_DIR;
        entry.IsFile = type == DT_REG;
        QString inside = entry.IsFolder && !mountPoint ? path : QString();
        if (entry.IsLink) {
            Walk walk;
            walk.at = at;
            walk.rest = QStringList{name};
            Answer followed;
            walkOn(walk, key, table, followed);
            if (!followed.walked) {
                answer.pending.emplace_back(int(answer.entries.size()), followed.next);
                entry.HasSubFolders = true;
            } else {
                entry.IsFolder = followed.path.IsFolder;
                entry.IsFile = followed.path.IsFile;
                entry.Size = followed.path.Size;
                if (entry.IsFolder) inside = followed.path.Target;
            }
        }
        if (entry.IsFolder && mountPoint) entry.HasSubFolders = true;
        if (lookInside && !inside.isEmpty()) entry.HasSubFolders = holdsSubFolder(inside);
        if (withSizes && entry.IsFile && !entry.IsLink) {
            // Opened without waiting, as a file list shows an unreadable file's size as 0.
            const int file = ::openat(fd, e->d_name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
            StillAnswering();
            struct stat st;
            if (file >= 0 && ::fstat(file, &st) == 0 && S_ISREG(st.st_mode)) entry.Size = qint64(st.st_size);
            if (file >= 0) ::close(file);
            StillAnswering();
        }
        answer.entries << entry;
    }
    ::closedir(dir);
}

// One step of a walk: the ask of the mount `key` that walks on as far as that mount goes; with
// `list`, the folder it ends on is listed on the same thread (listOn); `work`, when given, is done
// on the thread of the mount where the walk ends (`own`, its question of its own: never shared).
struct WalkStep {
    QString key;
    QString question;
    std::function<void(Answer&)> job;
};

WalkStep walkStep(Walk& walk, const QVector<MountEntry>& table, bool list, bool lookInside, bool withSizes,
                  const std::function<void(const PathState&)>& work, const QString& own) {
    settle(walk);
    WalkStep step;
    step.key = MountPointOf(nextTouched(walk), table);
    step.question =
        QStringLiteral("%1\n%2\n%3\n%4\n%5")
            .arg(list ? QStringLiteral("list%1%2").arg(lookInside ? "+inside" : "", withSizes ? "+sizes" : "")
                 : work ? own
                        : QStringLiteral("path"),
                 walk.at, walk.rest.join(QLatin1Char('/')))
            .arg(walk.links)
            .arg(walk.own       ? 2
                 : walk.ownLink ? 1
                                : 0);
    step.job = [walk, key = step.key, table, list, lookInside, withSizes, work](Answer& answer) {
        walkOn(walk, key, table, answer);
        if (list && answer.walked && answer.path.IsFolder && MountPointOf(answer.path.Target, table) == key)
            listOn(answer.path.Target, key, table, lookInside, withSizes, answer);
        if (work && answer.walked &&
            (!answer.path.Exists || MountPointOf(answer.path.Target, table) == key)) {
            work(answer.path);
            answer.worked = true;
        }
    };
    return step;
}

// The walk of `path` mount by mount, each step asked of its own mount's `lane` and waited for
// through `budget` of silence (walkStep).
std::shared_ptr<Ask> walkAsk(Walk walk, Clock::duration budget, const QVector<MountEntry>& table, LaneOf lane,
                             bool list = false, bool lookInside = false, bool withSizes = false,
                             const WaitTurn& turn = {},
                             const std::function<void(const PathState&)>& work = {}) {
    static std::atomic<quint64> works{0};
    const QString own = work ? QStringLiteral("work%1").arg(++works) : QString();
    for (;;) {
        const WalkStep step = walkStep(walk, table, list, lookInside, withSizes, work, own);
        const std::shared_ptr<Ask> asked = askOne(step.key, step.question, budget, lane, step.job, turn);
        if (!asked || asked->answer.walked) return asked;
        walk = asked->answer.next;
    }
}

Walk walkOf(const QString& path) {
    Walk walk;
    // Not cleaned first: ".." after a link leads from where the link leads, as the kernel has it.
    walk.rest = (QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path)
                    .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return walk;
}

} // namespace

void StillAnswering() {
    if (Ask* ask = asking) beat(*ask);
}

namespace {

Clock::duration budgetOf(int waitMs) {
    return std::chrono::milliseconds(std::max(0, waitMs));
}

} // namespace

std::vector<std::optional<VolumeState>> AskVolumes(const QStringList& roots, int waitMs, const WaitTurn& turn) {
    QStringList questions;
    for (const QString& root : roots)
        questions << QStringLiteral("volume\n") + root;
    const std::vector<std::shared_ptr<Ask>> asked =
        askAll(roots, questions, budgetOf(waitMs), &Mount::asks, [roots](int i, Answer& answer) {
            const QStorageInfo storage(roots[i]);
            answer.state.Ready = storage.isValid() && storage.isReady();
            if (answer.state.Ready) {
                answer.state.BytesTotal = storage.bytesTotal();
                answer.state.BytesFree = storage.bytesFree();
                answer.state.Label = storage.name();
            }
        },
        turn);
    std::vector<std::optional<VolumeState>> out(roots.size());
    for (size_t i = 0; i < asked.size(); ++i)
        if (asked[i]) out[i] = asked[i]->answer.state;
    return out;
}

QString MountPointOf(const QString& path, const QVector<MountEntry>& table) {
    QString at;
    for (const MountEntry& entry : table) {
        const QString& point = entry.MountPoint;
        const bool holds =
            point == QLatin1String("/")
                ? path.startsWith(QLatin1Char('/'))
                : path == point || (path.startsWith(point) && path.at(point.size()) == QLatin1Char('/'));
        if (holds && point.size() > at.size()) at = point;
    }
    return at;
}

std::optional<PathState> AskPath(const QString& path, int waitMs) {
    return AskPath(path, waitMs, {});
}

std::optional<PathState> AskPath(const QString& path, int waitMs, const WaitTurn& turn) {
    const std::shared_ptr<Ask> asked =
        walkAsk(walkOf(path), budgetOf(waitMs), ReadMountTable(), &Mount::asks, false, false, false, turn);
    if (!asked) return std::nullopt;
    return asked->answer.path;
}

std::optional<bool> AskIsFolder(const QString& path, int waitMs) {
    const std::optional<PathState> state = AskPath(path, waitMs);
    if (!state) return std::nullopt;
    return state->IsFolder;
}

std::optional<bool> AskMakeFolder(const QString& path, int waitMs) {
    return AskMakeFolder(path, waitMs, {});
}

std::optional<bool> AskMakeFolder(const QString& path, int waitMs, const WaitTurn& turn) {
    // The nearest folder there, its links read: the folders missing under it are made on its mount.
    QString at =
        QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path);
    QStringList missing;
    std::optional<PathState> there;
    for (;;) {
        there = AskPath(at, waitMs, turn);
        if (!there) return std::nullopt;
        if (there->Exists || at == QLatin1String("/")) break;
        missing.prepend(at.section(QLatin1Char('/'), -1));
        at = at.section(QLatin1Char('/'), 0, -2);
        if (at.isEmpty()) at = QStringLiteral("/");
    }
    if (!there->IsFolder) return false;
    if (missing.isEmpty()) return true;
    const QString made = childOf(there->Target, missing.join(QLatin1Char('/')));
    const std::shared_ptr<Ask> asked = askOne(
        MountPointOf(there->Target, ReadMountTable()), QStringLiteral("make\n") + made, budgetOf(waitMs),
        &Mount::asks, [made](Answer& answer) { answer.path.Exists = QDir().mkpath(made); }, turn);
    if (!asked) return std::nullopt;
    return asked->answer.path.Exists;
}

std::optional<QVector<FolderEntry>> AskFolder(const QString& path, int waitMs, bool lookInside,
                                              bool withSizes) {
    return AskFolder(path, waitMs, lookInside, withSizes, {});
}

namespace {

// The answer of AskFolder from the ask `asked` that walked to the folder and listed it: each link
// in it that leads to another mount is asked there (on the same `lane`) with a wait of its own,
// so that one link to a silent share leaves the others their answers.
std::optional<QVector<FolderEntry>> folderOf(const std::shared_ptr<Ask>& asked,
                                             const QVector<MountEntry>& table, Clock::duration budget,
                                             LaneOf lane, bool withSizes, const WaitTurn& turn,
                                             PathState* folder) {
    if (!asked) return std::nullopt;
    const Answer& answer = asked->answer;
    if (folder) *folder = answer.path;
    if (!answer.path.IsFolder) return QVector<FolderEntry>();
    QVector<FolderEntry> entries = answer.entries;
    bool left = false;
    for (const auto& [i, walk] : answer.pending) {
        FolderEntry& entry = entries[i];
        // Once the caller's turn asked to stop, the links left are left unasked.
        if (left || (turn && !turn())) {
            left = true;
            entry.Answered = false;
            continue;
        }
        const std::shared_ptr<Ask> target = walkAsk(walk, budget, table, lane, false, false, false, turn);
        entry.Answered = target != nullptr;
        if (!target) continue;
        entry.IsFolder = target->answer.path.IsFolder;
        entry.IsFile = target->answer.path.IsFile;
        if (withSizes && entry.IsFile) entry.Size = target->answer.path.Size;
    }
    return entries;
}

} // namespace

std::optional<QVector<FolderEntry>> AskFolder(const QString& path, int waitMs, bool lookInside,
                                              bool withSizes, const WaitTurn& turn, PathState* folder) {
    const QVector<MountEntry> table = ReadMountTable();
    return folderOf(
        walkAsk(walkOf(path), budgetOf(waitMs), table, &Mount::asks, true, lookInside, withSizes, turn),
        table, budgetOf(waitMs), &Mount::asks, withSizes, turn, folder);
}

std::optional<PathState> AskWork(const QString& path, const std::function<void(const PathState&)>& work,
                                 int waitMs, const WaitTurn& turn, bool linkFree) {
    WorkRun run(
        {path}, {linkFree}, [work](int, const PathState& file) { work(file); }, waitMs, turn);
    return run.Next();
}

namespace {

// How many files of a run its thread is given ahead of the one taken; topped up by half of it at
// a time, so that the thread is woken once for many files.
constexpr int kWorkAhead = 16;

// The question of a piece of work at the end of its walk: its own, never shared.
QString workAt(const QString& path) {
    static std::atomic<quint64> works{0};
    return QStringLiteral("work-at%1\n").arg(++works) + path;
}

} // namespace

struct WorkRun::Ahead {
    std::shared_ptr<Ask> ask;
    Mount* mount = nullptr;
    // Waits for the answer (`askedAt` when it was taken) through `budget` of silence, given up
    // when it does not come.
    std::shared_ptr<Ask> answer(Clock::time_point askedAt, Clock::duration budget, const WaitTurn& turn) {
        std::unique_lock<std::mutex> hold(lock());
        bool left = false;
        if (waitForAnswer(hold, *ask, *mount, budget, askedAt, turn, left)) {
            taken(*ask);
            return ask;
        }
        giveUp(ask, left);
        return nullptr;
    }
};

WorkRun::WorkRun(QStringList paths, std::vector<bool> linkFree, Work work, int waitMs, WaitTurn turn)
    : WorkRun(std::move(paths), std::move(linkFree), std::move(work), false, waitMs, std::move(turn)) {}

WorkRun::WorkRun(QStringList folders, int waitMs, WaitTurn turn)
    : WorkRun(std::move(folders), {}, {}, true, waitMs, std::move(turn)) {}

WorkRun::WorkRun(QStringList paths, std::vector<bool> linkFree, Work work, bool list, int waitMs,
                 WaitTurn turn)
    : paths_(std::move(paths)), linkFree_(std::move(linkFree)), work_(std::move(work)), list_(list),
      waitMs_(waitMs), turn_(std::move(turn)), table_(ReadMountTable()) {
    // A folder is walked from the root on its mount's thread: any absolute one is asked ahead.
    linkFree_.resize(size_t(paths_.size()), list_);
    ahead_.resize(size_t(paths_.size()));
    askAhead();
}

WorkRun::~WorkRun() {
    const std::lock_guard<std::mutex> hold(lock());
    for (const std::unique_ptr<Ahead>& ahead : ahead_)
        if (ahead) giveUp(ahead->ask, true);
}

void WorkRun::askAhead() {
    if (queued_ - next_ > kWorkAhead / 2) return;
    const int end = int(std::min<qsizetype>(paths_.size(), qsizetype(next_) + kWorkAhead));
    const std::lock_guard<std::mutex> hold(lock());
    for (; queued_ < end; ++queued_) {
        const int i = queued_;
        const QString& path = paths_[i];
        // A path with links is walked when it is taken; a silent mount is asked then, afresh.
        if (!linkFree_[size_t(i)] || !QDir::isAbsolutePath(path)) continue;
        Walk walk;
        WalkStep step;
        if (list_) {
            walk = walkOf(path);
            step = walkStep(walk, table_, true, false, false, {}, {});
        } else {
            PathState named;
            named.Target = path;
            step.key = MountPointOf(path, table_);
            step.question = workAt(path);
            step.job = [work = work_, i, named](Answer&) { work(i, named); };
        }
        Mount& m = mountOf(step.key);
        if (silentFor(m, budgetOf(waitMs_))) continue;
        auto ahead = std::make_unique<Ahead>();
        ahead->mount = &m;
        ahead->ask = queueAsk(m.runs, step.question, std::move(step.job));
        ahead_[size_t(i)] = std::move(ahead);
    }
}

// The next one of the run, `i` its place: what was asked ahead of it, if anything.
std::unique_ptr<WorkRun::Ahead> WorkRun::take(int& i) {
    i = next_++;
    std::unique_ptr<Ahead> ahead = std::move(ahead_[size_t(i)]);
    askAhead();
    return ahead;
}

std::optional<QVector<FolderEntry>> WorkRun::NextFolder(PathState* folder) {
    if (!list_ || next_ >= paths_.size()) return std::nullopt;
    int i = 0;
    const std::unique_ptr<Ahead> ahead = take(i);
    const Clock::duration budget = budgetOf(waitMs_);
    std::shared_ptr<Ask> asked;
    if (ahead) {
        asked = ahead->answer(Clock::now(), budget, turn_);
        // The walk goes on on another mount.
        if (asked && !asked->answer.walked)
            asked = walkAsk(asked->answer.next, budget, table_, &Mount::runs, true, false, false, turn_);
    } else {
        asked = walkAsk(walkOf(paths_[i]), budget, table_, &Mount::runs, true, false, false, turn_);
    }
    return folderOf(asked, table_, budget, &Mount::runs, false, turn_, folder);
}

std::optional<PathState> WorkRun::Next() {
    if (list_ || next_ >= paths_.size()) return std::nullopt;
    int i = 0;
    const std::unique_ptr<Ahead> ahead = take(i);
    const QString& path = paths_[i];
    const Clock::duration budget = budgetOf(waitMs_);
    PathState named;
    named.Target = path;
    if (ahead) {
        if (!ahead->answer(Clock::now(), budget, turn_)) return std::nullopt;
        return named;
    }
    const Work work = work_;
    if (linkFree_[size_t(i)] && QDir::isAbsolutePath(path)) {
        if (!askOne(
                MountPointOf(path, table_), workAt(path), budget, &Mount::runs,
                [work, i, named](Answer&) { work(i, named); }, turn_))
            return std::nullopt;
        return named;
    }
    const std::shared_ptr<Ask> asked =
        walkAsk(walkOf(path), budget, table_, &Mount::runs, false, false, false, turn_,
                [work, i](const PathState& file) { work(i, file); });
    if (!asked) return std::nullopt;
    const PathState there = asked->answer.path;
    if (asked->answer.worked) return there;
    // A file that is a mount point of its own is worked on by its own mount's thread.
    if (!askOne(
            MountPointOf(there.Target, table_), workAt(there.Target), budget, &Mount::runs,
            [work, i, there](Answer&) { work(i, there); }, turn_))
        return std::nullopt;
    return there;
}

AskCount CountAsks() {
    const std::lock_guard<std::mutex> hold(lock());
    return counted();
}

} // namespace volume
