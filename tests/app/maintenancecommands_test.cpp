// The main window's rename, mass edit, statistics and duplicates commands,
// through MaintenanceCommands with a stand-in for the main window.
#include "appmessage.h"
#include "button/tavbutton.h"
#include "duplicatefileswindow.h"
#include "edit/maintenancecommands.h"
#include "edit/maintenancehost.h"
#include "enginestatements.h"
#include "faultvfs.h"
#include "grid/rozadgridcontrol.h"
#include "lookupcleanup.h"
#include "masseditdialog.h"
#include "progresswindow.h"
#include "progressrun.h"
#include "renamefileswindow.h"
#include "statisticswindow.h"
#include "toolsfixture.h"

#include <functional>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace toolstest {
namespace {

// The main grid: one row per entry, a track ID (0 for the blank row) and its tick.
class FakeHost : public MaintenanceHost {
public:
    QString CatalogueFile() const override { return path; }
    int GridRowCount() const override { return int(rows.size()); }
    // Rows are numbered from 1 here and from 0 in the lists. QList::value() gives false for a row
    // outside the list instead of asserting.
    bool IsGridRowSelected(int row) const override {
        ++rowsAsked;
        return ticked.value(row - 1);
    }
    // Counted from the ticks directly, so asking for the count does not add to rowsAsked. A ticked
    // blank row is included.
    int PosaEinaiSelect() const override { return int(std::count(ticked.begin(), ticked.end(), true)); }
    qint32 GridRowTrackId(int row) const override {
        ++rowsAsked;
        return rows.value(row - 1);
    }
    // As the main window's grid answers it: from the ticks it holds, not row by row.
    QList<qint32> TickedTrackIds() const override {
        // The blank row's 0 is passed on when it is ticked: rows {a, b, c, 0} with b unticked give
        // {a, c, 0}. Dropping the 0 is left to the caller.
        QList<qint32> ids;
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (ticked.value(i)) ids << rows[i];
        return ids;
    }
    // False for an index outside the entries leaves both outputs untouched. A test that sets no
    // entries gets this answer and names the column in the dialog instead.
    bool MassEditEntry(int index, QString* tag, QString* caption) const override {
        if (index < 0 || index >= entries.size()) return false;
        *tag = entries[index].first;
        *caption = entries[index].second;
        return true;
    }
    QString DateFormat() const override { return dateFormat; }
    void RefreshListAndTree() override { ++refreshes; }
    void RefreshKeepingTicks() override { ++refreshesKeepingTicks; }
    int ShowMessage(const QString& text, int flags, const QString& title, QWidget* owner) override {
        // With no handler set a box is answered vbOK. An empty title is replaced before the
        // handler sees it, so tests compare the title as shown.
        return onMessage ? onMessage(text, flags, title.isEmpty() ? AppInfo::Title() : title, owner)
                         : vb::vbOK;
    }
    void DeleteTrack(qint32 id) override {
        auto db = dao::DBEngine::OpenDatabase(path);
        catalogue::DeleteTrack(*db, id);
    }
    // Ticks every row, a blank one too, and keeps both lists the same length. It overwrites
    // earlier ticks, so a test that wants a row unticked clears it after this call.
    void List(const QList<qint32>& ids) {
        rows = ids;
        ticked = QList<bool>(ids.size(), true);
    }

