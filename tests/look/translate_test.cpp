/*
 * Runs translation both ways on small windows built in memory: from a language file to captions,
 * and from captions to a template file. Most tests write an ini file to the program folder's
 * Language folder, build a form whose object names match the keys, call TranslateForm and compare
 * the captions. TestForm and kOtherLanguage belong together, as the keys in the text refer to the
 * names given in the constructor. The folder and Current_Language are shared state, so tests use
 * separate file names or put things back.
 */
#include "button/tavbutton.h"
#include "combobox/ecombobox.h"
#include "controlnames.h"
#include "gradcontainer/ucgradcontainer.h"
#include "inihelpers.h"
#include "lookenvironment.h"
#include "lookvalues.h"
#include "testwidgets.h"
#include "translate.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// A small window with one control of each kind that has a caption, a text
// box that has none, a control array, a tab strip and a dialog of its own.
struct TestForm {
    // Stays the first member: the others are built after it, in order, with it or a widget inside
    // it as parent. Qt then frees them all together with the form.
    QWidget form;
    QLabel* label = new QLabel(QStringLiteral("Title"), &form);
    QLabel* greek = new QLabel(QStringLiteral("Play"), &form);
    QPushButton* button = new QPushButton(QStringLiteral("OK"), &form);
    QCheckBox* check = new QCheckBox(QStringLiteral("Sub-folders"), &form);
    QGroupBox* frame = new QGroupBox(QStringLiteral("Filter"), &form);
    QLineEdit* text = new QLineEdit(QStringLiteral("typed"), &form);
    TavButton* custom = new TavButton(&form);
    QLabel* member0 = new QLabel(QStringLiteral("Artist"), &form);
    QLabel* member4 = new QLabel(QStringLiteral("WebPage"), &form);
    QLabel* keep1 = new QLabel(QStringLiteral("K1"), &form);
    QLabel* keep2 = new QLabel(QStringLiteral("K2"), &form);
    QLabel* empty = new QLabel(QStringLiteral("E"), &form);
    QTabWidget* tabs = new QTabWidget(&form);
    QMenuBar* bar = new QMenuBar(&form);
    QMenu* fileMenu = bar->addMenu(QStringLiteral("File"));
    QAction* open = fileMenu->addAction(QStringLiteral("Open Database"));
    QDialog* dialog = new QDialog(&form);
    QLabel* dialogLabel = new QLabel(QStringLiteral("dialog"), dialog);

    TestForm() {
        form.setObjectName(QStringLiteral("FormT"));
        label->setObjectName(QStringLiteral("Label1"));
        greek->setObjectName(QStringLiteral("Label2"));
        button->setObjectName(QStringLiteral("Command1"));
        check->setObjectName(QStringLiteral("Check1"));
        frame->setObjectName(QStringLiteral("Frame1"));
        text->setObjectName(QStringLiteral("Text1"));
        custom->setObjectName(QStringLiteral("TavButton1"));
        custom->setCaption(QStringLiteral("Search"));
        // Two members of one control array: the same object name with different indexes. Their
        // keys become FormT.Label30(0) and FormT.Label30(4).
        member0->setObjectName(QStringLiteral("Label30"));
        SetControlIndex(member0, 0);
        member4->setObjectName(QStringLiteral("Label30"));
        SetControlIndex(member4, 4);
        keep1->setObjectName(QStringLiteral("Keep1"));
        keep2->setObjectName(QStringLiteral("Keep2"));
        empty->setObjectName(QStringLiteral("Empty1"));
        tabs->setObjectName(QStringLiteral("TabStrip1"));
        tabs->addTab(new QWidget, QStringLiteral("One"));
        tabs->addTab(new QWidget, QStringLiteral("Two"));
        fileMenu->setObjectName(QStringLiteral("file_menu"));
        open->setObjectName(QStringLiteral("open_database"));
        dialog->setObjectName(QStringLiteral("Form9"));
        // The same name as the label on the form itself, so a search that went into the dialog
        // would find two.
        dialogLabel->setObjectName(QStringLiteral("Label1"));
    }
};

