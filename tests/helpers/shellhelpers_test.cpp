#include "envguard.h"
#include "filebytes.h"
#include "modalanswerer.h"
#include "programfolder.h"
#include "sharechild.h"
#include "shellhelpers.h"

#include <gtest/gtest.h>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdlib>

namespace {

// The trash lives under $XDG_DATA_HOME: the tests get their own.
QTemporaryDir& scratchRoot() {
    static QTemporaryDir dir;
    return dir;
}
// Put back in place at each use: the shared scratch folders are set before main as well, in an
// order between the two settings that nothing fixes.
QString dataHome() {
    const QString home = scratchRoot().path() + QStringLiteral("/data-home");
    qputenv("XDG_DATA_HOME", home.toLocal8Bit());
    return home;
}
const bool kDataHomeSet = [] {
    setenv("XDG_DATA_HOME", dataHome().toLocal8Bit().constData(), 1);
    return true;
}();

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QString trashed(const QString& name) {
    return dataHome() + QStringLiteral("/Trash/files/") + name;
}

// The caller's boxes, recorded as "title|text" and answered from a list (then No).
struct RecordedBoxes {
    QStringList messages;
    QList<bool> answers;
    ShellBoxes boxes() {
        ShellBoxes b;
        b.askYesNo = [this](const QString& text, const QString& title) {
            messages << title + QLatin1Char('|') + text;
            return !answers.isEmpty() && answers.takeFirst();
        };
        b.tell = [this](const QString& text, const QString& title, bool information) {
            messages << title + QLatin1Char('|') + text + (information ? QStringLiteral(" (i)") : QString());
        };
        return b;
    }
};

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace

TEST(ShellHelpers, RecycleFile) {
    ASSERT_TRUE(kDataHomeSet);
    QTemporaryDir dir;
    ModalAnswerer modal;    // no box of its own either
    RecordedBoxes recorded; // RecycleFile never asks
    EXPECT_FALSE(RecycleFile(recorded.boxes(), dir.filePath(QStringLiteral("missing.mp3"))));
    EXPECT_FALSE(QFileInfo::exists(dataHome() + QStringLiteral("/Trash"))); // the trash was not touched
    EXPECT_FALSE(RecycleFile(recorded.boxes(), dir.path()));                // folders are not files

    const QString path = dir.filePath(QStringLiteral(".hidden track.mp3"));
    writeFile(path, "audio");
    EXPECT_TRUE(RecycleFile(recorded.boxes(), path));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(FileBytes(trashed(QStringLiteral(".hidden track.mp3"))), QByteArray("audio"));
    EXPECT_TRUE(recorded.messages.isEmpty()) << recorded.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(modal.messages.isEmpty()) << modal.messages.join(QLatin1Char('\n')).toStdString();
}

TEST(ShellHelpers, DeleteFileExAsksAndDeclineIsNoSuccess) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.mp3"));
    writeFile(path, "x");

    ModalAnswerer modal; // the caller's boxes only
    RecordedBoxes recorded;
    recorded.answers = {false};
    EXPECT_FALSE(DeleteFileEx(recorded.boxes(), path, true, true));
    EXPECT_TRUE(QFileInfo::exists(path));
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_TRUE(recorded.messages[0].startsWith(QStringLiteral("Delete File|")))
        << recorded.messages[0].toStdString();

    recorded.answers = {true};
    EXPECT_TRUE(DeleteFileEx(recorded.boxes(), path, false, true)); // for good, after a Yes
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(trashed(QStringLiteral("keep.mp3"))));

    writeFile(path, "y");
    EXPECT_TRUE(DeleteFileEx(recorded.boxes(), path, false, false)); // no question
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(recorded.messages.size(), 2);
    EXPECT_TRUE(recorded.answers.isEmpty());
    // A caller that gives no boxes answers No.
    writeFile(path, "z");
    EXPECT_FALSE(DeleteFileEx(ShellBoxes(), path, true, true));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(modal.messages.isEmpty()) << modal.messages.join(QLatin1Char('\n')).toStdString();
}

