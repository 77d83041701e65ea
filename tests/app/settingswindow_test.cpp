// The Settings window over a started main window: what OK writes at once
// (options.ini) and what waits for the shutdown, the grid that follows the
// shown columns, the font that stays after Cancel, and the lists' edge cases.
#include "appenv.h"
#include "appglobals.h"
#include "appmessage.h"
#include "button/tabs/b8wintabs.h"
#include "button/tavbutton.h"
#include "exitwindow.h"
#include "fontdialog.h"
#include "forms.h"
#include "grid/rozadgridcontrol.h"
#include "lookvalues.h"
#include "mainwindow.h"
#include "mainwindowfixture.h"
#include "scan/scanpatterns.h"
#include "settingslists.h"
#include "settingswindow.h"
#include "textlines.h"
#include "tracklist/fieldtable.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Starts a Form1 in a fresh program folder, opens Form17 and works its controls mostly by calling
// their handlers, then compares the globals in memory, the files in the home folder and the stored
// settings. The usual order is start, open, the changes, OK or Cancel, and then leave, which runs
// the shutdown that stores the settings. The fixture records message boxes in messages and answers
// them itself, so no test waits for a person. The free helpers read and write raw bytes and handle
// the column lists by row.
QString home() {
    return qEnvironmentVariable("CANTORRA_HOME");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives the field keys kept under Qt::UserRole, not the captions shown, so the result can be
// compared with VisibleFields and the grid's keys. The order is that of the list.
QStringList bold(const QTreeWidget* list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->font(0).bold())
            out << list->topLevelItem(i)->data(0, Qt::UserRole).toString();
    return out;
}

// A row of -1 leaves nothing selected, which is how the tests try a button without a selection.
// Other rows must exist, as the item is used without a null test. The item is made both current
// and selected, so a handler may go by either.
void select(QTreeWidget* list, int row) {
    list->clearSelection();
    if (row < 0) return;
    list->setCurrentItem(list->topLevelItem(row));
    list->topLevelItem(row)->setSelected(true);
}

// Answers -1 for no selection, the same value that select takes for it.
int selectedRow(const QTreeWidget* list) {
    const auto items = list->selectedItems();
    return items.isEmpty() ? -1 : list->indexOfTopLevelItem(items.first());
}