    // The message boxes, with the title they show (the program's for an empty one).
    std::function<int(const QString& text, int flags, const QString& title, QWidget* owner)> onMessage;
    QString path;
    QList<qint32> rows;
    QList<bool> ticked;
    QList<QPair<QString, QString>> entries;
    QString dateFormat = QStringLiteral("dd/mm/yyyy");
    int refreshes = 0;
    int refreshesKeepingTicks = 0;
    // Mutable because the const row queries above count themselves here.
    mutable int rowsAsked = 0; // rows asked about one by one
};

// Wires the commands to the fake host and records the boxes they raise as "title|text", in order.
// The commands block while a modal window is up, so a test arms OnModal first and then calls the
// command.
class MaintenanceCommandsTest : public ToolsTest {
protected:
    void SetUp() override {
        ToolsTest::SetUp();
        host_.path = catalogue_;
        commands_.SetHost(&host_);
        // Boxes raised through AppMessage do not pass through the host, so they need their own
        // handler. Both routes reply with answer_, which a test can change.
        AppMessage::SetHandler([this](const MessageRequest& m) {
            boxes_ << m.title + QLatin1Char('|') + m.text;
            return answer_;
        });
        // The commands' boxes (over the main window) apart from those of the windows they open.
        host_.onMessage = [this](const QString& text, int, const QString& title, QWidget* owner) {
            (owner ? messages_ : boxes_) << title + QLatin1Char('|') + text;
            return answer_;
        };
    }
    void TearDown() override {
        // The handler captures this fixture, so it is removed before the fixture goes away.
        AppMessage::SetHandler({});
        ToolsTest::TearDown();
    }
    // Runs `act` on the modal window of type T once it is up.
    template <typename T> void OnModal(std::function<void(T*)> act) {
        // Polling is needed because the command does not return until its window closes, so only a
        // timer running in the window's own event loop can reach it. As a child of commands_, a
        // timer whose window never appears is destroyed with it.
        auto* timer = new QTimer(&commands_);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
            // The cast gives null when no modal window is up or when it is of another type, such
            // as the progress window, and the timer then tries again 10 ms later.
            if (T* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
                // Stopped before act runs, since act may open boxes or windows with event loops of
                // their own, where another tick would run it a second time.
                timer->stop();
                // Deleted later rather than at once: this lambda, and the act it holds, belong to
                // the timer's connection and must outlive the call.
                timer->deleteLater();
                act(w);
            }
        });
        timer->start(10);
    }
    void MassEdit(int index, const QString& column, const QString& value) {
        OnModal<Form5>([column, value](Form5* d) {
            // An empty column leaves the dialog's own choice alone, for entries that already carry
            // a column tag. A name missing from the list gives -1, which clears the selection.
            if (!column.isEmpty()) d->Combo2->setCurrentIndex(d->Combo2->findText(column));
            d->Text1->setText(value);
            d->TavButton1_Click();
        });
        commands_.mass_edit_subs_Click(index);
    }

    FakeHost host_;
    QObject parent_;
    // Declared after host_ and parent_, so it is destroyed before them and the pointers it was
    // given stay valid for its whole life.
    MaintenanceCommands commands_{&parent_};
    QStringList boxes_;
};

TEST_F(MaintenanceCommandsTest, MassEditOfADateTakesItInTheDateFormatAndRefusesAWord) {
    const qint32 a = AddTrack({{"Title", "a"}});
    host_.List({a});
    // 14 cannot be a month, so only a day-first reading under dd/mm/yyyy gives 14 December 2026.
    MassEdit(0, QStringLiteral("DateAdded"), QStringLiteral("14/12/2026"));
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), a, QStringLiteral("DateAdded")).toDate(),
              QDate(2026, 12, 14));
    // The first edit leaves its own boxes behind. Clearing them makes sure the box checked next
    // comes from the second edit.
    boxes_.clear();
    MassEdit(0, QStringLiteral("DateAdded"), QStringLiteral("yesterday"));
    ASSERT_FALSE(boxes_.isEmpty());
    EXPECT_TRUE(boxes_.last().startsWith(
        QStringLiteral("DateAdded|Not Valid DateAdded [yesterday]. Please, type a date for DateAdded")))
        << qPrintable(boxes_.last());
    // The refused word must leave the date written by the first edit in place.
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), a, QStringLiteral("DateAdded")).toDate(),
              QDate(2026, 12, 14));
}

