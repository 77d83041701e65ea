// The Advanced Search window on a host of the test's own and a real
// catalogue: its lists, search, apply, clear and close, a refused value, an
// engine error, and a change of the open catalogue.
#include "advancedsearchhost.h"
#include "advancedsearchwindow.h"
#include "appenv.h"
#include "appglobals.h"
#include "appmessage.h"
#include "button/tavbutton.h"
#include "dao/dao.h"
#include "fieldtable.h"
#include "forms.h"
#include "grid/rozadgridcontrol.h"
#include "mainwindow.h"
#include "mainwindowfixture.h"
#include "programfolder.h"
#include "schema.h"
#include "statusbarpanels.h"
#include "trackfixture.h"
#include "tracklistwindow.h"

#include <gtest/gtest.h>
#include <memory>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

using trackfixture::Track;

// Stands in for the main window: it records what the search window asks for and does nothing else.
// Tests change `catalogue` to play the user opening another file.
class SearchHost : public AdvancedSearchHost {
public:
    QString CatalogueFile() const override { return catalogue; }
    void ShowInMainWindow(QString& where, QString& display) override {
        applied << where;
        shown << display;
    }
    // Answers OK at once, so no message box holds up the test. Title and text are joined as
    // "title: text", and `over` gets its entry in the same step, so equal indexes belong together.
    int ShowMessage(const QString& text, int, const QString& title, QWidget* owner) override {
        messages << title + ": " + text;
        over << owner;
        return vb::vbOK;
    }

    QString catalogue;
    QStringList applied, shown, messages;
    QList<QWidget*> over; // the window each message was shown over
};

// Runs Form9 on its own, without a main window. The catalogue and the global FieldTable are filled
// before the form is made, because its lists and grid are expected to be ready straight after
// construction.
class AdvancedSearch : public ::testing::Test {
protected:
    void SetUp() override {
        first_ = make(QStringLiteral("music.mmf"),
                      {Track{"Waterloo", "Abba", "Gold"}, Track{"SOS", "Abba", "Gold"},
                       Track{"Help", "Beatles", "Help!"}});
        host_.catalogue = first_;
        FieldTable = {{"Title", 120, 0, true},
                      {"Artist", 100, 0, true},
                      {"Album", 100, 0, false},
                      {"Rating", 60, 2, false}};
        form_ = std::make_unique<Form9>(host_);
    }
    void TearDown() override {
        // The form goes first, while the host and the field table it works with still exist.
        // FieldTable is global, so it is emptied to keep these columns out of later tests.
        form_.reset();
        FieldTable.clear();
    }
    QString make(const QString& name, const std::vector<Track>& tracks) {
        const QString path = dir_.filePath(name);
        catalogue::CreateCatalogue(path);
        auto db = dao::DBEngine::OpenDatabase(path);
        trackfixture::AddTracks(*db, tracks);
        // Closed before the path is handed out, so that an exclusive open in a test meets only
        // what the window itself holds.
        db->Close();
        return path;
    }
    // Plays a user filling one row. setCurrentIndex does not emit the signal of a user's choice,
    // so the click handlers are called by hand, field before operator. The value is written last
    // and even into a disabled box. A text that is not in a list gives index -1, so an empty `op`
    // leaves the row without an operator.
    void setRow(int i, const QString& field, const QString& op, const QString& value = QString()) {
        Form9& f = *form_;
        f.Combo1[i]->setCurrentIndex(f.Combo1[i]->findText(field));
        f.Combo1_Click(i);
        f.Combo2[i]->setCurrentIndex(f.Combo2[i]->findText(op));
        f.Combo2_Click(i);
        f.Text1[i]->setText(value);
    }
    QStringList gridColumn(const QString& key) const {
        QStringList out;
        const RozadGridControl* g = form_->RozadGrid1;
        // Grid rows count from 1, so the last one is Rows() itself.
        for (int r = 1; r <= g->Rows(); ++r)
            out << g->CellText(r, g->ColumnIndex(key));
        return out;
    }

    QTemporaryDir dir_;
    QString first_;
    // Declared before form_, which is built on it, so that it is destroyed after it.
    SearchHost host_;
    std::unique_ptr<Form9> form_;
};

