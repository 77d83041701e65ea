// The maintenance windows, offscreen: the Massive Edit dialog, the Statistics
// window, Rename Files and Duplicate Files.
#include "button/tavbutton.h"
#include "duplicatefileswindow.h"
#include "filebytes.h"
#include "grid/gridmodel.h"
#include "grid/rozadgridcontrol.h"
#include "gridcells.h"
#include "lookvalues.h"
#include "masseditdialog.h"
#include "mediarecordwriter.h"
#include "progressbar/rozadbar.h"
#include "progresswindow.h"
#include "renamefileswindow.h"
#include "renameplanner.h"
#include "samecrc.h"
#include "scanrun.h"
#include "statisticswindow.h"
#include "toolsfixture.h"
#include "workpace.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace toolstest {
namespace {

// The openings of the files of a folder as the system reports them (reading a file's status
// opens nothing), and how many are open at the moment of the last poll.
class FileOpens {
public:
    explicit FileOpens(const QString& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN | IN_CLOSE);
    }
    ~FileOpens() {
        if (fd_ >= 0) close(fd_);
    }
    bool watching() const { return fd_ >= 0; }
    void poll() {
        alignas(inotify_event) char buffer[8192];
        ssize_t got = 0;
        while ((got = read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* e = reinterpret_cast<const inotify_event*>(at);
                if (e->len > 0) {
                    const QString name = QFile::decodeName(e->name);
                    if (e->mask & IN_OPEN) ++opened[name], ++open;
                    if (e->mask & IN_CLOSE) --open;
                }
                at += sizeof(inotify_event) + e->len;
            }
        }
    }
    QMap<QString, int> opened;
    int open = 0;

private:
    int fd_;
};

class ToolWindowsTest : public ToolsTest {};

TEST_F(ToolWindowsTest, MassEditDialogOffersColumnsAndReturnsTheValueAsTyped) {
    Form5 dialog(catalogue_);
    QStringList items;
    for (int i = 0; i < dialog.Combo2->count(); ++i)
        items << dialog.Combo2->itemText(i);
    EXPECT_TRUE(items.contains(QStringLiteral("IDAudioCD")));
    EXPECT_FALSE(items.contains(QStringLiteral("ArtistID")));
    EXPECT_FALSE(items.contains(QStringLiteral("FriendlyFilePathID")));
    EXPECT_FALSE(dialog.Combo2->isEditable());
    EXPECT_FALSE(dialog.TavButton1->isEnabled());
    dialog.show();
    QTest::keyClicks(dialog.Text1, QStringLiteral("   "));
    EXPECT_FALSE(dialog.TavButton1->isEnabled()) << "blanks only";
    QTest::keyClicks(dialog.Text1, QStringLiteral("x "));
    EXPECT_TRUE(dialog.TavButton1->isEnabled());
    // Without a column, Enter in the value box confirms nothing.
    QTest::keyClick(dialog.Text1, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.Answer());
    dialog.Combo2->setCurrentIndex(dialog.Combo2->findText(QStringLiteral("Album")));
    dialog.TavButton1_Click();
    ASSERT_TRUE(dialog.Answer());
    EXPECT_EQ(dialog.Answer()->field, QStringLiteral("Album"));
    EXPECT_EQ(dialog.Answer()->value, QStringLiteral("   x "));
}

TEST_F(ToolWindowsTest, MassEditDialogCancelLeavesNoResult) {
    Form5 dialog(catalogue_);
    dialog.Text1->setText(QStringLiteral("v"));
    dialog.Combo2->setCurrentIndex(0);
    dialog.TavButton2_Click();
    EXPECT_FALSE(dialog.Answer());
}

TEST_F(ToolWindowsTest, StatisticsWindowShowsItsLines) {
    Form22 window;
    window.AddLine(QStringLiteral("Media Files"), QStringLiteral("12"));
    ASSERT_EQ(window.ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(window.ListView1->headerItem()->text(1), QStringLiteral("Quantity"));
    EXPECT_EQ(window.ListView1->topLevelItem(0)->text(1), QStringLiteral("12"));
}

TEST_F(ToolWindowsTest, EnterPressesEachDialogsDefaultButton) {
    // Massive Edit, keys only: the column chosen, the first Enter in the value box presses
    // Update; a blank value confirms nothing; without a column Enter leads to the field list.
    const struct {
        const char* column; // nullptr: none chosen
        const char* typed;
        bool accepted;
    } cases[] = {{"Album", "Gold", true}, {"Album", "   ", false}, {nullptr, "Gold", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column ? c.column : "no column") + " / '" + c.typed + "'");
        Form5 dialog(catalogue_);
        if (c.column) dialog.Combo2->setCurrentIndex(dialog.Combo2->findText(QLatin1String(c.column)));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // A wait that fails is this case's failure (QTRY_VERIFY would end the test unseen, passing).
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.Text1->hasFocus(); }));
        EXPECT_TRUE(dialog.TavButton1->DisplayAsDefault());
        QTest::keyClicks(QApplication::focusWidget(), QLatin1String(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        if (!c.accepted) {
            EXPECT_FALSE(dialog.Answer());
            EXPECT_EQ(QApplication::focusWidget(),
                      c.column ? static_cast<QWidget*>(dialog.Text1) : static_cast<QWidget*>(dialog.Combo2));
            continue;
        }
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        ASSERT_TRUE(dialog.Answer());
        EXPECT_EQ(dialog.Answer()->field, QLatin1String(c.column));
        EXPECT_EQ(dialog.Answer()->value, QLatin1String(c.typed));
    }
    {
        // Enter on Update itself presses it too.
        Form5 dialog(catalogue_);
        dialog.Combo2->setCurrentIndex(dialog.Combo2->findText(QStringLiteral("Album")));
        dialog.Text1->setText(QStringLiteral("Gold"));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.TavButton1->setFocus();
        QTest::keyClick(dialog.TavButton1, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        ASSERT_TRUE(dialog.Answer());
    }
    {
        Form22 window;
        window.AddLine(QStringLiteral("Media Files"), QStringLiteral("12"));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_TRUE(window.TavButton2->DisplayAsDefault());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Return);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
}

class RenameWindowTest : public ToolsTest {
protected:
    qint32 Listed(Form8& w, const char* file, const char* artist, const char* title) {
        WriteFile(QString::fromUtf8(file), file);
        const qint32 id = AddTrack({{"FilePath", files_},
                                    {"FileName", QString::fromUtf8(file)},
                                    {"Artist", QString::fromUtf8(artist)},
                                    {"Title", QString::fromUtf8(title)}});
        w.AddTrack(QString::fromUtf8(title), QString::fromUtf8(artist), QString(), QString::fromUtf8(file),
                   files_, id);
        return id;
    }
    // Every track of the catalogue listed in the window, in the order `order` of their ids.
    void ListCatalogue(Form8& w, const char* order) {
        for (auto rs = db_->OpenRecordset(
                 QStringLiteral("SELECT [ID], [Title], [FileName] FROM [MediaFiles] ORDER BY [ID] %1")
                     .arg(QLatin1String(order)));
             !rs->Eof(); rs->MoveNext())
            w.AddTrack(rs->Value(QStringLiteral("Title")).toString(), QStringLiteral("Zelnor"), QString(),
                       rs->Value(QStringLiteral("FileName")).toString(), files_,
                       rs->Value(QStringLiteral("ID")).toInt());
    }
};

TEST_F(RenameWindowTest, OpensWithNoPartsAndTheFirstSeparator) {
    Form8 w(catalogue_, recorder_, QIcon());
    EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("_"));
    EXPECT_TRUE(w.Text1->text().isEmpty());
    EXPECT_FALSE(w.TavButton3->isEnabled());
    w.Check1[1]->click();
    EXPECT_EQ(w.Text1->text(), QStringLiteral("Title"));
    w.Check1[0]->click();
    EXPECT_EQ(w.Text1->text(), QStringLiteral("ArtistName_Title"));
    w.Combo1->setCurrentIndex(1);
    EXPECT_EQ(w.Text1->text(), QStringLiteral("ArtistName-Title"));
}

TEST_F(RenameWindowTest, RenamesOnlyFromACurrentPreview) {
    Form8 w(catalogue_, recorder_, QIcon());
    const qint32 id = Listed(w, "a.mp3", "Zelnor", "Blue Road");
    w.Check1[0]->click();
    w.Check1[1]->click();
    // Before any preview nothing is renamed.
    w.TavButton3_Click();
    EXPECT_TRUE(QFileInfo::exists(files_ + QStringLiteral("/a.mp3")));
    w.TavButton2_Click();
    EXPECT_TRUE(w.TavButton3->isEnabled());
    EXPECT_EQ(w.RozadGrid1->CellText(1, 6), QStringLiteral("Zelnor_Blue Road.mp3"));
    w.TavButton3_Click();
    // The outcome goes in its own column; the new name stays under "New FileName".
    EXPECT_EQ(w.RozadGrid1->CellText(1, 7), QStringLiteral("Success"));
    EXPECT_EQ(w.RozadGrid1->CellText(1, 6), QStringLiteral("Zelnor_Blue Road.mp3"));
    EXPECT_EQ(w.RozadGrid1->CellText(1, 5), QStringLiteral("Zelnor_Blue Road.mp3"));
    EXPECT_TRUE(QFileInfo::exists(files_ + QStringLiteral("/Zelnor_Blue Road.mp3")));
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("FileName")).toString(),
              QStringLiteral("Zelnor_Blue Road.mp3"));
    // A second Rename without a new preview never renames the file to its outcome text.
    w.TavButton3_Click();
    EXPECT_FALSE(QFileInfo::exists(files_ + QStringLiteral("/Success")));
    EXPECT_TRUE(QFileInfo::exists(files_ + QStringLiteral("/Zelnor_Blue Road.mp3")));
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("FileName")).toString(),
              QStringLiteral("Zelnor_Blue Road.mp3"));
}