TEST_F(MaintenanceCommandsTest, MassEditWritesTheTickedTracksAndRefreshes) {
    const qint32 a = AddTrack({{"Album", "Old"}});
    const qint32 b = AddTrack({{"Album", "Old"}});
    const qint32 c = AddTrack({{"Album", "Old"}});
    // List ticks all four rows and the next line unticks b, so the host reports a, c and the blank
    // 0. The question must still speak of 2 tracks, not 3.
    host_.List({a, b, c, 0});
    host_.ticked[1] = false;
    host_.entries = {{QStringLiteral("Album"), QStringLiteral("[Album]")}};
    MassEdit(0, QString(), QStringLiteral("New"));
    ASSERT_FALSE(boxes_.isEmpty());
    EXPECT_EQ(boxes_.first(),
              QStringLiteral("Massive Edit|Are you sure you want to massive edit data for\r[Album]\rfor "
                             "the 2 selected tracks?"));
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), a, QStringLiteral("Album")).toString(),
              QStringLiteral("New"));
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), b, QStringLiteral("Album")).toString(),
              QStringLiteral("Old"));
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), c, QStringLiteral("Album")).toString(),
              QStringLiteral("New"));
    // Checked before the second edit below, which would add a refresh of its own.
    EXPECT_EQ(host_.refreshes, 1);
    // After the first edit b alone still holds Old. Editing it as well takes the last track from
    // that album, so its look-up row has to go.
    host_.ticked[1] = true;
    MassEdit(0, QString(), QStringLiteral("New"));
    EXPECT_EQ(LookupCount(QStringLiteral("Album"), QStringLiteral("Old")), 0) << "its last tracks left it";
}

TEST_F(MaintenanceCommandsTest, MassEditShowsItsProgressByTimeNotByTrack) {
    // Thousands of tracks: the events run (the window answers) at the start and then every so
    // often, never at every track; every ticked track is edited.
    const int tracks = 3000;
    InsertTracks(tracks, QStringLiteral("[FileName], [Album], [AlbumID]"),
                 [](int i) { return QStringLiteral("'f%1.mp3', 'Old', 1").arg(i); });
    QList<qint32> ids;
    // Counts on the inserted tracks having IDs 1 to 3000 in the fixture's catalogue; the count of
    // edited rows at the end would show a gap.
    for (int id = 1; id <= tracks; ++id)
        ids << id;
    host_.List(ids);
    host_.entries = {{QStringLiteral("Album"), QStringLiteral("[Album]")}};
    LoopTurns loop;
    // The progress window stands modal, without a Cancel: the edit is one transaction.
    bool shown = false, cancelOffered = false, modal = true;
    // With an interval of 0 the timer fires whenever the event loop turns, so it samples the
    // progress window at each chance the edit gives it.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!Form14::IsLoaded() || !Form14::Instance()->isVisible()) return;
        shown = true;
        // One sample with a Cancel is enough to set this for good, and one non-modal sample clears
        // modal for good. Since modal starts true, it means something only together with shown.
        cancelOffered = cancelOffered || Form14::Instance()->Command1;
        modal = modal && Form14::Instance()->isModal();
    });
    OnModal<Form5>([&](Form5* d) {
        d->Text1->setText(QStringLiteral("New"));
        d->TavButton1_Click();
        // Started after the dialog's button was pressed, so the time spent waiting for the dialog
        // is not counted as turns of the edit.
        loop.start();
        watch.start(0);
    });
    commands_.mass_edit_subs_Click(0);
    const qint64 took = loop.stop();
    watch.stop();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(cancelOffered);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(Form14::IsLoaded());
    EXPECT_EQ(Count(QStringLiteral("MediaFiles"), QStringLiteral("WHERE [Album] = 'New'")), tracks);
    EXPECT_GE(loop.turns, 1);
    // The allowance grows with the time taken, not with the tracks: an edit lasting ten kTurnMs
    // intervals may turn the loop 13 times, where a turn per track would make about 3000.
    EXPECT_LE(loop.turns, took / ProgressRun::kTurnMs + 3) << took << " ms";
}

