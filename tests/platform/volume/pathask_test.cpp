// The one bounded ask of a path, against a share of the test's own (sharemount) that answers and
// then falls silent: links on the local disk into the share, a file on it, a chain of links, and a
// folder listing them. The checks run in a child of the test's program, inside the share's mount
// namespace; the test waits for it with a generous bound, so an ask that held its caller fails
// (the share's end frees it) in place of hanging.
#include "fusewaits.h"
#include "pathrun.h"
#include "pathtexts.h"
#include "sharechild.h"
#include "volumeanswers.h"

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <mutex>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <thread>
#include <unistd.h>

using volume::AskFolder;
using volume::AskIsFolder;
using volume::AskPath;
using volume::PathState;

using pathtexts::kAnswers;
using pathtexts::text;
using pathtexts::write;

namespace {

const char* const kInside = "CANTORRA_PATHASK_AT"; // the scratch folder, set in the child

} // namespace

// In the child: `at` holds "share" (the served copy of "served") and "disk", a local folder;
// "nas", "song", "chain" and "local" are links on the local disk.
TEST(PathAsk, ALinkIntoASilentShareSpoilsNoOtherAnswer) {
    const QString at = qEnvironmentVariable(kInside);
    if (at.isEmpty()) {
        // The parent: lays out the folders and runs this test again inside the share's namespace.
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) GTEST_SKIP() << "no /dev/fuse on this machine";
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString root = QDir(dir.path()).canonicalPath();
        const QDir d(root);
        ASSERT_TRUE(d.mkpath(QStringLiteral("served/music/album")) && d.mkpath(QStringLiteral("share")) &&
                    d.mkpath(QStringLiteral("disk/sub")));
        ASSERT_TRUE(write(root + QStringLiteral("/served/music/song.mp3"), "ID3"));
        ASSERT_TRUE(QFile::link(QStringLiteral("music"), root + QStringLiteral("/served/inshare")));
        ASSERT_TRUE(QFile::link(root + QStringLiteral("/share/music"), root + QStringLiteral("/nas")));
        ASSERT_TRUE(
            QFile::link(root + QStringLiteral("/share/music/song.mp3"), root + QStringLiteral("/song")));
        ASSERT_TRUE(QFile::link(QStringLiteral("nas/../music/album"), root + QStringLiteral("/chain")));
        ASSERT_TRUE(QFile::link(QStringLiteral("disk"), root + QStringLiteral("/local")));
        ASSERT_TRUE(QFile::link(QStringLiteral("disk/gone"), root + QStringLiteral("/dangling")));
        QProcessEnvironment env;
        env.insert(QLatin1String(kInside), root);
        // Freed memory is overwritten at once, so an ask whose worker outlives what its caller gave
        // it (the share answering again after the caller gave up) fails here, not by chance.
        env.insert(QStringLiteral("MALLOC_PERTURB_"), QStringLiteral("165"));
        env.insert(QStringLiteral("GLIBC_TUNABLES"), QStringLiteral("glibc.malloc.tcache_count=0"));
        ExpectPassedInside(RunInsideShare(root + QStringLiteral("/share"), root + QStringLiteral("/served"),
                                          QStringLiteral("PathAsk.ALinkIntoASilentShareSpoilsNoOtherAnswer"),
                                          env));
        return;
    }

    // The share answers: links read through it, a link of the share's own, a chain of links with
    // ".." after a link, and what is not there; a path whose own name is a link says so.
    const struct {
        const char* path;
        const char* expected;
    } answering[] = {
        {"/nas", "there link folder %1/share/music"},
        {"/song", "there link file %1/share/music/song.mp3"},
        {"/share/inshare/song.mp3", "there file %1/share/music/song.mp3"},
        {"/share/inshare", "there link folder %1/share/music"},
        {"/chain", "there link folder %1/share/music/album"},
        {"/local/sub/..", "there folder %1/disk"},
        {"/nas/nothing", "not there "},
        {"/song/under", "not there "},
        {"/dangling", "not there link "},
    };
    for (const auto& c : answering)
        EXPECT_EQ(text(AskPath(at + QLatin1String(c.path), kAnswers)),
                  QString::fromLatin1(c.expected).replace(QStringLiteral("%1"), at).toStdString())
            << c.path;

    // A folder is made on the mount its nearest folder lies on, through a link too.
    EXPECT_EQ(volume::AskMakeFolder(at + QStringLiteral("/nas/made/deeper"), kAnswers),
              std::optional<bool>(true));
    EXPECT_EQ(text(AskPath(at + QStringLiteral("/share/music/made/deeper"), kAnswers)),
              QStringLiteral("there folder %1/share/music/made/deeper").arg(at).toStdString());
    EXPECT_EQ(volume::AskMakeFolder(at + QStringLiteral("/song/made"), kAnswers), std::optional<bool>(false));

    // Silent from now on: the server reads each request and waits.
    ASSERT_EQ(::kill(::getppid(), SIGUSR1), 0);
    // A typed folder whose link leads into the share does not answer; every other mount answers
    // as before, a folder on the local disk beside the link included.
    EXPECT_EQ(AskIsFolder(at + QStringLiteral("/nas"), 500), std::nullopt);
    EXPECT_EQ(AskIsFolder(at + QStringLiteral("/disk"), kAnswers), std::optional<bool>(true));
    EXPECT_EQ(AskIsFolder(at + QStringLiteral("/local/sub"), kAnswers), std::optional<bool>(true));
    EXPECT_EQ(AskIsFolder(QStringLiteral("/"), kAnswers), std::optional<bool>(true));
    EXPECT_EQ(AskIsFolder(at + QStringLiteral("/disk/missing"), kAnswers), std::optional<bool>(false));
    // Later asks of the silent share, by any route, are told at once: no second thread waits.
    for (const char* path : {"/nas", "/song", "/chain", "/share/music", "/share"})
        EXPECT_EQ(AskPath(at + QLatin1String(path), kAnswers), std::nullopt) << path;
    EXPECT_EQ(volume::AskMakeFolder(at + QStringLiteral("/nas/other"), kAnswers), std::nullopt);
    EXPECT_EQ(volume::AskMakeFolder(at + QStringLiteral("/disk/made"), kAnswers), std::optional<bool>(true));
    const int waiting = ThreadsWaitingOnFuse();
    if (waiting >= 0) {
        EXPECT_EQ(waiting, 1);
    }

    // The folder holding the links lists at once: the links into the share do not answer, the
    // mount point is a folder unasked, the local link is a folder.
    const std::optional<QVector<volume::FolderEntry>> entries = AskFolder(at, kAnswers);
    ASSERT_TRUE(entries.has_value());
    QStringList told;
    for (const volume::FolderEntry& e : *entries)
        told << e.Name + (e.IsLink ? QStringLiteral(" link") : QString()) +
                    (!e.Answered  ? QStringLiteral(" does not answer")
                     : e.IsFolder ? QStringLiteral(" folder")
                     : e.IsFile   ? QStringLiteral(" file")
                                  : QStringLiteral(" other"));
    told.sort();
    EXPECT_EQ(
        told.join(QStringLiteral(", ")).toStdString(),
        "chain link does not answer, dangling link other, disk folder, local link folder, nas link does "
        "not answer, served folder, share folder, song link does not answer");

    // The share answers again: the ask it held ends, and the next ask of it asks afresh.
    ASSERT_EQ(::kill(::getppid(), SIGUSR2), 0);
    std::optional<PathState> again;
    // Asked again until the share has taken the signal (it looks ten times a second), 60 s at most.
    for (int tries = 0; tries < 600 && !again; ++tries) {
        again = AskPath(at + QStringLiteral("/song"), kAnswers);
        if (!again) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(text(again), QStringLiteral("there link file %1/share/music/song.mp3").arg(at).toStdString());
}

