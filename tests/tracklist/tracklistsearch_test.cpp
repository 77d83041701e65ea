// The quick search on the list's own host: the clause it lists, and its
// history in the drop-down and in the history file, from run to run.
#include "appglobals.h"
#include "controls.h"
#include "dao/dao.h"
#include "filebytes.h"
#include "grid/rozadgridcontrol.h"
#include "mainwindow.h"
#include "panefixture.h"
#include "tracklistpane.h"
#include "tracklistwindow.h"
#include "tree/vbaltreeview.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTest>

namespace {

using trackfixture::Track;

// Four tracks, shown by title and artist, in the main window or on the list's own host.
template <typename Fixture> class Search : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        this->add({Track{"Welcome to the Jungle", "Guns 'n' Roses"}, Track{"Paradise City", "Guns 'n' Roses"},
                   Track{"Rock Lobster", "B-52's"}, Track{"Let It Be", "Beatles"}});
        this->showColumns({"Title", "Artist"});
    }
    void search(const QString& column, const QString& text) {
        ASSERT_TRUE(this->template control<eCombobox>("Combo2")->FindString(column, true, false));
        this->template control<eCombobox>("Combo3")->setText(text);
        this->list().QuickSearch_Click();
    }
};

// The field chooser as the start-up fills it.
class SearchOnTheList : public Search<TrackListPaneTest> {
protected:
    void SetUp() override {
        Search<TrackListPaneTest>::SetUp();
        list().ListSearchFields(*db->OpenRecordset(QStringLiteral("SELECT * FROM [MediaFiles]")));
    }
};

// The main window, started again on the settings an earlier run left.
using SearchWindow = Search<TrackListWindow>;

// The history as the start-up loads it.
class SearchHistoryOnTheList : public SearchOnTheList {
protected:
    void SetUp() override {
        SearchOnTheList::SetUp();
        list().LoadSearchHistory();
    }
    QStringList history() const {
        QStringList h;
        for (int i = 0; i < control<QComboBox>("Combo6")->count(); ++i)
            h << control<QComboBox>("Combo6")->itemText(i);
        return h;
    }
    QByteArray searchIni() const { return FileBytes(host_->historyFile); }
};

TEST_F(SearchOnTheList, SearchListsTheTracksWhoseColumnHoldsTheText) {
    search("Artist", "Guns 'n' Roses");
    EXPECT_EQ(list().CurrentFilter(), QStringLiteral(" WHERE [Artist] like '*Guns ''n'' Roses*'"));
    EXPECT_EQ(titles(), (QStringList{"Welcome to the Jungle", "Paradise City"}));
    search("Title", "LOBSTER"); // letter case does not matter
    EXPECT_EQ(titles(), (QStringList{"Rock Lobster"}));
    search("Title", "Let It Be");
    EXPECT_EQ(titles(), (QStringList{"Let It Be"}));
    search("Title", "Let ?t Be"); // typed wildcards are text: no title holds a "?"
    EXPECT_EQ(list().CurrentFilter(), QStringLiteral(" WHERE [Title] like '*Let [?]t Be*'"));
    EXPECT_EQ(grid()->CellText(1, 2), QString());
    // Text that tries to end the literal stays inside it: nothing matches, nothing changes.
    search("Title", "x' OR '1'='1");
    EXPECT_EQ(grid()->Rows(), 1);
    EXPECT_EQ(grid()->CellText(1, 2), QString());
    search("Title", "'; DELETE * FROM [MediaFiles]; '");
    EXPECT_EQ(grid()->Rows(), 1);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM [MediaFiles]"));
    EXPECT_EQ(rs->Fields(0).Value().toInt(), 4);
    // An empty search lists every track whose column is not Null.
    search("Title", QString());
    EXPECT_EQ(titles().size(), 4);
    EXPECT_FALSE(list().QuickSearchBusy());
}