TEST(ShellHelpers, DeleteFileExTellsItsError) {
    // A kernel file that exists and that no one, root included, can delete.
    const QString undeletable = QStringLiteral("/proc/version");
    ASSERT_TRUE(QFileInfo(undeletable).isFile());
    ModalAnswerer modal;
    RecordedBoxes recorded;
    EXPECT_FALSE(DeleteFileEx(recorded.boxes(), undeletable, false, false));
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_TRUE(recorded.messages[0].startsWith(QStringLiteral("Error ! (Source : DeleteFileEx)|")))
        << recorded.messages[0].toStdString();
    EXPECT_TRUE(recorded.messages[0].contains(QStringLiteral(" : \n\n")))
        << recorded.messages[0].toStdString();
    EXPECT_TRUE(recorded.messages[0].endsWith(QStringLiteral(" (i)"))) << recorded.messages[0].toStdString();
    EXPECT_TRUE(modal.messages.isEmpty()) << modal.messages.join(QLatin1Char('\n')).toStdString();
}

// A file on a share of the test's own (sharemount) that answers the question's look and falls
// silent at the next: the deletion is asked of the share's worker and given up, the caller never
// held; it says the file did not answer, with no error box. Asked again, it answers at once.
TEST(ShellHelpers, DeleteFileExOnAShareThatFallsSilentNeverHoldsTheCaller) {
    const char* const kInside = "CANTORRA_SHELLHELPERS_SHARE_AT";
    const QString at = qEnvironmentVariable(kInside);
    if (at.isEmpty()) {
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) GTEST_SKIP() << "no /dev/fuse on this machine";
        const ShareScratch scratch;
        ASSERT_TRUE(scratch.Made());
        writeFile(scratch.root + QStringLiteral("/served/song.mp3"), "audio");
        scratch.RunTest(kInside,
                        QStringLiteral("ShellHelpers.DeleteFileExOnAShareThatFallsSilentNeverHoldsTheCaller"),
                        {QStringLiteral("--quiet-at"), QStringLiteral("song.mp3"), QStringLiteral("2")});
        EXPECT_TRUE(QFileInfo::exists(scratch.root + QStringLiteral("/served/song.mp3")));
        return;
    }
    const QString song = at + QStringLiteral("/share/song.mp3");
    RecordedBoxes recorded;
    recorded.answers = {true};
    bool noAnswer = false;
    EXPECT_FALSE(DeleteFileEx(recorded.boxes(), song, true, true, &noAnswer));
    EXPECT_TRUE(noAnswer);
    ASSERT_EQ(recorded.messages.size(), 1) << recorded.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(recorded.messages[0].startsWith(QStringLiteral("Delete File|")))
        << recorded.messages[0].toStdString();
    noAnswer = false;
    EXPECT_FALSE(RecycleFile(recorded.boxes(), song, &noAnswer));
    EXPECT_TRUE(noAnswer);
    EXPECT_EQ(recorded.messages.size(), 1); // no error box
}