// A scan cancelled while the share is silent leaves the ask under way to end on its own: the
// share's worker stays held there. The asks that follow (the user's next step on the share's
// files) are told "does not answer" as after any silent ask: the first once its own wait is over,
// the rest at once, none of them waiting for the held worker to begin it (five seconds each, for
// every file, before).
TEST(PathAsk, AnAskLeftOnASilentShareHoldsNoLaterAsk) {
    const QString at = qEnvironmentVariable(kInside);
    if (at.isEmpty()) {
        ShareScratch scratch;
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) GTEST_SKIP() << "no /dev/fuse on this machine";
        ASSERT_TRUE(scratch.Made());
        for (const char* name : {"one.mp3", "two.mp3", "three.mp3", "four.mp3"})
            ASSERT_TRUE(write(scratch.root + QStringLiteral("/served/") + QLatin1String(name), "ID3"));
        scratch.RunTest(kInside, QStringLiteral("PathAsk.AnAskLeftOnASilentShareHoldsNoLaterAsk"));
        return;
    }
    const QString share = at + QStringLiteral("/share/");
    ASSERT_EQ(text(AskPath(share + QStringLiteral("one.mp3"), kAnswers)),
              (QStringLiteral("there file ") + share + QStringLiteral("one.mp3")).toStdString());

    ASSERT_EQ(::kill(::getppid(), SIGUSR1), 0);
    // Cancel: the caller's turn asks to stop while the ask waits on the silent share.
    int turns = 0;
    EXPECT_EQ(AskPath(share + QStringLiteral("two.mp3"), kAnswers, [&] { return ++turns < 5; }), std::nullopt);

    // Each later ask counts the turns its caller waits (one every 20 ms or so).
    std::vector<int> waited;
    for (const char* name : {"three.mp3", "four.mp3", "one.mp3"}) {
        int n = 0;
        EXPECT_EQ(AskPath(share + QLatin1String(name), volume::kVolumeWaitMs, [&] { return ++n, true; }),
                  std::nullopt)
            << name;
        waited.push_back(n);
    }
    // The first waits its own half second; the rest are told at once. Five seconds of waiting for
    // the held worker to begin would be some 250 turns each.
    EXPECT_LT(waited[1] + waited[2], 50) << "turns waited: " << waited[0] << ", " << waited[1] << ", "
                                         << waited[2];
}

