// The main window's Edit and Database menus over the track list: filters from
// the current row, ratings, deletion and emptying, chosen as the user chooses
// them, with the program's own message boxes.
#include "advancedsearchwindow.h"
#include "appglobals.h"
#include "appmessage.h"
#include "button/tavbutton.h"
#include "dao/connection.h"
#include "dao/dao.h"
#include "duplicatefileswindow.h"
#include "forms.h"
#include "mainwindow.h"
#include "masseditdialog.h"
#include "progresswindow.h"
#include "tickicons.h"
#include "tracklistwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <sqlcipher/sqlite3.h>

namespace {

using trackfixture::Track;

class CommandsWindow : public TrackListWindow {
protected:
    void SetUp() override {
        TrackListWindow::SetUp();
        add({Track{"Waterloo", "Abba", "Gold"}, Track{"SOS", "Abba", "Gold"},
             Track{"Help", "Beatles", "Help!"}, Track{"Roxanne", "Police"}});
        showColumns({"Title", "Artist", "Rating"});
        fill(QString(), QStringLiteral("Entire Database"));
        old_ = AppMessage::SetHandler([this](const MessageRequest& m) {
            boxes << QStringLiteral("%1|%2|%3").arg(m.flags).arg(m.title, m.text);
            return (m.flags & vb::vbYesNo) == vb::vbYesNo ? vb::vbYes : vb::vbOK;
        });
    }
    void TearDown() override {
        AppMessage::SetHandler(old_);
        TrackListWindow::TearDown();
    }
    int rowOf(const QString& title) const { return int(titles().indexOf(title)) + 1; }
    // How many of these tracks the catalogue holds.
    int Count(const std::vector<qint32>& ids) const {
        int n = 0;
        for (const qint32 id : ids)
            n += db->OpenRecordset(QStringLiteral("SELECT [ID] FROM [MediaFiles] WHERE [ID] = %1").arg(id))
                         ->Eof()
                     ? 0
                     : 1;
        return n;
    }
    void choose(const char* name, int index = -1) {
        QAction* a = form->MenuAction(QLatin1String(name), index);
        ASSERT_TRUE(a) << name;
        a->trigger();
    }
    QStringList treeTexts() const {
        QStringList texts;
        auto* tree = control<vbalTreeView>("vbalTreeView1");
        for (int i = 1; i <= tree->Nodes().Count(); ++i)
            texts << tree->Nodes().Item(i)->Text();
        return texts;
    }

    QStringList boxes;
    AppMessage::Handler old_;
};

TEST_F(CommandsWindow, TheEditMenuFiltersByTheCurrentRowAndRemoveFilterListsAllAgain) {
    grid()->setSelectedRow(rowOf("Help"));
    emit form->Menu(QStringLiteral("edit_menu"))->aboutToShow(); // the menu opens
    QAction* byArtist = form->MenuAction(QStringLiteral("filter_selected_subs"), 1);
    ASSERT_TRUE(byArtist);
    EXPECT_EQ(byArtist->text(), QStringLiteral("[Artist] = Beatles"));
    byArtist->trigger();
    EXPECT_EQ(titles(), QStringList{"Help"});
    EXPECT_EQ(statusBar()->panelText(4), QStringLiteral("Filter: [Artist] = 'Beatles'"));

    grid()->setSelectedRow(1);
    emit form->Menu(QStringLiteral("edit_menu"))->aboutToShow();
    choose("filter_except_subs", 0); // a filter of its own, not one within the last
    EXPECT_EQ(titles(), (QStringList{"Waterloo", "SOS", "Roxanne"}));

    choose("Remove_Filter_Menu");
    EXPECT_EQ(grid()->Rows(), 4);
    EXPECT_EQ(statusBar()->panelText(4), QStringLiteral("Filter: Entire Database"));
    EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join('\n'));
}

