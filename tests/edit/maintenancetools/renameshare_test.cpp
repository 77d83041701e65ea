// Rename Files beside a share of the test's own (sharemount) that answers and then falls silent:
// before the rename looks at its files, or just after, as it renames them. The window's steps run
// in a child of the test's program, inside the share's mount namespace; the test waits for it
// with a generous bound, so a step that held the window fails (the share's end frees it) in place
// of hanging.
#include "dao/dao.h"
#include "grid/rozadgridcontrol.h"
#include "loopturns.h"
#include "renamefileswindow.h"
#include "renameplanner.h"
#include "renameplanrows.h"
#include "sharechild.h"
#include "toolsfixture.h"
#include "volumeanswers.h"

#include <csignal>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTest>
#include <unistd.h>

namespace toolstest {
namespace {

const char* const kInside = "CANTORRA_RENAME_SHARE_AT"; // the scratch folder, set in the child

// The grid's columns: FileName, then New FileName, then the status.
constexpr int kFileNameCol = 5, kStatusCol = 7;

class RenameShareTest : public ToolsTest {
protected:
    // The parent's part: lays out the share's files (each holding its own name) and runs the test
    // again inside the share's namespace, sharemount given `options`. True in the child, which
    // then runs the test's own steps with `at` the scratch folder.
    bool Inside(const char* test, const QStringList& files, const QStringList& options = {}) {
        at_ = qEnvironmentVariable(kInside);
        if (!at_.isEmpty()) {
            share_ = at_ + QStringLiteral("/share");
            served_ = at_ + QStringLiteral("/served");
            return true;
        }
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) {
            skipped_ = true;
            return false;
        }
        const ShareScratch scratch;
        EXPECT_TRUE(scratch.Made());
        for (const QString& name : files) {
            QFile f(scratch.root + QStringLiteral("/served/") + name);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(name.toUtf8()) == name.toUtf8().size());
        }
        scratch.RunTest(kInside, QStringLiteral("RenameShareTest.") + QLatin1String(test), options);
        return false;
    }
    // A track listed in the window, its file in `folder`, titled `title`.
    qint32 Listed(Form8& w, const QString& folder, const QString& file, const QString& title) {
        const qint32 id = AddTrack({{"FilePath", folder}, {"FileName", file}, {"Title", title}});
        w.AddTrack(title, QString(), QString(), file, folder, id);
        return id;
    }
    // As text gtest prints.
    std::string FileNameOf(qint32 id) {
        return Value(QStringLiteral("MediaFiles"), id, QStringLiteral("FileName")).toString().toStdString();
    }
    // The files of the served folder, as the share's server holds them.
    std::string Served() {
        return QDir(served_).entryList(QDir::Files, QDir::Name).join(QLatin1Char(' ')).toStdString();
    }
    // The grid's rows as "file=status".
    static std::string Rows(Form8& w) {
        QStringList rows;
        for (int r = 1; r <= w.RozadGrid1->Rows(); ++r)
            rows << w.RozadGrid1->CellText(r, kFileNameCol) + QLatin1Char('=') +
                        w.RozadGrid1->CellText(r, kStatusCol);
        return rows.join(QLatin1Char(' ')).toStdString();
    }
    // The share falls silent (its server reads each request and waits), or answers again.
    static void Silent() { ASSERT_EQ(::kill(::getppid(), SIGUSR1), 0); }
    void AnswerAgain() {
        ASSERT_EQ(::kill(::getppid(), SIGUSR2), 0);
        // Once the ask left on it has its answer, the share is asked afresh.
        EXPECT_TRUE(QTest::qWaitFor([this] { return volume::AskPath(share_).has_value(); }, 60000));
    }

    bool skipped_ = false;
    QString at_, share_, served_;
};