namespace {

// A piece of work that holds its thread until it is let go, as a scan's read of a large file, a
// copy or a check holds the mount's run thread; shared with that thread, which may outlive the
// test's frame.
struct HeldWork {
    std::mutex mutex;
    std::condition_variable changed;
    int begun = 0;
    bool let = false;

    void hold() {
        std::unique_lock<std::mutex> lock(mutex);
        ++begun;
        changed.notify_all();
        changed.wait(lock, [this] { return let; });
    }
    bool begins(int count) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [&] { return begun >= count; });
    }
    void letGo() {
        const std::lock_guard<std::mutex> lock(mutex);
        let = true;
        changed.notify_all();
    }
};

} // namespace

// The window's ask of a local file while a run's work on the same mount holds that mount's run
// thread (the play list moving on to a track during a scan of the same disk): it is begun at once
// and answers "there", never waiting behind the run.
TEST(PathAsk, AnAskBehindALongRunOfWorkOnTheSameMountAnswers) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QDir(dir.path()).canonicalPath();
    for (const char* name : {"/a.mp3", "/b.mp3", "/song.mp3"})
        ASSERT_TRUE(write(root + QLatin1String(name), "ID3"));
    auto held = std::make_shared<HeldWork>();
    volume::WorkRun run(
        {root + QStringLiteral("/a.mp3"), root + QStringLiteral("/b.mp3")}, {true, true},
        [held](int, const PathState&) { held->hold(); }, kAnswers);
    ASSERT_TRUE(held->begins(1)) << "the run's work never began";

    const std::optional<PathState> song = AskPath(root + QStringLiteral("/song.mp3"), volume::kVolumeWaitMs);
    const std::optional<QVector<volume::FolderEntry>> folder = AskFolder(root, volume::kVolumeWaitMs);
    held->letGo();
    EXPECT_EQ(text(song), (QStringLiteral("there file ") + root + QStringLiteral("/song.mp3")).toStdString());
    ASSERT_TRUE(folder.has_value()) << "the folder was told as not answering";
    EXPECT_EQ(folder->size(), 3);
    // The run's own files, waited for meanwhile, are answered too.
    EXPECT_TRUE(run.Next().has_value());
    EXPECT_TRUE(run.Next().has_value());
}

