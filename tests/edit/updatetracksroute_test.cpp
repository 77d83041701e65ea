// The relink, delete and copy commands through the main window: its menu handlers,
// its grid's ticks and IDs and its deletion of a track reach the Update
// Tracks window, the files and the catalogue.
#include "appmessage.h"
#include "button/tavbutton.h"
#include "dao/dao.h"
#include "faultio.h"
#include "filebytes.h"
#include "foldertree/rozadviewfolder.h"
#include "grid/rozadgridcontrol.h"
#include "loopturns.h"
#include "mainwindow.h"
#include "progresswindow.h"
#include "sharechild.h"
#include "tracklistpane.h"
#include "tracklistwindow.h"
#include "updatefolderdialog.h"
#include "updatetrackswindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <functional>
#include <memory>
#include <unistd.h>
#include <utility>

namespace {

class UpdateTracksRoute : public TrackListWindow {
protected:
    void SetUp() override {
        TrackListWindow::SetUp();
        ASSERT_TRUE(files_.isValid());
        qputenv("XDG_DATA_HOME", files_.filePath(QStringLiteral(".data")).toLocal8Bit());
        QDir().mkpath(files_.filePath(QStringLiteral(".data")));
        old_ = AppMessage::SetHandler([](const MessageRequest&) { return vb::vbYes; });
    }
    void TearDown() override {
        Form6::Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppMessage::SetHandler(old_);
        TrackListWindow::TearDown();
    }

    void placeFile(qint32 id, const QString& name, bool present) {
        if (present) {
            QFile f(files_.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not really music");
        }
        db->Execute(
            QStringLiteral("UPDATE [MediaFiles] SET [FilePath] = '%1', [FileName] = '%2' WHERE [ID] = %3")
                .arg(files_.path(), name)
                .arg(id));
    }

    // Tracks titled as given, each naming its file in `folder` (a share's), listed in the grid.
    std::vector<qint32> tracksIn(const QString& folder, const std::vector<std::pair<QString, QString>>& titledFiles) {
        std::vector<trackfixture::Track> tracks;
        for (const auto& [title, file] : titledFiles) tracks.push_back({title});
        const std::vector<qint32> ids = add(tracks);
        for (size_t i = 0; i < ids.size(); ++i)
            db->Execute(
                QStringLiteral("UPDATE [MediaFiles] SET [FilePath] = '%1', [FileName] = '%2' WHERE [ID] = %3")
                    .arg(folder, titledFiles[i].second)
                    .arg(ids[i]));
        fill(QString());
        return ids;
    }

    int gridRowOf(qint32 id) const {
        for (int r = 1; r <= list().GridRowCount(); ++r)
            if (list().GridRowTrackId(r) == id) return r;
        return 0;
    }

    // The folder dialog, once it opens, is answered with `dest` and OK; `chosen` runs after.
    void chooseFolderWhenAsked(const QString& dest, std::function<void()> chosen = {}) {
        auto* timer = new QTimer(form.get());
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, dest, chosen] {
            auto* dialog = qobject_cast<dialogfrm*>(QApplication::activeModalWidget());
            if (!dialog) return;
            timer->stop();
            timer->deleteLater();
            dialog->FolderTreeview1->setPath(dest);
            dialog->TavButton2_Click();
            if (chosen) chosen();
        });
        timer->start();
    }

    // What one File › Copy File(s) To Folder of every track into `dest` asked and said.
    struct CopyRun {
        bool chosen = false;   // the folder dialog opened and was answered
        QStringList questions; // each "Confirm File Replace" text, answered `replace`
        QStringList told;      // every other box, as "title|text"
    };
    // Ticks every track and copies them through the menu, the folder dialog answered with `dest`;
    // every box meanwhile is answered and recorded.
    CopyRun copyAllTo(const QString& dest, int replace) {
        // Shared with the handler, which stays in place after the run.
        const auto run = std::make_shared<CopyRun>();
        AppMessage::SetHandler([run, replace](const MessageRequest& m) {
            if (m.title == QLatin1String("Confirm File Replace")) {
                run->questions << m.text;
                return replace;
            }
            run->told << m.title + QLatin1Char('|') + m.text;
            return vb::vbOK;
        });
        form->select_all_menu_Click();
        chooseFolderWhenAsked(dest, [run] { run->chosen = true; });
        form->copy_file_to_menu_Click();
        return *run;
    }