// A cell drawn other than as its stored text (stars, a length or bit rate that is Null, a date
// in the format of the day) filters on what the row stores: "=" lists exactly the tracks storing
// it, "<>" exactly the others.
TEST_F(CommandsWindow, AFilterFromACellDrawnOtherwiseUsesTheStoredValue) {
    for (const char* sql :
         {"UPDATE [MediaFiles] SET [Rating] = 3, [Bitrate] = '128 kbit / sec, ', "
          "[DateAdded] = #2026-03-04 10:00:00# WHERE [Title] = 'Waterloo'",
          "UPDATE [MediaFiles] SET [Length] = Null, [Bitrate] = '192', [DateAdded] = #2026-03-04 11:30:00# "
          "WHERE [Title] = 'SOS'",
          "UPDATE [MediaFiles] SET [Rating] = 3, [Length] = '2:20', [Bitrate] = Null WHERE [Title] = 'Help'",
          "UPDATE [MediaFiles] SET [Rating] = Null, [DateAdded] = #2025-01-01# WHERE [Title] = 'Roxanne'"})
        db->Execute(QString::fromLatin1(sql));
    showColumns({"Title", "Rating", "Length", "Bitrate", "DateAdded"});
    fill(QString(), QStringLiteral("Entire Database"));
    const QStringList all = {"Waterloo", "SOS", "Help", "Roxanne"};
    const struct {
        const char* row;
        int column; // the menu item: the shown column's position
        QStringList equal;
    } cases[] = {
        {"Waterloo", 1, {"Waterloo", "Help"}},    // three stars
        {"Roxanne", 1, {"Roxanne"}},              // unrated (Null)
        {"Waterloo", 2, {"Waterloo", "Roxanne"}}, // 3:00
        {"SOS", 2, {"SOS"}},                      // no length (Null)
        {"Waterloo", 3, {"Waterloo"}},            // the bit rate as stored
        {"Help", 3, {"Help"}},                    // no bit rate (Null)
        {"Waterloo", 4, {"Waterloo"}},            // that moment, not the other track of that day
        {"Help", 4, {"Help"}},                    // no date (Null)
    };
    for (const auto& c : cases) {
        for (const bool equal : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1, column %2, %3")
                             .arg(c.row)
                             .arg(c.column)
                             .arg(equal ? "=" : "<>")
                             .toStdString());
            fill(QString(), QStringLiteral("Entire Database"));
            grid()->setSelectedRow(rowOf(QLatin1String(c.row)));
            emit form->Menu(QStringLiteral("edit_menu"))->aboutToShow(); // the menu opens
            choose(equal ? "filter_selected_subs" : "filter_except_subs", c.column);
            QStringList expected;
            for (const QString& title : all)
                if (c.equal.contains(title) == equal) expected << title;
            QStringList listed = titles();
            listed.removeAll(QString()); // the blank row of an empty list
            listed.sort();
            expected.sort();
            EXPECT_EQ(listed.join(','), expected.join(','));
        }
    }
    EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join('\n'));
}

TEST_F(CommandsWindow, ARatingMenuEntryRatesTheCurrentRow) {
    const int row = rowOf("SOS");
    grid()->setSelectedRow(row);
    choose("tria_rating");
    auto rs = db->OpenRecordset(QStringLiteral("SELECT Title, Rating FROM [MediaFiles] ORDER BY [ID]"));
    QStringList ratings;
    for (; !rs->Eof(); rs->MoveNext())
        ratings << rs->Fields(0).Value().toString() + "=" + rs->Fields(1).Value().toString();
    EXPECT_EQ(ratings, (QStringList{"Waterloo=0", "SOS=3", "Help=0", "Roxanne=0"}));
    EXPECT_EQ(grid()->CellIcon(row, grid()->ColumnIndex(QStringLiteral("Rating"))),
              iconIndexForKey2(QStringLiteral("TRIA")));
}