// A started main window; message boxes are recorded and answered Yes.
class SettingsWindow : public ::testing::Test {
protected:
    // The folder, the stored settings and the global VisibleFields would otherwise carry over from
    // the test before.
    void SetUp() override {
        appenv::NewProgramFolder();
        appenv::ClearSettings();
        VisibleFields.clear();
        // The lambda holds the fixture's this, so TearDown has to put the old handler back before
        // the fixture is destroyed.
        oldHandler_ = AppMessage::SetHandler([this](const MessageRequest& m) {
            messages << m.title + QStringLiteral(": ") + m.text;
            return vb::vbYes;
        });
    }
    // The font handler is cleared too, because a test may have set one that refers to its own
    // local variables.
    void TearDown() override {
        AppMessage::SetHandler(oldHandler_);
        FontDialog::SetHandler({});
    }
    // Form_Initialize must succeed before Form_Load is called. Messages from the start are
    // dropped, so that a test counts only those it causes. On a second call the new form is built
    // before the old one is destroyed. A failed ASSERT leaves this function only, and the calling
    // test runs on, marked as failed.
    void start() {
        form_ = std::make_unique<Form1>();
        ASSERT_TRUE(form_->Form_Initialize());
        ASSERT_TRUE(form_->Form_Load());
        messages.clear();
    }
    // Values that wait for the shutdown can be read from the store only after this call.
    void leave() { mainwindowfixture::Leave(*form_, watch_); }
    Form17* open() { return qobject_cast<Form17*>(Forms::Load(QStringLiteral("Form17"))); }
    RozadGridControl* grid() const {
        return form_->findChild<RozadGridControl*>(QStringLiteral("RozadGrid1"));
    }
    // Leaves out the first and the last column, which are not fields the user chose. With Artist
    // and Title shown, Columns() is 4 and c takes 2 and 3.
    QStringList gridKeys() const {
        QStringList keys;
        for (int c = 2; c <= grid()->Columns() - 1; ++c)
            keys << grid()->ColumnKey(c);
        return keys;
    }
    // Setting the text alone adds no pattern; the Return key is what makes the window take it.
    static void type(QLineEdit* box, const QString& text) {
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    QStringList messages;
    std::unique_ptr<Form1> form_;

private:
    AppMessage::Handler oldHandler_;
    // Belongs to one leave per test; the test that leaves several times calls
    // mainwindowfixture::Leave without it.
    mainwindowfixture::ExitWatch watch_;
};

TEST_F(SettingsWindow, OkWritesOptionsIniAtOnceTheRestAtShutdownAndTheGridFollows) {
    start();
    writeFile(home() + QStringLiteral("/options.ini"), "*.mp3\r\n");
    LoadFilesTypesForScan();
    // Kept to show later that OK leaves the skin alone when no other was chosen.
    const QString oldSkin = CurrentSkin;

    Form17* settings = open();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->ShownColumns(), gridKeys());
    // The shown columns are bold among the available ones (which keep the table's order).
    QStringList shownSorted = gridKeys(), boldSorted = bold(settings->ListView1);
    shownSorted.sort();
    boldSorted.sort();
    EXPECT_EQ(boldSorted, shownSorted);
    // Shown columns: Artist then Title.
    settings->TavButton6_Click();
    // The fields are added one at a time after everything was removed, so the shown order is that
    // of this list and not the table's. An unknown name would give row -1, hence no selection.
    for (const char* name : {"Artist", "Title"}) {
        const QStringList all = [&] {
            QStringList n;
            for (int i = 0; i < settings->ListView1->topLevelItemCount(); ++i)
                n << settings->ListView1->topLevelItem(i)->data(0, Qt::UserRole).toString();
            return n;
        }();
        select(settings->ListView1, int(all.indexOf(QLatin1String(name))));
        settings->TavButton1_Click();
    }
    type(settings->Text2, QStringLiteral("ogg"));
    settings->Check1->setChecked(true);
    settings->Combo1->setCurrentIndex(4); // dd/mm/yyyy
    // A real mouse click, unlike a direct call of Command1_Click, also tests that the button is
    // connected to its handler.
    QTest::mouseClick(static_cast<QWidget*>(settings->Command1), Qt::LeftButton);
    // Gives pending events a turn, so that closing the window is finished before Form17 is
    // expected to be gone.
    QTest::qWait(0);