TEST_F(RenameWindowTest, AnExistingNameIsReportedAndKept) {
    Form8 w(catalogue_, recorder_, QIcon());
    Listed(w, "a.mp3", "Zelnor", "Taken");
    WriteFile(QStringLiteral("Taken.mp3"), "other");
    w.Check1[1]->click();
    w.TavButton2_Click();
    w.TavButton3_Click();
    EXPECT_EQ(w.RozadGrid1->CellText(1, 7), QStringLiteral("File already exists"));
    QFile other(files_ + QStringLiteral("/Taken.mp3"));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("other"));
    EXPECT_TRUE(QFileInfo::exists(files_ + QStringLiteral("/a.mp3")));
}

TEST_F(RenameWindowTest, PreviewNamesFromEachTickedPartInItsPlace) {
    // Preview reads only the ticked parts' columns: each part's text lands in its own place
    // whichever boxes are ticked.
    Form8 w(catalogue_, recorder_, QIcon());
    WriteFile(QStringLiteral("t.Mp3"), "x");
    const qint32 id = AddTrack({{"FilePath", files_},
                                {"FileName", "t.Mp3"},
                                {"Artist", "Ar"},
                                {"Title", "Ti"},
                                {"Album", "Al"},
                                {"Year", "1999"},
                                {"Genre", "Ge"},
                                {"TrackNo", "07"},
                                {"Format", "MP3"}});
    w.AddTrack(QStringLiteral("Ti"), QStringLiteral("Ar"), QStringLiteral("Al"), QStringLiteral("t.Mp3"),
               files_, id);
    const struct {
        std::array<bool, 6> boxes; // Artist, Title, Album, Year, Genre, TrackNo
        const char* name;
    } cases[] = {
        {{true, true, true, true, true, true}, "Ar_Ti_Al_1999_Ge_07.Mp3"},
        {{false, false, true, true, false, true}, "Al_1999_07.Mp3"},
        {{false, false, false, false, true, false}, "Ge.Mp3"},
        {{true, false, false, false, false, true}, "Ar_07.Mp3"},
        {{false, true, false, true, false, false}, "Ti_1999.Mp3"},
    };
    for (const auto& c : cases) {
        for (int box = 0; box < 6; ++box)
            w.Check1[box]->setChecked(c.boxes[size_t(box)]);
        w.TavButton2_Click();
        EXPECT_EQ(w.RozadGrid1->CellText(1, 6), QString::fromUtf8(c.name));
    }
}

TEST_F(RenameWindowTest, AnsweringNoRenamesNothingAndUntickedRowsStay) {
    Form8 w(catalogue_, recorder_, QIcon());
    Listed(w, "a.mp3", "Zelnor", "One");
    Listed(w, "b.mp3", "Zelnor", "Two");
    w.Check1[1]->click();
    w.RozadGrid1_SelectionChange(2, 1); // unticks row 2
    EXPECT_FALSE(w.IsGridRowSelected(2));
    w.TavButton2_Click();
    EXPECT_TRUE(w.RozadGrid1->CellText(2, 6).isEmpty());
    answer_ = 7; // No
    w.TavButton3_Click();
    EXPECT_TRUE(QFileInfo::exists(files_ + QStringLiteral("/a.mp3")));
    answer_ = 6;
    w.TavButton3_Click();
    EXPECT_TRUE(QFileInfo::exists(files_ + QStringLiteral("/One.mp3")));
    EXPECT_TRUE(QFileInfo::exists(files_ + QStringLiteral("/b.mp3")));
}

TEST_F(RenameWindowTest, TheNewNameReadsWholeBeforeTheRename) {
    // A name of the usual length shows whole in its column; a longer one keeps its start in the
    // cell and gives itself whole as the cell's tooltip.
    Form8 w(catalogue_, recorder_, QIcon());
    Listed(w, "a.mp3", "Vesa", "Aurora");
    Listed(w, "b.mp3", "Zo\u00eb \u00c5ngstr\u00f6m", "Nordljus \u00f6ver Stockholm (Live at the Opera)");
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.Check1[0]->click();
    w.Check1[1]->click();
    w.TavButton2_Click();
    const int name = w.RozadGrid1->ColumnIndex(QStringLiteral("New FileName"));
    const QString longName =
        QStringLiteral("Zo\u00eb \u00c5ngstr\u00f6m_Nordljus \u00f6ver Stockholm (Live at the Opera).mp3");
    ASSERT_EQ(w.RozadGrid1->CellText(1, name), QStringLiteral("Vesa_Aurora.mp3"));
    ASSERT_EQ(w.RozadGrid1->CellText(2, name), longName);
    EXPECT_TRUE(gridcells::ShowsWhole(*w.RozadGrid1, 1, name));
    EXPECT_EQ(gridcells::ToolTip(*w.RozadGrid1, 1, name), QString());
    EXPECT_FALSE(gridcells::ShowsWhole(*w.RozadGrid1, 2, name));
    EXPECT_EQ(gridcells::ToolTip(*w.RozadGrid1, 2, name), longName);
}

// Each ticked file gets its status from "Rename Files": renamed, or why not. A FLAC file is
// renamed from its tags as an MP3 file is; a file that is gone and a CD track say so.
TEST_F(RenameWindowTest, EveryTickedFileGetsItsStatusAFlacFileIncluded) {
    Form8 w(catalogue_, recorder_, QIcon());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    struct Row {
        const char* file;
        const char* format;
        bool present;
        const char* newName;
        const char* status;
    } rows[] = {
        {"a.flac", "FLAC", true, "Zelnor_Lake.flac", "Success"},
        {"b.mp3", "MP3", true, "Zelnor_Road.mp3", "Success"},
        {"c.mp3", "MP3", false, "Zelnor_Gone.mp3", "File not found"},
        {"Track01.cda", "AudioCD", false, "", "An AudioCD track has no file to rename"},
    };
    const char* titles[] = {"Lake", "Road", "Gone", "Side"};
    QList<qint32> ids;
    for (int i = 0; i < 4; ++i) {
        if (rows[i].present) WriteFile(QString::fromUtf8(rows[i].file), "audio");
        ids << AddTrack({{"FilePath", files_},
                         {"FileName", QString::fromUtf8(rows[i].file)},
                         {"Artist", QStringLiteral("Zelnor")},
                         {"Title", QString::fromUtf8(titles[i])},
                         {"Format", QString::fromUtf8(rows[i].format)}});
        w.AddTrack(QString::fromUtf8(titles[i]), QStringLiteral("Zelnor"), QString(),
                   QString::fromUtf8(rows[i].file), files_, ids.last());
    }
    QTest::mouseClick(w.Check1[0], Qt::LeftButton);
    QTest::mouseClick(w.Check1[1], Qt::LeftButton);
    QTest::mouseClick(w.TavButton2, Qt::LeftButton); // Preview
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w.RozadGrid1->CellText(i + 1, 6), QString::fromUtf8(rows[i].newName)) << rows[i].file;
    QTest::mouseClick(w.TavButton3, Qt::LeftButton); // Rename Files, answered Yes
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w.RozadGrid1->CellText(i + 1, 7), QString::fromUtf8(rows[i].status)) << rows[i].file;
    EXPECT_TRUE(QFileInfo::exists(files_ + QStringLiteral("/Zelnor_Lake.flac")));
    EXPECT_FALSE(QFileInfo::exists(files_ + QStringLiteral("/a.flac")));
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), ids[0], QStringLiteral("FileName")).toString(),
              QStringLiteral("Zelnor_Lake.flac"));
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), ids[2], QStringLiteral("FileName")).toString(),
              QStringLiteral("c.mp3"));
}

// What the event loop sees of a long run on each of its turns: how many there were, and whether
// the progress window stood with its Cancel; `onCancel` gets the button once, on the
// `cancelAt`-th turn it is seen on.
class RunWatch {
public:
    RunWatch() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            ++turns;
            if (!Form14::IsLoaded() || !Form14::Instance()->isVisible()) return;
            TavButton* cancel = Form14::Instance()->Command1;
            if (!cancel || !cancel->isVisible()) return;
            sawCancel = true;
            if (onCancel && ++sightings >= cancelAt && (!cancelWhen || cancelWhen()))
                std::exchange(onCancel, nullptr)(cancel);
        });
        timer_.start(0);
    }
    int turns = 0;
    bool sawCancel = false;
    std::function<void(QWidget*)> onCancel;
    int cancelAt = 1;                 // the turn, among those the Cancel was seen on, that clicks it
    std::function<bool()> cancelWhen; // and, when given, not before this holds
    int sightings = 0;

private:
    QTimer timer_;
};

// A click on `button` that starts a long run, and a click on the run's Cancel on the `cancelAt`-th
// turn it is seen on.
void ClickAndCancel(QWidget* button, int cancelAt) {
    RunWatch watch;
    watch.onCancel = [](QWidget* cancel) { QTest::mouseClick(cancel, Qt::LeftButton); };
    watch.cancelAt = cancelAt;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(watch.sawCancel);
}