// A date column is searched in the text the list shows, in the date format in force (here
// mm/dd/yyyy), not in the form the catalogue stores; a value that is no date, as it stands.
TEST_F(SearchOnTheList, DateColumnIsSearchedInTheDatesAsShown) {
    const char* const added[] = {"2026-12-14", "2026-01-05", "2025-12-14 10:30:00", "not yet, 12/14"};
    for (int i = 0; i < 4; ++i)
        db->Execute(QStringLiteral("UPDATE [MediaFiles] SET [DateAdded] = '%1' WHERE [ID] = %2")
                        .arg(QLatin1String(added[i]))
                        .arg(i + 1),
                    dao::dbFailOnError);
    const struct {
        const char* typed;
        QStringList titles;
    } cases[] = {
        {"12/14", {"Welcome to the Jungle", "Rock Lobster", "Let It Be"}},
        {"/2026", {"Welcome to the Jungle", "Paradise City"}},
        {"14/202", {"Welcome to the Jungle", "Rock Lobster"}},
        {"01/05/", {"Paradise City"}},
        {"2026-12", {}}, // the stored form is not what the list shows
        {"12-14", {}},
        {"yet", {"Let It Be"}},
        {"01/05/2026", {"Paradise City"}}, // a whole date: that day
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        search("DateAdded", QString::fromUtf8(c.typed));
        QStringList found = titles();
        found.removeAll(QString()); // the one empty row of a list that found nothing
        EXPECT_EQ(found, c.titles) << list().CurrentFilter().toStdString();
    }
    // The status bar says what was looked for, not the patterns that find it.
    search("DateAdded", QStringLiteral("14/202"));
    EXPECT_EQ(statusBar()->panelText(4), QStringLiteral("Filter: [DateAdded] like '*14/202*'"));
}

// A typed text that reads as a whole date with a two-digit year is still looked for in the dates
// as the list shows them in the user's format: "03/04/20" is in "03/04/2026" under dd/mm/yyyy.
TEST_F(SearchWindow, ATypedDateWithATwoDigitYearIsLookedForInTheDatesAsShown) {
    const char* const added[] = {"2026-04-03", "2020-04-03", "2020-03-04", "2026-12-14"};
    for (int i = 0; i < 4; ++i)
        db->Execute(QStringLiteral("UPDATE [MediaFiles] SET [DateAdded] = #%1# WHERE [ID] = %2")
                        .arg(QLatin1String(added[i]))
                        .arg(i + 1),
                    dao::dbFailOnError);
    const struct {
        const char* format;
        const char* typed;
        QStringList titles;
    } cases[] = {
        {"dd/mm/yyyy", "03/04/20", {"Welcome to the Jungle", "Paradise City"}},
        {"dd/mm/yyyy", "14/12/20", {"Let It Be"}}, // in "14/12/2026"
        {"mm/dd/yyyy", "12/14/20", {"Let It Be"}},
        {"mm/dd/yyyy", "04/03/20", {"Welcome to the Jungle", "Paradise City"}},
        {"dd-mm-yy", "03-04-20", {"Paradise City"}}, // the whole date shown
        {"dd-mm-yy", "03-04-2026", {}},              // no date shows a four-digit year
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.typed);
        if (CurrentDateFormatString != QLatin1String(c.format))
            restartWithSetting(QStringLiteral("CurrentDateFormatString"), QLatin1String(c.format));
        ASSERT_EQ(CurrentDateFormatString, QLatin1String(c.format));
        search("DateAdded", QString::fromUtf8(c.typed));
        QStringList found = titles();
        found.removeAll(QString());
        EXPECT_EQ(found, c.titles) << list().CurrentFilter().toStdString();
    }
}