// The bound is on silence: work that tells it is answering (a large file copied piece by piece)
// is waited for through its whole length, however much longer than the wait that takes; work
// that tells nothing for longer than the wait is given up, its mount silent until it ends.
TEST(PathAsk, WorkIsWaitedForWhileItAnswersAndGivenUpWhenSilent) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QDir(dir.path()).canonicalPath();
    const QString file = root + QStringLiteral("/big.flac");
    ASSERT_TRUE(write(file, "fLaC"));
    constexpr int kWaitMs = 400;

    // Twenty-five pieces, each telling that it answered: more than twice the wait in all.
    auto pieces = std::make_shared<std::atomic<int>>(0);
    const std::optional<PathState> copied = volume::AskWork(
        file,
        [pieces](const PathState&) {
            for (int i = 0; i < 25; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
                ++*pieces;
                volume::StillAnswering();
            }
        },
        kWaitMs, {}, true);
    EXPECT_TRUE(copied.has_value()) << "given up after " << pieces->load() << " pieces";
    EXPECT_EQ(pieces->load(), 25);

    // Work that tells nothing while it holds its thread longer than the wait: given up.
    auto held = std::make_shared<HeldWork>();
    EXPECT_EQ(volume::AskWork(
                  file, [held](const PathState&) { held->hold(); }, kWaitMs, {}, true),
              std::nullopt);
    // Its mount is silent until the work ends, and answers again after.
    EXPECT_EQ(AskPath(file, kAnswers), std::nullopt);
    held->letGo();
    std::optional<PathState> again;
    for (int tries = 0; tries < 600 && !again; ++tries) {
        again = AskPath(file, kAnswers);
        if (!again) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(text(again), (QStringLiteral("there file ") + file).toStdString());
}

// A share over a slow link (sharemount --slow: every request answered 40 ms after it is read)
// holding a folder of files and sub-folders: listing it with each file's size and a look inside
// each sub-folder takes seconds, many times the window's wait, and each step answers. It is
// listed whole, never told as not answering, and the share answers the asks that follow.
TEST(PathAsk, AFolderOnASlowShareIsListedWholeHoweverLongItTakes) {
    const QString at = qEnvironmentVariable(kInside);
    if (at.isEmpty()) {
        ShareScratch scratch;
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) GTEST_SKIP() << "no /dev/fuse on this machine";
        ASSERT_TRUE(scratch.Made());
        const QString album = scratch.root + QStringLiteral("/served/album/");
        ASSERT_TRUE(QDir().mkpath(album));
        for (int i = 0; i < 12; ++i)
            ASSERT_TRUE(write(album + QStringLiteral("song%1.mp3").arg(i, 2, 10, QLatin1Char('0')),
                              QByteArray(1000 * (i + 1), 'x')));
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(QDir(album).mkpath(QStringLiteral("disc%1%2").arg(i).arg(i % 2 ? "/inner" : "")));
        scratch.RunTest(kInside, QStringLiteral("PathAsk.AFolderOnASlowShareIsListedWholeHoweverLongItTakes"),
                        {QStringLiteral("--slow"), QStringLiteral("40")});
        return;
    }
    const QString album = at + QStringLiteral("/share/album");
    const std::optional<QVector<volume::FolderEntry>> entries =
        AskFolder(album, volume::kVolumeWaitMs, true, true);
    ASSERT_TRUE(entries.has_value()) << "the slow share was told as not answering";
    QStringList told;
    for (const volume::FolderEntry& e : *entries)
        told << (e.IsFolder ? e.Name + (e.HasSubFolders ? QStringLiteral(" folder, holds one")
                                                        : QStringLiteral(" folder"))
                            : e.Name + QStringLiteral(" %1 bytes").arg(e.Size));
    told.sort();
    QStringList expected;
    for (int i = 0; i < 6; ++i)
        expected << QStringLiteral("disc%1 folder%2").arg(i).arg(i % 2 ? ", holds one" : "");
    for (int i = 0; i < 12; ++i)
        expected << QStringLiteral("song%1.mp3 %2 bytes").arg(i, 2, 10, QLatin1Char('0')).arg(1000 * (i + 1));
    EXPECT_EQ(told, expected);
    EXPECT_EQ(text(AskPath(album + QStringLiteral("/song05.mp3"), volume::kVolumeWaitMs)),
              (QStringLiteral("there file ") + album + QStringLiteral("/song05.mp3")).toStdString());
}