// Preview and Rename over many rows read and rename a batch at a time: the progress window stands
// with its Cancel, and the event loop turns between batches (a count of turns, not a time; each
// batch here takes the window's interval).
TEST_F(RenameWindowTest, PreviewAndRenameLetTheWindowAnswerAndCancelStopsThem) {
    constexpr int kRows = 2000;
    const WorkPace pace(ProgressRun::kTurnMs);
    InsertTracks(kRows, QStringLiteral("[Title], [Artist], [FilePath], [FileName], [Format]"), [this](int i) {
        return QStringLiteral("'Song %1', 'Zelnor', %2, 'gone%1.mp3', 'MP3'").arg(i).arg(SqlText(files_));
    });
    Form8 w(catalogue_, recorder_, QIcon());
    ListCatalogue(w, "DESC");
    ASSERT_EQ(w.RozadGrid1->Rows(), kRows);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.Check1[1], Qt::LeftButton);
    {
        RunWatch watch;
        QTest::mouseClick(w.TavButton2, Qt::LeftButton);
        EXPECT_TRUE(watch.sawCancel);
        EXPECT_GE(watch.turns, kRows / 500 - 1); // at most 500 rows read a turn
    }
    for (int row = 1; row <= kRows; ++row)
        ASSERT_EQ(w.RozadGrid1->CellText(row, 6), w.RozadGrid1->CellText(row, 2) + QStringLiteral(".mp3"))
            << row;
    {
        RunWatch watch;
        QTest::mouseClick(w.TavButton3, Qt::LeftButton);
        EXPECT_TRUE(watch.sawCancel);
        EXPECT_GE(watch.turns, kRows / 100 - 1); // at most 100 files renamed a turn
    }
    EXPECT_EQ(w.RozadGrid1->CellText(kRows, 7), QStringLiteral("File not found"));
    // Cancel stops the preview where it is: the rows read so far have the new pattern.
    QTest::mouseClick(w.Check1[0], Qt::LeftButton);
    {
        RunWatch watch;
        watch.onCancel = [](QWidget* cancel) { QTest::mouseClick(cancel, Qt::LeftButton); };
        // Once the first batch of names is made: the bar has moved.
        watch.cancelWhen = [] { return Form14::Instance()->RozadBar1->Value() > 0; };
        QTest::mouseClick(w.TavButton2, Qt::LeftButton);
        EXPECT_TRUE(watch.sawCancel);
    }
    EXPECT_FALSE(Form14::IsLoaded());
    int made = 0;
    for (int row = 1; row <= kRows; ++row)
        made += w.RozadGrid1->CellText(row, 6).startsWith(QStringLiteral("Zelnor_")) ? 1 : 0;
    EXPECT_GT(made, 0);
    EXPECT_LT(made, kRows);
}

// After a rename the ticks and titles stay in sight beside the statuses, and every status reads
// whole, in its cell or as its tooltip: a renamed file, a missing one, a row without a previewed
// name and a track deleted since the preview.
TEST_F(RenameWindowTest, AfterARenameTicksTitlesAndWholeStatusesAreSeenTogether) {
    Form8 w(catalogue_, recorder_, QIcon());
    Listed(w, "a.mp3", "Zelnor", "Lake");
    const qint32 gone = AddTrack({{"FilePath", files_}, {"FileName", "gone.mp3"}, {"Title", "Gone"}});
    w.AddTrack(QStringLiteral("Gone"), QStringLiteral("Zelnor"), QString(), QStringLiteral("gone.mp3"),
               files_, gone);
    const qint32 deleted = Listed(w, "d.mp3", "Zelnor", "Deleted");
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.Check1[1], Qt::LeftButton);
    QTest::mouseClick(w.TavButton2, Qt::LeftButton); // Preview
    Listed(w, "late.mp3", "Zelnor", "Late");         // listed after the preview: no new name
    db_->Execute(QStringLiteral("DELETE * FROM [MediaFiles] WHERE [ID] = %1").arg(deleted));
    QTest::mouseClick(w.TavButton3, Qt::LeftButton); // Rename Files, answered Yes
    RozadGridControl& grid = *w.RozadGrid1;
    const int status = grid.ColumnIndex(QStringLiteral("Status"));
    const int title = grid.ColumnIndex(QStringLiteral("Title"));
    const QString said[] = {QStringLiteral("Success"), QStringLiteral("File not found"),
                            RenamePlanner::NotListedStatus(), RenamePlanner::NotPreviewedStatus()};
    ASSERT_EQ(grid.Rows(), 4);
    for (int row = 1; row <= 4; ++row) {
        SCOPED_TRACE(row);
        ASSERT_EQ(grid.CellText(row, status), said[row - 1]);
        EXPECT_TRUE(gridcells::CellRect(grid, row, 1).left() >= 0);
        EXPECT_TRUE(gridcells::ShowsWhole(grid, row, title));
        const QRect cell = gridcells::CellRect(grid, row, status);
        EXPECT_TRUE(cell.left() >= 0 && cell.right() < grid.viewport()->width());
        if (!gridcells::ShowsWhole(grid, row, status)) {
            EXPECT_EQ(gridcells::ToolTip(grid, row, status), said[row - 1]);
        }
    }
}

// A Cancel during the rename: every ticked row it did not reach says so, the rows reached keep
// their outcome, and a message tells that the rename was cancelled and how far it went.
TEST_F(RenameWindowTest, ACancelledRenameMarksTheRowsNotReachedAndSaysSo) {
    constexpr int kRows = 2000, kFiles = 100;
    for (int i = 1; i <= kFiles; ++i)
        WriteFile(QStringLiteral("here%1.mp3").arg(i), "x");
    InsertTracks(kRows, QStringLiteral("[Title], [Artist], [FilePath], [FileName], [Format]"), [this](int i) {
        return QStringLiteral("'Song %1', 'Zelnor', %2, '%3%1.mp3', 'MP3'")
            .arg(QString::number(i), SqlText(files_),
                 i <= kFiles ? QStringLiteral("here") : QStringLiteral("gone"));
    });
    Form8 w(catalogue_, recorder_, QIcon());
    ListCatalogue(w, "ASC");
    w.RozadGrid1_SelectionChange(kRows, 1); // the last row unticked: it is not the rename's
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.Check1[1], Qt::LeftButton);
    QTest::mouseClick(w.TavButton2, Qt::LeftButton);
    const WorkPace pace(ProgressRun::kTurnMs); // a group of renames takes an interval
    ClickAndCancel(w.TavButton3, 4);
    int renamed = 0, missing = 0, cancelled = 0;
    bool inOrder = true;
    for (int row = 1; row < kRows; ++row) {
        const QString text = w.RozadGrid1->CellText(row, 7);
        if (text == QStringLiteral("Success"))
            ++renamed;
        else if (text == QStringLiteral("File not found"))
            ++missing;
        else if (text == RenamePlanner::CancelledStatus())
            ++cancelled;
        else
            ADD_FAILURE() << row << ": " << text.toStdString();
        // The rows reached come first; the rest are all cancelled.
        if (cancelled > 0 && text != RenamePlanner::CancelledStatus()) inOrder = false;
    }
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(renamed, kFiles);
    EXPECT_GT(missing, 0);
    EXPECT_GT(cancelled, 0);
    EXPECT_EQ(renamed + missing + cancelled, kRows - 1);
    EXPECT_TRUE(w.RozadGrid1->CellText(kRows, 7).isEmpty());
    // The question, then what the rename did.
    ASSERT_EQ(messages_.size(), 2);
    EXPECT_EQ(messages_.last(), QStringLiteral("Rename Files|Rename Files was cancelled: %1 files renamed, "
                                               "%2 files not reached.")
                                    .arg(kFiles)
                                    .arg(QLocale(QLocale::English).toString(cancelled)));
    // The rows not reached keep their new names for another rename.
    EXPECT_EQ(w.RozadGrid1->CellText(kRows - 1, 6),
              w.RozadGrid1->CellText(kRows - 1, 2) + QStringLiteral(".mp3"));
}

// Preview, Rename Files, Cancel part-way, Rename Files again: the second run renames the rows the
// first did not reach, and the rows the first renamed, which have nothing left to do, keep their
// "Success" rather than asking for a preview.
TEST_F(RenameWindowTest, ARenameAfterACancelKeepsTheStatusOfTheRowsRenamedBefore) {
    constexpr int kRows = 1000;
    for (int i = 0; i < kRows; ++i)
        WriteFile(QStringLiteral("t%1.mp3").arg(i), "x");
    InsertTracks(kRows, QStringLiteral("[Title], [Artist], [FilePath], [FileName], [Format]"), [this](int i) {
        return QStringLiteral("'Song %1', 'Zelnor', %2, 't%1.mp3', 'MP3'").arg(i).arg(SqlText(files_));
    });
    Form8 w(catalogue_, recorder_, QIcon());
    ListCatalogue(w, "ASC");
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.Check1[1], Qt::LeftButton);
    QTest::mouseClick(w.TavButton2, Qt::LeftButton); // Preview
    const WorkPace pace(ProgressRun::kTurnMs); // a group of renames takes an interval
    ClickAndCancel(w.TavButton3, 4);
    RozadGridControl& grid = *w.RozadGrid1;
    const int status = grid.ColumnIndex(QStringLiteral("Status"));
    std::vector<bool> first(kRows + 1, false);
    int renamedFirst = 0;
    for (int row = 1; row <= kRows; ++row) {
        first[size_t(row)] = grid.CellText(row, status) == QStringLiteral("Success");
        renamedFirst += first[size_t(row)] ? 1 : 0;
    }
    ASSERT_GT(renamedFirst, 0);
    ASSERT_LT(renamedFirst, kRows);

    QTest::mouseClick(w.TavButton3, Qt::LeftButton); // Rename Files again, answered Yes
    int renamedBefore = 0;
    for (int row = 1; row <= kRows; ++row) {
        SCOPED_TRACE(row);
        const QString title = grid.CellText(row, grid.ColumnIndex(QStringLiteral("Title")));
        ASSERT_EQ(grid.CellText(row, status).toStdString(), "Success");
        EXPECT_EQ(grid.CellText(row, grid.ColumnIndex(QStringLiteral("FileName"))),
                  title + QStringLiteral(".mp3"));
        EXPECT_TRUE(QFileInfo::exists(files_ + QLatin1Char('/') + title + QStringLiteral(".mp3")));
        renamedBefore += first[size_t(row)] ? 1 : 0;
    }
    EXPECT_EQ(renamedBefore, renamedFirst);
    // The first question, the Cancel's message, the second question: the second run was not
    // cancelled and says nothing more.
    EXPECT_EQ(messages_.size(), 3);
    EXPECT_EQ(w.Renamed(), kRows);
}