TEST_F(AdvancedSearch, EveryOperatorFitsItsListAndTheValueBoxFollowsIt) {
    Form9& f = *form_;
    for (int row : {0, 4}) {
        QComboBox* box = f.Combo2[row];
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.frame = true;
        // Asks the style for the part of the box left for text once frame and arrow are taken off;
        // the full width of the box would hide a text that is cut short.
        const QRect field =
            box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        for (int k = 0; k < box->count(); ++k)
            EXPECT_GE(field.width(), box->fontMetrics().horizontalAdvance(box->itemText(k)))
                << qPrintable(box->itemText(k));
        // The wide operator list must neither cover the value box nor squeeze it.
        EXPECT_LE(box->geometry().right(), f.Text1[row]->geometry().left());
        EXPECT_GT(f.Text1[row]->width(), 150);
    }
}

TEST_F(AdvancedSearch, ItsListsAndGridAsLoaded) {
    Form9& f = *form_;
    ASSERT_GT(f.Combo1[0]->count(), 1);
    EXPECT_EQ(f.Combo1[0]->itemText(0), QStringLiteral("-"));
    EXPECT_EQ(f.Combo1[0]->itemText(1), QStringLiteral("Title")); // from the second column on
    for (int i = 0; i < f.Combo1[0]->count(); ++i)
        EXPECT_FALSE(f.Combo1[0]->itemText(i).endsWith(QLatin1String("ID")));
    // The operators are there, but none is chosen: -1 is no selection.
    EXPECT_EQ(f.Combo2[3]->count(), 7);
    EXPECT_EQ(f.Combo2[3]->currentIndex(), -1);
    // Combo3[i] joins row i to row i + 1. It already reads "and" but stays disabled until the
    // later row has a field.
    EXPECT_EQ(f.Combo3[2]->currentText(), QStringLiteral("and"));
    EXPECT_FALSE(f.Combo3[2]->isEnabled());
    EXPECT_FALSE(f.TavButton3->isEnabled());
    // Tick column, the shown fields of the field table in its order, the hidden ID.
    ASSERT_EQ(f.RozadGrid1->Columns(), 4);
    // Album and Rating are marked as not shown in FieldTable, which leaves four columns: Complete,
    // Title, Artist and the ID.
    EXPECT_EQ(f.RozadGrid1->ColumnKey(1), QStringLiteral("Complete"));
    EXPECT_EQ(f.RozadGrid1->ColumnKey(2), QStringLiteral("Title"));
    EXPECT_EQ(f.RozadGrid1->ColumnWidth(2), 120);
    EXPECT_FALSE(f.RozadGrid1->ColumnVisible(4));
    EXPECT_EQ(f.iconIndexForKey(QStringLiteral("UNCHECK")).toInt(), 9);
    // An unknown key gives an invalid variant, not index 0, which could pass for a real icon.
    EXPECT_FALSE(f.iconIndexForKey(QStringLiteral("CHECKHEADER")).isValid());
    // Lyrics is not in the FieldTable of this test, so its kind cannot come from there.
    EXPECT_EQ(f.GetFieldType(QStringLiteral("Lyrics")), 1);
    EXPECT_EQ(f.GetFieldType(QStringLiteral("Rating")), 2);
}

TEST_F(AdvancedSearch, SearchListsTheMatchesAndApplyHandsTheRowsAsTheyAreNowToTheMainWindow) {
    Form9& f = *form_;
    // The lower-case value has to find "Abba": "=" ignores case.
    setRow(0, "Artist", "=", "abba");
    QTest::keyClick(f.Text1[0], Qt::Key_Return); // Enter searches
    EXPECT_EQ(gridColumn("Title"), (QStringList{"Waterloo", "SOS"}));
    // 9 is the index of the UNCHECK icon, so a match starts out unticked.
    EXPECT_EQ(f.RozadGrid1->CellIcon(1, 1), 9);
    EXPECT_FALSE(f.IsGridRowSelected(1));
    EXPECT_EQ(f.StatusText(), QStringLiteral("2 matches found."));
    EXPECT_TRUE(f.TavButton3->isEnabled());

    // Set after the search and not searched again. The result still shows two matches, while the
    // condition handed over below has both rows in it.
    setRow(1, "Title", "Starts With", "SO");
    EXPECT_TRUE(f.Combo3[0]->isEnabled());
    f.show();
    f.ShowInMainWindow_Click();
    ASSERT_EQ(host_.applied.size(), 1);
    // "Starts With" becomes a comparison of the first characters, with the length taken from the
    // value: "SO" gives Left(Title,2). The spaces count, as the whole text is compared.
    EXPECT_EQ(host_.applied[0], QStringLiteral("  WHERE  Artist = 'abba'  and  Left(Title,2) = 'SO'"));
    EXPECT_EQ(host_.shown[0], QStringLiteral(" Artist = 'abba'  and  Title  Starts With 'SO'"));
    EXPECT_FALSE(f.isVisible());

    // Shown again: the rows, the result and the status are as they were.
    f.show();
    // Applying only hid the window, so the same object comes back with its contents.
    EXPECT_EQ(f.Combo1[1]->currentText(), QStringLiteral("Title"));
    EXPECT_EQ(f.RozadGrid1->Rows(), 2);
    EXPECT_EQ(f.StatusText(), QStringLiteral("2 matches found."));
}