TEST_F(MaintenanceCommandsTest, MassEditTakesNoSavepointOrRecordsetPerTrack) {
    // The same edit of 10 and of 110 ticked tracks: what the engine does for the 100 more is
    // their 100 writes, not a savepoint, a row read or a look-up each.
    const int most = 110;
    // ArtistID runs through 1, 2 and 3, so the tracks do not all share one artist, and a look-up
    // made for each track's artist would show in the counts.
    InsertTracks(most, QStringLiteral("[FileName], [Album], [AlbumID], [ArtistID]"),
                 [](int i) { return QStringLiteral("'f%1.mp3', 'Old', 1, %2").arg(i).arg(1 + i % 3); });
    host_.entries = {{QStringLiteral("Album"), QStringLiteral("[Album]")}};
    QMap<QString, int> runs[2];
    int run = 0;
    // Two sizes are compared so that fixed costs, such as starting the transaction, cancel out.
    // The first 10 tracks are edited in both runs, but to different values, so each run has
    // something to write for every track.
    for (const int tracks : {10, most}) {
        QList<qint32> ids;
        for (int id = 1; id <= tracks; ++id)
            ids << id;
        host_.List(ids);
        EngineStatements engine(catalogue_);
        ASSERT_TRUE(engine.Tracing());
        MassEdit(0, QString(), QStringLiteral("New %1").arg(tracks));
        // This query runs once in both passes, so it cannot add to the difference between them.
        EXPECT_EQ(Count(QStringLiteral("MediaFiles"), QStringLiteral("WHERE [Album] = 'New %1'").arg(tracks)),
                  tracks);
        runs[run++] = engine.started;
    }
    // Keys of both runs are joined because a kind of statement may occur in one run alone; value()
    // then counts it as 0 in the other.
    QStringList kinds = runs[0].keys() + runs[1].keys();
    kinds.removeDuplicates();
    for (const QString& kind : kinds) {
        // For UPDATE the difference must be exactly 110 - 10 = 100. Other kinds may grow by 2 at
        // most, which leaves room for a little batch work but not for work per track.
        const int more = runs[1].value(kind) - runs[0].value(kind);
        if (kind == QLatin1String("UPDATE"))
            EXPECT_EQ(more, most - 10) << "one write a track";
        else
            EXPECT_LE(more, 2) << qPrintable(kind) << ": " << runs[0].value(kind) << " for 10 tracks, "
                               << runs[1].value(kind) << " for " << most;
    }
}

TEST_F(MaintenanceCommandsTest, MassEditLeavesATrackItCannotEditWholeAndEditsTheOthers) {
    // The path and the file name make the track's key: a name too long for one track's deep
    // folder is refused for that track alone, which keeps its old name and key.
    const QString deep = QLatin1Char('/') + QString(3900, QLatin1Char('d'));
    const qint32 a = AddTrack({{"FilePath", "/m"}, {"FileName", "a.mp3"}});
    // Without the separator, b starts at 3901 + 5 = 3906 characters, which is accepted, and would
    // reach 3901 + 244 = 4145 with the new name. For a and c the same name makes 2 + 244 = 246.
    const qint32 b = AddTrack({{"FilePath", deep}, {"FileName", "b.mp3"}});
    const qint32 c = AddTrack({{"FilePath", "/m"}, {"FileName", "c.mp3"}});
    const QString bKey =
        Value(QStringLiteral("MediaFiles"), b, QStringLiteral("FriendlyFilePathID")).toString();
    // The track that will be refused stands between the other two, so c shows that the edit
    // carries on after a refusal.
    host_.List({a, b, c});
    host_.entries = {{QStringLiteral("FileName"), QStringLiteral("[FileName]")}};
    const QString name = QString(240, QLatin1Char('n')) + QStringLiteral(".mp3");
    MassEdit(0, QString(), name);
    for (const qint32 id : {a, c})
        EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("FileName")).toString(), name) << id;
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), b, QStringLiteral("FileName")).toString(),
              QStringLiteral("b.mp3"));
    // The key is compared as well as the name, since a key already changed for the refused name
    // would no longer match the track's file.
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), b, QStringLiteral("FriendlyFilePathID")).toString(), bKey);
    ASSERT_FALSE(boxes_.isEmpty());
    EXPECT_TRUE(boxes_.last().startsWith(QStringLiteral("Massive Edit|"))) << qPrintable(boxes_.last());
    EXPECT_EQ(host_.refreshes, 1);
}