TEST_F(CommandsWindow, DeletingAnArtistAsksThenTakesItFromTheTreeAndTheList) {
    // The tree as the start-up reads it from the catalogue with these tracks.
    list().Combo1_Click();
    ASSERT_TRUE(treeTexts().contains(QStringLiteral("Abba")));
    ASSERT_TRUE(treeTexts().contains(QStringLiteral("Beatles")));
    choose("del_artist");
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("%1|No Selection|Tick a track of each artist to delete first: "
                                         "click the box in a row's first column, or press Space on "
                                         "the row.")
                              .arg(vb::vbInformation)});
    boxes.clear();

    list().TickGridRow(rowOf("Waterloo"));
    choose("del_artist");
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("%1|Delete|Are you sure you want to delete the artist \"Abba\" "
                                         "and their 2 tracks from the catalogue?")
                              .arg(vb::vbYesNo | vb::vbQuestion)});
    EXPECT_EQ(titles(), (QStringList{"Help", "Roxanne"}));
    EXPECT_FALSE(treeTexts().contains(QStringLiteral("Abba")));
    EXPECT_TRUE(treeTexts().contains(QStringLiteral("Beatles")));
    EXPECT_EQ(trackfixture::LookupId(*db, QStringLiteral("Artist"), QStringLiteral("Abba")), 0);
    EXPECT_EQ(trackfixture::LookupId(*db, QStringLiteral("Album"), QStringLiteral("Gold")), 0);
}

// Duplicate Files stays open beside the main window, whose Delete Track(s) takes records it
// lists: its next deletion drops their rows and says so, naming their files, and deletes the
// others; with nothing ticked left it only says so. Either delete button asks the same way.
TEST_F(CommandsWindow, DuplicateFilesDropsAndNamesTheRecordsTheMainWindowDeleted) {
    const struct {
        TavButton* Form20::*button;
        int deletedElsewhere; // of the group's two ticked rows
        bool asked;           // whether the deletion was still asked about
    } cases[] = {
        {&Form20::TavButton2, 1, true}, {&Form20::TavButton3, 1, true}, {&Form20::TavButton2, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.button == &Form20::TavButton2 ? "Database" : "Disk") << ", "
                                          << c.deletedElsewhere << " deleted");
        db->Execute(QStringLiteral("DELETE * FROM [MediaFiles]"));
        add({Track{"Echo"}, Track{"Echo"}, Track{"Echo"}, Track{"Alone"}});
        fill(QString(), QStringLiteral("Entire Database"));
        choose("find_duplicate_files_menu"); // the window open already comes up as it is
        auto* dups = form->findChild<Form20*>();
        ASSERT_TRUE(dups);
        for (QCheckBox* box : {dups->Check1, dups->Check5, dups->Check4, dups->Check3})
            box->setChecked(false); // by title alone
        dups->TavButton4_Click();
        RozadGridControl* found = dups->RozadGrid1;
        ASSERT_EQ(found->Rows(), 3);
        ASSERT_FALSE(dups->IsGridRowSelected(1));
        auto listedId = [&](int row) { return found->CellText(row, found->Columns()).toInt(); };
        const qint32 kept = listedId(1);
        std::vector<qint32> deleted, other;
        for (int row = 2; row <= 3; ++row)
            (int(deleted.size()) < c.deletedElsewhere ? deleted : other).push_back(listedId(row));

        // Edit › Delete Track(s) in the main window.
        for (const qint32 id : deleted)
            for (int row = 1; row <= grid()->Rows(); ++row)
                if (list().GridRowTrackId(row) == id) list().TickGridRow(row);
        choose("del_track");
        ASSERT_EQ(Count(deleted), 0);
        boxes.clear();

        QTest::mouseClick(dups->*c.button, Qt::LeftButton);
        QStringList named;
        for (const qint32 id : deleted)
            named << QStringLiteral("/music/%1.mp3").arg(id);
        ASSERT_EQ(boxes.size(), 1) << qPrintable(boxes.join('\n'));
        const QString told =
            c.deletedElsewhere == 1
                ? QStringLiteral("The record of this file is no longer in the catalogue: it was "
                                 "deleted after the search. It is listed no more.\n\n") +
                      named.first()
                : QStringLiteral("The records of these 2 files are no longer in the catalogue: "
                                 "they were deleted after the search. They are listed no "
                                 "more.\n\n") +
                      named.join('\n');
        EXPECT_TRUE(boxes.first().contains(told)) << qPrintable(boxes.first());
        EXPECT_EQ(boxes.first().contains(QStringLiteral("Are you sure")), c.asked)
            << qPrintable(boxes.first());

        QList<qint32> listed;
        for (int row = 1; row <= found->Rows(); ++row)
            listed << listedId(row);
        // The kept row stays; the other ticked row went from the catalogue, or, its file missing,
        // stays listed under Delete from Disk.
        const bool otherStays = c.button == &Form20::TavButton3;
        QList<qint32> expected{kept};
        for (const qint32 id : other)
            if (otherStays) expected << id;
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(Count(other), otherStays ? int(other.size()) : 0);
        EXPECT_EQ(Count({kept}), 1);
    }
    form->findChild<Form20*>()->close();
}