TEST_F(AdvancedSearch, NoMatchLeavesOneBlankRowAndNoRowSearchesNothing) {
    Form9& f = *form_;
    f.Search_Click(); // no field chosen anywhere
    // With no field chosen the search ends before it sets a status, so not even "0 matches found."
    // appears.
    EXPECT_EQ(f.StatusText(), QString());
    setRow(0, "Title", "=", "Nothing like it");
    f.Search_Click();
    // The grid keeps one row when nothing matches, so Rows() alone does not tell an empty result
    // from a single match. The empty ID in column 4 does.
    EXPECT_EQ(f.RozadGrid1->Rows(), 1);
    EXPECT_EQ(f.RozadGrid1->CellText(1, 4), QString());
    EXPECT_FALSE(f.TavButton3->isEnabled());
    EXPECT_EQ(f.StatusText(), QStringLiteral("0 matches found."));
    setRow(0, "Title", "=", "Help");
    f.Search_Click();
    EXPECT_EQ(f.StatusText(), QStringLiteral("1 match found."));
    EXPECT_TRUE(f.TavButton3->isEnabled());
}

TEST_F(AdvancedSearch, OperatorsWithoutValueDisableTheBoxAndClearEmptiesRowsAndGridButNotTheStatus) {
    Form9& f = *form_;
    setRow(0, "Title", "=", "Help");
    // setRow writes "Help" after the operator has disabled the box, so the text is in it although
    // it cannot be typed.
    setRow(0, "Title", "Is Empty", "Help");
    EXPECT_FALSE(f.Text1[0]->isEnabled());
    // Done without setRow, which would write the value again and so hide a loss of it.
    f.Combo2[0]->setCurrentIndex(f.Combo2[0]->findText("="));
    f.Combo2_Click(0);
    EXPECT_TRUE(f.Text1[0]->isEnabled());
    EXPECT_EQ(f.Text1[0]->text(), QStringLiteral("Help"));

    setRow(2, "Album", "Like", "o");
    EXPECT_TRUE(f.Combo3[1]->isEnabled());
    // "-" is the entry for no field, so the row stops counting and the box that joins it to the
    // row above is disabled again.
    setRow(2, "-", "Like", "o");
    EXPECT_FALSE(f.Combo3[1]->isEnabled());
    setRow(2, "-", QString()); // a row with an operator but no field would be refused

    f.Search_Click();
    f.ClearConditions_Click();
    for (int i = 0; i < Form9::kRows; ++i) {
        // Cleared means nothing selected, -1, and not the "-" entry at index 0.
        EXPECT_EQ(f.Combo1[i]->currentIndex(), -1);
        EXPECT_EQ(f.Combo2[i]->currentIndex(), -1);
        EXPECT_TRUE(f.Text1[i]->text().isEmpty());
    }
    EXPECT_EQ(f.RozadGrid1->Rows(), 0);
    EXPECT_FALSE(f.TavButton3->isEnabled());
    EXPECT_TRUE(f.SearchWhere().isEmpty());
    // Still the count of the search made before the clear, although the grid is now empty.
    EXPECT_EQ(f.StatusText(), QStringLiteral("1 match found."));
}