// The share falls silent once the names are previewed: Rename Files renames the local file and
// keeps the share's rows as they are, named in one box as not answering, while the window turns in
// every slice; so are the files whose folders are spelt through a local link into the share and
// through "..", which the local disk's answer never stands for. Nothing was renamed there, so
// nothing is left planned. Once the share answers, Rename Files renames them.
TEST_F(RenameShareTest, FilesOnAShareSilentBeforeTheRenameKeepTheirRowsAndAreRenamedOnceItAnswers) {
    if (!Inside("FilesOnAShareSilentBeforeTheRenameKeepTheirRowsAndAreRenamedOnceItAnswers",
                {QStringLiteral("s1.mp3"), QStringLiteral("s2.mp3"), QStringLiteral("s3.mp3"),
                 QStringLiteral("s4.mp3")})) {
        if (skipped_) GTEST_SKIP() << "no /dev/fuse on this machine";
        return;
    }
    ::LoopTurns turns;
    WriteFile(QStringLiteral("a.mp3"), "a.mp3");
    // A local folder that is a link into the share, and the share spelt from a local folder.
    const QString linked = files_ + QStringLiteral("/linked"), around = files_ + QStringLiteral("/../around");
    ASSERT_TRUE(QFile::link(share_, linked));
    ASSERT_TRUE(QDir().mkpath(files_ + QStringLiteral("/../around")));
    ASSERT_TRUE(QFile::link(at_, files_ + QStringLiteral("/../around/at")));
    Form8 w(catalogue_, recorder_, QIcon());
    const qint32 s1 = Listed(w, share_, QStringLiteral("s1.mp3"), QStringLiteral("One"));
    const qint32 local = Listed(w, files_, QStringLiteral("a.mp3"), QStringLiteral("Here"));
    const qint32 s2 = Listed(w, share_, QStringLiteral("s2.mp3"), QStringLiteral("Two"));
    const qint32 s3 = Listed(w, linked, QStringLiteral("s3.mp3"), QStringLiteral("Three"));
    const qint32 s4 = Listed(w, around + QStringLiteral("/at/served/../share"), QStringLiteral("s4.mp3"),
                             QStringLiteral("Four"));
    w.show();
    w.Check1[1]->click();
    w.TavButton2_Click();

    ASSERT_NO_FATAL_FAILURE(Silent());
    turns.Begin("Rename Files with the share silent");
    w.TavButton3_Click();
    EXPECT_EQ(turns.StillSlices().toStdString(), "");
    EXPECT_EQ(Rows(w),
              "s1.mp3=No answer Here.mp3=Success s2.mp3=No answer s3.mp3=No answer s4.mp3=No answer");
    for (const qint32 id : {s1, s2, s3, s4})
        EXPECT_EQ(FileNameOf(id).substr(0, 1), "s");
    EXPECT_EQ(FileNameOf(local), "Here.mp3");
    EXPECT_FALSE(catalogue::HasRenamePlan(*db_));
    ASSERT_EQ(messages_.size(), 2) << messages_.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(messages_[1].toStdString(),
              QStringLiteral("Rename Files|These 4 files do not answer:\n%1/s1.mp3\n%1/s2.mp3\n%2/s3.mp3\n"
                             "%3/at/served/../share/s4.mp3\nTheir tracks keep their names until the files "
                             "answer again.")
                  .arg(share_, linked, around)
                  .toStdString());

    ASSERT_NO_FATAL_FAILURE(AnswerAgain());
    EXPECT_EQ(Served(), "s1.mp3 s2.mp3 s3.mp3 s4.mp3");
    messages_.clear();
    w.TavButton3_Click();
    EXPECT_EQ(Rows(w), "One.mp3=Success Here.mp3=Success Two.mp3=Success Three.mp3=Success Four.mp3=Success");
    EXPECT_EQ(Served(), "Four.mp3 One.mp3 Three.mp3 Two.mp3");
    EXPECT_EQ(FileNameOf(s1), "One.mp3");
    EXPECT_EQ(FileNameOf(s2), "Two.mp3");
    EXPECT_EQ(FileNameOf(s3), "Three.mp3");
    EXPECT_EQ(FileNameOf(s4), "Four.mp3");
    EXPECT_EQ(messages_.size(), 1) << messages_.join(QLatin1Char('\n')).toStdString(); // the question
    EXPECT_FALSE(catalogue::HasRenamePlan(*db_));
}