class DuplicateWindowTest : public ToolsTest {
protected:
    Form20::Services Services() {
        Form20::Services s;
        s.messages = &recorder_;
        s.catalogue = [this] { return catalogue_; };
        s.delete_track = [this](qint32 id) {
            deleted << id;
            db_->Execute(QStringLiteral("DELETE * FROM [MediaFiles] WHERE [ID] = %1").arg(id));
        };
        s.rows_changed = [this] { ++listRefreshes; };
        return s;
    }
    QList<qint32> Ids(Form20& w) {
        QList<qint32> ids;
        for (int r = 1; r <= w.RozadGrid1->Rows(); ++r)
            ids << w.RozadGrid1->CellText(r, w.RozadGrid1->Columns()).toInt();
        return ids;
    }
    QList<qint32> deleted;
    int listRefreshes = 0;
};

TEST_F(DuplicateWindowTest, AGroupOfThreeListsItsFirstRowUntickedAndKeepsItOnDelete) {
    QList<qint32> ids;
    for (int i = 0; i < 3; ++i)
        ids << AddTrack({{"FileName", "a.mp3"}, {"FileSize", 10}, {"Title", "Song"}});
    AddTrack({{"FileName", "other.mp3"}, {"FileSize", 10}, {"Title", "Song"}});
    Form20 w(Services(), QIcon());
    w.TavButton4_Click();
    EXPECT_EQ(Ids(w), ids);
    EXPECT_FALSE(w.IsGridRowSelected(1));
    EXPECT_TRUE(w.IsGridRowSelected(2));
    EXPECT_TRUE(w.IsGridRowSelected(3));
    EXPECT_EQ(w.RozadGrid1->CellBackColor(1, 2), QColor(255, 255, 225));
    EXPECT_EQ(w.RozadGrid1->CellBackColor(2, w.RozadGrid1->Columns()), QColor(0, 255, 0));
    EXPECT_FALSE(w.RozadGrid1->CellBackColor(2, 1).isValid()) << "the tick cell keeps its colour";
    EXPECT_EQ(w.StatusBar1->currentMessage(),
              QStringLiteral("Files listed: 3; groups: 1; ticked for deletion: 2."));
    EXPECT_TRUE(w.TavButton2->isEnabled());
    w.TavButton2_Click();
    EXPECT_EQ(deleted, (QList<qint32>{ids[2], ids[1]}));
    EXPECT_EQ(listRefreshes, 1); // the main list follows
    EXPECT_EQ(Ids(w), (QList<qint32>{ids[0]}));
    EXPECT_EQ(Count(QStringLiteral("MediaFiles")), 2);
}

TEST_F(DuplicateWindowTest, UnderTheSizeAloneEachFileIsReadOnceAndOnlyItsBytesTickIt) {
    // Ten bytes each. The CRC column holds the MPEG header's protection flag, "No" on every
    // row of a normal collection: it says nothing of the content.
    WriteFile(QStringLiteral("a.mp3"), "0123456789");
    WriteFile(QStringLiteral("b.mp3"), "0123456789");
    WriteFile(QStringLiteral("c.mp3"), "abcdefghij");
    WriteFile(QStringLiteral("d.mp3"), "ABCDEFGHIJ");
    WriteFile(QStringLiteral("e.mp3"), "0123456788");
    WriteFile(QStringLiteral("short.mp3"), "01234");
    // Each file is read at most once, and only when its length on disk is the first file's;
    // its title and artist tick nothing.
    const struct {
        const char* file;
        const char* title;
        const char* artist;
        bool ticked;
        int reads;
    } rows[] = {
        {"a.mp3", "Song", "Abba", false, 1},  // the group's first row
        {"b.mp3", "x", "", true, 1},          // a byte copy of its file
        {"c.mp3", "SONG", "abba", false, 1},  // the same song in other bytes
        {"d.mp3", "Song", "", false, 1},      // the title alone
        {"e.mp3", "Other", "Abba", false, 1}, // an unrelated song of the same size
        {"gone.mp3", "x", "", false, 0},      // a file that is not there proves nothing
        {"short.mp3", "y", "", false, 0},     // its size in the catalogue is not the file's
        {"a.mp3", "z", "", true, 1},          // a second row for the first row's file
    };
    QList<qint32> ids;
    for (const auto& r : rows)
        ids << AddTrack({{"FilePath", files_},
                         {"FileName", r.file},
                         {"FileSize", 10},
                         {"Title", r.title},
                         {"Artist", r.artist},
                         {"CRC", "No"}});
    Form20 w(Services(), QIcon());
    for (QCheckBox* box : {w.Check1, w.Check2, w.Check3, w.Check4})
        box->setChecked(false);
    w.Check5->setChecked(true); // "Same File Size." alone
    FileOpens opens(files_);
    ASSERT_TRUE(opens.watching());
    w.TavButton4_Click();
    opens.poll();
    ASSERT_EQ(Ids(w), ids);
    for (int row = 1; row <= int(std::size(rows)); ++row) {
        EXPECT_EQ(w.IsGridRowSelected(row), rows[row - 1].ticked) << rows[row - 1].file;
        EXPECT_EQ(opens.opened.value(QString::fromLatin1(rows[row - 1].file)), rows[row - 1].reads)
            << rows[row - 1].file;
    }
}

TEST_F(DuplicateWindowTest, TheWindowAnswersWhileFilesAreReadAndCancelStopsTheReading) {
    // Four files of the same length. The opening of the third stands for a file system that does
    // not answer: it waits until the test lets it go. The window answers meanwhile, its Cancel
    // ends the Check at once, and the reading ends by itself once the opening comes back.
    const QByteArray bytes(1024 * 1024, 'x');
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}) {
        WriteFile(QString::fromLatin1(name), bytes);
        AddTrack({{"FilePath", files_},
                  {"FileName", name},
                  {"FileSize", bytes.size()},
                  {"Title", QString::fromLatin1(name)}});
    }
    struct Gate {
        std::mutex mutex;
        std::condition_variable cv;
        bool open = false, entered = false, returned = false;
    };
    auto gate = std::make_shared<Gate>();
    const std::string held = QFile::encodeName(files_ + QStringLiteral("/c.mp3")).toStdString();
    Form20::Services services = Services();
    services.open_file = [gate, held](const std::string& path) {
        if (path == held) {
            std::unique_lock<std::mutex> lock(gate->mutex);
            gate->entered = true;
            gate->cv.wait(lock, [&] { return gate->open; });
            gate->returned = true;
        }
        return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    };
    Form20 w(services, QIcon());
    for (QCheckBox* box : {w.Check1, w.Check2, w.Check3, w.Check4})
        box->setChecked(false);
    FileOpens opens(files_);
    ASSERT_TRUE(opens.watching());
    int turnsWhileReading = 0;
    bool cancelled = false;
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, &w, [&] {
        opens.poll();
        if (opens.open <= 0) return;
        ++turnsWhileReading;
        {
            std::lock_guard<std::mutex> lock(gate->mutex);
            if (!gate->entered) return;
        }
        if (cancelled || !Form14::IsLoaded() || !Form14::Instance()->Command1) return;
        ASSERT_TRUE(Form14::Instance()->Command1->isVisible());
        QTest::mouseClick(Form14::Instance()->Command1, Qt::LeftButton);
        cancelled = true;
    });
    LoopTurns loop;
    loop.start();
    turn.start(0);
    w.TavButton4_Click();
    turn.stop();
    const qint64 took = loop.stop();
    EXPECT_GE(turnsWhileReading, 1) << "the window answers while a file is read";
    EXPECT_TRUE(cancelled);
    EXPECT_LE(loop.turns, took / Form20::AnswerMs + 3) << took << " ms";
    {
        std::lock_guard<std::mutex> lock(gate->mutex);
        EXPECT_FALSE(gate->returned) << "the Check ended while the opening was held";
    }
    EXPECT_FALSE(Form14::IsLoaded());
    ASSERT_EQ(w.RozadGrid1->Rows(), 4) << "what was found is listed";
    for (int row = 1; row <= 4; ++row)
        EXPECT_FALSE(w.IsGridRowSelected(row)) << "not proven: " << row;
    EXPECT_EQ(
        w.StatusBar1->currentMessage(),
        QStringLiteral("Search cancelled. Files listed before it: 4; groups: 1; ticked for deletion: 0."));
    EXPECT_TRUE(w.TavButton4->isEnabled());
    // The opening comes back: the reading stops there and lets every file go.
    {
        std::lock_guard<std::mutex> lock(gate->mutex);
        gate->open = true;
    }
    gate->cv.notify_all();
    QTRY_VERIFY_WITH_TIMEOUT((opens.poll(), opens.open == 0), 300000);
    EXPECT_EQ(opens.opened.value(QStringLiteral("d.mp3")), 0) << "nothing opened after the Cancel";
    for (int row = 1; row <= 4; ++row)
        EXPECT_FALSE(w.IsGridRowSelected(row)) << "not proven: " << row;
}

