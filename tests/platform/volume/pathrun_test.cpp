// A run of paths asked as runs on their mounts' workers (volume::PathRun): each answered as
// volume::AskPath answers it alone, links, chains of links and "." and ".." included; the asks a
// caller waits for one by one, counted; and a share of the test's own (sharemount) that falls
// silent in the middle of a run, which holds neither the caller nor the other mount's answers.
#include "pathrun.h"
#include "pathtexts.h"
#include "sharechild.h"
#include "volumeanswers.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using volume::AskPath;
using volume::PathRun;
using volume::PathState;

namespace {

// While set, a look at a path that holds "slow-share" takes that many milliseconds, as on a share
// that answers slowly.
std::atomic<int> slowMs{0};

} // namespace

// The program's looks at a path without following its last link, slowed as above.
extern "C" int lstat(const char* __restrict path, struct stat* __restrict st) noexcept {
    if (slowMs > 0 && std::strstr(path, "slow-share"))
        std::this_thread::sleep_for(std::chrono::milliseconds(slowMs.load()));
    return ::fstatat(AT_FDCWD, path, st, AT_SYMLINK_NOFOLLOW);
}

using pathtexts::kAnswers;
using pathtexts::write;

namespace {

const char* const kInside = "CANTORRA_PATHRUN_AT"; // the scratch folder, set in the child

// An answer's words, a file's size among them.
std::string text(const std::optional<PathState>& s) {
    return pathtexts::text(s, true);
}

// The layout of the first test under `root`: a folder with a file and a sub-folder, and links to
// them (relative, absolute, a chain with ".." after a link, dangling, a loop).
bool layOut(const QString& root) {
    const QDir d(root);
    return d.mkpath(QStringLiteral("disk/sub")) && d.mkpath(QStringLiteral("disk/empty")) &&
           write(root + QStringLiteral("/disk/song.mp3"), "ID3 and some bytes") &&
           write(root + QStringLiteral("/disk/sub/deep.mp3"), "ID3") &&
           QFile::link(QStringLiteral("disk"), root + QStringLiteral("/local")) &&
           QFile::link(root + QStringLiteral("/disk/song.mp3"), root + QStringLiteral("/song")) &&
           QFile::link(QStringLiteral("local/../disk/sub"), root + QStringLiteral("/chain")) &&
           QFile::link(QStringLiteral("disk/gone"), root + QStringLiteral("/dangling")) &&
           QFile::link(QStringLiteral("loop"), root + QStringLiteral("/loop")) &&
           QFile::link(QStringLiteral("../../song"), root + QStringLiteral("/disk/sub/up.mp3"));
}

} // namespace