// A long list with a few ticked rows: the command asks for the ticked tracks as the grid holds
// them, never about each row (a million rows asked one by one held the window for seconds).
TEST_F(MaintenanceCommandsTest, MassEditAsksForTheTickedTracksNotAboutEveryRow) {
    const qint32 a = AddTrack({{"Album", "Old"}});
    const qint32 b = AddTrack({{"Album", "Old"}});
    const int rows = 20000;
    // 20000 blank, unticked rows, of which two are then given a track. Indexes 17 and 19997 lie
    // near the two ends, so a list cut short would miss the second.
    host_.rows = QList<qint32>(rows, 0);
    host_.ticked = QList<bool>(rows, false);
    for (const auto& [row, id] : {std::pair{17, a}, std::pair{rows - 3, b}}) {
        host_.rows[row] = id;
        host_.ticked[row] = true;
    }
    host_.entries = {{QStringLiteral("Album"), QStringLiteral("[Album]")}};
    MassEdit(0, QString(), QStringLiteral("New"));
    for (const qint32 id : {a, b})
        EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("Album")).toString(),
                  QStringLiteral("New"));
    // Both row-by-row queries raise this count, so 0 means that neither was called, while a scan
    // of the list would leave at least 20000.
    EXPECT_EQ(host_.rowsAsked, 0);
}

// The disk refuses the catalogue's writes: the message says the disk is full and names the file,
// and the catalogue keeps every track as it was.
TEST_F(MaintenanceCommandsTest, MassEditOnAFullDiskSaysSoNamesTheFileAndChangesNothing) {
    const qint32 a = AddTrack({{"Album", "Old"}});
    const qint32 b = AddTrack({{"Album", "Old"}});
    host_.List({a, b});
    host_.entries = {{QStringLiteral("Album"), QStringLiteral("[Album]")}};
    faultvfs::Install(); // the connections opened from now on write through it
    // A connection opened before Install would go on writing past the faulty layer, so the
    // fixture's own and any others to this catalogue are closed first.
    db_->Close();
    dao::CloseAllConnections(catalogue_);
    // Armed last, just before the edit, and for the write-ahead log, where SQLite in WAL mode puts
    // a transaction's changes before they reach the main file.
    faultvfs::Arm(faultvfs::Fault::Full, "-wal");
    MassEdit(0, QString(), QStringLiteral("New"));
    // Read while the fault is still armed. A count above 0 proves that the edit really ran into
    // it.
    const int refused = faultvfs::FailedWrites();
    faultvfs::Disarm();
    EXPECT_GT(refused, 0);
    ASSERT_FALSE(boxes_.isEmpty());
    EXPECT_EQ(
        boxes_.last(),
        QStringLiteral("Massive Edit|3035\tThe disk is full: the catalogue '%1' could not be written.\n\n"
                       "Nothing was changed: every ticked track is as it was.")
            .arg(catalogue_));
    // The list is read again after a failed edit too, once.
    EXPECT_EQ(host_.refreshes, 1);
    dao::CloseAllConnections(catalogue_);
    // db_ has been closed since the fault was set up, so it is opened afresh, with the fault
    // disarmed, before the stored values are checked.
    db_ = dao::DBEngine::OpenDatabase(catalogue_);
    for (const qint32 id : {a, b})
        EXPECT_EQ(Value(QStringLiteral("MediaFiles"), id, QStringLiteral("Album")).toString(),
                  QStringLiteral("Old"));
    // The look-up row for the new album must be undone with the tracks, or a value that no track
    // uses would be left behind.
    EXPECT_EQ(LookupCount(QStringLiteral("Album"), QStringLiteral("New")), 0);
}