// Stands by the folder of a group's files: once the group's first file is opened for its read,
// a named pipe takes the place of `swapped`, and from then on, whenever a reader waits in the
// pipe's opening (the opening of a pipe waits for a writer), the pipe is opened for writing and
// closed, which lets the reader go on with nothing to read, and that is counted: a search that
// waited there would never have ended by itself.
class PipeSwap {
public:
    PipeSwap(const QString& folder, const QString& first, const QString& swapped)
        : inotify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), first_(QFile::encodeName(first).toStdString()),
          swapped_(QFile::encodeName(folder + QLatin1Char('/') + swapped).toStdString()),
          pipe_(QFile::encodeName(folder + QStringLiteral("/.pipe")).toStdString()) {
        ready_ = inotify_ >= 0 && mkfifo(pipe_.c_str(), 0600) == 0 &&
                 inotify_add_watch(inotify_, QFile::encodeName(folder).constData(), IN_OPEN) >= 0;
        if (ready_) thread_ = std::thread([this] { run(); });
    }
    ~PipeSwap() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (inotify_ >= 0) close(inotify_);
    }
    bool ready() const { return ready_; }
    bool swapped() const { return swapped_done_; }
    // The threads of this process that wait in the opening of a pipe for its writer, as the
    // system names where each sleeps; where it does not say (no kernel symbols), any reader
    // the pipe has counts as one.
    int threadsWaitingForAWriter() const {
        int waiting = 0;
        bool told = false;
        for (const QFileInfo& task :
             QDir(QStringLiteral("/proc/self/task")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile wchan(task.filePath() + QStringLiteral("/wchan"));
            if (!wchan.open(QIODevice::ReadOnly)) continue;
            const QByteArray where = wchan.readAll().trimmed();
            if (where != "0" && !where.isEmpty()) told = true;
            if (where == "wait_for_partner") ++waiting;
        }
        if (told) return waiting;
        const int writer = ::open(swapped_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer < 0) return 0;
        ::close(writer);
        return 1;
    }
    int readersLetGo() const { return letGo_; }

private:
    void run() {
        while (!stop_) {
            pollfd p{inotify_, POLLIN, 0};
            ::poll(&p, 1, 2); // the pipe is looked at every 2 ms
            alignas(inotify_event) char buffer[8192];
            ssize_t got = 0;
            while ((got = read(inotify_, buffer, sizeof buffer)) > 0)
                for (char* at = buffer; at < buffer + got;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(at);
                    if (e->len > 0 && !swapped_done_ && first_.size() >= std::strlen(e->name) &&
                        first_.compare(first_.size() - std::strlen(e->name), std::string::npos, e->name) == 0)
                        swapped_done_ = ::rename(pipe_.c_str(), swapped_.c_str()) == 0;
                    at += sizeof(inotify_event) + e->len;
                }
            if (!swapped_done_) continue;
            // Only a thread that waits in a pipe's opening is let go and counted: an opening
            // that does not wait (and is closed again at once) may still hold the pipe when a
            // busy machine stops that thread for a while, and is no fault.
            const int waiting = threadsWaitingForAWriter();
            if (waiting == 0) continue;
            const int writer = ::open(swapped_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                letGo_ += waiting;
                ::close(writer);
            }
        }
    }
    int inotify_;
    std::string first_, swapped_, pipe_;
    bool ready_ = false;
    std::atomic<bool> stop_{false}, swapped_done_{false};
    std::atomic<int> letGo_{0};
    std::thread thread_;
};

TEST_F(DuplicateWindowTest, UnderTheSizeAloneOnlyTheSameBytesAreTicked) {
    // Three megabytes, and copies of the same length: one byte for byte, one whose CRC-32 is
    // the first's though 68 of its bytes differ, one with its last byte changed.
    QByteArray bytes(3 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7919 + i / 4096) & 0xFF);
    QByteArray last = bytes;
    last[last.size() - 1] = char(last.back() ^ 0x40);
    const QByteArray sameCrc = SameCrcOtherBytes(bytes, 64);
    ASSERT_EQ(Crc32Of(sameCrc), Crc32Of(bytes));
    const struct {
        const char* file;
        QByteArray bytes;
        bool ticked;
    } rows[] = {
        {"a.mp3", bytes, false}, // the group's first row
        {"copy.mp3", bytes, true},
        {"samecrc.mp3", sameCrc, false},
        {"lastbyte.mp3", last, false},
    };
    for (const auto& r : rows) {
        WriteFile(QLatin1String(r.file), r.bytes);
        AddTrack({{"FilePath", files_},
                  {"FileName", r.file},
                  {"FileSize", bytes.size()},
                  {"Title", r.file},
                  {"CRC", "No"}});
    }
    Form20 w(Services(), QIcon());
    for (QCheckBox* box : {w.Check1, w.Check2, w.Check3, w.Check4})
        box->setChecked(false);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.TavButton4, Qt::LeftButton);
    ASSERT_EQ(w.RozadGrid1->Rows(), int(std::size(rows)));
    for (int row = 1; row <= int(std::size(rows)); ++row) {
        EXPECT_EQ(w.RozadGrid1->CellText(row, 2), QLatin1String(rows[row - 1].file));
        EXPECT_EQ(w.IsGridRowSelected(row), rows[row - 1].ticked) << rows[row - 1].file;
    }
    EXPECT_EQ(w.StatusBar1->currentMessage(),
              QStringLiteral("Files listed: 4; groups: 1; ticked for deletion: 1."));
}

TEST_F(DuplicateWindowTest, APipePutInAFilesPlaceWhileTheGroupIsReadHoldsNothing) {
    // Three files of one length, holes that read as zeros; while the first is read, a named pipe
    // takes the third's place. The search goes on and ends by itself: nothing waited in the
    // pipe's opening for a writer that never comes.
    const qint64 length = 32 * 1024 * 1024;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
        QFile f(WriteFile(QString::fromLatin1(name), QByteArray()));
        ASSERT_TRUE(f.resize(length));
        AddTrack({{"FilePath", files_},
                  {"FileName", name},
                  {"FileSize", length},
                  {"Title", QString::fromLatin1(name)}});
    }
    Form20 w(Services(), QIcon());
    for (QCheckBox* box : {w.Check1, w.Check2, w.Check3, w.Check4})
        box->setChecked(false);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    PipeSwap swap(files_, files_ + QStringLiteral("/a.mp3"), QStringLiteral("c.mp3"));
    ASSERT_TRUE(swap.ready());
    QTest::mouseClick(w.TavButton4, Qt::LeftButton);
    EXPECT_TRUE(swap.swapped());
    EXPECT_EQ(swap.readersLetGo(), 0) << "the search waited in the pipe's opening";
    ASSERT_EQ(w.RozadGrid1->Rows(), 3);
    EXPECT_TRUE(w.IsGridRowSelected(2)) << "the copy that stayed a file";
    EXPECT_EQ(w.StatusBar1->currentMessage(),
              QStringLiteral("Files listed: 3; groups: 1; ticked for deletion: 1."));
    EXPECT_TRUE(w.TavButton4->isEnabled());
}

TEST_F(DuplicateWindowTest, TheStatusSaysACancelAndCountsWhatIsListed) {
    // Two groups: three rows of one song and two of another (in two folders, with their files).
    QList<qint32> ids;
    for (int i = 0; i < 3; ++i)
        ids << AddTrack({{"FileName", "a.mp3"}, {"FileSize", 10}, {"Title", "A"}});
    ASSERT_TRUE(QDir(files_).mkdir(QStringLiteral("backup")));
    const QString kept = WriteFile(QStringLiteral("b.mp3"), "0123456789");
    const QString copy = WriteFile(QStringLiteral("backup/b.mp3"), "0123456789");
    for (const QString& file : {kept, copy})
        ids << AddTrack(
            {{"FilePath", QFileInfo(file).path()}, {"FileName", "b.mp3"}, {"FileSize", 10}, {"Title", "B"}});
    Form20 w(Services(), QIcon());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto check = [&w] { QTest::mouseClick(w.TavButton4, Qt::LeftButton); };
    auto tickOnly = [&w](int row) {
        w.select_none_menu_Click();
        w.RozadGrid1->setCellIcon(row, 1, Form20::iconIndexForKey(QStringLiteral("CHECK")));
    };
    const struct {
        const char* what;
        std::function<void()> act;
        int rows;
        QString status;
    } steps[] = {
        {"a whole search", check, 5, QStringLiteral("Files listed: 5; groups: 2; ticked for deletion: 3.")},
        {"Delete from Database of the third row",
         [&] {
             tickOnly(3);
             QTest::mouseClick(w.TavButton2, Qt::LeftButton);
         },
         4, QStringLiteral("Files listed: 4; groups: 2; ticked for deletion: 0.")},
        {"Delete from Disk of the backup's row",
         [&] {
             tickOnly(4);
             QTest::mouseClick(w.TavButton3, Qt::LeftButton);
         },
         3, QStringLiteral("Files listed: 3; groups: 2; ticked for deletion: 0.")},
        {"a search cancelled as its progress window shows",
         [&] {
             QTimer cancel;
             QObject::connect(&cancel, &QTimer::timeout, [&cancel] {
                 if (!Form14::IsLoaded() || !Form14::Instance()->Command1) return;
                 QTest::mouseClick(Form14::Instance()->Command1, Qt::LeftButton);
                 cancel.stop();
             });
             cancel.start(0);
             check();
         },
         0,
         QStringLiteral("Search cancelled. Files listed before it: 0; groups: 0; ticked for deletion: 0.")},
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(w.RozadGrid1->Rows(), s.rows) << s.what;
        EXPECT_EQ(w.StatusBar1->currentMessage(), s.status) << s.what;
    }
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(QFileInfo::exists(kept));

    // The texts come from the language file, as the captions do.
    const QString saved = Current_Language;
    Current_Language = QStringLiteral("Test.ini");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(LanguageFilePath(Current_Language)).path()));
    QFile language(LanguageFilePath(Current_Language));
    ASSERT_TRUE(language.open(QIODevice::WriteOnly));
    language.write("[Language]\nDuplicatesListed_Variant=Gelistet: %1, Gruppen: %2, markiert: %3.\n"
                   "DuplicatesListedCancelled_Variant=Abgebrochen: %1, Gruppen: %2, markiert: %3.\n");
    language.close();
    check();
    EXPECT_EQ(w.StatusBar1->currentMessage(), QStringLiteral("Gelistet: 2, Gruppen: 1, markiert: 1."));
    Current_Language = saved;
}