// The settings an earlier run left hold dd/mm/yyyy: a date typed into Massive Edit or an Advanced
// Search condition is read in that order, with a two-digit year too, not as a month-first date.
TEST_F(CommandsWindow, ADateTypedInTheUsersDayFirstOrderIsThatDay) {
    restartWithSetting(QStringLiteral("CurrentDateFormatString"), QStringLiteral("dd/mm/yyyy"));
    const struct {
        const char* typed;
        QDate day;
    } cases[] = {
        {"03/04/20", QDate(2020, 4, 3)},
        {"03-04-2026", QDate(2026, 4, 3)},
        {"2026-04-05", QDate(2026, 4, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        fill(QString(), QStringLiteral("Entire Database"));
        list().TickGridRow(rowOf("Waterloo"));
        // Massive Edit › Other: the column and the value in its window.
        auto* timer = new QTimer(form.get());
        QObject::connect(timer, &QTimer::timeout, timer, [timer, typed] {
            if (auto* edit = qobject_cast<Form5*>(QApplication::activeModalWidget())) {
                timer->stop();
                timer->deleteLater();
                edit->Combo2->setCurrentIndex(edit->Combo2->findText(QStringLiteral("DateAdded")));
                edit->Text1->setText(typed);
                edit->TavButton1_Click();
            }
        });
        timer->start(10);
        choose("mass_edit_subs", 0);
        auto rs = db->OpenRecordset(
            QStringLiteral("SELECT [DateAdded] FROM [MediaFiles] WHERE [Title] = 'Waterloo'"));
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->Fields(0).Value().toDate(), c.day);
        rs->Close();

        auto* search = qobject_cast<Form9*>(Forms::Load(QStringLiteral("Form9")));
        ASSERT_TRUE(search);
        search->Combo1[0]->setCurrentIndex(search->Combo1[0]->findText(QStringLiteral("DateAdded")));
        search->Combo1_Click(0);
        search->Combo2[0]->setCurrentIndex(search->Combo2[0]->findText(QStringLiteral("=")));
        search->Combo2_Click(0);
        search->Text1[0]->setText(typed);
        search->Search_Click();
        search->ShowInMainWindow_Click();
        EXPECT_EQ(titles(), QStringList{"Waterloo"});
        Forms::Unload(QStringLiteral("Form9"));
    }
    EXPECT_EQ(boxes.size(), 3) << qPrintable(boxes.join('\n')); // each Massive Edit's question alone
}

// Massive Edit with a name the catalogue holds in another letter case: the typed spelling
// becomes the catalogue's one, in the tree and in every listed row of that name.
TEST_F(CommandsWindow, MassiveEditsSpellingIsTheTreesAndEveryListedRows) {
    const struct {
        const char* column;
        const char* mode; // a tree whose top nodes are the column's names
        const char* before;
        const char* after;
    } cases[] = {{"Artist", "Artist+Album", "Abba", "ABBA"}, {"Genre", "Genre", "Rock", "rock"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        const QString name = QLatin1String(c.column), after = QLatin1String(c.after);
        fill(QString(), QStringLiteral("Entire Database"));
        auto* modes = control<QComboBox>("Combo1");
        modes->setCurrentIndex(modes->findText(QLatin1String(c.mode)));
        form->Combo1_Click();
        ASSERT_TRUE(treeTexts().contains(QLatin1String(c.before)));
        // The listed names: the grid's column where it is shown, else the tracks' own texts.
        auto listed = [&] {
            if (columnKeys().contains(name)) return column(name);
            QStringList texts;
            auto rs = db->OpenRecordset(QStringLiteral("SELECT [%1] FROM [MediaFiles]").arg(name));
            for (; !rs->Eof(); rs->MoveNext())
                texts << rs->Fields(0).Value().toString();
            return texts;
        };
        const qsizetype named = listed().count(QLatin1String(c.before));
        ASSERT_GE(named, 2) << qPrintable(listed().join('|'));
        list().TickGridRow(rowOf("Waterloo"));
        auto* timer = new QTimer(form.get());
        QObject::connect(timer, &QTimer::timeout, timer, [timer, name, after] {
            if (auto* edit = qobject_cast<Form5*>(QApplication::activeModalWidget())) {
                timer->stop();
                timer->deleteLater();
                edit->Combo2->setCurrentIndex(edit->Combo2->findText(name));
                edit->Text1->setText(after);
                edit->TavButton1_Click();
            }
        });
        timer->start(10);
        choose("mass_edit_subs", 0);
        EXPECT_TRUE(treeTexts().contains(after)) << qPrintable(treeTexts().join('|'));
        EXPECT_FALSE(treeTexts().contains(QLatin1String(c.before))) << qPrintable(treeTexts().join('|'));
        // The list was read again after the edit.
        EXPECT_EQ(listed().count(after), named) << qPrintable(listed().join('|'));
    }
}

TEST_F(CommandsWindow, EmptyDatabaseSaysSoOnlyWhenItIsDone) {
    choose("empty_database");
    EXPECT_EQ(boxes,
              (QStringList{
                  QStringLiteral("%1|Cantorra Database|Are you sure you want to empty the catalogue \"%2\"? "
                                 "Every track, artist and album in it will be deleted.")
                      .arg(vb::vbYesNo | vb::vbQuestion)
                      .arg(QFileInfo(CurrentDatabasePath).fileName()),
                  "0|Cantorra Database|Completed successfully."}));
    EXPECT_EQ(grid()->Rows(), 1);
    EXPECT_TRUE(titles() == QStringList{QString()});
    for (const char* table : {"MediaFiles", "Artist", "Album"})
        EXPECT_TRUE(db->OpenRecordset(QStringLiteral("SELECT * FROM [%1]").arg(QLatin1String(table)))->Eof())
            << table;
}

// Over a large catalogue the engine's deletes and their commit take seconds: the window answers
// meanwhile, under the modal progress window, however long the engine takes. Here another
// program holds the catalogue's write lock as the command starts; it lets go only once the
// window has turned its loop three times under "Empty Database" (a window that stood still would
// never let it go, and the engine would answer that the file is busy), or never: then nothing is
// deleted, and the user is told which catalogue was not emptied and why.
TEST_F(CommandsWindow, EmptyDatabaseOfALargeCatalogueLetsTheWindowAnswer) {
    // 4 tracks doubled to 32,768, in one transaction.
    constexpr int kTracks = 4 << 13;
    db->BeginTrans();
    for (int i = 0; i < 13; ++i)
        db->Execute(
            QStringLiteral("INSERT INTO [MediaFiles] ([Title], [Artist], [Album], [ArtistID], [AlbumID], "
                           "[GenreID], [YearID], [FilePath], [FileName]) SELECT [Title], [Artist], "
                           "[Album], [ArtistID], [AlbumID], [GenreID], [YearID], [FilePath], "
                           "[FileName] FROM [MediaFiles]"),
            dao::dbFailOnError);
    db->CommitTrans();
    const auto count = [&](const char* table) {
        return db->ReadValue(QStringLiteral("SELECT Count(*) FROM [%1]").arg(QLatin1String(table)), {})
            .toInt();
    };
    const QString name = QFileInfo(CurrentDatabasePath).fileName();
    for (const bool letsGo : {false, true}) {
        SCOPED_TRACE(letsGo ? "the lock let go" : "the lock kept");
        boxes.clear();
        fill(QString(), QStringLiteral("Entire Database"));
        ASSERT_EQ(grid()->Rows(), kTracks);
        list().Combo1_Click(); // the tree shows the catalogue's categories
        ASSERT_TRUE(treeTexts().contains(QStringLiteral("Abba"))) << qPrintable(treeTexts().join('|'));

        // Another program's write lock, on the catalogue as the program keys it.
        const std::shared_ptr<dao::Connection> connection = dao::Connection::find(CurrentDatabasePath);
        ASSERT_TRUE(connection);
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(CurrentDatabasePath).constData(), &other,
                                  SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        const QByteArray key = connection->key().toUtf8();
        if (!key.isEmpty()) {
            sqlite3_key(other, key.constData(), int(key.size()));
            sqlite3_exec(other,
                         QByteArray("PRAGMA cipher_page_size = " +
                                    QByteArray::number(dao::Connection::kCipherPageSize))
                             .constData(),
                         nullptr, nullptr, nullptr);
        }
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(other);
        bool locked = true;

        int turns = 0; // turns of the loop under the progress window
        QTimer probe;
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (!Form14::IsLoaded() || !Form14::Instance()->isVisible() ||
                Form14::Instance()->Label1->text() != QLatin1String("Empty Database"))
                return;
            if (++turns == 3 && letsGo) {
                sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
                locked = false;
            }
        });
        probe.start();
        choose("empty_database");
        probe.stop();
        if (locked) sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(other);

        EXPECT_GE(turns, 3);
        EXPECT_FALSE(Form14::IsLoaded());
        if (!letsGo) {
            // The engine's answer (the file busy) after the text that names the catalogue.
            const QString said = QStringLiteral("48|Empty Database|The catalogue \"%1\" was not emptied; "
                                                "nothing in it was changed.\r")
                                     .arg(name);
            EXPECT_TRUE(boxes.value(1).startsWith(said) && boxes.value(1).size() > said.size() + 5)
                << qPrintable(boxes.join('\n'));
            for (const char* table : {"MediaFiles", "Artist", "Album", "Genre", "Year"})
                EXPECT_GT(count(table), 0) << table;
            EXPECT_EQ(count("MediaFiles"), kTracks);
            EXPECT_EQ(grid()->Rows(), kTracks);
            EXPECT_TRUE(treeTexts().contains(QStringLiteral("Abba"))) << qPrintable(treeTexts().join('|'));
            continue;
        }
        EXPECT_EQ(boxes.value(1).toStdString(), "0|Cantorra Database|Completed successfully.");
        for (const char* table : {"MediaFiles", "Artist", "Album", "Genre", "Year"})
            EXPECT_EQ(count(table), 0) << table;
        EXPECT_EQ(grid()->Rows(), 1); // the blank row of an empty list
        EXPECT_TRUE(titles() == QStringList{QString()});
        for (const char* shown : {"Abba", "Beatles", "Police", "Gold"})
            EXPECT_FALSE(treeTexts().contains(QLatin1String(shown))) << qPrintable(treeTexts().join('|'));
    }
}

} // namespace
