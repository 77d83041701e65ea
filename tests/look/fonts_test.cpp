/*
 * Checks how the program's font values, held as text in globals, reach the controls of a window,
 * and how missing font faces are added to the application. The fixture puts known values in those
 * globals, each test builds its own widgets and applies the fonts, and a shared check compares the
 * result. Point sizes are not among those values: they depend on the control and its window. The
 * last test changes the process's font database and default font, so what it expects depends on
 * the faces already there when it starts.
 */
#include "button/tabs/b8wintab.h"
#include "button/tabs/b8wintabs.h"
#include "controlnames.h"
#include "fonts.h"
#include "lookvalues.h"
#include "skin.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// Sets the program font values for one test and restores them after it.
class FontValues : public ::testing::Test {
protected:
    void SetUp() override {
        // The order of this list is the order TearDown reads back by index, so the two must be
        // changed together.
        saved_ = {Font_lfFaceName,  Font_lfCharSet,   Font_lfItalic,
                  Font_lfStrikeOut, Font_lfUnderline, Font_lfWeight};
        Font_lfFaceName = QStringLiteral("DejaVu Serif");
        Font_lfCharSet = QStringLiteral("161");
        Font_lfItalic = QStringLiteral("1");
        Font_lfStrikeOut = QStringLiteral("0");
        // "True" here and "1" for italic are both expected to switch their attribute on, so both
        // spellings are covered.
        Font_lfUnderline = QStringLiteral("True");
        Font_lfWeight = QStringLiteral("700");
    }
    // Runs after a failed assertion too, so one test's values do not leak into the next.
    void TearDown() override {
        Font_lfFaceName = saved_[0];
        Font_lfCharSet = saved_[1];
        Font_lfItalic = saved_[2];
        Font_lfStrikeOut = saved_[3];
        Font_lfUnderline = saved_[4];
        Font_lfWeight = saved_[5];
    }

    // Reads the font the widget asks for, not the one the system resolves, so the face need not be
    // installed. Each attribute differs from a plain font's except strike-out, which must stay
    // off.
    static void ExpectProgramFont(const QWidget* w, int points) {
        const QFont f = w->font();
        EXPECT_TRUE(f.families().contains(QStringLiteral("DejaVu Serif"))) << w->objectName().toStdString();
        EXPECT_EQ(f.pointSize(), points) << w->objectName().toStdString();
        EXPECT_TRUE(f.italic());
        EXPECT_TRUE(f.underline());
        EXPECT_FALSE(f.strikeOut());
        EXPECT_EQ(f.weight(), QFont::Bold);
    }

private:
    QStringList saved_;
};

TEST_F(FontValues, EveryControlGetsTheProgramFontAtTenPoints) {
    QWidget form;
    form.setObjectName(QStringLiteral("Form3"));
    auto* label = new QLabel(QStringLiteral("Title"), &form);
    label->setObjectName(QStringLiteral("Label1"));
    auto* text = new QLineEdit(&form);
    text->setObjectName(QStringLiteral("Text1"));
    // A control with an index but no size of its own still gets the ten points.
    SetControlIndex(text, 3);
    auto* button = new QPushButton(&form);
    button->setObjectName(QStringLiteral("Command1"));
    auto* bar = new QMenuBar(&form);
    bar->setObjectName(QStringLiteral("menubar"));
    QMenu* menu = bar->addMenu(QStringLiteral("File"));
    menu->setObjectName(QStringLiteral("file_menu"));
    // Taken before the fonts are applied, since the menu is expected to keep exactly this font.
    const QFont menuBefore = menu->font();

    ApplyFontsToForm(&form);
    for (const QWidget* w :
         {static_cast<QWidget*>(label), static_cast<QWidget*>(text), static_cast<QWidget*>(button)})
        ExpectProgramFont(w, 10);
    EXPECT_EQ(menu->font(), menuBefore);
}