    // options.ini now; the column list and the other settings only in memory.
    EXPECT_EQ(readFile(home() + QStringLiteral("/options.ini")), QByteArray("*.mp3\r\n*.ogg\r\n"));
    // The typed ogg became *.ogg and follows the loaded *.mp3, in memory as in the file.
    EXPECT_EQ(FilesTypesForScan, (QStringList{"*.mp3", "*.ogg"}));
    EXPECT_EQ(VisibleFields, (QStringList{"Artist", "Title"}));
    EXPECT_TRUE(CheckAutomaticallForNewVersion);
    EXPECT_EQ(CurrentDateFormatString, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(CurrentSkin, oldSkin);
    // Still empty in the store, although the global has already changed; after leave the same key
    // reads dd/mm/yyyy.
    EXPECT_EQ(appenv::Setting(QStringLiteral("CurrentDateFormatString")), QString());
    EXPECT_FALSE(Forms::IsLoaded(QStringLiteral("Form17")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    // The main window follows: its grid's columns and the column menu's ticks.
    EXPECT_EQ(gridKeys(), (QStringList{"Artist", "Title"}));
    // VisibleFields is the reference here: each field's Visible flag must agree with it, and so
    // must the tick of its menu item where there is one.
    for (int k = 0; k < int(FieldTable.size()); ++k) {
        const bool shown = VisibleFields.contains(FieldTable[size_t(k)].Name);
        EXPECT_EQ(FieldTable[size_t(k)].Visible, shown);
        if (QAction* item = form_->MenuAction(QStringLiteral("SubColumns_menu"), k)) {
            EXPECT_EQ(item->isChecked(), shown) << FieldTable[size_t(k)].Name.toStdString();
        }
    }

    leave();
    EXPECT_EQ(appenv::Setting(QStringLiteral("CurrentDateFormatString")), QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(appenv::Setting(QStringLiteral("CheckAutomaticallForNewVersion")), QStringLiteral("True"));
    QStringList lines;
    ASSERT_TRUE(ReadTextLines(home() + QStringLiteral("/visiblefields.dat"), &lines));
    // Only the first two lines are compared; what may follow them is no part of this check.
    EXPECT_EQ(lines.mid(0, 2), (QStringList{"Artist", "Title"}));

    // The next start loads the current view over the column list: the view holds the choice.
    VisibleFields.clear();
    // The global list was emptied just before, so the columns found now can only have come from
    // disk.
    start();
    EXPECT_EQ(gridKeys(), (QStringList{"Artist", "Title"}));
}

TEST_F(SettingsWindow, AFontChosenBeforeCancelStaysInUseAndIsStoredAtShutdown) {
    start();
    const QString face = QStringLiteral("DejaVu Serif");
    LogFontRecord asked;
    // Plays the user in the font dialog: notes the font it was offered and returns it with three
    // fields changed, the rest passing through as given.
    FontDialog::SetHandler([&](const LogFontRecord& initial) {
        asked = initial;
        LogFontRecord chosen = initial;
        chosen.lfFaceName = face;
        chosen.lfWeight = 700;
        chosen.lfItalic = 1;
        return chosen;
    });
    Form17* settings = open();
    const QString before = settings->Text1->text();
    EXPECT_EQ(before, Font_lfFaceName);
    settings->TavButton3_Click();
    // The dialog must open on the font in use, not on a default.
    EXPECT_EQ(asked.lfFaceName, before);
    EXPECT_EQ(settings->Text1->text(), face);
    settings->TavButton11_Click(); // Cancel
    QTest::qWait(0);
    EXPECT_FALSE(Forms::IsLoaded(QStringLiteral("Form17")));

    // Cancel has closed the window by now, yet the globals keep the choice. They are texts, so the
    // number 700 is compared as a string.
    EXPECT_EQ(Font_lfFaceName, face);
    EXPECT_EQ(Font_lfWeight, QStringLiteral("700"));
    EXPECT_EQ(Font_lfItalic, QStringLiteral("1"));
    EXPECT_EQ(grid()->font().family(), face);
    // The stored weight 700 is what Qt calls Bold.
    EXPECT_EQ(grid()->font().weight(), QFont::Bold);
    EXPECT_TRUE(grid()->font().italic());
    // The window is laid out for the new font at once: captions and headers whole.
    int captions = 0;
    for (QLabel* caption : form_->findChildren<QLabel*>(QStringLiteral("Label30"))) {
        const int index = caption->property("index").toInt();
        if (index != 0 && index != 4) continue; // the artist's and the web page's, before their boxes
        ++captions;
        // The advance of the text in the caption's own font is the smallest width at which it is
        // not cut off.
        EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text()))
            << qPrintable(caption->text());
    }
    // Without this the loop above would also pass when it found no caption at all.
    EXPECT_EQ(captions, 2);
    const QFontMetrics headerFont(grid()->horizontalHeader()->font());
    // Starts at 2, where the field columns begin, as in gridKeys. The comparison is strict, so
    // that some room remains beside the header's text.
    for (int c = 2; c < grid()->Columns(); ++c)
        EXPECT_GT(grid()->ColumnWidth(c), headerFont.horizontalAdvance(grid()->ColumnHeader(c)))
            << qPrintable(grid()->ColumnHeader(c));

    // A cancelled dialog changes nothing.
    FontDialog::SetHandler([](const LogFontRecord&) { return LogFontRecord(); });
    settings = open();
    // The handler now returns an empty record, as after a cancelled dialog; it must not be taken
    // for a font without a name.
    settings->TavButton3_Click();
    EXPECT_EQ(Font_lfFaceName, face);
    EXPECT_EQ(settings->Text1->text(), face);
    settings->TavButton11_Click();
    leave();
    // What the shutdown stores is the choice made before the first Cancel.
    EXPECT_EQ(appenv::Setting(QStringLiteral("Font_lfFaceName")), face);
    EXPECT_EQ(appenv::Setting(QStringLiteral("Font_lfWeight")), QStringLiteral("700"));
}

TEST(FontDialog, OffersNoSizeSinceTheProgramKeepsItsOwn) {
    QFontDialog dialog;
    // A native dialog has no Qt child widgets to hide or count, so Qt's own is asked for.
    dialog.setOption(QFontDialog::DontUseNativeDialog, true);
    HideFontSizeChoice(dialog);
    // Child widgets count as visible only once the dialog itself is shown, so the lists are
    // counted after this.
    dialog.show();
    int lists = 0;
    // Direct children only, because combo boxes keep list views of their own further down.
    for (QListView* list : dialog.findChildren<QListView*>(Qt::FindDirectChildrenOnly))
        lists += list->isVisible() ? 1 : 0;
    EXPECT_EQ(lists, 2); // family and style
    // Compared through tr, so that the label is recognized in a translated Qt as well.
    for (QLabel* label : dialog.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(label->isVisible() && label->text() == QFontDialog::tr("&Size"));
    dialog.hide();
}

TEST_F(SettingsWindow, TypedExtensionsBecomePatternsOnceEach) {
    start();
    // options.ini with a duplicate in another case and an empty line.
    writeFile(home() + QStringLiteral("/options.ini"), "*.mp3\r\n\r\n*.MP3\r\n");
    LoadFilesTypesForScan();
    Form17* settings = open();
    // Opening the window already reports the repeat: *.MP3 counts as *.mp3, while the empty line
    // is dropped without a message.
    EXPECT_EQ(messages, QStringList{"File Extension Exist: File Extension already exists."});
    EXPECT_EQ(settings->ScanPatterns(), QStringList{"*.mp3"});
    messages.clear();

    // The number of messages is a running total, since the list is not cleared between the cases:
    // *.FLAC brings the one message, and the two cases after it add none. The blanks round *.Ogg
    // go and its capital stays, while wma gets *. put before it.
    const struct {
        const char* typed;
        QStringList after;
        int messages;
    } cases[] = {
        {"   ", {"*.mp3"}, 0},
        {"flac", {"*.mp3", "*.flac"}, 0},
        {"*.FLAC", {"*.mp3", "*.flac"}, 1},
        {" *.Ogg ", {"*.mp3", "*.flac", "*.Ogg"}, 1},
        {"wma", {"*.mp3", "*.flac", "*.Ogg", "*.wma"}, 1},
    };
    for (const auto& c : cases) {
        type(settings->Text2, QLatin1String(c.typed));
        EXPECT_EQ(settings->ScanPatterns(), c.after) << c.typed;
        EXPECT_EQ(messages.size(), c.messages) << c.typed;
    }
    // The description column names the file type.
    EXPECT_FALSE(settings->ListView3->topLevelItem(0)->text(1).isEmpty());
    // The reader column says how the scan reads each pattern's files; files no reader knows are
    // catalogued by name only, and their pattern says so.
    type(settings->Text2, QStringLiteral("m4a"));
    QStringList readers;
    for (int i = 0; i < settings->ListView3->topLevelItemCount(); ++i)
        readers << settings->ListView3->topLevelItem(i)->text(2);
    // One entry per pattern in list order: *.mp3, *.flac, *.Ogg, *.wma and the *.m4a just typed,
    // which is the one without a reader.
    EXPECT_EQ(readers, (QStringList{"ID3 tags, MPEG audio", "FLAC", "Ogg Vorbis", "ASF (WMA)",
                                    "No reader: name only"}));
    // Row 4 is *.m4a, the last of five; it goes, so that the steps below work on the first four
    // patterns.
    select(settings->ListView3, 4);
    settings->TavButton9_Click();
    // Remove Selected, then Remove All after Yes.
    select(settings->ListView3, 1);
    // Row 1 is *.flac, so *.mp3 stays in front and the other two move up.
    settings->TavButton9_Click();
    EXPECT_EQ(settings->ScanPatterns(), (QStringList{"*.mp3", "*.Ogg", "*.wma"}));
    select(settings->ListView3, -1);
    settings->TavButton9_Click();
    // With nothing selected the button removes nothing, and the three patterns stay.
    EXPECT_EQ(settings->ScanPatterns().size(), 3);
    settings->TavButton2_Click();
    EXPECT_TRUE(settings->ScanPatterns().isEmpty());
    EXPECT_TRUE(
        messages.last().endsWith(QLatin1String("Are you sure you want to remove all files extensions?")));
    type(settings->Text2, QStringLiteral("mp3"));
    settings->Command1_Click();
    // The saved file holds just the pattern typed after Remove All; nothing of the duplicate or
    // the empty line it started with comes back.
    EXPECT_EQ(readFile(home() + QStringLiteral("/options.ini")), QByteArray("*.mp3\r\n"));
    leave();
}

TEST_F(SettingsWindow, OptionsIniThatCannotBeWrittenKeepsThePatternsAndSaysSo) {
    start();
    FilesTypesForScan = QStringList{"*.mp3"};
    const QString file = home() + QStringLiteral("/options.ini");
    // The file has to go first, as mkpath cannot make a folder where a file of that name stands. A
    // folder cannot be opened for writing even by the superuser, which file permissions would not
    // ensure.
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file)); // a folder in its place
    Form17* settings = open();
    type(settings->Text2, QStringLiteral("ogg"));
    settings->Command1_Click();
    // The typed *.ogg is not taken over: the list in memory changes only when the file could be
    // written.
    EXPECT_EQ(FilesTypesForScan, QStringList{"*.mp3"});
    ASSERT_EQ(messages.size(), 1);
    // A carriage return separates the sentence from the path in the message text.
    EXPECT_TRUE(messages[0].contains(QStringLiteral("The file could not be written:\r") + file))
        << messages[0].toStdString();
    QDir(file).removeRecursively();
    leave();
}

TEST_F(SettingsWindow, ShownColumnsMoveAddAndRemoveAsTheButtonsSay) {
    VisibleFields = QStringList{"Title", "Artist", "Album"};
    start();
    Form17* settings = open();
    auto shown = [&] { return settings->ShownColumns(); };
    // Read from the window and not taken from VisibleFields, because the view loaded at the start
    // may replace that list.
    const QStringList first = shown();
    ASSERT_GE(first.size(), 3);

    // The ends are limits: moving the first column up or the last one down changes nothing and
    // does not wrap round.
    select(settings->ListView2, 0);
    settings->TavButton7_Click(); // up on the first
    EXPECT_EQ(shown(), first);
    select(settings->ListView2, first.size() - 1);
    settings->TavButton8_Click(); // down on the last
    EXPECT_EQ(shown(), first);
    select(settings->ListView2, 2);
    settings->TavButton7_Click(); // up on the third
    QStringList moved = first;
    // The column at index 2 changes places with the one at 1, so a, b, c becomes a, c, b.
    moved.swapItemsAt(1, 2);
    EXPECT_EQ(shown(), moved);
    // The selection goes with the moved column, so pressing again moves the same one further.
    EXPECT_EQ(selectedRow(settings->ListView2), 1);
    // With no column selected, none of the three buttons may change the list.
    select(settings->ListView2, -1);
    settings->TavButton7_Click();
    settings->TavButton8_Click();
    settings->TavButton5_Click();
    EXPECT_EQ(shown(), moved);

    // Add with a shown column selected adds nothing.
    for (int i = 0; i < settings->ListView1->topLevelItemCount(); ++i)
        if (settings->ListView1->topLevelItem(i)->data(0, Qt::UserRole).toString() == moved[0])
            select(settings->ListView1, i);
    settings->TavButton1_Click();
    EXPECT_EQ(shown(), moved);
    settings->TavButton4_Click(); // add all
    EXPECT_EQ(shown().size(), int(FieldTable.size()));
    // Add all keeps the columns already shown in front, in the user's order, and puts the others
    // after them.
    EXPECT_EQ(shown().mid(0, moved.size()), moved);
    EXPECT_EQ(bold(settings->ListView1).size(), int(FieldTable.size()));
    settings->TavButton6_Click(); // remove all
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(bold(settings->ListView1).isEmpty());
    settings->TavButton11_Click();
    leave();
}

// The columns the user last chose, from the grid header's menu or in this window, are what the
// next start shows; the saved view the start loads is not written behind the user's back.
TEST_F(SettingsWindow, ChosenColumnsLastToTheNextStartAndTheSavedViewStaysAsSaved) {
    // Both ways of choosing columns go through the same checks below, with the tracing note
    // telling which of them failed.
    enum Route { HeaderMenu, SettingsOk };
    for (const Route route : {HeaderMenu, SettingsOk}) {
        SCOPED_TRACE(route == HeaderMenu ? "header menu" : "Settings window");
        // Repeats what SetUp did, so that the second pass does not find the folder and settings of
        // the first.
        appenv::NewProgramFolder();
        appenv::ClearSettings();
        VisibleFields.clear();
        start();
        const QStringList views =
            QDir(home() + QStringLiteral("/Views")).entryList({QStringLiteral("*.vin")}, QDir::Files);
        ASSERT_FALSE(views.isEmpty());
        const QString view = home() + QStringLiteral("/Views/") + views.first();
        // Taken before the choice is made and compared byte for byte after the next start.
        const QByteArray saved = readFile(view);
        QStringList chosen;
        if (route == HeaderMenu) {
            // A column the view does not show, ticked in the menu the header pops up.
            int k = 0;
            // Stops at the first field not shown; if all were shown, k would reach the table's
            // size and the check below would end the test.
            while (k < int(FieldTable.size()) && FieldTable[size_t(k)].Visible)
                ++k;
            ASSERT_LT(k, int(FieldTable.size()));
            // A column ticked in the menu is expected at the end, behind those already there.
            chosen = gridKeys() << FieldTable[size_t(k)].Name;
            // trigger fires the action as a click in the menu does, so its tick and its handler
            // both take part.
            form_->MenuAction(QStringLiteral("SubColumns_menu"), k)->trigger();
        } else {
            Form17* settings = open();
            settings->TavButton6_Click(); // remove all
            for (const char* name : {"Artist", "Title"}) {
                for (int i = 0; i < settings->ListView1->topLevelItemCount(); ++i)
                    if (settings->ListView1->topLevelItem(i)->data(0, Qt::UserRole).toString() ==
                        QLatin1String(name))
                        select(settings->ListView1, i);
                settings->TavButton1_Click();
            }
            QTest::mouseClick(static_cast<QWidget*>(settings->Command1), Qt::LeftButton);
            chosen = QStringList{"Artist", "Title"};
        }
        EXPECT_EQ(gridKeys(), chosen);
        mainwindowfixture::Leave(*form_); // each leave watched on its own
        VisibleFields.clear();
        start();
        // VisibleFields was emptied between leaving and starting, so the order must have been
        // restored from what was stored.
        EXPECT_EQ(gridKeys(), chosen);
        EXPECT_EQ(readFile(view), saved);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
        mainwindowfixture::Leave(*form_);
    }
}

TEST_F(SettingsWindow, TheLanguageListMatchesWithoutCaseAndAChangeAsksForARestart) {
    start();
    const QString folder = home() + QStringLiteral("/Language/");
    // Written after the start, which has set up the program folder, so Greek.ini is added to the
    // language files already there.
    writeFile(folder + QStringLiteral("Greek.ini"), "[Info]\r\nLanguage=Greek\r\nTranslatedBy=Nikos\r\n");
    // Differs from the file's name in case only; the list must still find it.
    Current_Language = QStringLiteral("english.ini");
    Form17* settings = open();
    EXPECT_EQ(settings->Combo3->currentText(), QStringLiteral("English.ini"));
    EXPECT_EQ(settings->Label7->text(), QStringLiteral("Language: English"));
    settings->Command1_Click(); // the same language: no message
    EXPECT_TRUE(messages.isEmpty());
    // OK takes over the name as the file spells it, so english.ini has become English.ini without
    // counting as a change.
    EXPECT_EQ(Current_Language, QStringLiteral("English.ini"));

    // OK closed the window, so it has to be opened again for the second half.
    settings = open();
    settings->Combo3->setCurrentIndex(settings->Combo3->findText(QStringLiteral("Greek.ini")));
    // The label follows the choice in the list at once, before OK, with the text read from the
    // chosen file's Info section.
    EXPECT_EQ(settings->Label7->text(), QStringLiteral("Language: Greek"));
    EXPECT_EQ(settings->Label6->text(), QStringLiteral("Translated by: Nikos"));
    settings->Command1_Click();
    EXPECT_EQ(messages,
              QStringList{"New Language: Cantorra Database must be restarted to load new language."});
    // The name changes at once, although the message says the language itself waits for a restart.
    EXPECT_EQ(Current_Language, QStringLiteral("Greek.ini"));
    leave();
    EXPECT_EQ(appenv::Setting(QStringLiteral("Current_Language")), QStringLiteral("Greek.ini"));
}

// A first run installs the skins and nothing else in their folder, and the list offers skin
// files only: not a folder, a note or a placeholder the user put there.
TEST_F(SettingsWindow, TheSkinListOffersSkinFilesOnly) {
    start();
    const QString folder = home() + QStringLiteral("/Skins/");
    // Hidden entries are asked for too, so that a leftover dot file would show up here.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Default.ini"});
    writeFile(folder + QStringLiteral("Night.ini"), "[Colors]\r\n");
    writeFile(folder + QStringLiteral("readme.txt"), "notes\r\n");
    writeFile(folder + QStringLiteral(".keep"), "");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("old")));
    Form17* settings = open();
    QStringList offered;
    for (int i = 0; i < settings->Combo2->count(); ++i)
        offered << settings->Combo2->itemText(i);
    // Night.ini joins the list, while readme.txt, .keep and the folder old stay out.
    EXPECT_EQ(offered, (QStringList{"Default.ini", "Night.ini"}));
    EXPECT_EQ(settings->Combo2->currentText(), QStringLiteral("Default.ini"));
    settings->TavButton11_Click();
}