TEST_F(AdvancedSearch, AValueNotOfItsColumnsKindIsReportedAndNoQueryRuns) {
    Form9& f = *form_;
    setRow(0, "Title", "=", "Help");
    // Leaves a result in the grid, so that its removal after the refused search can be seen.
    f.Search_Click();
    // Begins with a number but is not one. Placed in the statement as it stands, it would be true
    // for every row.
    setRow(0, "Rating", "=", "3 OR 1=1");
    f.Search_Click();
    ASSERT_EQ(host_.messages.size(), 1);
    EXPECT_TRUE(
        host_.messages[0].startsWith(QLatin1String("Advanced Search: Please, type a number for Rating")));
    EXPECT_EQ(host_.over, QList<QWidget*>{&f});
    // The last result answered other conditions: it goes, and nothing can be applied.
    EXPECT_EQ(f.RozadGrid1->Rows(), 0);
    EXPECT_FALSE(f.TavButton3->isEnabled());
    EXPECT_EQ(f.StatusText(), QStringLiteral("The search did not run."));

    // "Like" on a number column turns into "=" in the row's list.
    setRow(0, "Rating", "Like", "0");
    f.Search_Click();
    EXPECT_EQ(f.Combo2[0]->currentText(), QStringLiteral("="));
    // The tracks were added without a rating, and "= 0" finds all three of them.
    EXPECT_EQ(f.StatusText(), QStringLiteral("3 matches found."));
}

// A number of 309 digits typed for a number column is refused by the window with the column's
// name; the engine's syntax error is never what the user reads.
TEST_F(AdvancedSearch, ANumberTooLongForItsColumnIsRefusedByName) {
    Form9& f = *form_;
    // The test types and clicks as a user does, so the window has to be on screen.
    f.show();
    setRow(0, "Rating", "=");
    f.Text1[0]->setFocus();
    // The largest double is about 1.8 × 10^308, which has 309 digits; 309 nines are above it. They
    // are digits only, so a check for digits alone would let them through.
    QTest::keyClicks(f.Text1[0], QString(309, QLatin1Char('9')));
    QTest::mouseClick(f.TavButton2, Qt::LeftButton);
    ASSERT_EQ(host_.messages.size(), 1);
    EXPECT_TRUE(host_.messages[0].contains(QLatin1String("Rating"))) << qPrintable(host_.messages[0]);
    // The window's own word on the value, before any statement: not the engine's.
    EXPECT_TRUE(host_.messages[0].startsWith(QLatin1String("Advanced Search: "))) << qPrintable(host_.messages[0]);
    EXPECT_FALSE(host_.messages[0].contains(QLatin1String("Syntax error"))) << qPrintable(host_.messages[0]);
    EXPECT_EQ(f.StatusText(), QStringLiteral("The search did not run."));
}

// A row with its operator and value but no field is named, and its field box is where the user
// goes on; nothing is searched without it.
TEST_F(AdvancedSearch, ARowWithoutItsFieldIsNamedAndItsFieldBoxTakesTheFocus) {
    Form9& f = *form_;
    f.show();
    setRow(0, "Title", "=", "Help");
    // Row index 1 is "row 2" in the message, as the user counts from 1.
    setRow(1, "-", "=", "Abba");
    f.Search_Click();
    EXPECT_EQ(host_.messages,
              QStringList{"Advanced Search: Please, choose a field in row 2 or clear its operator."});
    // focusWidget() names the box that has the focus within the window, even when the desktop has
    // not made the window active.
    EXPECT_EQ(f.focusWidget(), f.Combo1[1]);
    // Row 1 is complete, but it is not searched by itself while row 2 is unfinished.
    EXPECT_TRUE(f.SearchWhere().isEmpty());
    EXPECT_EQ(f.RozadGrid1->Rows(), 0);
}

TEST_F(AdvancedSearch, AQueryTheEngineRejectsIsReportedAndThePreviousResultGoes) {
    Form9& f = *form_;
    setRow(0, "Artist", "=", "Beatles");
    f.Search_Click();
    // The search selects the shown columns of FieldTable, so this one brings a name the table does
    // not have. The engine takes an unknown name for a parameter without a value, hence "Expected
    // 1."
    FieldTable.push_back({"NoSuchColumn", 100, 0, true});
    setRow(0, "Artist", "=", "Abba");
    f.Search_Click();
    ASSERT_EQ(host_.messages.size(), 1);
    // The engine's own description, titled with the program's name.
    EXPECT_EQ(host_.messages[0],
              QCoreApplication::applicationName() + QStringLiteral(": Too few parameters. Expected 1."));
    EXPECT_EQ(host_.over, QList<QWidget*>{&f});
    EXPECT_EQ(f.RozadGrid1->Rows(), 0);
    EXPECT_FALSE(f.TavButton3->isEnabled());
    EXPECT_EQ(f.StatusText(), QStringLiteral("The search did not run."));
    // Drawing must be switched on again after an error too, or the grid would stay frozen.
    EXPECT_TRUE(f.RozadGrid1->Redraw());
}