// A run of files, each answered in the run's order with what became of it: moved to the trash, not
// there, only looked at, kept by its own check, refused by the system (with its reason), and
// files reached through a linked folder, through a name that is itself a link (the link goes,
// its file stays) and through a path with ".." in it.
TEST(ShellHelpers, RecycleRunAnswersEachFileInTurn) {
    ASSERT_TRUE(kDataHomeSet);
    dataHome();
    QTemporaryDir dir;
    ModalAnswerer modal; // no box of its own
    const auto at = [&dir](const char* name) { return dir.filePath(QLatin1String(name)); };
    ASSERT_TRUE(QDir().mkpath(at("real/sub")));
    ASSERT_TRUE(QDir().mkpath(at("folder.mp3")));
    for (const char* name :
         {"gone.mp3", "looked.mp3", "kept.mp3", "real/through.mp3", "target.mp3", "real/unclean.mp3"})
        writeFile(at(name), name);
    ASSERT_TRUE(QFile::link(at("real"), at("linked")));
    ASSERT_TRUE(QFile::link(at("target.mp3"), at("own-link.mp3")));
    // A kernel file that exists and that no one, root included, can move.
    ASSERT_TRUE(QFileInfo(QStringLiteral("/proc/version")).isFile());
    using O = RecycleRun::Outcome;
    std::string offered;
    const struct {
        QString path;
        bool trash;
        bool mayGo; // its look lets it go
        O outcome;
        const char* left; // what is left under that name ("" for nothing)
    } cases[] = {
        {at("gone.mp3"), true, true, O::Trashed, ""},
        {at("missing.mp3"), true, true, O::Missing, ""},
        {at("folder.mp3"), true, true, O::Missing, "folder"},
        {at("looked.mp3"), false, true, O::Kept, "file"},
        {at("kept.mp3"), true, false, O::Kept, "file"},
        {QStringLiteral("/proc/version"), true, true, O::Failed, "file"},
        {at("linked/through.mp3"), true, true, O::Trashed, ""},
        {at("own-link.mp3"), true, true, O::Trashed, ""},
        {at("real/sub/../unclean.mp3"), true, true, O::Trashed, ""},
    };
    std::vector<RecycleRun::File> files;
    for (const auto& c : cases)
        files.push_back(
            {c.path, c.trash,
             c.mayGo ? std::function<bool(const std::string&)>() : [&offered](const std::string& path) {
                 offered = path;
                 return false;
             }});
    int turns = 0;
    RecycleRun run(files, [&turns] { return ++turns > 0; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const std::optional<RecycleRun::Answer> answer = run.Next();
        ASSERT_TRUE(answer);
        EXPECT_EQ(int(answer->outcome), int(c.outcome));
        const QFileInfo now(c.path);
        EXPECT_EQ(QString(now.isDir() ? "folder" : now.exists() ? "file" : ""), QLatin1String(c.left));
        if (c.outcome == O::Failed) {
            EXPECT_NE(answer->code, 0);
            EXPECT_FALSE(answer->error.isEmpty());
        } else {
            EXPECT_TRUE(answer->error.isEmpty()) << answer->error.toStdString();
        }
    }
    EXPECT_FALSE(run.Next());
    EXPECT_EQ(offered, QFile::encodeName(at("kept.mp3")).toStdString());
    EXPECT_EQ(FileBytes(trashed(QStringLiteral("gone.mp3"))), QByteArray("gone.mp3"));
    // Through the linked folder the file went and the link stays; the name that was a link went
    // itself, its file stays.
    EXPECT_FALSE(QFileInfo::exists(at("real/through.mp3")));
    EXPECT_TRUE(QFileInfo(at("linked")).isSymLink());
    EXPECT_TRUE(QFileInfo(trashed(QStringLiteral("own-link.mp3"))).isSymLink());
    EXPECT_EQ(FileBytes(at("target.mp3")), QByteArray("target.mp3"));
    EXPECT_FALSE(QFileInfo::exists(at("real/unclean.mp3")));
    EXPECT_TRUE(modal.messages.isEmpty()) << modal.messages.join(QLatin1Char('\n')).toStdString();
}

// Cancel stops a run between two whole files: a file whose move was begun is answered as it
// ended, the files not begun are answered Left at once and stay where they are; what an answer
// says is what happened to the file.
TEST(ShellHelpers, RecycleRunCancelledLeavesTheFilesNotBegun) {
    ASSERT_TRUE(kDataHomeSet);
    dataHome();
    QTemporaryDir dir;
    constexpr int kFiles = 200;
    std::vector<RecycleRun::File> files;
    for (int i = 0; i < kFiles; ++i) {
        const QString path = dir.filePath(QStringLiteral("run-%1.mp3").arg(i));
        writeFile(path, "audio");
        files.push_back({path, true, {}});
    }
    int trashedAfter = 0, left = 0;
    {
        RecycleRun run(files);
        for (int i = 0; i < 3; ++i) {
            const std::optional<RecycleRun::Answer> answer = run.Next();
            ASSERT_TRUE(answer);
            EXPECT_EQ(int(answer->outcome), int(RecycleRun::Outcome::Trashed));
        }
        run.Cancel();
        for (int i = 3; i < kFiles; ++i) {
            const std::optional<RecycleRun::Answer> answer = run.Next();
            ASSERT_TRUE(answer) << i;
            const bool there = QFileInfo::exists(files[size_t(i)].path);
            const bool inTrash = QFileInfo::exists(trashed(QStringLiteral("run-%1.mp3").arg(i)));
            if (answer->outcome == RecycleRun::Outcome::Trashed) {
                ++trashedAfter;
                EXPECT_TRUE(!there && inTrash) << i;
            } else {
                EXPECT_EQ(int(answer->outcome), int(RecycleRun::Outcome::Left)) << i;
                ++left;
                EXPECT_TRUE(there && !inTrash) << i;
            }
        }
        EXPECT_FALSE(run.Next());
    }
    // Only the few files the workers were given ahead of the one taken may have gone meanwhile.
    EXPECT_GT(left, kFiles / 2) << trashedAfter << " moved after the Cancel";
    // Nothing moves once the run is gone either.
    int there = 0;
    for (int i = 3; i < kFiles; ++i)
        there += QFileInfo::exists(files[size_t(i)].path) ? 1 : 0;
    EXPECT_EQ(there, left);
}

// A run over local files and files of a share of the test's own (sharemount) that falls silent
// at the look of its second file: the share's files after it are answered "no answer" (the
// caller is not held for each), and the local files after it are moved as before, in order.
TEST(ShellHelpers, RecycleRunOnAShareThatFallsSilentMidRunGoesOnWithTheOtherFiles) {
    const char* const kInside = "CANTORRA_RECYCLERUN_SHARE_AT";
    const QString at = qEnvironmentVariable(kInside);
    if (at.isEmpty()) {
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) GTEST_SKIP() << "no /dev/fuse on this machine";
        const ShareScratch scratch;
        ASSERT_TRUE(scratch.Made());
        for (const char* name : {"s1.mp3", "s2.mp3", "s3.mp3"})
            writeFile(scratch.root + QStringLiteral("/served/") + QLatin1String(name), "audio");
        scratch.RunTest(
            kInside,
            QStringLiteral("ShellHelpers.RecycleRunOnAShareThatFallsSilentMidRunGoesOnWithTheOtherFiles"),
            {QStringLiteral("--quiet-at"), QStringLiteral("s2.mp3"), QStringLiteral("1")});
        for (const char* name : {"s1.mp3", "s2.mp3", "s3.mp3"})
            EXPECT_TRUE(QFileInfo::exists(scratch.root + QStringLiteral("/served/") + QLatin1String(name)))
                << name;
        return;
    }
    ASSERT_TRUE(kDataHomeSet);
    dataHome();
    QTemporaryDir dir;
    const QString share = at + QStringLiteral("/share/");
    using O = RecycleRun::Outcome;
    const struct {
        QString path;
        bool trash;
        O outcome;
    } cases[] = {
        {dir.filePath(QStringLiteral("a.mp3")), true, O::Trashed},
        {share + QStringLiteral("s1.mp3"), false, O::Kept},    // answers: looked at only
        {share + QStringLiteral("s2.mp3"), true, O::NoAnswer}, // its look silences the share
        {dir.filePath(QStringLiteral("b.mp3")), true, O::Trashed},
        {share + QStringLiteral("s3.mp3"), true, O::NoAnswer},
        {dir.filePath(QStringLiteral("c.mp3")), true, O::Trashed},
    };
    std::vector<RecycleRun::File> files;
    for (const auto& c : cases) {
        if (!c.path.startsWith(share)) writeFile(c.path, "audio");
        files.push_back({c.path, c.trash, {}});
    }
    RecycleRun run(files);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const std::optional<RecycleRun::Answer> answer = run.Next();
        ASSERT_TRUE(answer);
        EXPECT_EQ(int(answer->outcome), int(c.outcome));
        if (!c.path.startsWith(share)) {
            EXPECT_FALSE(QFileInfo::exists(c.path));
        }
    }
    EXPECT_FALSE(run.Next());
}