    QTemporaryDir files_;
    AppMessage::Handler old_;
};

TEST_F(UpdateTracksRoute, MenuListsTheTickedTracksAndDeleteTrashesTheFileWithItsRow) {
    const std::vector<qint32> ids =
        add({{QStringLiteral("One")}, {QStringLiteral("Two")}, {QStringLiteral("Three")}});
    placeFile(ids[0], QStringLiteral("one.mp3"), true);
    placeFile(ids[1], QStringLiteral("two.mp3"), false);
    placeFile(ids[2], QStringLiteral("three.mp3"), true);
    fill(QString());
    ASSERT_EQ(list().GridRowCount(), 3);

    form->select_all_menu_Click();
    form->update_path_menu_Click();
    ASSERT_TRUE(Form6::IsLoaded());
    RozadGridControl* grid = Form6::Instance()->RozadGrid1;
    ASSERT_EQ(grid->Rows(), 3);
    for (int r = 1; r <= 3; ++r) {
        const qint32 id = grid->CellText(r, Form6::ColId).toInt();
        EXPECT_EQ(id, list().GridRowTrackId(r)); // in the main grid's order
        EXPECT_EQ(grid->CellText(r, Form6::ColStatus),
                  id == ids[1] ? QStringLiteral("Missed") : QStringLiteral("OK"));
    }

    form->deselect_all_Click();
    list().TickGridRow(gridRowOf(ids[0]));
    form->delete_file_menu_Click();
    EXPECT_FALSE(QFile::exists(files_.filePath(QStringLiteral("one.mp3"))));
    EXPECT_TRUE(QFile::exists(files_.filePath(QStringLiteral("three.mp3"))));
    EXPECT_EQ(db->OpenRecordset(QStringLiteral("SELECT [ID] FROM [MediaFiles]"))->RecordCount(), 2);
    EXPECT_EQ(gridRowOf(ids[0]), 0); // the list was read again
    EXPECT_EQ(list().PosaEinaiSelect(), 0);
}