// Several lines each probe a rule: formt.LABEL1 the letter case, Label30 a missing index,
// Label1(0) an index on a control outside an array, Form9.Label1 another window, Text1 a control
// without a caption, and ## a caption to leave alone. A control renamed in TestForm must be
// renamed here too, or its line no longer applies.
const QByteArray kOtherLanguage =
    "[Info]\r\nLanguage=Other\r\n\r\n[Language]\r\n"
    "formt.LABEL1=Etiketa\r\n"
    "FormT.Label2="
    "\xce\x91\xce\xbd\xce\xb1\xcf\x80\xce\xb1\xcf\x81\xce\xb1\xce\xb3\xcf\x89\xce\xb3\xce\xae\r\n"
    "FormT.Command1=Entaxei\r\n"
    "FormT.Check1=Ypofakeloi\r\n"
    "FormT.Frame1=Filtro\r\n"
    "FormT.Text1=not a caption\r\n"
    "FormT.TavButton1=Anazitisi\r\n"
    "FormT.Label30=not a member\r\n"
    "FormT.Label30(4)=Istoselida\r\n"
    "FormT.Keep1=##\r\n"
    "FormT.Keep2=Play ## now\r\n"
    "FormT.Empty1=\r\n"
    "FormT.TabStrip1.2=Deytero\r\n"
    "FormT.file_menu=Arxeio\r\n"
    "FormT.open_database=Anoigma\r\n"
    "Form9.Label1=not this window\r\n"
    "FormT.Label1(0)=not an array\r\n";

QString Utf8(const char* s) {
    return QString::fromUtf8(s);
}

TEST(TranslateForm, ReplacesEveryCaptionFromTheLanguageFile) {
    WriteProgramFile(QStringLiteral("Language/Other.ini"), kOtherLanguage);
    TestForm t;
    TranslateForm(&t.form, QStringLiteral("Other.ini"));

    EXPECT_EQ(t.label->text(), QStringLiteral("Etiketa")); // keys match without regard to case
    EXPECT_EQ(
        t.greek->text(),
        Utf8("\xce\x91\xce\xbd\xce\xb1\xcf\x80\xce\xb1\xcf\x81\xce\xb1\xce\xb3\xcf\x89\xce\xb3\xce\xae"));
    EXPECT_EQ(t.button->text(), QStringLiteral("Entaxei"));
    EXPECT_EQ(t.check->text(), QStringLiteral("Ypofakeloi"));
    EXPECT_EQ(t.frame->title(), QStringLiteral("Filtro"));
    EXPECT_EQ(t.custom->Caption(), QStringLiteral("Anazitisi"));
    EXPECT_EQ(t.fileMenu->title(), QStringLiteral("Arxeio"));
    EXPECT_EQ(t.open->text(), QStringLiteral("Anoigma"));
    // Tab keys count from 1 and tabText() from 0, so TabStrip1.2 lands in tabText(1). The first
    // tab has no key and keeps its text.
    EXPECT_EQ(t.tabs->tabText(0), QStringLiteral("One"));
    EXPECT_EQ(t.tabs->tabText(1), QStringLiteral("Deytero"));
    // Array members only by their indexed key.
    EXPECT_EQ(t.member0->text(), QStringLiteral("Artist"));
    EXPECT_EQ(t.member4->text(), QStringLiteral("Istoselida"));
    // "##" anywhere keeps the design; an empty value empties the caption.
    EXPECT_EQ(t.keep1->text(), QStringLiteral("K1"));
    EXPECT_EQ(t.keep2->text(), QStringLiteral("K2"));
    EXPECT_EQ(t.empty->text(), QString());
    // Text boxes have no caption; another window's controls have their own keys.
    EXPECT_EQ(t.text->text(), QStringLiteral("typed"));
    EXPECT_EQ(t.dialogLabel->text(), QStringLiteral("dialog"));
}

// The window's controls: its own named widgets, actions and menus, through
// containers, but not the parts of a custom control or another window.
TEST(FormControls, ListsTheWindowsOwnControls) {
    TestForm t;
    auto* combo = new eCombobox(&t.form);
    combo->setObjectName(QStringLiteral("Combo2"));
    auto* container = new ucGradContainer(&t.form);
    container->setObjectName(QStringLiteral("ucGradContainer1"));
    // This label sits inside the container, yet its expected key is FormT.Label9: the listing goes
    // down into containers, and the key names the window, not the container.
    auto* inner = new QLabel(container);
    inner->setObjectName(QStringLiteral("Label9"));
    QStringList names;
    for (QObject* control : FormControls(&t.form))
        names << ControlKey(&t.form, control);
    for (const char* expected :
         {"FormT.Label1", "FormT.Label30(0)", "FormT.Label30(4)", "FormT.file_menu", "FormT.open_database",
          "FormT.TabStrip1", "FormT.Combo2", "FormT.ucGradContainer1", "FormT.Label9"})
        EXPECT_TRUE(names.contains(QLatin1String(expected))) << expected;
    EXPECT_FALSE(names.contains(QStringLiteral("FormT.cboUC")));
    // The dialog is a child of the form but a window of its own, so neither it nor its label may
    // be listed.
    EXPECT_FALSE(names.contains(QStringLiteral("FormT.Form9")));
    EXPECT_EQ(names.count(QStringLiteral("FormT.Label1")), 1); // not the dialog's Label1
    EXPECT_EQ(FindControl(&t.form, QStringLiteral("Label30"), 4), t.member4);
    EXPECT_EQ(FindControl(&t.form, QStringLiteral("Label30")), nullptr); // members need their index
}