TEST_F(DuplicateWindowTest, NoCriteriaEmptyCatalogueAndNoDuplicates) {
    Form20 w(Services(), QIcon());
    w.TavButton4_Click();
    EXPECT_TRUE(messages_.last().endsWith(QStringLiteral("|No records, Database is empty")));
    AddTrack({{"FileName", "a.mp3"}});
    AddTrack({{"FileName", "b.mp3"}});
    w.TavButton4_Click();
    EXPECT_EQ(w.StatusBar1->currentMessage(), QStringLiteral("0 duplicated files found."));
    EXPECT_FALSE(w.TavButton2->isEnabled());
    EXPECT_FALSE(w.TavButton3->isEnabled());
    for (QCheckBox* b : {w.Check1, w.Check2, w.Check3, w.Check4, w.Check5})
        b->setChecked(false);
    w.TavButton4_Click();
    EXPECT_TRUE(messages_.last().endsWith(QStringLiteral("|You must choose at least one of the criteria")));
}

TEST_F(DuplicateWindowTest, DeleteFromDiskNeverTrashesAFileAKeptRowNames) {
    const QString shared = WriteFile(QStringLiteral("s.mp3"), "shared");
    const QString own = WriteFile(QStringLiteral("t.mp3"), "own");
    // Two rows for one file ("Add it again.") and a copy of it elsewhere with its own file.
    const qint32 kept =
        AddTrack({{"FilePath", files_}, {"FileName", "s.mp3"}, {"FileSize", 6}, {"Title", "S"}});
    const qint32 again =
        AddTrack({{"FilePath", files_}, {"FileName", "s.mp3"}, {"FileSize", 6}, {"Title", "S"}});
    Form20 w(Services(), QIcon());
    w.Check1->setChecked(false);
    w.TavButton4_Click();
    ASSERT_EQ(Ids(w), (QList<qint32>{kept, again}));
    w.TavButton3_Click();
    EXPECT_TRUE(QFileInfo::exists(shared)) << "the kept row still names it";
    EXPECT_EQ(deleted, (QList<qint32>{again}));
    EXPECT_EQ(Ids(w), (QList<qint32>{kept}));
    // A file no row keeps goes to the trash with its row.
    const qint32 t1 =
        AddTrack({{"FilePath", files_}, {"FileName", "t.mp3"}, {"FileSize", 3}, {"Title", "T"}});
    const qint32 t2 =
        AddTrack({{"FilePath", "/elsewhere"}, {"FileName", "t.mp3"}, {"FileSize", 3}, {"Title", "T"}});
    w.TavButton4_Click();
    ASSERT_EQ(Ids(w), (QList<qint32>{t1, t2}));
    w.select_none_menu_Click();
    w.RozadGrid1->setCellIcon(1, 1, Form20::iconIndexForKey(QStringLiteral("CHECK")));
    w.TavButton3_Click();
    EXPECT_FALSE(QFileInfo::exists(own));
    EXPECT_TRUE(deleted.contains(t1));
    EXPECT_EQ(Ids(w), (QList<qint32>{t2}));
}

TEST_F(DuplicateWindowTest, ASecondSearchCannotStartWhileOneRuns) {
    for (int i = 0; i < 40; ++i)
        AddTrack({{"FileName", QStringLiteral("f%1.mp3").arg(i % 20)}, {"FileSize", 5}, {"Title", "x"}});
    Form20 w(Services(), QIcon());
    bool sawBusy = false;
    int nested = 0;
    QTimer poke;
    QObject::connect(&poke, &QTimer::timeout, &w, [&] {
        if (!w.Busy()) return;
        sawBusy = true;
        ++nested;
        w.TavButton4_Click(); // refused: returns at once
        w.TavButton2_Click();
    });
    poke.start(0);
    w.TavButton4_Click();
    poke.stop();
    EXPECT_TRUE(sawBusy);
    EXPECT_GT(nested, 0);
    EXPECT_EQ(w.RozadGrid1->Rows(), 40);
    EXPECT_TRUE(deleted.isEmpty());
    EXPECT_TRUE(w.TavButton4->isEnabled());
}

TEST_F(DuplicateWindowTest, TheSearchShowsItsProgressByTimeNotByRecord) {
    // Thousands of records: the window answers while the search runs (the events run at its
    // start and then at least every so often), but no more often than the time asks for.
    const int tracks = 4000;
    InsertTracks(tracks, QStringLiteral("[FileName], [FileSize], [Title]"), [](int i) {
        return QStringLiteral("'f%1.mp3', %2, 't'").arg(i % (tracks / 2)).arg(1000 + i % (tracks / 2));
    });
    Form20 w(Services(), QIcon());
    for (QCheckBox* box : {w.Check2, w.Check3, w.Check4})
        box->setChecked(false); // the file's name and size
    LoopTurns loop;
    loop.start();
    w.TavButton4_Click();
    const qint64 took = loop.stop();
    EXPECT_EQ(w.RozadGrid1->Rows(), tracks);
    EXPECT_GE(loop.turns, 1);
    EXPECT_LE(loop.turns, took / Form20::AnswerMs + 3) << took << " ms";
}

// Tens of thousands listed under "Same File Size." alone, twice, as the user clicks Check: the
// grid grows a step at a time (no call moves what the rows before it hold: the folders' texts
// and their hash table, the colours and references of every row) and the second Check empties
// the first list without freeing it row by row. Counted in the grid, not timed.
TEST_F(DuplicateWindowTest, ALongListGrowsAndGoesWithoutAStepThatMovesItAll) {
    const int tracks = 80000;
    InsertTracks(tracks, QStringLiteral("[FilePath], [FileName], [FileSize], [Title]"), [](int i) {
        return QStringLiteral("'/home/someone/Music/Collection/a folder of two songs, number %1', "
                              "'track %2.mp3', %3, 'Song %2'")
            .arg(i / 2)
            .arg(i)
            .arg(1000 + i / 2);
    });
    Form20 w(Services(), QIcon());
    for (QCheckBox* box : {w.Check1, w.Check2, w.Check3, w.Check4})
        box->setChecked(false);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (int check = 0; check < 2; ++check) {
        QTest::mouseClick(w.TavButton4, Qt::LeftButton);
        ASSERT_EQ(w.RozadGrid1->Rows(), tracks);
    }
    // No file is there to prove a copy: the last row is unticked, and coloured as unticked.
    EXPECT_FALSE(w.IsGridRowSelected(tracks));
    EXPECT_EQ(w.RozadGrid1->CellBackColor(tracks, 2), QColor(255, 255, 225));
    const GridRowStore::StepWork most = w.RozadGrid1->gridModel()->store().mostInOneStep();
    EXPECT_LE(most.elements, size_t(8192));
    EXPECT_LE(most.textBytes, size_t(2) << 20);
}

TEST_F(DuplicateWindowTest, HeaderClicksSortAscendingThenDescending) {
    AddTrack({{"FileName", "a.mp3"}, {"FileSize", 5}, {"Title", "b"}});
    AddTrack({{"FileName", "a.mp3"}, {"FileSize", 5}, {"Title", "b"}});
    Form20 w(Services(), QIcon());
    w.Check2->setChecked(false);
    w.TavButton4_Click();
    ASSERT_EQ(w.RozadGrid1->Rows(), 2);
    const QColor first = w.RozadGrid1->CellBackColor(1, 2);
    w.RozadGrid1_ColumnClick(10);
    const qint32 top = w.RozadGrid1->CellText(1, 10).toInt();
    w.RozadGrid1_ColumnClick(10);
    EXPECT_NE(w.RozadGrid1->CellText(1, 10).toInt(), top);
    EXPECT_NE(w.RozadGrid1->CellBackColor(1, 2), first) << "colours move with their rows";
}

TEST_F(DuplicateWindowTest, ThePathsAndSizesThatTellTheCopiesApartReadWhole) {
    // A copy and its backup differ in the middle of their paths. A path of the usual length
    // shows whole at the window's opening size; a longer one gives itself whole as the cell's
    // tooltip. The size of a file of gigabytes reads whole.
    const QString deep = QStringLiteral("/media/anna/Archive Drive/Old Laptop Backups/2019-05-01/"
                                        "Music Collection/Kari Vesa/Northern Lights (Deluxe Edition)");
    const struct {
        QString path;
        bool whole; // shown whole in the cell, without a tooltip
    } cases[] = {
        {QStringLiteral("/home/anna/Music/Kari Vesa/Northern Lights"), true},
        {QStringLiteral("/home/anna/Backup/Kari Vesa/Northern Lights"), true},
        {deep, false},
    };
    for (const auto& c : cases)
        AddTrack({{"FilePath", c.path},
                  {"FileName", "01 Aurora.mp3"},
                  {"FileSize", qint64(4000000000)},
                  {"Title", "Aurora"}});
    Form20 w(Services(), QIcon());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.TavButton4_Click();
    ASSERT_EQ(w.RozadGrid1->Rows(), 3);
    const int size = w.RozadGrid1->ColumnIndex(QStringLiteral("file_size"));
    EXPECT_EQ(w.RozadGrid1->CellText(1, size), QStringLiteral("4000000000"));
    EXPECT_TRUE(gridcells::ShowsWhole(*w.RozadGrid1, 1, size));
    const int path = w.RozadGrid1->ColumnIndex(QStringLiteral("existing_path"));
    for (int row = 1; row <= 3; ++row) {
        const QString text = w.RozadGrid1->CellText(row, path);
        const bool whole = text != deep;
        EXPECT_EQ(gridcells::ShowsWhole(*w.RozadGrid1, row, path), whole) << text.toStdString();
        EXPECT_EQ(gridcells::ToolTip(*w.RozadGrid1, row, path), whole ? QString() : text)
            << text.toStdString();
    }
}

