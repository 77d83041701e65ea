// Duplicate Files' Delete from Hard Disk beside a share of the test's own (sharemount) that answers
// and then falls silent. The window's steps run in a child of the test's program, inside the
// share's mount namespace; the test waits for it with a generous bound, so a step that held the
// window fails (the share's end frees it) in place of hanging.
#include "duplicatefileswindow.h"
#include "grid/rozadgridcontrol.h"
#include "loopturns.h"
#include "sharechild.h"
#include "toolsfixture.h"

#include <csignal>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <unistd.h>

namespace toolstest {
namespace {

const char* const kInside = "CANTORRA_DUPLICATES_SHARE_AT"; // the scratch folder, set in the child

class DuplicatesShareTest : public ToolsTest {};

// In the child: `at` holds "share" (the served copy of "served": s.mp3, its copy s-copy.mp3, and
// f.mp3). Locally, a.mp3 and its copy a-copy.mp3, and f-copy.mp3, a copy of the share's f.mp3. Check
// (the size alone, the bytes compared) ticks the three copies. The share falls silent; Delete from
// Hard Disk trashes a-copy.mp3 with its row, and keeps, ticked, the rows of s-copy.mp3 (its own
// share silent) and of f-copy.mp3 (the share of the file it is a copy of silent), naming the
// files that do not answer in one box. The window turns in every slice meanwhile.
TEST_F(DuplicatesShareTest, DeleteFromDiskKeepsTheRowsOfFilesOnASilentShareAndSaysSo) {
    const QString at = qEnvironmentVariable(kInside);
    if (at.isEmpty()) {
        // The parent: lays out the share's files and runs this test again inside its namespace.
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) GTEST_SKIP() << "no /dev/fuse on this machine";
        const ShareScratch scratch;
        ASSERT_TRUE(scratch.Made());
        for (const auto& [name, bytes] :
             {std::pair{"s.mp3", "abcdefghij"}, std::pair{"s-copy.mp3", "abcdefghij"},
              std::pair{"f.mp3", "ABCDEFGHIJ"}}) {
            QFile f(scratch.root + QStringLiteral("/served/") + QLatin1String(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(bytes), 10);
        }
        scratch.RunTest(
            kInside,
            QStringLiteral("DuplicatesShareTest.DeleteFromDiskKeepsTheRowsOfFilesOnASilentShareAndSaysSo"));
        return;
    }

    ::LoopTurns turns;
    const QString share = at + QStringLiteral("/share");
    const QString localCopy = WriteFile(QStringLiteral("a-copy.mp3"), "0123456789");
    WriteFile(QStringLiteral("a.mp3"), "0123456789");
    WriteFile(QStringLiteral("f-copy.mp3"), "ABCDEFGHIJ");
    QList<qint32> ids;
    for (const auto& [folder, name] :
         {std::pair{files_, "a.mp3"}, std::pair{files_, "a-copy.mp3"}, std::pair{share, "s.mp3"},
          std::pair{share, "s-copy.mp3"}, std::pair{share, "f.mp3"}, std::pair{files_, "f-copy.mp3"}})
        ids << AddTrack({{"FilePath", folder}, {"FileName", name}, {"FileSize", 10}, {"Title", name}});
    Form20::Services services;
    services.messages = &recorder_;
    services.catalogue = [this] { return catalogue_; };
    services.delete_track = [this](qint32 id) {
        db_->Execute(QStringLiteral("DELETE * FROM [MediaFiles] WHERE [ID] = %1").arg(id));
    };
    Form20 w(services, QIcon());
    for (QCheckBox* box : {w.Check1, w.Check2, w.Check3, w.Check4})
        box->setChecked(false);
    w.Check5->setChecked(true); // "Same File Size." alone: the bytes are compared
    w.show();
    w.TavButton4_Click();
    const auto rows = [&w] {
        QStringList out;
        for (int r = 1; r <= w.RozadGrid1->Rows(); ++r)
            out << w.RozadGrid1->CellText(r, w.RozadGrid1->Columns()) +
                       (w.IsGridRowSelected(r) ? QStringLiteral(" ticked") : QString());
        return out;
    };
    const auto row = [&ids](int i, bool ticked) {
        return QString::number(ids[i]) + (ticked ? QStringLiteral(" ticked") : QString());
    };
    ASSERT_EQ(rows(), QStringList({row(0, false), row(1, true), row(2, false), row(3, true), row(4, false),
                                   row(5, true)}));

    // Silent from now on: the server reads each request and waits.
    ASSERT_EQ(::kill(::getppid(), SIGUSR1), 0);
    messages_.clear();
    turns.Begin("Delete from Hard Disk with the share silent");
    w.TavButton3_Click();
    EXPECT_EQ(turns.StillSlices(), QString());

    EXPECT_FALSE(QFile::exists(localCopy));
    EXPECT_TRUE(
        QFile::exists(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files/a-copy.mp3")));
    EXPECT_TRUE(QFile::exists(files_ + QStringLiteral("/f-copy.mp3")));
    EXPECT_EQ(rows(), QStringList({row(0, false), row(2, false), row(3, true), row(4, false), row(5, true)}));
    EXPECT_EQ(Count(QStringLiteral("MediaFiles")), 5);
    // The question, then one box naming the files that do not answer, from the bottom of the list up.
    ASSERT_EQ(messages_.size(), 2) << messages_.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(messages_[1],
              QStringLiteral("Delete File from Hard Disk?|These 2 files do not answer:\n%1/f.mp3\n"
                             "%1/s-copy.mp3\nNothing was moved to the trash for them; their rows "
                             "stay, ticked.")
                  .arg(share));
}

} // namespace
} // namespace toolstest