TEST(TranslateForm, MissingFileOrKeyKeepsTheDesignedCaptions) {
    WriteProgramFile(QStringLiteral("Language/Sparse.ini"), "[Language]\r\nFormT.Command1=Entaxei\r\n");
    WriteProgramFile(QStringLiteral("Language/NoSection.ini"), "[Info]\r\nFormT.Label1=wrong section\r\n");
    for (const char* file : {"Missing.ini", "Sparse.ini", "NoSection.ini", ""}) {
        SCOPED_TRACE(file);
        // A new form for each file, as TranslateForm changes captions in place and the Sparse.ini
        // result would carry over to the next round.
        TestForm t;
        TranslateForm(&t.form, QLatin1String(file));
        EXPECT_EQ(t.label->text(), QStringLiteral("Title"));
        EXPECT_EQ(t.custom->Caption(), QStringLiteral("Search"));
        EXPECT_EQ(t.open->text(), QStringLiteral("Open Database"));
        EXPECT_EQ(t.tabs->tabText(1), QStringLiteral("Two"));
        EXPECT_EQ(t.button->text(), QLatin1String(file) == QLatin1String("Sparse.ini")
                                        ? QStringLiteral("Entaxei")
                                        : QStringLiteral("OK"));
    }
}

TEST(TranslateForm, MarkupInACaptionIsShownAsText) {
    const QByteArray markup = "<b>Bold</b> <a href=\"file:///etc/passwd\">link</a><img src=\"/tmp/x.png\">";
    WriteProgramFile(QStringLiteral("Language/Markup.ini"), "[Language]\r\nFormT.Label1=" + markup + "\r\n");
    TestForm t;
    // Rich text is switched on first, so the format check below passes only if the translation
    // sets plain text. QLabel::text() returns the source string in either format, so the text
    // check alone would not show how the tags are drawn.
    t.label->setTextFormat(Qt::RichText);
    TranslateForm(&t.form, QStringLiteral("Markup.ini"));
    EXPECT_EQ(t.label->text(), QString::fromUtf8(markup));
    EXPECT_EQ(t.label->textFormat(), Qt::PlainText);
}

TEST(TranslateForm, MainWindowKeepsNumericRatingsAndItsMenuIcons) {
    WriteProgramFile(
        QStringLiteral("Language/Ratings.ini"),
        "[Language]\r\nForm1.ena_rating=One\r\nForm1.MHDEN_RATING=Zero\r\nform1.PLAY_MENU=Paixe\r\n");
    for (const char* file : {"Ratings.ini", "Missing.ini"}) {
        SCOPED_TRACE(file);
        IconWindow main;
        main.setObjectName(QStringLiteral("Form1"));
        QMenu* rating = main.menuBar()->addMenu(QStringLiteral("Rating"));
        // The position of a name is the digit its action must end up with, so MHDEN_RATING is 0
        // and pente_rating is 5. The language file's entry One for ena_rating must lose to the
        // digit 1.
        const char* names[] = {"MHDEN_RATING", "ena_rating",     "dyo_rating",
                               "tria_rating",  "tessera_rating", "pente_rating"};
        QList<QAction*> ratings;
        for (const char* name : names) {
            ratings.append(rating->addAction(QStringLiteral("x")));
            ratings.last()->setObjectName(QLatin1String(name));
        }
        QAction* play = main.menuBar()->addAction(QStringLiteral("Play Track"));
        play->setObjectName(QStringLiteral("play_menu"));

        TranslateForm(&main, QLatin1String(file));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(ratings[i]->text(), QString::number(i));
        // TranslateForm runs SetMenuIcons once per call, even when the language file is missing.
        // The window is new in each round, so the count starts at 0.
        EXPECT_EQ(main.menuIconRuns, 1);
        EXPECT_EQ(play->text(), QLatin1String(file) == QLatin1String("Ratings.ini")
                                    ? QStringLiteral("Paixe")
                                    : QStringLiteral("Play Track"));
    }
}