TEST_F(DuplicateWindowTest, AWiderWindowGivesItsRoomToThePathColumn) {
    // A copy and its backup whose paths part just after a long shared start and meet again for
    // a long shared end: a narrow cell shows the same two ends for both. The width the window
    // has beyond its columns goes to the path, so a user who widens the window can tell them
    // apart; a narrow window keeps the column at its least width.
    const QString start = QStringLiteral("/media/anna/Archive Drive 2TB/Household Computer/");
    const QString end = QStringLiteral("/Collection Archive/Zo\u00eb \u00c5ngstr\u00f6m - Complete Studio "
                                       "Recordings/Disc One (Remastered Edition 2019)");
    const QString backup = start + QStringLiteral("Backup Drive Mirror Of The Music Library") + end;
    const QString original = start + QStringLiteral("Music") + end;
    for (const QString& path : {backup, original})
        AddTrack({{"FilePath", path}, {"FileName", "01 Aurora.mp3"}, {"FileSize", 7}, {"Title", "Aurora"}});
    Form20 w(Services(), QIcon());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.TavButton4_Click();
    ASSERT_EQ(w.RozadGrid1->Rows(), 2);
    RozadGridControl& grid = *w.RozadGrid1;
    const int path = grid.ColumnIndex(QStringLiteral("existing_path"));
    const int opening = grid.ColumnWidth(path);
    auto fillsTheGrid = [&] {
        return gridcells::CellRect(grid, 1, grid.Columns() - 1).right() + 1 == grid.viewport()->width();
    };
    EXPECT_TRUE(fillsTheGrid()) << "no empty band after the last column at the opening size";
    w.resize(1500, w.height());
    EXPECT_TRUE(QTest::qWaitFor(fillsTheGrid));
    EXPECT_GT(grid.ColumnWidth(path), opening);
    EXPECT_NE(gridcells::ShownPath(grid, 1, path).toStdString(),
              gridcells::ShownPath(grid, 2, path).toStdString());
    w.resize(700, w.height());
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.width() == 700; }));
    EXPECT_EQ(grid.ColumnWidth(path), 340) << "a narrow window scrolls; the path keeps its least width";
}

TEST_F(DuplicateWindowTest, AListFromAnotherCatalogueIsDroppedNotDeleted) {
    AddTrack({{"FileName", "a.mp3"}, {"FileSize", 5}, {"Title", "b"}});
    AddTrack({{"FileName", "a.mp3"}, {"FileSize", 5}, {"Title", "b"}});
    QString current = catalogue_;
    Form20::Services s = Services();
    s.catalogue = [&current] { return current; };
    Form20 w(s, QIcon());
    w.TavButton4_Click();
    ASSERT_EQ(w.RozadGrid1->Rows(), 2);
    current = home_.filePath(QStringLiteral("Databases/other.mmf"));
    w.TavButton2_Click();
    EXPECT_TRUE(deleted.isEmpty());
    EXPECT_EQ(w.RozadGrid1->Rows(), 0);
}

// The Check of a window in front, clicked as the user clicks it, under "Same File Size." alone.
void CheckBySizeAlone(Form20& w) {
    for (QCheckBox* box : {w.Check1, w.Check2, w.Check3, w.Check4})
        box->setChecked(false);
    w.Check5->setChecked(true);
    QTest::mouseClick(w.TavButton4, Qt::LeftButton);
}

// The tick cell of a row, clicked.
void ClickTick(Form20& w, int row) {
    QTest::mouseClick(w.RozadGrid1->viewport(), Qt::LeftButton, {},
                      gridcells::CellRect(*w.RozadGrid1, row, 1).center());
}

TEST_F(DuplicateWindowTest, TheSameSongInOtherBytesIsNotTickedUnderTheSizeAlone) {
    // A tagged MP3, a byte copy of it, and a copy with 100 of its audio bytes changed, added as
    // Add Music Files adds them: all three have one size and one title and artist.
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        GTEST_SKIP() << "ffmpeg is needed";
    const QString made = files_ + QStringLiteral("/a.mp3");
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                                 QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                                 QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("sine=frequency=440:duration=2"), QStringLiteral("-ac"),
                                 QStringLiteral("1"), QStringLiteral("-b:a"), QStringLiteral("128k"),
                                 QStringLiteral("-metadata"), QStringLiteral("title=Aurora"),
                                 QStringLiteral("-metadata"), QStringLiteral("artist=Kari Vesa"), made}),
              0);
    const QByteArray bytes = FileBytes(made);
    ASSERT_GT(bytes.size(), 20000);
    QByteArray changed = bytes;
    for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 100; ++i)
        changed[i] = char(changed[i] ^ 0x55);
    WriteFile(QStringLiteral("copy.mp3"), bytes);
    WriteFile(QStringLiteral("other.mp3"), changed);
    scan::MediaRecordWriter writer(db_);
    scan::ScanRun run(writer);
    run.SetPatterns({QStringLiteral("*.mp3")});
    run.AddFiles(files_, {QStringLiteral("a.mp3"), QStringLiteral("copy.mp3"), QStringLiteral("other.mp3")});
    ASSERT_EQ(run.ScanFilesAdded(), 3);
    Form20 w(Services(), QIcon());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    CheckBySizeAlone(w);
    ASSERT_EQ(w.RozadGrid1->Rows(), 3);
    const struct {
        const char* file;
        bool ticked;
    } rows[] = {{"a.mp3", false}, {"copy.mp3", true}, {"other.mp3", false}};
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(w.RozadGrid1->CellText(row, 2), QLatin1String(rows[row - 1].file));
        EXPECT_EQ(w.RozadGrid1->CellText(row, 5), QStringLiteral("Aurora"));
        EXPECT_EQ(w.RozadGrid1->CellText(row, 6), QStringLiteral("Kari Vesa"));
        EXPECT_EQ(w.IsGridRowSelected(row), rows[row - 1].ticked) << rows[row - 1].file;
    }
}

TEST_F(DuplicateWindowTest, ACopyReplacedWhileItIsReadIsNotTicked) {
    // Two copies of a four-block file; after the first block of b.mp3 is read and compared, a
    // tag editor's safe save puts a file of other bytes in its place. The descriptor still reads
    // the old bytes to their end.
    const QByteArray bytes(1024 * 1024, 'q');
    std::vector<std::string> paths;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
        paths.push_back(QFile::encodeName(WriteFile(QLatin1String(name), bytes)).toStdString());
        AddTrack({{"FilePath", files_}, {"FileName", name}, {"FileSize", bytes.size()}, {"Title", name}});
    }
    const MidReadChange midRead(paths[1], FileChange::ReplacedByRename);
    Form20::Services services = Services();
    services.open_file = midRead.opener();
    services.read_file = midRead.reader();
    Form20 w(services, QIcon());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    CheckBySizeAlone(w);
    EXPECT_TRUE(midRead.changed());
    ASSERT_EQ(w.RozadGrid1->Rows(), 3);
    EXPECT_FALSE(w.IsGridRowSelected(2)) << "b.mp3 holds other bytes now";
    EXPECT_TRUE(w.IsGridRowSelected(3)) << "c.mp3 stayed a copy";
}

TEST_F(DuplicateWindowTest, DeleteFromDiskKeepsACopyThatIsNoLongerTheFileCompared) {
    // A proven copy, then, between the Check and Delete from Disk, its file or its group's first
    // file is changed: the copy is not trashed, its row stays unticked and the message names it.
    const QByteArray bytes(5000, 'z');
    const struct {
        const char* what;
        const char* changed;
        FileChange change;
        bool trashed;
    } cases[] = {
        {"nothing happens", "b.mp3", FileChange::None, true},
        {"the copy replaced", "b.mp3", FileChange::ReplacedByRename, false},
        {"the copy written, its time put back", "b.mp3", FileChange::WrittenTimeKept, false},
        {"the first file replaced", "a.mp3", FileChange::ReplacedByRename, false},
        {"the first file written, its time put back", "a.mp3", FileChange::WrittenTimeKept, false},
    };
    for (const auto& c : cases) {
        db_->Execute(QStringLiteral("DELETE * FROM [MediaFiles]"));
        std::vector<std::string> paths;
        for (const char* name : {"a.mp3", "b.mp3"}) {
            paths.push_back(QFile::encodeName(WriteFile(QLatin1String(name), bytes)).toStdString());
            AddTrack({{"FilePath", files_}, {"FileName", name}, {"FileSize", bytes.size()}, {"Title", name}});
        }
        ASSERT_TRUE(ChangeTimesCanMove(paths));
        const QString copy = files_ + QStringLiteral("/b.mp3");
        Form20 w(Services(), QIcon());
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        CheckBySizeAlone(w);
        ASSERT_EQ(w.RozadGrid1->Rows(), 2) << c.what;
        ASSERT_TRUE(w.IsGridRowSelected(2)) << c.what;
        ASSERT_TRUE(ChangeFile(
            QFile::encodeName(files_ + QLatin1Char('/') + QLatin1String(c.changed)).toStdString(), c.change))
            << c.what;
        const QByteArray left = FileBytes(copy);
        messages_.clear();
        QTest::mouseClick(w.TavButton3, Qt::LeftButton);
        EXPECT_EQ(!QFileInfo::exists(copy), c.trashed) << c.what;
        if (c.trashed) {
            EXPECT_EQ(w.RozadGrid1->Rows(), 1) << c.what;
            EXPECT_EQ(messages_.size(), 1) << c.what; // the question alone
            continue;
        }
        EXPECT_EQ(FileBytes(copy), left) << c.what;
        ASSERT_EQ(w.RozadGrid1->Rows(), 2) << c.what;
        EXPECT_FALSE(w.IsGridRowSelected(2)) << c.what;
        EXPECT_EQ(w.RozadGrid1->CellBackColor(2, 2), QColor(255, 255, 225)) << c.what;
        ASSERT_EQ(messages_.size(), 2) << c.what;
        EXPECT_TRUE(messages_.last().contains(copy)) << c.what << messages_.last().toStdString();
        EXPECT_EQ(Count(QStringLiteral("MediaFiles")), 2) << c.what;
    }
}