TEST_F(AdvancedSearch, ItFollowsTheOpenCatalogueAndHoldsNoConnectionBetweenSearches) {
    Form9& f = *form_;
    // "Like" finds the text anywhere and ignores case: "b" is in both "Abba" rows and in
    // "Beatles".
    setRow(0, "Artist", "Like", "b");
    f.Search_Click();
    EXPECT_EQ(f.StatusText(), QStringLiteral("3 matches found."));
    // Nothing of this window holds the file: an exclusive open (as compaction does) works.
    EXPECT_NO_THROW(dao::DBEngine::OpenDatabase(first_, true)->Close());

    const QString second = make(QStringLiteral("other.mmf"), {Track{"Bohemian", "Brian"}});
    // Nobody tells the window about the change; it has to notice the new path when it next
    // searches.
    host_.catalogue = second;
    f.Search_Click();
    EXPECT_EQ(f.Catalogue(), second);
    EXPECT_EQ(f.Combo1[0]->currentText(), QStringLiteral("Artist")); // the row keeps its column
    EXPECT_EQ(gridColumn("Title"), QStringList{"Bohemian"});
    EXPECT_NO_THROW(dao::DBEngine::OpenDatabase(second, true)->Close());
}

TEST_F(AdvancedSearch, ClosingHidesItUntilItsTagIsSetOrItIsUnloadedByName) {
    Form9& f = *form_;
    f.show();
    setRow(0, "Title", "=", "SOS");
    f.close();
    EXPECT_FALSE(f.isVisible());
    f.show();
    EXPECT_EQ(f.Text1[0]->text(), QStringLiteral("SOS"));
    f.Cancel_Click();
    EXPECT_FALSE(f.isVisible());

    // With this tag the window gives up hiding and lets itself be closed. The event is sent
    // directly so that its accepted state can be read afterwards.
    f.setProperty("Tag", QStringLiteral("end"));
    QCloseEvent event;
    QCoreApplication::sendEvent(&f, &event);
    EXPECT_TRUE(event.isAccepted());

    Forms::Register(QStringLiteral("Form9"), [this] { return new Form9(host_); });
    QPointer<QWidget> loaded = Forms::Load(QStringLiteral("Form9"));
    ASSERT_TRUE(loaded);
    Forms::Unload(QStringLiteral("Form9"));
    // The window is deleted through a posted event, and no event loop runs here to deliver it, so
    // it is delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(loaded.isNull());
    // The registered function captures this test, so it must not outlive it.
    Forms::Unregister(QStringLiteral("Form9"));
}

} // namespace

// ---- Through the main window.