TEST_F(MaintenanceCommandsTest, MassEditRefusalsAndCancels) {
    const qint32 a = AddTrack({{"Year", "2001"}});
    host_.List({a});
    host_.ticked[0] = false;
    // Called without OnModal on purpose: the command must stop at its box. If the dialog opened,
    // nothing here would close it and the test would hang.
    commands_.mass_edit_subs_Click(0);
    EXPECT_EQ(boxes_, QStringList{QStringLiteral("No Selection|No selection")});
    host_.ticked[0] = true;
    // Entry 1 has a caption but no column tag, so the question names "[Other]" and the column is
    // picked in the dialog.
    host_.entries = {{QString(), QStringLiteral("-")}, {QString(), QStringLiteral("Other")}};
    // Two digits, five digits, letters, and four digits with a trailing space: the last shows that
    // the value is not trimmed into a valid year.
    for (const char* bad : {"99", "19999", "abcd", "1999 "}) {
        boxes_.clear();
        MassEdit(1, QStringLiteral("Year"), QLatin1String(bad));
        EXPECT_TRUE(boxes_.first().contains(QStringLiteral("[Other]")));
        EXPECT_TRUE(boxes_.last().endsWith(QStringLiteral("Year must be a numeric value with format 'YYYY'")))
            << bad;
    }
    MassEdit(1, QStringLiteral("Year"), QStringLiteral("1999"));
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), a, QStringLiteral("Year")).toString(),
              QStringLiteral("1999"));
    // No: the dialog never opens.
    answer_ = 7;
    // The host's boxes answer with answer_ and AppMessage's with this handler, so both are set
    // before the command runs.
    AppMessage::SetHandler([](const MessageRequest&) { return vb::vbNo; });
    commands_.mass_edit_subs_Click(1);
    EXPECT_EQ(Value(QStringLiteral("MediaFiles"), a, QStringLiteral("Year")).toString(),
              QStringLiteral("1999"));
    // One refresh for the whole test, from the valid 1999. The missing selection, the four refused
    // values and the No add none.
    EXPECT_EQ(host_.refreshes, 1);
}

TEST_F(MaintenanceCommandsTest, StatisticsShowsTheCataloguesCounts) {
    // The two tracks differ in artist and album but share genre and composer, so the expected 2,
    // 2, 1 and 1 tell a count of values from a count of tracks.
    AddTrack({{"Artist", "A"}, {"Album", "X"}, {"Genre", "Rock"}, {"Composer", "C"}});
    AddTrack({{"Artist", "B"}, {"Album", "Y"}, {"Genre", "Rock"}, {"Composer", "C"}});
    QStringList lines;
    // Opened twice to show that the window can be shown again and that its counts do not add up
    // from one opening to the next.
    for (int run = 0; run < 2; ++run) {
        lines.clear();
        OnModal<Form22>([&lines](Form22* w) {
            for (int i = 0; i < w->ListView1->topLevelItemCount(); ++i)
                lines << w->ListView1->topLevelItem(i)->text(0) + QLatin1Char('=') +
                             w->ListView1->topLevelItem(i)->text(1);
            w->TavButton2_Click();
        });
        commands_.statistics_menu_Click();
        EXPECT_EQ(lines, (QStringList{QStringLiteral("Media Files=2"), QStringLiteral("Artists=2"),
                                      QStringLiteral("Albums=2"), QStringLiteral("Composers=1"),
                                      QStringLiteral("Genre=1")}));
    }
}