TEST_F(SearchHistoryOnTheList, HistoryIsNewestFirstAndLastsFromRunToRun) {
    search("Title", "rock");
    search("Title", "beatles");
    search("Title", "Beatles");
    EXPECT_EQ(history(), (QStringList{"Beatles", "rock"}));
    search("Title", "   "); // searched, not recorded
    EXPECT_EQ(history(), (QStringList{"Beatles", "rock"}));
    search("Title", "Beatles");
    EXPECT_EQ(history(), (QStringList{"Beatles", "rock"}));
    // The drop-down is a copy of the history, its first entry the search text.
    ASSERT_EQ(control<eCombobox>("Combo3")->ListCount(), 2);
    EXPECT_EQ(control<eCombobox>("Combo3")->ListIndex(), 0);
    EXPECT_EQ(control<eCombobox>("Combo3")->text(), QStringLiteral("Beatles"));
    for (int i = 0; i < 30; ++i)
        search("Title", QStringLiteral("s%1").arg(i));
    EXPECT_EQ(history().size(), 32); // no limit
    EXPECT_EQ(history().first(), QStringLiteral("s29"));
    restart();
    EXPECT_EQ(history().size(), 32);
    EXPECT_EQ(history().first(), QStringLiteral("s29"));
    EXPECT_EQ(history().last(), QStringLiteral("rock"));
    EXPECT_EQ(control<eCombobox>("Combo3")->ListCount(), 32);
    EXPECT_TRUE(searchIni().startsWith("s29\r\ns28\r\n"));
    EXPECT_TRUE(searchIni().endsWith("Beatles\r\nrock\r\n"));
}

// Typing opens the history at the box with the entries the typed text may become and no other;
// the pointer may rest on one and highlight it. Enter then searches the text the box shows. An
// entry the arrow keys reached is taken, and the box shows it.
TEST_F(SearchHistoryOnTheList, EnterSearchesWhatTheBoxShows) {
    search("Title", "rock");
    search("Title", "lobster");
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    auto* box = control<eCombobox>("Combo3");
    auto* inner = box->findChild<QComboBox*>(QStringLiteral("cboUC"));
    ASSERT_TRUE(inner);
    auto* view = qobject_cast<QListView*>(inner->view());
    ASSERT_TRUE(view);
    const struct {
        const char* typed;
        QStringList offered;  // the entries the open list shows, in its order; none: it stays shut
        const char* pointerOn; // the entry the pointer rests on, or nullptr
        int downs;             // Down presses after typing
        const char* shown;     // the box completes the start of an entry
        QStringList titles;
    } cases[] = {
        {"let", {}, nullptr, 0, "let", {"Let It Be"}},                          // history: let lobster rock
        {"l", {"let", "lobster"}, "lobster", 0, "let", {"Let It Be"}},          // the pointer takes nothing
        {"ro", {"rock"}, nullptr, 0, "rock", {"Rock Lobster"}},                 // history: rock let lobster
        {"L", {"let", "lobster"}, nullptr, 1, "lobster", {"Rock Lobster"}},     // Down reaches the next offered
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        inner->lineEdit()->setFocus();
        inner->lineEdit()->selectAll();
        QTest::keyClicks(inner->lineEdit(), QLatin1String(c.typed));
        if (c.offered.isEmpty()) {
            QCoreApplication::processEvents();
            EXPECT_FALSE(view->isVisible());
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }));
            QStringList offered;
            for (int row = 0; row < inner->count(); ++row)
                if (!view->isRowHidden(row)) offered << inner->itemText(row);
            EXPECT_EQ(offered, c.offered);
        }
        if (c.pointerOn) {
            const int row = inner->findText(QLatin1String(c.pointerOn));
            ASSERT_GE(row, 0);
            QTest::mouseMove(view->viewport(), view->visualRect(view->model()->index(row, 0)).center());
            ASSERT_TRUE(QTest::qWaitFor([&] { return view->currentIndex().row() == row; }));
        }
        for (int i = 0; i < c.downs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(box->text(), QLatin1String(c.shown)); // what Enter will search, before it
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(titles(), c.titles);
        EXPECT_EQ(history().value(0), QLatin1String(c.shown));
        EXPECT_EQ(box->text(), QLatin1String(c.shown));
    }
}