// Every path a run is given is answered as AskPath answers it on its own, whether it is asked
// first (its folder walked) or again later in the run, and the work is done once for each path
// that is there, on a worker, told what the answer says.
TEST(PathRun, AnswersEachPathAsAskPathDoes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(layOut(root));
    QStringList paths;
    for (const char* path : {"/disk/song.mp3",
                             "/disk/missing.mp3",
                             "/disk/sub",
                             "/disk/sub/",
                             "/disk//song.mp3",
                             "/disk/empty",
                             "/local/song.mp3",
                             "/local/sub/deep.mp3",
                             "/song",
                             "/chain",
                             "/chain/deep.mp3",
                             "/chain/up.mp3",
                             "/disk/sub/up.mp3",
                             "/dangling",
                             "/dangling/x",
                             "/loop",
                             "/loop/x",
                             "/disk/song.mp3/under",
                             "/nowhere/x.mp3",
                             "/nowhere",
                             "/disk/.",
                             "/disk/..",
                             "/disk/./song.mp3",
                             "/local/../disk/song.mp3",
                             "/chain/../song.mp3",
                             "/chain/..",
                             "/local/sub/../song.mp3"})
        paths << root + QLatin1String(path);
    paths << QStringLiteral("/") << QStringLiteral("/cantorra-nothing-here.mp3");

    std::vector<std::string> alone;
    for (const QString& path : paths)
        alone.push_back(text(AskPath(path, kAnswers)));

    struct Done {
        std::mutex lock;
        std::map<int, std::string> states;
        int twice = 0;
        bool onCaller = false;
    };
    const auto done = std::make_shared<Done>();
    const std::thread::id caller = std::this_thread::get_id();
    const PathRun::Work work = [done, caller](int i, const PathState& state) {
        const std::lock_guard<std::mutex> hold(done->lock);
        done->twice += done->states.count(i) ? 1 : 0;
        done->states[i] = text(state);
        done->onCaller = done->onCaller || std::this_thread::get_id() == caller;
    };
    PathRun run(kAnswers);
    for (const char* round : {"first", "again"}) {
        SCOPED_TRACE(round);
        {
            const std::lock_guard<std::mutex> hold(done->lock);
            done->states.clear();
        }
        const std::vector<std::optional<PathState>> answers = run.Ask(paths, work);
        ASSERT_EQ(answers.size(), size_t(paths.size()));
        int there = 0;
        for (int i = 0; i < paths.size(); ++i) {
            EXPECT_EQ(text(answers[size_t(i)]), alone[size_t(i)]) << paths[i].toStdString();
            if (answers[size_t(i)] && answers[size_t(i)]->Exists) ++there;
        }
        EXPECT_FALSE(run.Left());
        const std::lock_guard<std::mutex> hold(done->lock);
        EXPECT_EQ(int(done->states.size()), there);
        for (const auto& [i, state] : done->states)
            EXPECT_EQ(state, alone[size_t(i)]) << paths[i].toStdString();
        EXPECT_EQ(done->twice, 0);
        EXPECT_FALSE(done->onCaller);
    }
    // A path without a name is no file.
    EXPECT_EQ(text(run.Ask({QString()}).front()), "not there 0 ");
}

// A run waits for no ask on its own for the files of folders without a link on their way: each
// folder is looked at once for the run, and the paths of a mount are asked of its worker many to
// an ask, not one ask a path; a folder reached through a link is walked once, as AskPath walks it,
// for all its files.
TEST(PathRun, AsksEachFolderOnceAndNoFileAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("one")) && QDir(root).mkpath(QStringLiteral("two")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/two"), root + QStringLiteral("/via")));
    constexpr int kFiles = 200;
    QStringList plain, linked;
    for (int i = 0; i < kFiles; ++i) {
        const QString name = QStringLiteral("/%1.mp3").arg(i);
        const QString folder = root + (i % 2 ? QStringLiteral("/one") : QStringLiteral("/two"));
        ASSERT_TRUE(write(folder + name, "ID3"));
        plain << folder + name;
        linked << root + QStringLiteral("/via") + name;
    }
    PathRun run(kAnswers);
    struct Cost {
        quint64 alone, queued;
    };
    const auto asked = [&](const QStringList& paths, int there) {
        const volume::AskCount before = volume::CountAsks();
        int found = 0;
        for (const std::optional<PathState>& answer : run.Ask(paths))
            found += answer && answer->IsFile ? 1 : 0;
        EXPECT_EQ(found, there);
        const volume::AskCount after = volume::CountAsks();
        return Cost{after.Alone - before.Alone, after.Queued - before.Queued};
    };
    const Cost first = asked(plain, kFiles);
    EXPECT_EQ(first.alone, 0u);
    EXPECT_GE(first.queued, 2u); // the folders' look and the files'
    EXPECT_LE(first.queued, quint64(kFiles / 10));
    // Asked again, the folders are known: the files alone are asked.
    const Cost again = asked(plain, kFiles);
    EXPECT_EQ(again.alone, 0u);
    EXPECT_LT(again.queued, first.queued);
    // Through the link: looked at name by name, found to be a link, then walked alone, once.
    const Cost through = asked(linked, kFiles / 2);
    EXPECT_EQ(through.alone, 1u);
    EXPECT_LE(through.queued, quint64(kFiles / 10));
}