TEST_F(MaintenanceCommandsTest, RenameFilesListsTheTickedTracksInOrder) {
    // Nothing ticked: the window does not open, and the box says why.
    commands_.rename_files_Click();
    EXPECT_TRUE(boxes_.last().endsWith(QStringLiteral("|No tracks has been selected")))
        << boxes_.last().toStdString();
    const qint32 a = AddTrack({{"Title", "One"}, {"FilePath", "/f"}, {"FileName", "1.mp3"}});
    const qint32 b = AddTrack({{"Title", "Two"}, {"FilePath", "/f"}, {"FileName", "2.mp3"}});
    // Listed against the order of their IDs, so rows sorted by ID would fail. The ticked blank row
    // must not appear in the window.
    host_.List({b, a, 0});
    QStringList rows;
    OnModal<Form8>([&rows](Form8* w) {
        // Each line is the tick, then cells 2, 5, 6 and 8, so "1 Two 2.mp3 [] /f" is a ticked row
        // whose cell 6 is empty. The four texts go in by one arg() call, so a % in a name is not
        // taken for a placeholder.
        for (int r = 1; r <= w->RozadGrid1->Rows(); ++r)
            rows << QStringLiteral("%1 %2 %3 [%4] %5")
                        .arg(w->IsGridRowSelected(r))
                        .arg(w->RozadGrid1->CellText(r, 2), w->RozadGrid1->CellText(r, 5),
                             w->RozadGrid1->CellText(r, 6), w->RozadGrid1->CellText(r, 8));
        w->TavButton1_Click();
    });
    commands_.rename_files_Click();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1 Two 2.mp3 [] /f"), QStringLiteral("1 One 1.mp3 [] /f")}));
}

// Rename Files closed with Cancel leaves the main list as it was, ticks and all; renamed files
// have the list read again with its ticks kept (the tree shows no file names); deleted duplicates
// have the list and the tree read again.
TEST_F(MaintenanceCommandsTest, RenameFilesAndADuplicateDeletionReadTheMainListAgain) {
    WriteFile(QStringLiteral("a.mp3"), "audio");
    // Only this track is given the folder of the file just written. The other shares its title,
    // file name and size, which makes the two duplicates later on.
    const qint32 a =
        AddTrack({{"Title", "Song"}, {"FilePath", files_}, {"FileName", "a.mp3"}, {"FileSize", 10}});
    const qint32 b = AddTrack({{"Title", "Song"}, {"FileName", "a.mp3"}, {"FileSize", 10}});
    host_.List({a, b});
    OnModal<Form8>([](Form8* w) { QTest::mouseClick(w->TavButton1, Qt::LeftButton); });
    commands_.rename_files_Click();
    EXPECT_EQ(host_.refreshes, 0);
    EXPECT_EQ(host_.refreshesKeepingTicks, 0);

    // The option is ticked before the buttons are pressed, and the window is closed last. By then
    // a.mp3 has become Song.mp3, after the track's title.
    OnModal<Form8>([](Form8* w) {
        QTest::mouseClick(w->Check1[1], Qt::LeftButton);
        QTest::mouseClick(w->TavButton2, Qt::LeftButton);
        QTest::mouseClick(w->TavButton3, Qt::LeftButton);
        QTest::mouseClick(w->TavButton1, Qt::LeftButton);
    });
    commands_.rename_files_Click();
    EXPECT_TRUE(QFile::exists(files_ + QStringLiteral("/Song.mp3")));
    EXPECT_EQ(host_.refreshes, 0);
    // Still one refresh after several clicks, and the earlier Cancel added none.
    EXPECT_EQ(host_.refreshesKeepingTicks, 1);

    commands_.find_duplicate_files_menu_Click();
    // This window is not modal: the command returns while it is open, so the test works on it
    // directly instead of through OnModal.
    Form20* window = commands_.DuplicateFilesWindow();
    ASSERT_NE(window, nullptr);
    window->Check1->setChecked(false); // the file names differ now
    // The order matters: TavButton2 acts on what TavButton4 has listed, and after both one of the
    // two tracks is left.
    window->TavButton4_Click();
    window->TavButton2_Click();
    EXPECT_EQ(Count(QStringLiteral("MediaFiles")), 1);
    EXPECT_EQ(host_.refreshes, 1);
    window->close();
}