// The parent's part of a test of this file run again inside a share of its own: the share serves
// far1.mp3 and far2.mp3, each holding `bytes`, sharemount given `options`; `inside` names the
// scratch folder in the child's environment.
void RunBesideFarFiles(const char* inside, const char* test, const QByteArray& bytes,
                       const QStringList& options = {}) {
    const ShareScratch scratch;
    ASSERT_TRUE(scratch.Made());
    for (const char* name : {"far1.mp3", "far2.mp3"}) {
        QFile f(scratch.root + QStringLiteral("/served/") + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    scratch.RunTest(inside, QStringLiteral("UpdateTracksRoute.") + QLatin1String(test), options);
}

// In the child: `at` holds "share" (the served copy of "served": far1.mp3 and far2.mp3). Tracks of
// the share's two files and of three local files are ticked; an unticked track names a file of
// the third local file's name on the share. The share falls silent; Edit › Delete Track(s) › from
// Hard Disk trashes two local files with their rows, keeps the share's rows, and the third local
// file with its row (the unticked track, which may name it, does not answer), naming the share's
// files as not answering, in one box. The window turns in every slice meanwhile.
TEST_F(UpdateTracksRoute, DeleteKeepsTheRowsOfFilesOnAShareThatFellSilentAndSaysSo) {
    const char* const kInside = "CANTORRA_DELETE_SHARE_AT";
    const QString at = qEnvironmentVariable(kInside);
    if (at.isEmpty()) {
        // The parent: lays out the share's files and runs this test again inside its namespace.
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) GTEST_SKIP() << "no /dev/fuse on this machine";
        RunBesideFarFiles(kInside, "DeleteKeepsTheRowsOfFilesOnAShareThatFellSilentAndSaysSo",
                          "music on the share");
        return;
    }

    LoopTurns turns;
    const QString share = at + QStringLiteral("/share");
    const std::vector<qint32> ids = add({{QStringLiteral("Near One")},
                                         {QStringLiteral("Far One")},
                                         {QStringLiteral("Near Two")},
                                         {QStringLiteral("Far Two")},
                                         {QStringLiteral("Near Three")},
                                         {QStringLiteral("Far Three")}});
    placeFile(ids[0], QStringLiteral("near1.mp3"), true);
    placeFile(ids[2], QStringLiteral("near2.mp3"), true);
    placeFile(ids[4], QStringLiteral("near3.mp3"), true);
    for (const auto& [id, name] :
         {std::pair{ids[1], "far1.mp3"}, std::pair{ids[3], "far2.mp3"}, std::pair{ids[5], "near3.mp3"}})
        db->Execute(
            QStringLiteral("UPDATE [MediaFiles] SET [FilePath] = '%1', [FileName] = '%2' WHERE [ID] = %3")
                .arg(share, QLatin1String(name))
                .arg(id));
    fill(QString());
    ASSERT_EQ(list().GridRowCount(), 6);
    ASSERT_TRUE(QFile::exists(share + QStringLiteral("/far1.mp3"))) << "the share does not serve its files";
    form->deselect_all_Click();
    for (int i = 0; i < 5; ++i)
        list().TickGridRow(gridRowOf(ids[size_t(i)]));
    // Shared with the handler, which stays in place after the test.
    const auto boxes = std::make_shared<QStringList>();
    AppMessage::SetHandler([boxes](const MessageRequest& m) {
        *boxes << m.title + QLatin1Char('|') + m.text;
        return vb::vbYes;
    });

    // Silent from now on: the server reads each request and waits.
    ASSERT_EQ(::kill(::getppid(), SIGUSR1), 0);
    turns.Begin("Delete from Hard Disk with the share silent");
    form->delete_file_menu_Click();
    EXPECT_EQ(turns.StillSlices(), QString());

    for (const char* name : {"near1.mp3", "near2.mp3"}) {
        EXPECT_FALSE(QFile::exists(files_.filePath(QLatin1String(name)))) << name;
        EXPECT_TRUE(
            QFile::exists(files_.filePath(QStringLiteral(".data/Trash/files/")) + QLatin1String(name)))
            << name;
    }
    QList<qint32> left;
    for (auto rs = db->OpenRecordset(QStringLiteral("SELECT [ID] FROM [MediaFiles] ORDER BY [ID]"));
         !rs->Eof(); rs->MoveNext())
        left << rs->Value(QStringLiteral("ID")).toInt();
    EXPECT_TRUE(QFile::exists(files_.filePath(QStringLiteral("near3.mp3"))));
    EXPECT_EQ(left, (QList<qint32>{ids[1], ids[3], ids[4], ids[5]}));
    EXPECT_EQ(gridRowOf(ids[0]), 0);
    EXPECT_EQ(gridRowOf(ids[2]), 0);
    EXPECT_NE(gridRowOf(ids[1]), 0);
    EXPECT_NE(gridRowOf(ids[3]), 0);
    // The question, then one box naming the files that do not answer.
    const QStringList& told = *boxes;
    ASSERT_EQ(told.size(), 2) << told.join(QLatin1Char('\n')).toStdString();
    QStringList lines = told[1].split(QLatin1Char('\r'));
    ASSERT_EQ(lines.size(), 5) << told[1].toStdString();
    EXPECT_EQ(lines.takeFirst(), QStringLiteral("Delete File from Hard Disk|These 3 files do not answer:"));
    EXPECT_EQ(lines.takeLast(), QStringLiteral("They were not moved to the trash, and their tracks stay."));
    lines.sort();
    EXPECT_EQ(lines, QStringList({share + QStringLiteral("/far1.mp3"), share + QStringLiteral("/far2.mp3"),
                                  share + QStringLiteral("/near3.mp3")}));
}

// In the child: `at` holds "share" (the served copy of "served": far1.mp3, then far2.mp3), whose
// server falls silent at the first look at far2.mp3. Copy File(s) To Folder of both into a local
// folder: far1.mp3 is found and opened for the copy, then the share stops answering, and the copy's
// thread waits in its read. With no Cancel from the user, the run ends by itself once it has not
// moved on for a moment and the file under way does not answer: one box says that nothing was
// copied and names both files; the window turns in every slice.
TEST_F(UpdateTracksRoute, ACopyWhoseShareFallsSilentUnderItsReadIsToldWithoutACancel) {
    const char* const kInside = "CANTORRA_COPY_SHARE_AT";
    const QString at = qEnvironmentVariable(kInside);
    if (at.isEmpty()) {
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) GTEST_SKIP() << "no /dev/fuse on this machine";
        RunBesideFarFiles(kInside, "ACopyWhoseShareFallsSilentUnderItsReadIsToldWithoutACancel",
                          QByteArray(1 << 20, 'm'),
                          {QStringLiteral("--quiet-at"), QStringLiteral("far2.mp3"), QStringLiteral("1")});
        return;
    }

    LoopTurns turns;
    const QString share = at + QStringLiteral("/share");
    // Copied from the bottom of the grid up: far1.mp3 first.
    tracksIn(share, {{QStringLiteral("Far Two"), QStringLiteral("far2.mp3")},
                     {QStringLiteral("Far One"), QStringLiteral("far1.mp3")}});
    ASSERT_EQ(list().GridRowCount(), 2);
    const QString dest = files_.filePath(QStringLiteral("stick"));
    ASSERT_TRUE(QDir().mkpath(dest));
    // A user who waits 20 s, then clicks Cancel.
    bool stayed = false;
    QTimer user;
    QElapsedTimer since;
    since.start();
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (since.elapsed() < 20000 || !Form14::IsLoaded() || !Form14::Instance()->Command1) return;
        stayed = true;
        user.stop();
        QTest::mouseClick(Form14::Instance()->Command1, Qt::LeftButton);
    });
    user.start(50);
    turns.Begin("Copy File(s) To Folder as the share falls silent under its read");
    const CopyRun run = copyAllTo(dest, vb::vbNo);
    EXPECT_EQ(turns.StillSlices(), QString());
    EXPECT_FALSE(stayed) << "the progress window stayed 20 s until the user's Cancel";
    ASSERT_TRUE(run.chosen);
    EXPECT_EQ(QDir(dest).entryList(QDir::Files | QDir::Hidden), QStringList());
    const QString said = run.told.join(QLatin1Char('\n'));
    ASSERT_EQ(run.told.size(), 1) << said.toStdString();
    EXPECT_TRUE(
        run.told[0].startsWith(QStringLiteral("Copy File(s)|0 files were copied to %1/. The other "
                                              "ticked files were not copied. The file \"%2/far1.mp3\" "
                                              "does not answer")
                                   .arg(dest, share)))
        << said.toStdString();
    EXPECT_TRUE(run.told[0].contains(share + QStringLiteral("/far2.mp3"))) << said.toStdString();
}

