// Add Music Files beside a share of the test's own (sharemount) that answers and then falls
// silent, reached as a user reaches it: a link in a local folder leads into it; and on a share
// that answers slowly, never silent. The window's steps
// run in a child of the test's program, inside the share's mount namespace; the test waits for it
// with a generous bound, so a step that held the window fails (the share's end frees it) in place
// of hanging.
#include "addmusicfilesfixture.h"
#include "addmusicfileswindow.h"
#include "button/tavbutton.h"
#include "foldertree/rozadviewfolder.h"
#include "loopturns.h"
#include "scanresultsmodel.h"
#include "scanresultsview.h"
#include "sharechild.h"
#include "updatefolderdialog.h"
#include "volumeanswers.h"

#include <csignal>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <unistd.h>

namespace {

using namespace form2test;

const char* const kInside = "CANTORRA_FORM2_SHARE_AT"; // the scratch folder, set in the child

QStringList listed(const QTreeWidget* list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0);
    return out;
}

QStringList results(const ScanResultsView* view) {
    QStringList out;
    const QAbstractItemModel* m = view->model();
    for (int i = 0; i < m->rowCount(); ++i)
        out << m->index(i, 0).data().toString() + QStringLiteral(" = ") + m->index(i, 1).data().toString();
    return out;
}

// The window on a new catalogue in a scratch folder, shown.
struct ShownWindow {
    QTemporaryDir scratch;
    QString catalogue = scratch.path() + QStringLiteral("/music.mmf");
    Reports reports;
    QPointer<Form2> form;

    bool Open() {
        if (!scratch.isValid() || !NewCatalogue(catalogue)) return false;
        LastScanFolder.clear();
        form = MakeWindow(&catalogue, &reports);
        form->Form_Load();
        form->show();
        return true;
    }
};

// The parent's part: runs the test `name` of this program again inside the share's namespace,
// `root`/share serving `root`/served, the share's `options` first.
void RunTestInsideShare(const QString& root, const QString& name, const QStringList& options) {
    QProcessEnvironment env;
    env.insert(QLatin1String(kInside), root);
    ExpectPassedInside(RunInsideShare(root + QStringLiteral("/share"), root + QStringLiteral("/served"),
                                      QStringLiteral("Form2SilentShare.") + name, env, options));
}

} // namespace