TEST_F(SettingsWindow, TheAddMusicFilesOpenerShowsTheFilesPage) {
    start();
    Form17* settings = open();
    // Called by its name through Qt's meta-object, which finds only methods declared to it; a
    // plain call would not notice if that were lost.
    QMetaObject::invokeMethod(settings, "b8WinTabs1_Click", Q_ARG(QString, QStringLiteral("files")),
                              Q_ARG(int, 2));
    EXPECT_EQ(settings->b8WinTabs1->CurIndex(), 2);
    // isHidden reads the page's own flag and so works whether or not the window is on the screen,
    // where isVisible would depend on the window as well.
    EXPECT_FALSE(settings->Picture4->isHidden());
    for (QWidget* page : {settings->Picture1, settings->Picture3, settings->Picture5})
        EXPECT_TRUE(page->isHidden());
    // The name decides: an unknown page leaves the files page up, even though an index came with
    // it.
    settings->b8WinTabs1_Click(QStringLiteral("nothing"), 3); // no such page: no change
    EXPECT_FALSE(settings->Picture4->isHidden());
    settings->TavButton11_Click();
    leave();
}

TEST_F(SettingsWindow, TheToolbarSavesTheWidthsOpensItModallyAndOkClosesIt) {
    start();
    bool shown = false;
    // Must be queued before the toolbar call, which does not return until the window closes.
    // Command1_Click inside the lambda is what ends that modal loop.
    QTimer::singleShot(0, form_.get(), [&] {
        auto* settings = qobject_cast<Form17*>(Forms::Loaded(QStringLiteral("Form17")));
        shown = settings && settings->isVisible() && settings->isModal();
        if (settings) settings->Command1_Click();
    });
    // Never left hanging in the modal loop.
    QTimer::singleShot(5000, form_.get(), [] { Forms::Unload(QStringLiteral("Form17")); });
    form_->McToolBar1_Click(24);
    // Also fails when the lambda never ran or found no window, since shown starts as false.
    EXPECT_TRUE(shown);
    EXPECT_FALSE(Forms::IsLoaded(QStringLiteral("Form17")));
    // Read before leave, so the shutdown cannot be what stored the width.
    EXPECT_FALSE(appenv::Setting(QStringLiteral("sWidth_Title")).isEmpty());
    leave();
}