// In the main window: among two history entries offered as the user types, Down shows the second
// in the box; Escape puts back what the box showed and runs nothing, and neither does leaving the
// box for a tree node, whose tracks are then listed; Enter searches the entry the box shows.
TEST_F(SearchWindow, OnlyEnterOrAClickOnAnEntrySearchesEscapeAndLeavingDoNot) {
    search("Title", QStringLiteral("lobster"));
    search("Title", QStringLiteral("let"));
    list().Combo1_Click(); // the tree read again, as after a scan
    list().Remove_Filter_Menu_Click();
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto* box = control<eCombobox>("Combo3");
    auto* inner = box->findChild<QComboBox*>(QStringLiteral("cboUC"));
    auto* tree = control<vbalTreeView>("vbalTreeView1");
    ASSERT_TRUE(inner && tree);
    auto history = [&] {
        QStringList h;
        for (int i = 0; i < control<QComboBox>("Combo6")->count(); ++i)
            h << control<QComboBox>("Combo6")->itemText(i);
        return h;
    };
    const QStringList before = history();
    ASSERT_EQ(before, (QStringList{"let", "lobster"}));
    // Types "l" (both entries offered) and presses Down; returns what the box showed before Down.
    auto typeAndDown = [&] {
        inner->lineEdit()->setFocus();
        inner->lineEdit()->selectAll();
        QTest::keyClicks(inner->lineEdit(), QStringLiteral("l"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return inner->view()->isVisible(); }));
        const QString shown = box->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(box->text(), QStringLiteral("lobster"));
        return shown;
    };

    const QString shown = typeAndDown();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !inner->view()->isVisible(); }));
    EXPECT_EQ(box->text(), shown);
    EXPECT_EQ(titles().size(), 4);
    // Leaving the box for the grid runs nothing either.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                      grid()->visualRect(grid()->model()->index(0, 1)).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(titles().size(), 4);
    EXPECT_EQ(history(), before);

    typeAndDown();
    const QString beatles =
        QLatin1Char('@') +
        QString::number(trackfixture::LookupId(*db, QStringLiteral("Artist"), QStringLiteral("Beatles")));
    const QModelIndex node = tree->IndexOf(tree->Nodes().Item(beatles));
    // The open list takes the press first, as a click outside it on the screen.
    const QPoint at = tree->viewport()->mapToGlobal(tree->visualRect(node).center());
    QWidget* listWindow = inner->view()->window();
    ASSERT_TRUE(listWindow->isVisible());
    QTest::mouseClick(listWindow->windowHandle(), Qt::LeftButton, {}, listWindow->mapFromGlobal(at));
    EXPECT_TRUE(QTest::qWaitFor([&] { return titles() == QStringList{"Let It Be"}; }));
    EXPECT_EQ(statusBar()->panelText(4), QStringLiteral("Filter: Artist+Album"));
    EXPECT_EQ(history(), before);

    typeAndDown();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(titles(), QStringList{"Rock Lobster"});
    EXPECT_EQ(history(), (QStringList{"lobster", "let"}));
}

TEST_F(SearchHistoryOnTheList, BlankLinesOfTheFileAreDroppedAndNotWrittenBack) {
    {
        QFile f(host_->historyFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("queen\r\n\r\n   \r\n Abba\r\nZ\xE4hler\r\n"); // a file of the 8-bit versions
    }
    list().LoadSearchHistory();
    EXPECT_EQ(history(), (QStringList{"queen", " Abba", QStringLiteral("Z\u00e4hler")}));
    list().SaveSearchHistory();
    EXPECT_EQ(searchIni(), QByteArray("queen\r\n Abba\r\nZ\xC3\xA4hler\r\n"));
}

TEST_F(SearchOnTheList, FieldChooserTakesNoTypingAndEnterMovesOn) {
    const QString before = control<eCombobox>("Combo2")->text();
    QLineEdit* edit = control<eCombobox>("Combo2")->findChild<QLineEdit*>();
    ASSERT_TRUE(edit);
    QTest::keyClicks(edit, QStringLiteral("xyz"));
    EXPECT_EQ(control<eCombobox>("Combo2")->text(), before);
    int enter = 13;
    emit control<eCombobox>("Combo2")->KeyPress(enter);
    EXPECT_EQ(enter, 0);
    int key = 'a';
    emit control<eCombobox>("Combo5")->KeyPress(key);
    EXPECT_EQ(key, 0);
}

} // namespace