// In the child: `at` holds "share" (the served copy of "served", whose "album" holds two songs),
// "local" (a song of its own and "far.mp3", a link to a song on the share) and "nas", a link to
// the share's album. Once the share is silent, the silent album chosen in the tree empties the
// list (never showing the folder chosen before) and says the folder does not answer, and so does
// Add Folder there, with nothing scanned; Add Folder on the local folder catalogues its own song
// and lists the link into the share as not saved. The window's thread never waits on the share.
TEST(Form2SilentShare, AFolderWhoseShareDoesNotAnswerIsToldAndNeverHoldsTheWindow) {
    const QString at = qEnvironmentVariable(kInside);
    if (at.isEmpty()) {
        // The parent: lays out the folders and runs this test again inside the share's namespace.
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) GTEST_SKIP() << "no /dev/fuse on this machine";
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString root = QDir(dir.path()).canonicalPath();
        ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("share")));
        for (const char* song : {"served/album/one.mp3", "served/album/two.mp3", "local/own.mp3"})
            ASSERT_TRUE(WriteFile(root + QLatin1Char('/') + QLatin1String(song), QByteArray(2000, '\0')));
        ASSERT_TRUE(QFile::link(root + QStringLiteral("/share/album/one.mp3"),
                                root + QStringLiteral("/local/far.mp3")));
        ASSERT_TRUE(QFile::link(root + QStringLiteral("/share/album"), root + QStringLiteral("/nas")));
        RunTestInsideShare(root, QStringLiteral("AFolderWhoseShareDoesNotAnswerIsToldAndNeverHoldsTheWindow"),
                           {});
        return;
    }

    ShownWindow shown;
    ASSERT_TRUE(shown.Open());
    const QString& catalogue = shown.catalogue;
    Reports& reports = shown.reports;
    QPointer<Form2>& form = shown.form;
    const QString album = at + QStringLiteral("/nas"), local = at + QStringLiteral("/local");

    // While the share answers, its album lists its songs through the link.
    form->RozadViewFolder1->setPath(album);
    EXPECT_EQ(listed(form->lvDir), QStringList({QStringLiteral("one.mp3"), QStringLiteral("two.mp3")}));
    form->RozadViewFolder1->setPath(local);
    EXPECT_TRUE(listed(form->lvDir).contains(QStringLiteral("own.mp3")));
    QTreeWidgetItem* nas = nullptr;
    for (QTreeWidgetItem* item : form->RozadViewFolder1->TreeView1->findItems(
             QStringLiteral("nas"), Qt::MatchExactly | Qt::MatchRecursive))
        if (item->parent() && item->parent()->text(0) == QDir(at).dirName()) nas = item;
    ASSERT_NE(nas, nullptr);

    // Silent from now on: the server reads each request and waits.
    ASSERT_EQ(::kill(::getppid(), SIGUSR1), 0);
    const QString silent = QStringLiteral("The folder \"%1\" does not answer.").arg(album);
    form->RozadViewFolder1->TreeView1->setCurrentItem(nas);
    EXPECT_EQ(form->RozadViewFolder1->path(), album);
    EXPECT_EQ(listed(form->lvDir), QStringList());
    EXPECT_EQ(reports.errors, QStringList(silent));
    form->Command1_Click();
    EXPECT_EQ(reports.errors, QStringList({silent, silent}));
    EXPECT_EQ(form->ListView1->model()->rowCount(), 0);

    form->RozadViewFolder1->setPath(local);
    form->Command1_Click();
    // Its own song (zero bytes, so catalogued by its name) beside the link into the silent share.
    EXPECT_EQ(CataloguedFiles(catalogue), QStringList(local + QStringLiteral("/own.mp3")));
    EXPECT_EQ(results(form->ListView1), QStringList({local + QStringLiteral("/far.mp3 = Not saved"),
                                                     local + QStringLiteral("/own.mp3 = Not readable")}));
    EXPECT_EQ(reports.errors.size(), 2);
    // The link into the silent share stays in the file list, saying it does not answer.
    QStringList rows;
    for (int i = 0; i < form->lvDir->topLevelItemCount(); ++i)
        rows << form->lvDir->topLevelItem(i)->text(0) + QStringLiteral(" ") +
                    form->lvDir->topLevelItem(i)->text(1);
    EXPECT_TRUE(rows.contains(QStringLiteral("far.mp3 No answer")))
        << rows.join(QStringLiteral(", ")).toStdString();
    // Listed afresh, the folder holding the link into the silent share still shows it, greyed and saying so.
    QTreeWidgetItem* holder = nas->parent();
    holder->setExpanded(false);
    holder->setExpanded(true);
    QTreeWidgetItem* again = nullptr;
    for (int i = 0; i < holder->childCount(); ++i)
        if (holder->child(i)->text(0) == QStringLiteral("nas")) again = holder->child(i);
    ASSERT_NE(again, nullptr) << "the link into the silent share left the tree";
    EXPECT_EQ(again->toolTip(0), QStringLiteral("Does not answer"));

    // The folder dialog (Copy File(s) To Folder's) whose start folder does not answer says so.
    const qsizetype told = reports.errors.size();
    {
        const std::shared_ptr<AddMusicFilesHost> host = MakeHost(&catalogue, &reports);
        dialogfrm dialog(host.get(), nullptr, album);
        dialog.SetCopyMode(QStringLiteral("Select Destination Folder"));
        dialog.show();
        for (int i = 0; i < 200 && reports.errors.size() == told; ++i) {
            QCoreApplication::processEvents();
            ::usleep(10000);
        }
    }
    EXPECT_EQ(reports.errors.mid(told), QStringList(silent));

    delete form.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {

// The parent's part of a scan while the share falls silent: `at` holds "share" (the served copy of
// "served", whose "album" holds a.mp3 to d.mp3) and "library" (own.mp3 and "nas", a link to the
// share's album); the share falls silent at the first look-up of c.mp3 and, answering again, at
// the `again`th (0: at its next request once the file "quiet" is made).
void RunScanWhileTheShareFallsSilent(const QString& name, int again) {
    if (!QFile::exists(QStringLiteral("/dev/fuse"))) GTEST_SKIP() << "no /dev/fuse on this machine";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("share")));
    for (const char* song : {"served/album/a.mp3", "served/album/b.mp3", "served/album/c.mp3",
                             "served/album/d.mp3", "library/own.mp3"})
        ASSERT_TRUE(WriteFile(root + QLatin1Char('/') + QLatin1String(song), QByteArray(2000, '\0')));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/share/album"), root + QStringLiteral("/library/nas")));
    RunTestInsideShare(root, name,
                       {QStringLiteral("--quiet-at"), QStringLiteral("c.mp3"),
                        again ? QStringLiteral("1,%1").arg(again) : QStringLiteral("1"),
                        QStringLiteral("--quiet-file"), root + QStringLiteral("/quiet")});
}