// In the child: `at` holds "share" (the served copy of "served": far1.mp3 and far2.mp3), whose
// server answers every request 300 ms late, as a share over a slow link does: a look at a file
// there takes longer than the window's half second, and the share never stops answering. Update
// File Path lists both files as there, and Copy File(s) To Folder copies both, however slowly, to a
// folder here and to a folder on the share that is gone by the time the copy begins (made again
// there). None tells a file as not answering, and the window turns in every slice meanwhile.
TEST_F(UpdateTracksRoute, ASlowShareIsListedAndCopiedAsItAnswers) {
    const char* const kInside = "CANTORRA_SLOW_SHARE_AT";
    const QString at = qEnvironmentVariable(kInside);
    if (at.isEmpty()) {
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) GTEST_SKIP() << "no /dev/fuse on this machine";
        RunBesideFarFiles(kInside, "ASlowShareIsListedAndCopiedAsItAnswers", QByteArray(4096, 'm'),
                          {QStringLiteral("--slow"), QStringLiteral("300")});
        return;
    }

    LoopTurns turns;
    const QString share = at + QStringLiteral("/share");
    const std::vector<qint32> ids = tracksIn(share, {{QStringLiteral("Far One"), QStringLiteral("far1.mp3")},
                                                     {QStringLiteral("Far Two"), QStringLiteral("far2.mp3")}});
    ASSERT_EQ(list().GridRowCount(), 2);

    turns.Begin("Update File Path's list on a slow share");
    form->select_all_menu_Click();
    form->update_path_menu_Click();
    EXPECT_EQ(turns.StillSlices(), QString());
    ASSERT_TRUE(Form6::IsLoaded());
    RozadGridControl* grid = Form6::Instance()->RozadGrid1;
    ASSERT_EQ(grid->Rows(), 2);
    for (int r = 1; r <= 2; ++r)
        EXPECT_EQ(grid->CellText(r, Form6::ColStatus).toStdString(), "OK")
            << grid->CellText(r, Form6::ColFileName).toStdString();
    Form6::Unload();

    const QString dest = files_.filePath(QStringLiteral("stick"));
    ASSERT_TRUE(QDir().mkpath(dest));
    turns.Begin("Copy File(s) To Folder on a slow share");
    const CopyRun run = copyAllTo(dest, vb::vbNo);
    EXPECT_EQ(turns.StillSlices(), QString());
    ASSERT_TRUE(run.chosen);
    EXPECT_EQ(run.told.join(QLatin1Char('\n')).toStdString(),
              QStringLiteral("Copy File(s)|2 files copied to %1/.").arg(dest).toStdString());
    EXPECT_EQ(QDir(dest).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(QLatin1Char(' ')).toStdString(),
              "far1.mp3 far2.mp3");

    // The folder chosen on the share is removed behind the share's back once the dialog is
    // answered: the copy makes it again there.
    const QString served = at + QStringLiteral("/served/copies");
    ASSERT_TRUE(QDir().mkpath(served));
    turns.Begin("Copy File(s) To Folder into a folder made on a slow share");
    const auto made = std::make_shared<CopyRun>();
    AppMessage::SetHandler([made](const MessageRequest& m) {
        made->told << m.title + QLatin1Char('|') + m.text;
        return vb::vbOK;
    });
    form->select_all_menu_Click();
    chooseFolderWhenAsked(share + QStringLiteral("/copies"), [made, served] {
        made->chosen = QDir(served).removeRecursively();
    });
    form->copy_file_to_menu_Click();
    EXPECT_EQ(turns.StillSlices(), QString());
    EXPECT_TRUE(made->chosen);
    EXPECT_EQ(made->told.join(QLatin1Char('\n')).toStdString(),
              QStringLiteral("Copy File(s)|2 files copied to %1/copies/.").arg(share).toStdString());
    EXPECT_EQ(QDir(served).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(QLatin1Char(' ')).toStdString(),
              "far1.mp3 far2.mp3");

    // A track whose folder on the share is gone is Missed; Update Path to the share finds its file
    // there and relinks it.
    db->Execute(QStringLiteral("UPDATE [MediaFiles] SET [FilePath] = '%1' WHERE [ID] = %2")
                    .arg(share + QStringLiteral("/gone"))
                    .arg(ids[0]));
    fill(QString());
    form->select_all_menu_Click();
    form->update_path_menu_Click();
    ASSERT_TRUE(Form6::IsLoaded());
    grid = Form6::Instance()->RozadGrid1;
    ASSERT_EQ(grid->Rows(), 2);
    const int gone = grid->CellText(1, Form6::ColId).toInt() == ids[0] ? 1 : 2;
    EXPECT_EQ(grid->CellText(gone, Form6::ColStatus).toStdString(), "Missed");
    turns.Begin("Update Path to a slow share");
    const auto told = std::make_shared<QStringList>();
    AppMessage::SetHandler([told](const MessageRequest& m) {
        *told << m.title + QLatin1Char('|') + m.text;
        return vb::vbOK;
    });
    chooseFolderWhenAsked(share);
    Form6::Instance()->TavButton3_Click();
    EXPECT_EQ(turns.StillSlices(), QString());
    EXPECT_EQ(told->join(QLatin1Char('\n')).toStdString(), "");
    for (int r = 1; r <= 2; ++r)
        EXPECT_EQ(grid->CellText(r, Form6::ColStatus).toStdString(), "OK")
            << grid->CellText(r, Form6::ColFileName).toStdString();
    auto path = db->OpenRecordset(QStringLiteral("SELECT [FilePath] FROM [MediaFiles] WHERE [ID] = %1").arg(ids[0]));
    EXPECT_EQ(path->Value(QStringLiteral("FilePath")).toString(), share);
    Form6::Unload();
}