// A mount that answers each look slowly is never taken for silent for the number of its files:
// thirty files there, each look a while, are all answered, though their looks together outlast the
// wait for one answer many times over.
TEST(PathRun, AMountThatAnswersSlowlyIsNotTakenForSilentForTheNumberOfItsFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir(dir.path()).canonicalPath() + QStringLiteral("/slow-share");
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList paths;
    for (int i = 0; i < 30; ++i) {
        paths << folder + QStringLiteral("/%1.mp3").arg(i);
        ASSERT_TRUE(write(paths.last(), "ID3"));
    }
    slowMs = volume::kVolumeWaitMs / 10;
    PathRun run(volume::kVolumeWaitMs);
    const std::vector<std::optional<PathState>> answers = run.Ask(paths);
    slowMs = 0;
    for (int i = 0; i < paths.size(); ++i)
        EXPECT_EQ(text(answers[size_t(i)]), "there file 3 " + paths[i].toStdString());
}

// A share that falls silent in the middle of a run (at the look-up of its third file): the files
// before it answer, it and those after it on the share are told "no answer", the first once its
// own wait is over and the rest at once, and the local files between them answer as before. A
// turn that asks to stop while the run waits on the silent share ends the run there.
TEST(PathRun, AShareThatFallsSilentInTheMiddleOfARunHoldsNeitherTheCallerNorTheOtherMount) {
    const QString at = qEnvironmentVariable(kInside);
    if (at.isEmpty()) {
        ShareScratch scratch;
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) GTEST_SKIP() << "no /dev/fuse on this machine";
        ASSERT_TRUE(scratch.Made() && QDir(scratch.root).mkpath(QStringLiteral("disk")));
        for (int i = 1; i <= 6; ++i) {
            ASSERT_TRUE(write(scratch.root + QStringLiteral("/served/f%1.mp3").arg(i), "ID3"));
            ASSERT_TRUE(write(scratch.root + QStringLiteral("/disk/d%1.mp3").arg(i), "ID3"));
        }
        scratch.RunTest(
            kInside,
            QStringLiteral("PathRun.AShareThatFallsSilentInTheMiddleOfARunHoldsNeitherTheCallerNorT"
                           "heOtherMount"),
            {QStringLiteral("--quiet-at"), QStringLiteral("f3.mp3"), QStringLiteral("1")});
        return;
    }
    QStringList paths;
    for (int i = 1; i <= 6; ++i)
        paths << at + QStringLiteral("/disk/d%1.mp3").arg(i) << at + QStringLiteral("/share/f%1.mp3").arg(i);
    int turns = 0;
    PathRun run(volume::kVolumeWaitMs, [&] { return ++turns, true; });
    QStringList told;
    for (const std::optional<PathState>& answer : run.Ask(paths))
        told << (!answer          ? QStringLiteral("no answer")
                 : answer->IsFile ? QStringLiteral("file")
                                  : QStringLiteral("?"));
    EXPECT_EQ(told.join(QLatin1Char(' ')).toStdString(),
              "file file file file file no answer file no answer file no answer file no answer");
    EXPECT_FALSE(run.Left());
    // Half a second for the first silent ask, some 25 turns; five seconds more, for any of the
    // rest, would be 250.
    EXPECT_LT(turns, 100) << turns;

    // The share answers again, then falls silent for good: a Cancel while the run waits on it ends
    // the run there, the local file after the share's not asked.
    ASSERT_EQ(::kill(::getppid(), SIGUSR2), 0);
    std::optional<PathState> again;
    for (int tries = 0; tries < 600 && !again; ++tries) {
        again = AskPath(at + QStringLiteral("/share/f1.mp3"), kAnswers);
        if (!again) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(again && again->IsFile);
    ASSERT_EQ(::kill(::getppid(), SIGUSR1), 0);
    int cancelAt = 0;
    PathRun left(kAnswers, [&] { return ++cancelAt < 3; });
    const std::vector<std::optional<PathState>> answers =
        left.Ask({at + QStringLiteral("/disk/d1.mp3"), at + QStringLiteral("/share/f2.mp3"),
                  at + QStringLiteral("/disk/d2.mp3")});
    EXPECT_TRUE(left.Left());
    EXPECT_EQ(cancelAt, 3);
    EXPECT_EQ(answers[1], std::nullopt);
    EXPECT_EQ(answers[2], std::nullopt);
}