// A share over a slow link whose every request is answered 300 ms late: one look takes longer
// than a short wait, which gives it up, but the share goes on answering. The asks that follow
// while that look is still under way are asked, not told at once: one that waits longer (a run's
// wait) gets its answer, and so do a run of paths and a piece of work on the same files.
TEST(PathAsk, AnAskGivenUpOnASlowShareLeavesItAnswering) {
    const QString at = qEnvironmentVariable(kInside);
    if (at.isEmpty()) {
        ShareScratch scratch;
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) GTEST_SKIP() << "no /dev/fuse on this machine";
        ASSERT_TRUE(scratch.Made());
        for (const char* name : {"one.mp3", "two.mp3"})
            ASSERT_TRUE(write(scratch.root + QStringLiteral("/served/") + QLatin1String(name), "ID3"));
        scratch.RunTest(kInside, QStringLiteral("PathAsk.AnAskGivenUpOnASlowShareLeavesItAnswering"),
                        {QStringLiteral("--slow"), QStringLiteral("300")});
        return;
    }
    const QString one = at + QStringLiteral("/share/one.mp3"), two = at + QStringLiteral("/share/two.mp3");
    const std::string thereOne = (QStringLiteral("there file ") + one).toStdString();
    const std::string thereTwo = (QStringLiteral("there file ") + two).toStdString();
    ASSERT_EQ(text(AskPath(one, volume::kRunWaitMs)), thereOne);

    // Each ask follows one given up by a wait shorter than one request of the share, its look
    // still under way.
    const std::function<std::vector<std::string>()> after[] = {
        [&] { return std::vector<std::string>{text(AskPath(two, volume::kRunWaitMs))}; },
        [&] {
            std::vector<std::string> told;
            volume::PathRun run(volume::kRunWaitMs);
            for (const std::optional<PathState>& answer : run.Ask({one, two}))
                told.push_back(text(answer));
            return told;
        },
        [&] {
            // Shared with the work, which may outlive the ask.
            const auto worked = std::make_shared<std::atomic<bool>>(false);
            const std::optional<PathState> answer = volume::AskWork(
                one, [worked](const PathState&) { *worked = true; }, volume::kRunWaitMs);
            return std::vector<std::string>{text(answer), *worked ? "worked" : "not worked"};
        },
    };
    const std::vector<std::string> expected[] = {
        {thereTwo},
        {thereOne, thereTwo},
        {thereOne, "worked"},
    };
    for (size_t c = 0; c < std::size(after); ++c) {
        ASSERT_EQ(AskPath(c % 2 ? one : two, 100), std::nullopt) << "case " << c;
        EXPECT_EQ(after[c](), expected[c]) << "case " << c;
    }
}