// The share falls silent just after the rename looked at its file, at the rename itself: the row
// keeps its name and the rename stays planned in the catalogue, beside the local file renamed with
// its row. A later finish, while the share is silent, waits and applies nothing of the plan, not
// even the part of it whose folder answers; once the share answers (and the rename held there goes
// through), the next finish gives every row the name its file has, and the plan goes.
TEST_F(RenameShareTest, ARenameHeldByAShareThatFellSilentStaysPlannedUntilItAnswers) {
    if (!Inside("ARenameHeldByAShareThatFellSilentStaysPlannedUntilItAnswers", {QStringLiteral("s1.mp3")},
                {QStringLiteral("--quiet-at"), QStringLiteral("s1.mp3"), QStringLiteral("2")})) {
        if (skipped_) GTEST_SKIP() << "no /dev/fuse on this machine";
        return;
    }
    ::LoopTurns turns;
    WriteFile(QStringLiteral("a.mp3"), "a.mp3");
    Form8 w(catalogue_, recorder_, QIcon());
    const qint32 local = Listed(w, files_, QStringLiteral("a.mp3"), QStringLiteral("Here"));
    const qint32 far = Listed(w, share_, QStringLiteral("s1.mp3"), QStringLiteral("One"));
    w.show();
    w.Check1[1]->click();
    w.TavButton2_Click();

    turns.Begin("Rename Files with the share falling silent at the rename");
    w.TavButton3_Click();
    EXPECT_EQ(turns.StillSlices().toStdString(), "");
    EXPECT_EQ(Rows(w), "Here.mp3=Success s1.mp3=No answer");
    EXPECT_EQ(FileNameOf(local), "Here.mp3");
    EXPECT_EQ(FileNameOf(far), "s1.mp3");
    ASSERT_EQ(messages_.size(), 2) << messages_.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(messages_[1].toStdString(),
              QStringLiteral("Rename Files|The file \"%1/s1.mp3\" does not answer."
                             "\nIts track keeps its name until the file answers again. The file may "
                             "have its new name already: its track takes the name the file has at the "
                             "catalogue's next opening with the file answering.")
                  .arg(share_)
                  .toStdString());
    ASSERT_TRUE(catalogue::HasRenamePlan(*db_));
    const std::vector<RenamePlanner::Planned> left =
        RenamePlanner::ParsePlan(catalogue::ReadRenamePlan(*db_));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, far);
    EXPECT_EQ(left[0].newName.toStdString(), "One.mp3");
    EXPECT_NE(left[0].inode, 0u);

    // A stopped rename of a local file in the same plan, its row not yet written.
    WriteFile(QStringLiteral("b.mp3"), "b.mp3");
    const qint32 other = AddTrack({{"FilePath", files_}, {"FileName", "b.mp3"}});
    ASSERT_TRUE(QFile::rename(files_ + QStringLiteral("/b.mp3"), files_ + QStringLiteral("/B.mp3")));
    std::vector<RenamePlanner::Planned> plan = left;
    plan.push_back({other, files_, QStringLiteral("b.mp3"), QStringLiteral("B.mp3")});
    catalogue::WriteRenamePlan(*db_, RenamePlanner::PlanText(plan));
    const QString text = catalogue::ReadRenamePlan(*db_);

    turns.Begin("a finish while the share is silent");
    const RenamePlanner::Finished waits = RenamePlanner::FinishInterruptedRenames(*db_, [] {
        QCoreApplication::processEvents();
        return true;
    });
    EXPECT_EQ(turns.StillSlices().toStdString(), "");
    EXPECT_EQ(waits.changed, 0);
    EXPECT_EQ(waits.silent.join(QLatin1Char(' ')).toStdString(),
              (share_ + QStringLiteral("/s1.mp3")).toStdString());
    EXPECT_EQ(waits.waiting.size(), 2u);
    EXPECT_EQ(catalogue::ReadRenamePlan(*db_).toStdString(), text.toStdString());
    EXPECT_EQ(FileNameOf(far), "s1.mp3");
    EXPECT_EQ(FileNameOf(other), "b.mp3");

    ASSERT_NO_FATAL_FAILURE(AnswerAgain());
    // The rename held by the share went through as it answered.
    EXPECT_EQ(Served(), "One.mp3");
    const RenamePlanner::Finished done = RenamePlanner::FinishInterruptedRenames(*db_);
    EXPECT_EQ(done.changed, 2);
    EXPECT_TRUE(done.silent.isEmpty());
    EXPECT_EQ(FileNameOf(far), "One.mp3");
    EXPECT_EQ(FileNameOf(other), "B.mp3");
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), far, QStringLiteral("FriendlyFilePathID"))
                  .toString()
                  .toStdString(),
              (share_ + QStringLiteral("/One.mp3")).toStdString());
    EXPECT_FALSE(catalogue::HasRenamePlan(*db_));
}

// A share that answers each request 300 ms late, as one over a slow link does: its files
// are looked at and renamed however long the whole takes, each step answering well within the
// wait, and never told as not answering.
TEST_F(RenameShareTest, FilesOnASlowShareAreRenamedHoweverLongTheirRunTakes) {
    // A rename there takes some 5 s (a rename refused as unknown, a link, an unlink), the run
    // several times the wait for one answer.
    constexpr int kFiles = 4;
    QStringList names;
    for (int i = 1; i <= kFiles; ++i)
        names << QStringLiteral("s%1.mp3").arg(i);
    if (!Inside("FilesOnASlowShareAreRenamedHoweverLongTheirRunTakes", names,
                {QStringLiteral("--slow"), QStringLiteral("300")})) {
        if (skipped_) GTEST_SKIP() << "no /dev/fuse on this machine";
        return;
    }
    ::LoopTurns turns;
    Form8 w(catalogue_, recorder_, QIcon());
    std::vector<qint32> ids;
    for (int i = 1; i <= kFiles; ++i)
        ids.push_back(Listed(w, share_, QStringLiteral("s%1.mp3").arg(i), QStringLiteral("Song %1").arg(i)));
    w.show();
    w.Check1[1]->click();
    w.TavButton2_Click();

    turns.Begin("Rename Files on a slow share");
    w.TavButton3_Click();
    EXPECT_EQ(turns.StillSlices().toStdString(), "");
    QStringList rows, served;
    for (int i = 1; i <= kFiles; ++i) {
        rows << QStringLiteral("Song %1.mp3=Success").arg(i);
        served << QStringLiteral("Song %1.mp3").arg(i);
        EXPECT_EQ(FileNameOf(ids[size_t(i - 1)]), QStringLiteral("Song %1.mp3").arg(i).toStdString());
    }
    EXPECT_EQ(Rows(w), rows.join(QLatin1Char(' ')).toStdString());
    served.sort();
    EXPECT_EQ(Served(), served.join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(messages_.size(), 1) << messages_.join(QLatin1Char('\n')).toStdString(); // the question
    EXPECT_FALSE(catalogue::HasRenamePlan(*db_));
}

} // namespace
} // namespace toolstest