namespace {

// Adds nothing to TrackListWindow; it gives these tests a suite name of their own.
class AdvancedSearchInWindow : public TrackListWindow {};

TEST_F(AdvancedSearchInWindow, ApplyFilterFillsTheMainListAndItsStatusBar) {
    add({Track{"Waterloo", "Abba"}, Track{"Help", "Beatles"}, Track{"SOS", "Abba"}});
    showColumns({"Title", "Artist"});
    auto* search = qobject_cast<Form9*>(Forms::Load(QStringLiteral("Form9")));
    ASSERT_TRUE(search);
    // Here the host is the main window, so the catalogue is the one the program has open.
    EXPECT_EQ(search->Catalogue(), CurrentDatabasePath);
    search->Combo1[0]->setCurrentIndex(search->Combo1[0]->findText("Artist"));
    search->Combo2[0]->setCurrentIndex(search->Combo2[0]->findText("Like"));
    search->Text1[0]->setText(QStringLiteral("ab"));
    // The click handlers were not called for the boxes above, so the search has to read what the
    // boxes hold now.
    search->Search_Click();
    search->ShowInMainWindow_Click();
    EXPECT_EQ(titles(), (QStringList{"Waterloo", "SOS"}));
    // The status bar shows the pattern as it is searched, with the asterisks that "Like" puts
    // around "ab".
    EXPECT_EQ(statusBar()->panelText(4), QStringLiteral("Filter: Artist Like '*ab*'"));
}

// The message of a refused value is the Advanced Search window's own, so that window, not the
// main window, is in front when it closes.
TEST_F(AdvancedSearchInWindow, ARefusedValueIsSaidOverTheAdvancedSearchWindow) {
    add({Track{"Waterloo", "Abba"}});
    auto* search = qobject_cast<Form9*>(Forms::Load(QStringLiteral("Form9")));
    ASSERT_TRUE(search);
    search->show();
    QList<QWidget*> parents;
    // Takes the place of the message box, so nothing waits for a click. The handler refers to a
    // local list, so the previous one is put back before the test ends.
    auto previous = AppMessage::SetHandler([&](const MessageRequest& r) {
        parents << r.parent;
        return vb::vbOK;
    });
    search->Combo1[0]->setCurrentIndex(search->Combo1[0]->findText("Rating"));
    search->Combo2[0]->setCurrentIndex(search->Combo2[0]->findText("="));
    search->Text1[0]->setText(QStringLiteral("high"));
    search->Search_Click();
    AppMessage::SetHandler(previous);
    EXPECT_EQ(parents, QList<QWidget*>{search});
}

TEST_F(AdvancedSearchInWindow, TheDevelopmentCommandAppendsTheWindowsKeysToEnglishIniInTheProgramFolder) {
    QStringList boxes;
    auto previous = AppMessage::SetHandler([&](const MessageRequest& r) {
        boxes << r.text;
        return vb::vbOK;
    });
    // Run twice on purpose: only a second run shows whether the file is extended or replaced.
    form->Command1_Click();
    form->Command1_Click();
    AppMessage::SetHandler(previous);
    EXPECT_EQ(boxes, (QStringList{"FINISH", "FINISH"}));
    QFile file(ProgramFolder() + QStringLiteral("/ENGLISH.INI"));
    // Opened without the Text flag, which would turn each "\r\n" into "\n" and make the line-end
    // checks below fail.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_EQ(text.count(QLatin1String("Form9.TavButton2=Search\r\n")), 2); // appended, not replaced
    EXPECT_TRUE(text.contains(QLatin1String("Form9.Frame1=Filter\r\n")));
    EXPECT_TRUE(text.contains(QLatin1String("Form9.TavButton3=Apply Filter\r\n")));
    // The keys are written without a section heading.
    EXPECT_FALSE(text.contains(QLatin1String("[")));
    // The value boxes hold what the user types, not a caption, so they have no key.
    EXPECT_FALSE(text.contains(QLatin1String("Form9.Text1(")));

    // A folder in the file's place: it is said, not "FINISH".
    file.close();
    QFile::remove(file.fileName());
    // A folder cannot be opened for writing as a file, whatever rights the test runs with.
    QDir().mkpath(file.fileName());
    boxes.clear();
    previous = AppMessage::SetHandler([&](const MessageRequest& r) {
        boxes << r.text;
        return vb::vbOK;
    });
    form->Command1_Click();
    AppMessage::SetHandler(previous);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_NE(boxes[0], QStringLiteral("FINISH"));
}

} // namespace

namespace {

// Unlike the tests above, this one owns the main window itself, so it can destroy it in the middle
// and look at what is left.
TEST(AdvancedSearchLifetime, TheWindowGoesWithTheMainWindowWhoseHostItAnswersTo) {
    appenv::NewProgramFolder();
    appenv::ClearSettings();
    std::unique_ptr<Form1> form = mainwindowfixture::StartAtOnce();
    QPointer<QWidget> search = Forms::Load(QStringLiteral("Form9"));
    ASSERT_TRUE(search);
    // Gone without the exit sequence (a test, a failed start): nothing keeps the old host.
    form.reset();
    // No posted events are delivered here, so the search window has to be gone by the time the
    // main window's destructor returns.
    EXPECT_TRUE(search.isNull());
    // The register of loaded windows must have dropped it as well, not only the pointer.
    EXPECT_FALSE(Forms::IsLoaded(QStringLiteral("Form9")));
}

} // namespace