// Copy File(s) To Folder twice into one folder, the second time over the first copies, which carry
// the sources' modification times as every copy does: the count says what the answer to the
// replace question did.
TEST_F(UpdateTracksRoute, CopyCountsTheFilesItReplacedOnTheUsersYes) {
    const std::vector<qint32> ids = add({{QStringLiteral("One")}, {QStringLiteral("Two")}});
    placeFile(ids[0], QStringLiteral("one.mp3"), true);
    placeFile(ids[1], QStringLiteral("two.mp3"), true);
    const QString dest = files_.filePath(QStringLiteral("dest"));
    ASSERT_TRUE(QDir().mkpath(dest));
    fill(QString());
    ASSERT_EQ(list().GridRowCount(), 2);

    const struct {
        const char* what;
        int replace; // the answer to "Confirm File Replace"
        int questions;
        const char* told;
        const char* bytes; // each copy's bytes afterwards
    } cases[] = {
        {"a first copy", vb::vbNo, 0, "2 files copied to %1/.", "not really music"},
        {"again, replacing", vb::vbYes, 2, "2 files copied to %1/.", "music at last"},
        {"again, keeping", vb::vbNo, 2,
         "0 files copied to %1/. 2 not copied: the file is missing or was kept.", "music at last"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.replace == vb::vbYes) {
            // The sources changed since the first copy; their times are put back as a tag editor may.
            for (const char* name : {"one.mp3", "two.mp3"}) {
                QFile f(files_.filePath(QLatin1String(name)));
                const QDateTime stamp = QFileInfo(f).lastModified();
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                ASSERT_EQ(f.write("music at last"), 13);
                ASSERT_TRUE(f.flush());
                ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
            }
        }
        const CopyRun run = copyAllTo(dest, c.replace);
        ASSERT_TRUE(run.chosen) << "the folder dialog did not open";
        EXPECT_EQ(run.questions.size(), c.questions);
        const QString said = QStringLiteral("Copy File(s)|") + QString::fromLatin1(c.told).arg(dest);
        EXPECT_EQ(run.told.filter(QStringLiteral("Copy File(s)|")), QStringList{said})
            << run.told.join(QLatin1Char('\n')).toStdString();
        for (const char* name : {"one.mp3", "two.mp3"}) {
            QFile copy(dest + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << name;
            EXPECT_EQ(copy.readAll(), QByteArray(c.bytes)) << name;
        }
    }
}

// Copy File(s) To Folder where the destination holds a symbolic link under a ticked file's name:
// the link (to a file or a folder outside, dangling, a chain of links, or to another file of the
// folder) gets the replace question, saying it is a link; Yes replaces the link itself with the
// copy and No keeps it; nothing outside the folder is ever written, and the count says what was
// really copied.
TEST_F(UpdateTracksRoute, CopyReplacesALinkInTheFolderItselfAndNothingOutside) {
    const std::vector<qint32> ids = add({{QStringLiteral("One")}, {QStringLiteral("Two")}});
    placeFile(ids[0], QStringLiteral("one.mp3"), true);
    placeFile(ids[1], QStringLiteral("two.mp3"), true);
    fill(QString());
    ASSERT_EQ(list().GridRowCount(), 2);
    const QString dest = files_.filePath(QStringLiteral("dest"));
    const QString outside = files_.filePath(QStringLiteral("outside"));
    const QByteArray notes = "the user's notes";
    // Every file under `folder` with its bytes (a link as where it points).
    const auto tree = [](const QString& folder) {
        QStringList listed;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo f(it.next());
            listed << f.filePath().mid(folder.size()) + QLatin1Char('=') +
                          (f.isSymLink() ? QStringLiteral("->") + f.symLinkTarget()
                           : f.isDir()   ? QStringLiteral("folder")
                                         : QString::fromUtf8(FileBytes(f.filePath())));
        }
        listed.sort();
        return listed;
    };
    const struct {
        const char* what;
        QString link;  // what dest/one.mp3 points to
        QString hop;   // dest/hop's target, when not empty
        bool twoThere; // dest/two.mp3 is a file of the folder's own
        int answer;    // to every replace question
        int questions;
        const char* told;
    } cases[] = {
        {"a link to a file outside, Yes",
         outside + QStringLiteral("/notes.txt"),
         {},
         false,
         vb::vbYes,
         1,
         "2 files copied to %1/."},
        {"a link to a file outside, No",
         outside + QStringLiteral("/notes.txt"),
         {},
         false,
         vb::vbNo,
         1,
         "1 file copied to %1/. 1 not copied: the file is missing or was kept."},
        {"a dangling link into a folder outside, Yes",
         outside + QStringLiteral("/gone.mp3"),
         {},
         false,
         vb::vbYes,
         1,
         "2 files copied to %1/."},
        {"a dangling link into a folder outside, No",
         outside + QStringLiteral("/gone.mp3"),
         {},
         false,
         vb::vbNo,
         1,
         "1 file copied to %1/. 1 not copied: the file is missing or was kept."},
        {"a link to a folder outside, Yes", outside, {}, false, vb::vbYes, 1, "2 files copied to %1/."},
        {"a chain of links, Yes", QStringLiteral("hop"), outside + QStringLiteral("/notes.txt"), false,
         vb::vbYes, 1, "2 files copied to %1/."},
        {"a link to another file of the folder, Yes",
         QStringLiteral("two.mp3"),
         {},
         true,
         vb::vbYes,
         2,
         "2 files copied to %1/."},
        {"a link to another file of the folder, No",
         QStringLiteral("two.mp3"),
         {},
         true,
         vb::vbNo,
         2,
         "0 files copied to %1/. 2 not copied: the file is missing or was kept."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dest).removeRecursively();
        QDir(outside).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dest));
        ASSERT_TRUE(QDir().mkpath(outside));
        {
            QFile f(outside + QStringLiteral("/notes.txt"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(notes);
        }
        const QString link = dest + QStringLiteral("/one.mp3");
        ASSERT_TRUE(QFile::link(c.link, link));
        if (!c.hop.isEmpty()) {
            ASSERT_TRUE(QFile::link(c.hop, dest + QStringLiteral("/hop")));
        }
        if (c.twoThere) {
            QFile f(dest + QStringLiteral("/two.mp3"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("the folder's own two");
        }
        const QStringList outsideBefore = tree(outside);
        const QString linkedTo = QFileInfo(link).symLinkTarget();
        const CopyRun run = copyAllTo(dest, c.answer);
        ASSERT_TRUE(run.chosen) << "the folder dialog did not open";

        EXPECT_EQ(tree(outside), outsideBefore);
        ASSERT_EQ(run.questions.size(), c.questions) << run.questions.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(run.questions.filter(QStringLiteral("'one.mp3'"))
                        .value(0)
                        .contains(QStringLiteral(
                            "It is a symbolic link: the link itself will be replaced by the copy")))
            << run.questions.join(QLatin1Char('\n')).toStdString();
        const QFileInfo one(link);
        if (c.answer == vb::vbYes) {
            EXPECT_FALSE(one.isSymLink());
            EXPECT_EQ(FileBytes(link), QByteArray("not really music"));
        } else {
            EXPECT_TRUE(one.isSymLink());
            EXPECT_EQ(one.symLinkTarget(), linkedTo);
        }
        const QByteArray two = c.twoThere && c.answer != vb::vbYes ? QByteArray("the folder's own two")
                                                                   : QByteArray("not really music");
        EXPECT_EQ(FileBytes(dest + QStringLiteral("/two.mp3")), two);
        // Nothing but the names of the run, and the link's hop, in the folder.
        QStringList expected = {QStringLiteral("one.mp3"), QStringLiteral("two.mp3")};
        if (!c.hop.isEmpty()) expected.prepend(QStringLiteral("hop"));
        EXPECT_EQ(QDir(dest).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                                       QDir::Name),
                  expected);
        const QString said = QStringLiteral("Copy File(s)|") + QString::fromLatin1(c.told).arg(dest);
        EXPECT_EQ(run.told.filter(QStringLiteral("Copy File(s)|")), QStringList{said})
            << run.told.join(QLatin1Char('\n')).toStdString();
    }
}

// Copy File(s) To Folder of a large file (1 GiB, sparse), cancelled from its progress window while
// the file is being copied: the window answers inside the file, and the Cancel leaves neither a
// part-copied file under its name nor a temporary. A file the run reached first was copied whole.
TEST_F(UpdateTracksRoute, CancelInsideALargeFileLeavesNoPartOfIt) {
    const std::vector<qint32> ids = add({{QStringLiteral("Small")}, {QStringLiteral("Large")}});
    placeFile(ids[0], QStringLiteral("small.mp3"), true);
    placeFile(ids[1], QStringLiteral("large.mp3"), true);
    ASSERT_TRUE(QFile::resize(files_.filePath(QStringLiteral("large.mp3")), qint64(1) << 30));
    const QString dest = files_.filePath(QStringLiteral("dest"));
    ASSERT_TRUE(QDir().mkpath(dest));
    fill(QString());
    ASSERT_EQ(list().GridRowCount(), 2);
    // From the bottom of the list up: the small file goes first when it is listed below.
    const bool smallFirst = gridRowOf(ids[0]) > gridRowOf(ids[1]);
    QStringList told;
    AppMessage::SetHandler([&](const MessageRequest& m) {
        told << m.title + QLatin1Char('|') + m.text;
        return vb::vbOK;
    });
    form->select_all_menu_Click();
    chooseFolderWhenAsked(dest);
    // Cancel once the large file's temporary holds bytes: the copy is inside it.
    bool clicked = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (clicked || !Form14::IsLoaded() || !Form14::Instance()->Command1) return;
        for (const QFileInfo& f : QDir(dest).entryInfoList(QDir::Files | QDir::Hidden))
            if (f.fileName().startsWith(QLatin1String(".large.mp3.")) && f.size() > 0) {
                clicked = true;
                QTest::mouseClick(Form14::Instance()->Command1, Qt::LeftButton);
                return;
            }
    });
    watch.start(0);
    form->copy_file_to_menu_Click();
    watch.stop();
    ASSERT_TRUE(clicked) << "the window did not answer inside the large file";
    EXPECT_FALSE(Form14::IsLoaded());
    const QStringList left = QDir(dest).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, smallFirst ? QStringList{QStringLiteral("small.mp3")} : QStringList());
    if (smallFirst) {
        EXPECT_EQ(FileBytes(dest + QStringLiteral("/small.mp3")),
                  FileBytes(files_.filePath(QStringLiteral("small.mp3"))));
    }
    const QString said = smallFirst
                             ? QStringLiteral("Copy File(s)|Copy cancelled: 1 file was copied to %1/. The "
                                              "other ticked files were not copied.")
                             : QStringLiteral("Copy File(s)|Copy cancelled: 0 files were copied to %1/. "
                                              "The other ticked files were not copied.");
    EXPECT_EQ(told.filter(QStringLiteral("Copy File(s)|")), QStringList{said.arg(dest)});
}