TEST_F(FontValues, ValuesThatDoNotConvertLeaveTheirAttribute) {
    Font_lfWeight = QStringLiteral("heavy");
    Font_lfItalic = QStringLiteral("yes");
    Font_lfFaceName = QString();
    QWidget form;
    auto* label = new QLabel(&form);
    label->setObjectName(QStringLiteral("Label1"));
    // Italic and light are chosen so that a wrong reading shows: "yes" taken as false would clear
    // the italic, and "heavy" taken as a number would replace the light weight. Underline and size
    // must still be applied, since each attribute is handled apart from the others.
    QFont before = label->font();
    before.setItalic(true);
    before.setWeight(QFont::Light);
    label->setFont(before);

    ApplyFontsToForm(&form);
    const QFont f = label->font();
    EXPECT_EQ(f.weight(), QFont::Light);
    EXPECT_TRUE(f.italic());
    EXPECT_EQ(f.families(), before.families());
    EXPECT_EQ(f.pointSize(), 10);
    EXPECT_TRUE(f.underline());
}

TEST_F(FontValues, MainWindowKeepsItsFixedSizesAndGridAndTreeFollow) {
    QMainWindow main;
    main.setObjectName(QStringLiteral("Form1"));
    auto* area = new QWidget(&main);
    area->setObjectName(QStringLiteral("Picture5"));
    main.setCentralWidget(area);
    // Hands the control to the area, which then owns and deletes it. An index of -1 means that
    // none is set.
    auto make = [area](QWidget* w, const char* name, int index = -1) {
        w->setParent(area);
        w->setObjectName(QLatin1String(name));
        if (index >= 0) SetControlIndex(w, index);
        return w;
    };
    QWidget* label5 = make(new QLabel, "Label5");
    // Three labels share one name, so only the index tells them apart: 0 and 1 get 7 points, 2
    // gets the usual ten.
    QWidget* bitrate = make(new QLabel, "Label1", 0);
    QWidget* length = make(new QLabel, "Label1", 1);
    QWidget* other = make(new QLabel, "Label1", 2);
    QWidget* playList = make(new QListWidget, "ListView1");
    QWidget* time = make(new QLabel, "Label8");
    QWidget* title = make(new QLabel, "Label9");
    QWidget* views = make(new QWidget, "Picture9");
    QWidget* grid = make(new QTableWidget, "RozadGrid1");
    QWidget* tree = make(new QTreeWidget, "vbalTreeView1");
    // The window is registered before any fonts are applied; UpdateFonts below is given no window
    // of its own to work on.
    SetMainWindowForSkin(&main);

    ApplyFontsToForm(&main);
    ExpectProgramFont(label5, 18);
    ExpectProgramFont(bitrate, 7);
    ExpectProgramFont(length, 7);
    ExpectProgramFont(other, 10);
    ExpectProgramFont(playList, 9);
    ExpectProgramFont(time, 12);
    ExpectProgramFont(title, 8);

    // The grid and tree take Picture9's font, whatever they had.
    grid->setFont(QFont(QStringLiteral("Courier"), 20));
    tree->setFont(QFont(QStringLiteral("Courier"), 20));
    UpdateFonts();
    EXPECT_EQ(grid->font(), views->font());
    EXPECT_EQ(tree->font(), views->font());
    // Equality with the other control's font alone would also hold if both were wrong, so the grid
    // is checked against the program's values as well.
    ExpectProgramFont(grid, 10);

    // The same controls in another window keep the ten points.
    QWidget dialog;
    QWidget* otherLabel5 = new QLabel(&dialog);
    otherLabel5->setObjectName(QStringLiteral("Label5"));
    ApplyFontsToForm(&dialog);
    ExpectProgramFont(otherLabel5, 10);
}

// A custom control's parts are its own: the tab strip takes the font, its
// tabs keep the weight the strip gave them (only the current one bold).
TEST_F(FontValues, CustomControlPartsAreLeftToTheirControl) {
    QWidget form;
    auto* tabs = new b8WinTabs(&form);
    tabs->setObjectName(QStringLiteral("b8WinTabs1"));
    tabs->AddForm(QStringLiteral("columns"), QStringLiteral("Grid Columns"));
    tabs->AddForm(QStringLiteral("other"), QStringLiteral("Other"));
    // Tabs count from 0, so this makes the second one current.
    tabs->setCurIndex(1);
    ASSERT_NE(tabs->Tab(1), nullptr);

    ApplyFontsToForm(&form); // a bold program font
    ExpectProgramFont(tabs, 10);
    // The program font is bold, so this tab would turn bold if the fonts were applied to the
    // strip's children too.
    EXPECT_FALSE(tabs->Tab(0)->font().bold());
    EXPECT_TRUE(tabs->Tab(1)->font().bold()); // the current tab
}