TEST(TranslateForm, LanguageFileNamesMatchWithoutRegardToCase) {
    WriteProgramFile(QStringLiteral("Language/English.ini"), "[Language]\r\nFormT.Label1=From English\r\n");
    EXPECT_TRUE(TranslationTemplateFile().endsWith(QLatin1String("/Language/English.ini")));
    TestForm t;
    // The file on disk is English.ini. On a case-sensitive file system this name opens it only
    // through a search that ignores case.
    TranslateForm(&t.form, QStringLiteral("ENGLISH.INI"));
    EXPECT_EQ(t.label->text(), QStringLiteral("From English"));
    // The program folder outlives this test, and a later one could pick up the file. EXPECT checks
    // do not end the test, so this line is reached after a failed one too.
    RemoveProgramFile(QStringLiteral("Language/English.ini"));
}

TEST(ReadLanguageString, ReadsTheCurrentLanguageOrGivesTheDefault) {
    WriteProgramFile(QStringLiteral("Language/Tree.ini"),
                     "[Language]\r\nForm1.Last200Tracks=Teleytaia 200\r\n");
    // Current_Language is shared with the rest of the program, so the old value is put back at the
    // end. An ASSERT in between could return early and skip that.
    const QString saved = Current_Language;
    Current_Language = QStringLiteral("Tree.ini");
    EXPECT_EQ(ReadLanguageString(QStringLiteral("Form1.Last200Tracks"), QStringLiteral("Last200Tracks")),
              QStringLiteral("Teleytaia 200"));
    EXPECT_EQ(ReadLanguageString(QStringLiteral("Form1.EntireDatabase"), QStringLiteral("EntireDatabase")),
              QStringLiteral("EntireDatabase"));
    // With the file gone, the key that was found above gives its default, so the earlier
    // translation must not be remembered.
    Current_Language = QStringLiteral("Missing.ini");
    EXPECT_EQ(ReadLanguageString(QStringLiteral("Form1.Last200Tracks"), QStringLiteral("Last200Tracks")),
              QStringLiteral("Last200Tracks"));
    Current_Language = saved;
}

TEST(WriteLanguageTemplate, AppendsOneLinePerCaptionedControl) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/ENGLISH.INI");
    TestForm t;
    // One call could not tell appending from overwriting; after two, each line must be there
    // twice. ASSERT stops the test on failure because the checks below need the file.
    ASSERT_TRUE(WriteLanguageTemplate(&t.form, path));
    ASSERT_TRUE(WriteLanguageTemplate(&t.form, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray contents = file.readAll();
    EXPECT_EQ(contents.count("FormT.Label1=Title\r\n"), 2);
    EXPECT_EQ(contents.count("FormT.Label30(4)=WebPage\r\n"), 2);
    EXPECT_EQ(contents.count("FormT.TavButton1=Search\r\n"), 2);
    EXPECT_EQ(contents.count("FormT.open_database=Open Database\r\n"), 2);
    EXPECT_FALSE(contents.contains("FormT.Text1"));
    // No caption or name in TestForm holds a bracket, so one in the file could only come from a
    // heading.
    EXPECT_FALSE(contents.contains("[")); // no section heading
    // The call does not create the folder: a path inside a missing one makes it return false.
    EXPECT_FALSE(WriteLanguageTemplate(&t.form, dir.path() + QStringLiteral("/missing/ENGLISH.INI")));
}

// The files that come with the program read as the translation expects.
TEST(ShippedFiles, EnglishLanguageAndDefaultSkinRead) {
    const QString resources = QStringLiteral(LOOK_SHIPPED_RESOURCES);
    const QString english = resources + QStringLiteral("/Language/English.ini");
    ASSERT_TRUE(QFile::exists(english));
    EXPECT_EQ(ReadIniString(QStringLiteral("Info"), QStringLiteral("Language"), QString(), english),
              QStringLiteral("English"));
    const struct {
        const char* key;
        const char* text;
    } captions[] = {{"Form1.Label13", " P l a y   P a n e l"},
                    {"Form1.Label12", " P l a y l i s t"},
                    {"Form1.delete_file_menu", "Delete File(s) from Hard Disk"},
                    {"Form1.add_files_folder_to_database_menu", "Add File(s)/Folder to Database"},
                    {"Form1.Last200Tracks", "Last 200 tracks added"},
                    {"Form1.TracksWithoutArtist", "Tracks Without Artist"},
                    {"Form1.TracksWithoutAlbum", "Tracks Without Album"},
                    {"Form1.EntireDatabase", "Entire Database"}};
    for (const auto& c : captions) {
        // The default ## equals none of the expected texts, so a missing key fails the check. The
        // first two texts begin with a space, which the reader has to keep.
        EXPECT_EQ(
            ReadIniString(QStringLiteral("Language"), QLatin1String(c.key), QStringLiteral("##"), english),
            QLatin1String(c.text))
            << c.key;
    }
}

} // namespace