// The ticked tracks are listed a batch at a time under the progress window and its Cancel, the
// event loop turning between batches; Cancel closes the window unused and leaves the list alone.
TEST_F(MaintenanceCommandsTest, RenameFilesListsManyTracksAnsweringAndCancelClosesIt) {
    constexpr int kTracks = 3000;
    InsertTracks(kTracks, QStringLiteral("[Title], [FilePath], [FileName]"),
                 [](int i) { return QStringLiteral("'Song %1', '/f', '%1.mp3'").arg(i); });
    QList<qint32> ids;
    // Sorted by title as text, "Song 10" comes before "Song 2", so this order differs from that of
    // the IDs and a window that sorted by ID would be caught.
    for (auto rs = db_->OpenRecordset(QStringLiteral("SELECT [ID] FROM [MediaFiles] ORDER BY [Title]"));
         !rs->Eof(); rs->MoveNext())
        ids << rs->Value(QStringLiteral("ID")).toInt();
    host_.List(ids);
    // -1 stays if the window never opens, which the check of the row count then reports.
    int turns = 0, listed = -1;
    bool sawCancel = false, inOrder = true;
    QWidget* cancel = nullptr;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Counted before the window is looked at, so turns made without a visible progress window
        // are included.
        ++turns;
        if (Form14::IsLoaded() && Form14::Instance()->isVisible() && Form14::Instance()->Command1) {
            sawCancel = true;
            cancel = Form14::Instance()->Command1;
        }
    });
    watch.start(0);
    OnModal<Form8>([&](Form8* w) {
        listed = w->RozadGrid1->Rows();
        // The grid's last column holds the track ID. Its rows count from 1 and ids from 0, hence r
        // - 1; the loop stops at the first mismatch.
        for (int r = 1; r <= listed && inOrder; ++r)
            inOrder = w->RozadGrid1->CellText(r, w->RozadGrid1->Columns()).toInt() == ids[r - 1] &&
                      w->IsGridRowSelected(r);
        QTest::mouseClick(w->TavButton1, Qt::LeftButton);
    });
    commands_.rename_files_Click();
    watch.stop();
    EXPECT_EQ(listed, kTracks);
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(sawCancel);
    // 3000 / 500 = 6 batches have 5 gaps between them, so at least 5 turns are expected.
    EXPECT_GE(turns, kTracks / 500 - 1); // at most 500 tracks read a turn

    // Cancel while the tracks are listed: the window never comes up for the user.
    bool opened = false;
    // If the window does come up, this timer notes it and closes it, so the test fails instead of
    // hanging.
    auto* modal = new QTimer(&commands_);
    QObject::connect(modal, &QTimer::timeout, [&] {
        if (qobject_cast<Form8*>(QApplication::activeModalWidget())) {
            opened = true;
            QTest::mouseClick(static_cast<Form8*>(QApplication::activeModalWidget())->TavButton1,
                              Qt::LeftButton);
        }
    });
    modal->start(0);
    bool clicked = false;
    // The first handler is still connected to watch and runs before this one, so it finds the new
    // run's Cancel and this one can click it in the same turn. The clicked flag keeps it to one
    // click.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!clicked && sawCancel && cancel && Form14::IsLoaded() && Form14::Instance()->Command1 == cancel) {
            clicked = true;
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
    });
    // The first run left these set, with cancel pointing into a progress window that is gone. Both
    // are reset before the timer starts so that the old button is not clicked.
    sawCancel = false;
    cancel = nullptr;
    watch.start(0);
    commands_.rename_files_Click();
    watch.stop();
    // The timer's handler refers to the local opened, while its parent commands_ outlives this
    // function, so it is deleted here.
    delete modal;
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(Form14::IsLoaded());
    // Covers both runs, the one closed by its button and the one cancelled while listing.
    EXPECT_EQ(host_.refreshes + host_.refreshesKeepingTicks, 0);
}

TEST_F(MaintenanceCommandsTest, DuplicateFilesIsOneWindow) {
    commands_.find_duplicate_files_menu_Click();
    Form20* first = commands_.DuplicateFilesWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    commands_.find_duplicate_files_menu_Click();
    EXPECT_EQ(commands_.DuplicateFilesWindow(), first);
    first->close();
    // No event loop is running in the test itself, so the deletion that closing the window posted
    // is carried out here by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Once the window is deleted the commands must report none, not keep a pointer to it.
    EXPECT_EQ(commands_.DuplicateFilesWindow(), nullptr);
}

} // namespace
} // namespace toolstest