// The child's part: Add Folder over `start` and its sub-folders, the share falling silent at c.mp3:
// the window turns in every slice while the scan waits for it, the files read before stay
// catalogued (`catalogued`), and c.mp3 and d.mp3 (`silent`) are listed as not saved, their share
// not answering. Then, the share answering again and falling silent once more (`quiet`: the file
// "quiet" made), a Cancel while the scan waits for it ends the run at once: nothing waited for is
// told as not answering.
void ScanWhileTheShareFallsSilent(const QString& at, const QString& start, const QStringList& catalogued,
                                  const QStringList& silent, bool quiet) {
    LoopTurns turns;
    ShownWindow shown;
    ASSERT_TRUE(shown.Open());
    const QString& catalogue = shown.catalogue;
    Reports& reports = shown.reports;
    QPointer<Form2>& form = shown.form;
    form->RozadViewFolder1->setPath(start);
    form->Check1->setChecked(true);

    turns.Begin("Add Folder while the share falls silent");
    form->Command1_Click();
    EXPECT_EQ(turns.StillSlices(), QString());
    EXPECT_EQ(CataloguedFiles(catalogue), catalogued);
    QStringList told;
    for (const QString& file : catalogued)
        told << file + QStringLiteral(" = Not readable");
    for (const QString& file : silent)
        told << file + QStringLiteral(" = Not saved");
    EXPECT_EQ(results(form->ListView1), told);
    const QAbstractItemModel* rowsShown = form->ListView1->model();
    for (int row = int(catalogued.size()); row < rowsShown->rowCount(); ++row)
        EXPECT_EQ(rowsShown->index(row, 0).data(Qt::ToolTipRole).toString(),
                  QStringLiteral(
                      "Not saved in the catalogue: its share does not answer, so nothing of it was read."));

    // The share answers again (the look-up it held first), then falls silent at its next request.
    ASSERT_EQ(::kill(::getppid(), SIGUSR2), 0);
    const QString album = at + QStringLiteral("/share/album");
    bool answers = false;
    for (int i = 0; i < 600 && !answers; ++i) {
        answers = volume::AskPath(album + QStringLiteral("/a.mp3")).has_value();
        if (!answers) ::usleep(100000);
    }
    ASSERT_TRUE(answers) << "the share did not answer again";
    if (quiet) {
        ASSERT_TRUE(WriteFile(at + QStringLiteral("/quiet"), QByteArray()));
    }
    // Cancel, asked for as soon as the run is under way: the scan is then waiting for the share.
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, form, [&] {
        if (form->ScanRunning() && form->TavButton3->isEnabled()) {
            cancel.stop();
            form->TavButton3_Click();
        }
    });
    cancel.start(50);
    reports.answerYes = true;
    turns.Begin("Cancel while the scan waits for the silent share");
    form->Command1_Click();
    EXPECT_FALSE(form->ScanRunning());
    EXPECT_EQ(turns.StillSlices(), QString());
    EXPECT_EQ(reports.questions, 1);
    for (const QString& row : results(form->ListView1))
        EXPECT_FALSE(row.endsWith(QStringLiteral("Not saved"))) << row.toStdString();

    delete form.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Reached through the library's link into the share: each of the share's files is walked.
TEST(Form2SilentShare, AShareFallingSilentMidScanIsToldAndCancelEndsTheWait) {
    const QString at = qEnvironmentVariable(kInside);
    if (at.isEmpty())
        return RunScanWhileTheShareFallsSilent(
            QStringLiteral("AShareFallingSilentMidScanIsToldAndCancelEndsTheWait"), 0);
    const QString library = at + QStringLiteral("/library"), album = at + QStringLiteral("/share/album");
    ScanWhileTheShareFallsSilent(
        at, library,
        {library + QStringLiteral("/own.mp3"), album + QStringLiteral("/a.mp3"),
         album + QStringLiteral("/b.mp3")},
        {library + QStringLiteral("/nas/c.mp3"), library + QStringLiteral("/nas/d.mp3")}, true);
}