TEST_F(SettingsWindow, RestoringTheDefaultsSetsTheFontAtOnceAndTheListsForOk) {
    start();
    Font_lfFaceName = QStringLiteral("DejaVu Serif");
    Font_lfWeight = QStringLiteral("700");
    Form17* settings = open();
    // The date format is moved elsewhere and the skin list is left with no choice, so the texts
    // checked below can only come from restoring the defaults.
    settings->Combo1->setCurrentIndex(5);
    settings->Combo2->setCurrentIndex(-1);
    settings->RestoreDefaultSettings();
    EXPECT_EQ(messages,
              QStringList{"Restore Default Settings: Are you sure you want to restore default settings?"});
    // OK has not been pressed at this point; the font globals, the box and the grid are expected
    // to have changed already.
    EXPECT_EQ(Font_lfFaceName, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(Font_lfWeight, QStringLiteral("400"));
    EXPECT_EQ(Font_lfCharSet, QStringLiteral("161"));
    EXPECT_EQ(settings->Text1->text(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(grid()->font().weight(), QFont::Normal);
    EXPECT_EQ(settings->Combo1->currentText(), QStringLiteral("mm/dd/yyyy"));
    EXPECT_EQ(settings->Combo2->currentText(), QStringLiteral("Default.ini"));
    settings->TavButton11_Click();
    leave();
}

TEST(SettingsLists, LanguageIndexAndPatterns) {
    using SettingsLists::LanguageIndex;
    const QStringList files{"English.ini", "Greek.ini", "greek.ini"};
    EXPECT_EQ(LanguageIndex(files, "english.ini"), 0);
    // Two names match when case is ignored, at 1 and at 2, and the later one wins.
    EXPECT_EQ(LanguageIndex(files, "GREEK.INI"), 2); // the last match
    // A language without a file falls back to the first entry; only an empty list gives -1, which
    // leaves a combo box without a choice.
    EXPECT_EQ(LanguageIndex(files, "Deutsch.ini"), 0);
    EXPECT_EQ(LanguageIndex({}, "English.ini"), -1);
    EXPECT_EQ(SettingsLists::ScanPattern(" mp3 "), QStringLiteral("*.mp3"));
    EXPECT_EQ(SettingsLists::ScanPattern("*.Ogg"), QStringLiteral("*.Ogg"));
    // The text does not begin with *. and so gets it in front as a whole, its own star included.
    EXPECT_EQ(SettingsLists::ScanPattern("*mp3"), QStringLiteral("*.*mp3"));
    // Blank input gives an empty text and not *., so a caller can tell that there is nothing to
    // add.
    EXPECT_EQ(SettingsLists::ScanPattern("  "), QString());
}

} // namespace