TEST_F(DuplicateWindowTest, TheCountNamesWhatItCountsAndTheColoursFollowTheTicks) {
    // Under the size alone, three files of one size that are no copies and a file with its byte
    // copy: five files listed in two groups, one of them ticked.
    const struct {
        const char* file;
        const char* bytes;
    } files[] = {{"a.mp3", "aaaaaaaaaa"},
                 {"b.mp3", "bbbbbbbbbb"},
                 {"c.mp3", "cccccccccc"},
                 {"d.mp3", "dddddddd"},
                 {"e.mp3", "dddddddd"}};
    for (const auto& f : files) {
        WriteFile(QLatin1String(f.file), f.bytes);
        AddTrack({{"FilePath", files_},
                  {"FileName", f.file},
                  {"FileSize", qint64(std::strlen(f.bytes))},
                  {"Title", f.file}});
    }
    Form20 w(Services(), QIcon());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    CheckBySizeAlone(w);
    ASSERT_EQ(w.RozadGrid1->Rows(), 5);
    QAction* all = w.Hidden_menu->findChild<QAction*>(QStringLiteral("select_all_menu"));
    QAction* none = w.Hidden_menu->findChild<QAction*>(QStringLiteral("select_none_menu"));
    ASSERT_TRUE(all && none);
    const struct {
        const char* what;
        std::function<void()> act;
        std::vector<bool> ticks;
        int ticked;
    } steps[] = {
        {"the Check", [] {}, {false, false, false, false, true}, 1},
        {"a click on the first row's tick", [&] { ClickTick(w, 1); }, {true, false, false, false, true}, 2},
        {"a click on the copy's tick", [&] { ClickTick(w, 5); }, {true, false, false, false, false}, 1},
        {"Select None", [&] { none->trigger(); }, {false, false, false, false, false}, 0},
        {"Select All", [&] { all->trigger(); }, {true, true, true, true, true}, 5},
    };
    for (const auto& step : steps) {
        step.act();
        for (int row = 1; row <= 5; ++row) {
            const bool ticked = step.ticks[size_t(row - 1)];
            EXPECT_EQ(w.IsGridRowSelected(row), ticked) << step.what << ", row " << row;
            for (int col : {2, w.RozadGrid1->Columns()})
                EXPECT_EQ(w.RozadGrid1->CellBackColor(row, col),
                          ticked ? QColor(0, 255, 0) : QColor(255, 255, 225))
                    << step.what << ", row " << row;
        }
        EXPECT_EQ(w.StatusBar1->currentMessage(),
                  QStringLiteral("Files listed: 5; groups: 2; ticked for deletion: %1.").arg(step.ticked))
            << step.what;
    }
}

TEST_F(DuplicateWindowTest, UnderTheSizeAloneEachSetOfIdenticalFilesKeepsOnlyItsFirstRow) {
    // Size groups, each of its own length, with their files in table order: files of one
    // number hold the same bytes. The first file of each number stays unticked and every later
    // one is ticked; a number that comes once stays unticked. The last two groups hold more
    // files than one reading takes side by side, with few sets and with many.
    auto repeat = [](const QList<int>& numbers, int times) {
        QList<int> all;
        for (int t = 0; t < times; ++t)
            all << numbers;
        return all;
    };
    QList<int> fortyNumbers;
    for (int i = 0; i < 40; ++i)
        fortyNumbers << i;
    const struct {
        const char* what;
        QList<int> files;
    } groups[] = {
        {"all distinct", {0, 1, 2, 3}},
        {"all equal", {0, 0, 0, 0, 0}},
        {"two sets", {0, 1, 0, 1, 0, 1}},
        {"a set and singles", {0, 1, 0, 2, 0}},
        {"four sets of fifteen", repeat({0, 1, 2, 3}, 15)},
        {"forty sets of two", repeat(fortyNumbers, 2)},
    };
    // Each file opened, counted by its path: the comparer's thread opens them.
    auto opened = std::make_shared<std::pair<std::mutex, QHash<QString, int>>>();
    Form20::Services services = Services();
    services.open_file = [opened](const std::string& path) {
        {
            std::lock_guard<std::mutex> lock(opened->first);
            ++opened->second[QFile::decodeName(QByteArray::fromStdString(path))];
        }
        return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    };
    QList<bool> expected;
    QList<QStringList> paths; // each group's files
    int ticked = 0;
    for (int g = 0; g < int(std::size(groups)); ++g) {
        const qint64 length = 3000 + g;
        QStringList groupPaths;
        QSet<int> seen;
        for (int f = 0; f < groups[g].files.size(); ++f) {
            const int number = groups[g].files[f];
            // Files of different numbers differ from their first byte on, and in their last.
            QByteArray bytes(length, '\0');
            for (qint64 i = 0; i < length; ++i)
                bytes[i] = char((i * 131 + number * 29 + (i / 7) * number) & 0xFF);
            bytes[length - 1] = char(number);
            const QString name = QStringLiteral("g%1/f%2.mp3").arg(g).arg(f);
            ASSERT_TRUE(QDir(files_).mkpath(QStringLiteral("g%1").arg(g)));
            groupPaths << WriteFile(name, bytes);
            AddTrack({{"FilePath", files_ + QStringLiteral("/g%1").arg(g)},
                      {"FileName", QStringLiteral("f%1.mp3").arg(f)},
                      {"FileSize", length},
                      {"Title", name}});
            expected << seen.contains(number);
            ticked += seen.contains(number);
            seen.insert(number);
        }
        paths << groupPaths;
    }
    Form20 w(services, QIcon());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    CheckBySizeAlone(w);
    ASSERT_EQ(w.RozadGrid1->Rows(), expected.size());
    int row = 1;
    for (int g = 0; g < int(std::size(groups)); ++g) {
        QSet<int> sets;
        for (int f = 0; f < groups[g].files.size(); ++f, ++row) {
            EXPECT_EQ(w.RozadGrid1->CellText(row, 2), QStringLiteral("f%1.mp3").arg(f)) << groups[g].what;
            EXPECT_EQ(w.RozadGrid1->CellText(row, 3), files_ + QStringLiteral("/g%1").arg(g))
                << groups[g].what;
            EXPECT_EQ(w.IsGridRowSelected(row), expected[row - 1]) << groups[g].what << ", file " << f;
            sets.insert(groups[g].files[f]);
        }
        // The work: about two readings a file, never each file against every other.
        const int n = int(groups[g].files.size()), k = int(sets.size());
        int opens = 0;
        {
            std::lock_guard<std::mutex> lock(opened->first);
            for (const QString& path : paths[g])
                opens += opened->second.value(path);
        }
        EXPECT_LE(opens, 2 * n + 2 * k) << groups[g].what;
        EXPECT_GE(opens, n) << groups[g].what << ": every file is read";
    }
    EXPECT_EQ(w.StatusBar1->currentMessage(),
              QStringLiteral("Files listed: %1; groups: %2; ticked for deletion: %3.")
                  .arg(expected.size())
                  .arg(std::size(groups))
                  .arg(ticked));
}

TEST_F(DuplicateWindowTest, ADeleteWithNothingTickedSaysSoAndAsksNothing) {
    QList<qint32> ids;
    for (int i = 0; i < 3; ++i)
        ids << AddTrack({{"FileName", "a.mp3"}, {"FileSize", 10}, {"Title", "Song"}});
    Form20 w(Services(), QIcon());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.TavButton4, Qt::LeftButton);
    ASSERT_EQ(w.RozadGrid1->Rows(), 3);
    const QString nothing =
        QStringLiteral("Duplicate Files|No row is ticked. Tick the rows to delete first.");
    for (TavButton* button : {w.TavButton2, w.TavButton3}) {
        w.Hidden_menu->findChild<QAction*>(QStringLiteral("select_none_menu"))->trigger();
        messages_.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(messages_, QStringList{nothing}) << button->objectName().toStdString();
    }
    EXPECT_TRUE(deleted.isEmpty());
    EXPECT_EQ(w.RozadGrid1->Rows(), 3);
    // With ticks, the question names their count; No deletes nothing.
    w.Hidden_menu->findChild<QAction*>(QStringLiteral("select_all_menu"))->trigger();
    ClickTick(w, 1);
    answer_ = 7; // No
    messages_.clear();
    QTest::mouseClick(w.TavButton2, Qt::LeftButton);
    EXPECT_EQ(messages_,
              QStringList{QStringLiteral("Delete Records|Are you sure you want to delete the 2 ticked "
                                         "records from the catalogue? Their files stay on the disk.")});
    EXPECT_TRUE(deleted.isEmpty());
    answer_ = 6;
    QTest::mouseClick(w.TavButton2, Qt::LeftButton);
    EXPECT_EQ(deleted, (QList<qint32>{ids[2], ids[1]}));
}

} // namespace
} // namespace toolstest