// A file the user agreed to replace is replaced whole or not at all: when the disk fails during its
// copy (full, an I/O error, a short write, a failed sync) the old file is there byte for byte, no
// temporary is left, and the message names the file and the reason.
TEST_F(UpdateTracksRoute, AReplacedFileIsWholeOrNotAtAll) {
    const std::vector<qint32> ids = add({{QStringLiteral("One")}});
    placeFile(ids[0], QStringLiteral("one.mp3"), true);
    {
        QFile f(files_.filePath(QStringLiteral("one.mp3")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(QByteArray(3 << 20, 'n')), 3 << 20);
    }
    const QString dest = files_.filePath(QStringLiteral("dest"));
    ASSERT_TRUE(QDir().mkpath(dest));
    const QString target = dest + QStringLiteral("/one.mp3");
    fill(QString());
    const struct {
        FaultIo fault;
        const char* reason;
    } cases[] = {
        {FaultIoFull, "No space left on device"},
        {FaultIoIoError, "Input/output error"},
        {FaultIoShortWrite, "No space left on device"},
        {FaultIoSyncError, "Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(faultio_name(c.fault));
        {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(old.write("the old copy"), 12);
        }
        QStringList questions, told;
        AppMessage::SetHandler([&](const MessageRequest& m) {
            if (m.title == QLatin1String("Confirm File Replace")) {
                questions << m.text;
                return vb::vbYes;
            }
            told << m.text;
            return vb::vbOK;
        });
        form->select_all_menu_Click();
        // The copy's temporary beside the file it replaces, and nothing else.
        chooseFolderWhenAsked(dest, [&] {
            faultio_arm(c.fault, QFile::encodeName(dest + QStringLiteral("/.one.mp3.")).constData());
        });
        form->copy_file_to_menu_Click();
        const int failures = faultio_failures();
        faultio_disarm();
        EXPECT_EQ(questions.size(), 1);
        EXPECT_GT(failures, 0);
        EXPECT_EQ(FileBytes(target), QByteArray("the old copy"));
        EXPECT_EQ(QDir(dest).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("one.mp3")});
        ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(told[0].contains(target) && told[0].contains(QLatin1String(c.reason)))
            << told[0].toStdString();
    }
}

} // namespace