TEST(ShellHelpers, CopyFilesShellAsksBeforeReplacing) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("src/Song.mp3"));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("src")));
    writeFile(source, "new");
    ModalAnswerer modal; // the caller's boxes only
    RecordedBoxes recorded;

    // The destination names the folder; the copy keeps the source's name.
    CopyFilesShell(recorded.boxes(), source, dir.filePath(QStringLiteral("out/Whatever.mp3")));
    EXPECT_EQ(FileBytes(dir.filePath(QStringLiteral("out/Song.mp3"))), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("out/Whatever.mp3"))));
    EXPECT_TRUE(recorded.messages.isEmpty());

    writeFile(dir.filePath(QStringLiteral("out/Song.mp3")), "old");
    recorded.answers = {false};
    CopyFilesShell(recorded.boxes(), source, dir.filePath(QStringLiteral("out/Song.mp3")));
    EXPECT_EQ(FileBytes(dir.filePath(QStringLiteral("out/Song.mp3"))), QByteArray("old"));
    ASSERT_EQ(recorded.messages.size(), 2);
    EXPECT_TRUE(recorded.messages[0].startsWith(QStringLiteral("Confirm File Replace|")));
    EXPECT_EQ(recorded.messages[1], QStringLiteral("|Operation Failed")); // the program's title

    recorded.answers = {true};
    CopyFilesShell(recorded.boxes(), source, dir.filePath(QStringLiteral("out/Song.mp3")));
    EXPECT_EQ(FileBytes(dir.filePath(QStringLiteral("out/Song.mp3"))), QByteArray("new"));
    EXPECT_EQ(recorded.messages.size(), 3);

    // Onto itself: nothing is asked and the file survives.
    CopyFilesShell(recorded.boxes(), source, source);
    EXPECT_EQ(FileBytes(source), QByteArray("new"));
    EXPECT_EQ(recorded.messages.size(), 3);
    EXPECT_TRUE(recorded.answers.isEmpty());
    EXPECT_TRUE(modal.messages.isEmpty()) << modal.messages.join(QLatin1Char('\n')).toStdString();
}