// The share's own folder chosen: its files, holding no link, are read as a run ahead of their
// writes, the files asked after the silent one told at once; the second run falls silent at
// c.mp3 again, so Cancel ends a wait for a file read ahead.
TEST(Form2SilentShare, AShareFallingSilentMidRunOfItsFilesIsToldAndCancelEndsTheWait) {
    const QString at = qEnvironmentVariable(kInside);
    if (at.isEmpty())
        return RunScanWhileTheShareFallsSilent(
            QStringLiteral("AShareFallingSilentMidRunOfItsFilesIsToldAndCancelEndsTheWait"), 2);
    const QString album = at + QStringLiteral("/share/album");
    ScanWhileTheShareFallsSilent(at, at + QStringLiteral("/share"),
                                 {album + QStringLiteral("/a.mp3"), album + QStringLiteral("/b.mp3")},
                                 {album + QStringLiteral("/c.mp3"), album + QStringLiteral("/d.mp3")}, false);
}

// A folder of a share over a slow link (sharemount --slow: every request answered 40 or 300 ms
// after it is read) chosen in the tree, as the first thing asked of the share: its files' sizes take
// seconds to read, many times the window's wait, and each step answers (at 300 ms one look takes
// most of a second). Every file shows its size, none "No answer"; then Add Folder catalogues the
// folder. The window turns meanwhile, and nothing is told as not answering.
TEST(Form2SilentShare, AFolderOnASlowShareShowsEverySizeWhileTheWindowTurns) {
    const QString at = qEnvironmentVariable(kInside);
    const char* const kSongs = "CANTORRA_SLOW_SHARE_SONGS";
    if (at.isEmpty()) {
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) GTEST_SKIP() << "no /dev/fuse on this machine";
        const struct {
            int lateMs; // each request answered so late
            int songs;
        } cases[] = {{40, 24}, {300, 3}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.lateMs);
            ShareScratch scratch;
            ASSERT_TRUE(scratch.Made());
            for (int i = 0; i < c.songs; ++i)
                ASSERT_TRUE(WriteFile(
                    scratch.root + QStringLiteral("/served/album/song%1.mp3").arg(i, 2, 10, QLatin1Char('0')),
                    QByteArray(1024 * (i + 1), '\0')));
            qputenv(kSongs, QByteArray::number(c.songs));
            scratch.RunTest(
                kInside, QStringLiteral("Form2SilentShare.AFolderOnASlowShareShowsEverySizeWhileTheWindowTurns"),
                {QStringLiteral("--slow"), QString::number(c.lateMs)});
        }
        qunsetenv(kSongs);
        return;
    }
    const int songs = qEnvironmentVariableIntValue(kSongs);
    LoopTurns turns;
    ShownWindow shown;
    ASSERT_TRUE(shown.Open());
    QPointer<Form2>& form = shown.form;
    const QString album = at + QStringLiteral("/share/album");
    turns.Begin("a folder of a slow share chosen");
    form->RozadViewFolder1->setPath(album);
    const long still = turns.StillMs();
    EXPECT_EQ(form->RozadViewFolder1->path(), album);
    QStringList rows, expected;
    for (int i = 0; i < form->lvDir->topLevelItemCount(); ++i)
        rows << form->lvDir->topLevelItem(i)->text(0) + QStringLiteral(" ") +
                    form->lvDir->topLevelItem(i)->text(1);
    for (int i = 0; i < songs; ++i)
        expected << QStringLiteral("song%1.mp3 %2 KB").arg(i, 2, 10, QLatin1Char('0')).arg(i + 1);
    EXPECT_EQ(rows.join(QStringLiteral(", ")).toStdString(),
              expected.join(QStringLiteral(", ")).toStdString());
    EXPECT_EQ(shown.reports.errors.join(QStringLiteral("; ")).toStdString(), "");
    // Two dozen files at four requests each (open and close) are some four seconds of waiting;
    // the window stood still for a small part of it at most.
    EXPECT_LT(still, 1500) << "the window stood still for " << still << " ms";

    turns.Begin("Add Folder on a slow share");
    form->Command1_Click();
    EXPECT_EQ(turns.StillSlices(), QString());
    EXPECT_EQ(shown.reports.errors.join(QStringLiteral("; ")).toStdString(), "");
    EXPECT_EQ(form->TavButton3->Caption(), QStringLiteral("OK")) << "the run never ended";

    delete form.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