// There are three results: on, off, and no value for text that is neither a boolean word nor a
// number. Any number other than 0 counts as on, and blanks around it are ignored.
TEST(FontFlagValue, ReadsBooleansAndNumbers) {
    EXPECT_EQ(FontFlagValue(QStringLiteral("True")), true);
    EXPECT_EQ(FontFlagValue(QStringLiteral("false")), false);
    EXPECT_EQ(FontFlagValue(QStringLiteral("0")), false);
    EXPECT_EQ(FontFlagValue(QStringLiteral("255")), true);
    EXPECT_EQ(FontFlagValue(QStringLiteral(" -1 ")), true);
    EXPECT_EQ(FontFlagValue(QStringLiteral("")), std::nullopt);
    EXPECT_EQ(FontFlagValue(QStringLiteral("yes")), std::nullopt);
}

// The faces the windows were drawn for come from Wine's fonts when the
// desktop has none: a file that holds another face is not taken for them.
TEST(ProgramFaces, MissingFacesAreAddedOnceFromFilesThatHoldThem) {
    const QString wine = QStringLiteral("/usr/share/wine/fonts");
    if (!QFileInfo(wine + QStringLiteral("/tahoma.ttf")).isFile())
        GTEST_SKIP() << "fonts-wine is not installed";
    // The desktop may already have either face, so both are noted first and the later checks
    // expect an addition only where one was missing.
    const bool hadTahoma = QFontDatabase::hasFamily(QStringLiteral("Tahoma"));
    const bool hadSansSerif = QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"));

    QTemporaryDir empty, impostor;
    // A Courier file under Tahoma's file name shows that the family inside the file decides, not
    // its name. This must come before the real folder is used, after which Tahoma would be present
    // anyway.
    ASSERT_TRUE(
        QFile::copy(wine + QStringLiteral("/courier.ttf"), impostor.filePath(QStringLiteral("tahoma.ttf"))));
    EXPECT_TRUE(AddMissingProgramFaces({empty.path()}).isEmpty());
    EXPECT_FALSE(AddMissingProgramFaces({impostor.path()}).contains(QStringLiteral("Tahoma")));
    EXPECT_EQ(QFontDatabase::hasFamily(QStringLiteral("Tahoma")), hadTahoma);

    // The empty folder comes first, so the search has to go on to the next one when a folder lacks
    // the file.
    const QStringList added = AddMissingProgramFaces({empty.path(), wine});
    EXPECT_EQ(added.contains(QStringLiteral("Tahoma")), !hadTahoma);
    EXPECT_EQ(added.contains(QStringLiteral("MS Sans Serif")), !hadSansSerif);
    for (const char* face : {"Tahoma", "MS Sans Serif"}) {
        EXPECT_TRUE(QFontDatabase::hasFamily(QLatin1String(face))) << face;
        // QFontInfo reports the font really matched, so a substitute face would fail here even
        // though the request names the right one.
        EXPECT_EQ(QFontInfo(QFont(QLatin1String(face), 8)).family(), QLatin1String(face));
    }
    QFont bold(QStringLiteral("Tahoma"), 8);
    bold.setBold(true);
    EXPECT_TRUE(QFontInfo(bold).bold());
    EXPECT_TRUE(AddMissingProgramFaces({wine}).isEmpty()); // there now: nothing more is added

    // At start-up the face becomes the font of controls no window gives one.
    const QFont before = QApplication::font();
    UseProgramFaces();
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(QApplication::font().pointSize(), 8);
    // The application font is shared by the whole process, so it is put back for the tests that
    // follow.
    QApplication::setFont(before);
}

} // namespace