TEST(ShellHelpers, OpenWithAssociatedProgramPassesThePathAsAUrl) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("it's \"my\" list; $(reboot).m3u"));
    writeFile(path, "#EXTM3U\n");
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    EXPECT_EQ(OpenWithAssociatedProgram(path), 1);
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].toLocalFile(), path);
    EXPECT_EQ(OpenWithAssociatedProgram(dir.filePath(QStringLiteral("missing.m3u"))), 0);
    EXPECT_EQ(catcher.urls.size(), 1);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

TEST(ShellHelpers, DownloadFileRefusesOtherSchemes) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("media.dat"));
    EXPECT_NE(DownloadFile(QStringLiteral("file:///etc/hostname"), target), 0);
    EXPECT_NE(DownloadFile(QString(), target), 0);
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST(ShellHelpers, FileTypeDescriptionMakesNoScratchFile) {
    QTemporaryDir home;
    EnvGuard env;
    env.set("CANTORRA_HOME", home.path().toLocal8Bit());
    EXPECT_FALSE(GetFileTypeDescription(QStringLiteral("mp3")).isEmpty());
    EXPECT_EQ(GetFileTypeDescription(QStringLiteral("ogg")), GetFileTypeDescription(QStringLiteral("OGG")));
    EXPECT_EQ(GetFileTypeDescription(QString()), QString());
    EXPECT_FALSE(GetFileTypeDescription(QStringLiteral("../../x")).isEmpty());
    EXPECT_TRUE(
        QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST(ShellHelpers, AdministratorMeansAWritableProgramFolder) {
    QTemporaryDir dir;
    EnvGuard env;
    env.set("CANTORRA_HOME", dir.filePath(QStringLiteral("home")).toLocal8Bit());
    EXPECT_TRUE(IsUserAdmin());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("home"))).isDir());
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("home")))
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty()); // the probe is gone
    EXPECT_EQ(GetWindowsFolder(), QDir::cleanPath(dir.filePath(QStringLiteral("home"))));

    // A program folder that cannot exist (its parent is a file), whoever runs the test.
    writeFile(dir.filePath(QStringLiteral("file")), "x");
    env.set("CANTORRA_HOME", dir.filePath(QStringLiteral("file/home")).toLocal8Bit());
    EXPECT_FALSE(IsUserAdmin());
}

#include "shellhelpers_test.moc"
