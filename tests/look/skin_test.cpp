/*
 * Applies skin files to a hand-built main window and compares the palettes and control properties
 * with the numbers in the file. A test writes its skin to the scratch program folder, builds
 * SkinnedMain, whose constructor names the controls and registers the window, and then calls
 * ApplySkinToForm. V and C turn one small number into the value for the file and the colour
 * expected back. The last two tests need no window: they check number parsing and the shipped
 * default skin.
 */
#include "combobox/ecombobox.h"
#include "controlnames.h"
#include "inihelpers.h"
#include "lookenvironment.h"
#include "lookvalues.h"
#include "skin.h"
#include "testwidgets.h"
#include "toolbar/mctoolbar.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// The main window's coloured controls, as the skin finds them by name.
struct SkinnedMain {
    // Stays the first member: those below are initialised in this order and take it or an earlier
    // one as parent. Qt parents free the widgets, so the raw pointers need no clean-up.
    QMainWindow main;
    QWidget* area = new QWidget(&main);
    QTreeWidget* tree = new QTreeWidget(area);
    QTableWidget* grid = new QTableWidget(area);
    QWidget* searchBar = new QWidget(area);
    QWidget* quickSearch = new QWidget(searchBar);
    QWidget* views = new QWidget(searchBar);
    eCombobox* combo2 = new eCombobox(quickSearch);
    eCombobox* combo3 = new eCombobox(quickSearch);
    eCombobox* combo5 = new eCombobox(views);
    QWidget* playListPanel = new QWidget(&main);
    QListWidget* playList = new QListWidget(playListPanel);
    ColorPicture* playPanel = new ColorPicture(&main);
    QWidget* artistArea = new QWidget(playPanel);
    QTextEdit* lyrics = new QTextEdit(playPanel);
    // Slot 1 stays null because the constructor skips it, so a loop over the array must pass it
    // by.
    QLineEdit* fields[8] = {};
    QLabel* time = new QLabel(playPanel);
    QLabel* title = new QLabel(playPanel);
    QLabel* album = new QLabel(playPanel);
    McToolBar* toolbar = new McToolBar(&main);

    SkinnedMain() {
        main.setObjectName(QStringLiteral("Form1"));
        main.setCentralWidget(area);
        area->setObjectName(QStringLiteral("Picture5"));
        tree->setObjectName(QStringLiteral("vbalTreeView1"));
        grid->setObjectName(QStringLiteral("RozadGrid1"));
        searchBar->setObjectName(QStringLiteral("Picture8"));
        quickSearch->setObjectName(QStringLiteral("Picture7"));
        views->setObjectName(QStringLiteral("Picture9"));
        combo2->setObjectName(QStringLiteral("Combo2"));
        combo3->setObjectName(QStringLiteral("Combo3"));
        combo5->setObjectName(QStringLiteral("Combo5"));
        playListPanel->setObjectName(QStringLiteral("Picture10"));
        playList->setObjectName(QStringLiteral("ListView1"));
        playPanel->setObjectName(QStringLiteral("Picture1"));
        artistArea->setObjectName(QStringLiteral("Frame3"));
        lyrics->setObjectName(QStringLiteral("Text2"));
        // These fields share one object name and are told apart only by the index set here. Field
        // 2 is there to show that the skin leaves it alone.
        for (int i : {0, 2, 3, 4, 5, 6, 7}) {
            fields[i] = new QLineEdit(artistArea);
            fields[i]->setObjectName(QStringLiteral("Text30"));
            SetControlIndex(fields[i], i);
        }
        time->setObjectName(QStringLiteral("Label8"));
        title->setObjectName(QStringLiteral("Label9"));
        album->setObjectName(QStringLiteral("Label15"));
        toolbar->setObjectName(QStringLiteral("McToolBar1"));
        main.menuBar();
        main.statusBar();
        SetMainWindowForSkin(&main);
    }
};

// These four helpers read the widget's resolved palette, which in Qt includes roles taken over
// from its parent, not just those set on the widget itself.
QColor Window(const QWidget* w) {
    return w->palette().color(QPalette::Window);
}
QColor Base(const QWidget* w) {
    return w->palette().color(QPalette::Base);
}
QColor Text(const QWidget* w) {
    return w->palette().color(QPalette::Text);
}
QColor WindowText(const QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}

// Colour values with distinct red, green and blue parts: n, n+1, n+2.
std::uint32_t V(int n) {
    // Red sits in the low byte. For n = 10 the parts are 10, 11 and 12, giving 10 + 11 * 256 + 12
    // * 65536 = 789258. Keep n at 253 or less, or n + 2 spills out of its byte.
    return std::uint32_t(n) | (std::uint32_t(n + 1) << 8) | (std::uint32_t(n + 2) << 16);
}
QColor C(int n) {
    return QColor(n, n + 1, n + 2);
}

TEST(ApplySkinToForm, EveryKeyColoursItsControlsAndTheCopiesFollow) {
    const char* keys[] = {"window",
                          "Tree",
                          "tree.ForeColor",
                          "grid.Color1",
                          "grid.Color2",
                          "grid.ForeColor",
                          "Picture8",
                          "Combo2.BackColor",
                          "Combo2.ForeColor",
                          "searchcombo.BackColor",
                          "searchcombo.focusbackolor",
                          "searchcombo.ForeColor",
                          "ListView.BackColor",
                          "ListView.ForeColor",
                          "Picture1.BackColor",
                          "tracklyrics.BackColor",
                          "tracklyrics.ForeColor",
                          "Text30.ForeColor",
                          "tracktime",
                          "tracktitle",
                          "albumtitle",
                          "MCTOOLBAR.1",
                          "MCTOOLBAR.2"};
    QByteArray skin = "[Colors]\r\n";
    // The key at position i gets V(10 * i), so an expected C(120) points to keys[12],
    // ListView.BackColor. A key inserted in the middle shifts the expectations of those after it.
    // Positions up to 25 work; at 26 the red part would be 260, too big for a byte.
    for (int i = 0; i < int(std::size(keys)); ++i)
        skin += QByteArray(keys[i]) + '=' + QByteArray::number(V(10 * i)) + "\r\n";
    WriteProgramFile(QStringLiteral("Skins/All.ini"), skin);

    SkinnedMain m;
    QLineEdit* untouched = m.fields[2];
    const QColor before = Base(untouched);
    ApplySkinToForm(&m.main, QStringLiteral("All.ini"));

    EXPECT_EQ(CurrentSkin, QStringLiteral("All.ini"));
    EXPECT_EQ(CurrentSkinPath, TestProgramFolder() + QStringLiteral("/Skins/All.ini"));
    EXPECT_EQ(Window(&m.main), C(0));
    // The menu and status bars keep the desktop's colours.
    EXPECT_EQ(Window(m.main.menuBar()), QApplication::palette().color(QPalette::Window));
    // Child widgets take over palette roles set on their parent, so without separate treatment the
    // window's C(0) would show up in both bars.
    EXPECT_EQ(WindowText(m.main.statusBar()), QApplication::palette().color(QPalette::WindowText));
    EXPECT_EQ(Window(m.main.statusBar()), QApplication::palette().color(QPalette::Window));
    EXPECT_EQ(Window(m.area), C(0));
    // A plain child widget fills itself with its Window colour only when this flag is on; the
    // palette entry alone would not be painted.
    EXPECT_TRUE(m.area->autoFillBackground());
    EXPECT_EQ(Base(m.tree), C(10));
    EXPECT_EQ(Text(m.tree), C(20));
    EXPECT_EQ(Base(m.grid), C(30));
    EXPECT_EQ(m.grid->palette().color(QPalette::AlternateBase), C(40));
    EXPECT_EQ(Text(m.grid), C(50));
    EXPECT_EQ(Window(m.searchBar), C(60));
    EXPECT_EQ(Window(m.quickSearch), C(60));
    EXPECT_EQ(Window(m.views), C(60));
    // Combo2 and Combo5 use Combo2.BackColor, V(70), with and without focus, while Combo3 below
    // has a separate focus key. The grooves of all three follow Picture8, V(60).
    for (eCombobox* combo : {m.combo2, m.combo5}) {
        EXPECT_EQ(combo->NormalBackColor(), V(70));
        EXPECT_EQ(combo->FocusBackColor(), V(70));
        EXPECT_EQ(combo->NormalGrooveBackColor(), V(60));
        EXPECT_EQ(combo->FocusGrooveBackColor(), V(60));
        EXPECT_EQ(combo->NormalFontColor(), V(80));
    }
    EXPECT_EQ(m.combo3->NormalBackColor(), V(90));
    EXPECT_EQ(m.combo3->FocusBackColor(), V(100));
    EXPECT_EQ(m.combo3->NormalGrooveBackColor(), V(60));
    EXPECT_EQ(m.combo3->FocusGrooveBackColor(), V(60));
    EXPECT_EQ(m.combo3->NormalFontColor(), V(110));
    EXPECT_EQ(Base(m.playList), C(120));
    EXPECT_EQ(Text(m.playList), C(130));
    EXPECT_EQ(Window(m.playListPanel), C(120));
    // ColorPicture holds the number in its BackColor property, not in a palette, so the raw value
    // is compared.
    EXPECT_EQ(m.playPanel->backColor, int(V(140)));
    EXPECT_EQ(Window(m.artistArea), C(140));
    EXPECT_EQ(Base(m.lyrics), C(150));
    EXPECT_EQ(Text(m.lyrics), C(160));
    for (int i : {0, 4, 7}) {
        EXPECT_EQ(Base(m.fields[i]), C(140)) << i;
        EXPECT_EQ(Text(m.fields[i]), C(170)) << i;
    }
    EXPECT_EQ(Base(untouched), before);
    EXPECT_EQ(WindowText(m.time), C(180));
    EXPECT_EQ(WindowText(m.title), C(190));
    EXPECT_EQ(WindowText(m.album), C(200));
    EXPECT_EQ(m.toolbar->BackColor(), V(210));
    EXPECT_EQ(m.toolbar->BackGradientCol(), V(220));
}

TEST(ApplySkinToForm, MissingKeysTurnBlackAndBadValuesKeepTheirColour) {
    // Picture8 is a good number, Tree is not a number, ListView.BackColor is empty, and the last
    // key is spelled differently from the one that is read. The other keys are missing.
    WriteProgramFile(QStringLiteral("Skins/Red.ini"),
                     "[Colors]\r\nPicture8=255\r\nTree=abc\r\nListView.BackColor=\r\n"
                     "searchcombo.focusbackcolor=65280\r\n");
    SkinnedMain m;
    // A value that does not parse leaves the old colour in place, while a missing key counts as 0,
    // so the starting colours are needed for comparison.
    const QColor treeBefore = Base(m.tree);
    const QColor listBefore = Base(m.playList);
    ApplySkinToForm(&m.main, QStringLiteral("Red.ini"));

    const QColor red(255, 0, 0);
    EXPECT_EQ(Window(m.searchBar), red);
    EXPECT_EQ(Window(m.quickSearch), red);
    EXPECT_EQ(Window(m.views), red);
    for (eCombobox* combo : {m.combo2, m.combo3, m.combo5}) {
        EXPECT_EQ(combo->NormalGrooveBackColor(), 255u);
        EXPECT_EQ(combo->FocusGrooveBackColor(), 255u);
    }
    EXPECT_EQ(Base(m.tree), treeBefore);
    EXPECT_EQ(Base(m.playList), listBefore);
    EXPECT_EQ(Window(m.playListPanel), listBefore); // the copy still takes place
    // Only the exact key spelling "searchcombo.focusbackolor" is read.
    EXPECT_EQ(m.combo3->FocusBackColor(), 0u);
    EXPECT_EQ(Window(&m.main), QColor(Qt::black));
    EXPECT_EQ(Text(m.tree), QColor(Qt::black));
    EXPECT_EQ(Text(m.grid), QColor(Qt::black));
    EXPECT_EQ(WindowText(m.time), QColor(Qt::black));
    EXPECT_EQ(m.toolbar->BackColor(), 0u);
}

// A file that does not exist acts like one without keys: the colours become 0, black.
// CurrentSkinPath still names the requested file.
TEST(ApplySkinToForm, MissingFileBlackensTheMainWindow) {
    SkinnedMain m;
    ApplySkinToForm(&m.main, QStringLiteral("Gone.ini"));
    const QColor black(Qt::black);
    EXPECT_EQ(Window(&m.main), black);
    EXPECT_EQ(Base(m.tree), black);
    EXPECT_EQ(Base(m.grid), black);
    EXPECT_EQ(Window(m.searchBar), black);
    EXPECT_EQ(Base(m.playList), black);
    EXPECT_EQ(m.playPanel->backColor, 0);
    EXPECT_EQ(Text(m.grid), black);
    EXPECT_EQ(WindowText(m.title), black);
    EXPECT_EQ(CurrentSkinPath, TestProgramFolder() + QStringLiteral("/Skins/Gone.ini"));
}

// Both windows have a control named Picture8. A search started from the form passed in would
// recolour ownBar; instead the main window's bar must turn red.
TEST(ApplySkinToForm, AnotherWindowRecoloursTheMainWindowOnly) {
    WriteProgramFile(QStringLiteral("Skins/Red.ini"), "[Colors]\r\nPicture8=255\r\n");
    SkinnedMain m;
    SetMainWindowForSkin(nullptr); // found by its name, as before registration
    QWidget other;
    other.setObjectName(QStringLiteral("Form9"));
    QWidget* ownBar = new QWidget(&other);
    ownBar->setObjectName(QStringLiteral("Picture8"));
    const QColor ownBefore = Window(ownBar);
    ApplySkinToForm(&other, QStringLiteral("red.INI"));
    EXPECT_EQ(Window(m.searchBar), QColor(255, 0, 0));
    EXPECT_EQ(Window(ownBar), ownBefore);
    // The name is kept as passed in, red.INI, while the path carries the spelling found on disk,
    // Red.ini.
    EXPECT_EQ(CurrentSkin, QStringLiteral("red.INI"));
    EXPECT_EQ(CurrentSkinPath, TestProgramFolder() + QStringLiteral("/Skins/Red.ini"));
}

// Signed and unsigned 32-bit numbers are both accepted. A negative one wraps to its two's
// complement bits: -2147483644 becomes 4294967296 - 2147483644 = 2147483652, or 0x80000004.
// 4294967296 and -2147483649 lie just outside and give no value. Surrounding spaces are dropped,
// but digits followed by other text are refused.
TEST(SkinColors, ValuesParseAsWholeNumbers) {
    const struct {
        const char* text;
        std::optional<std::uint32_t> value;
    } cases[] = {{"255", 255u},         {" 16777215 ", 16777215u},    {"0", 0u},
                 {"-1", 0xFFFFFFFFu},   {"-2147483644", 0x80000004u}, {"4294967295", 0xFFFFFFFFu},
                 {"", std::nullopt},    {"abc", std::nullopt},        {"12abc", std::nullopt},
                 {"1.5", std::nullopt}, {"4294967296", std::nullopt}, {"-2147483649", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseColorValue(QLatin1String(c.text)), c.value) << c.text;
}

TEST(ShippedFiles, DefaultSkinHasANumberForEveryKey) {
    const QString skin = QStringLiteral(LOOK_SHIPPED_RESOURCES "/Skins/Default.ini");
    for (const char* key : {"window",
                            "Tree",
                            "tree.ForeColor",
                            "grid.Color1",
                            "grid.Color2",
                            "grid.ForeColor",
                            "Picture8",
                            "Combo2.BackColor",
                            "Combo2.ForeColor",
                            "searchcombo.BackColor",
                            "searchcombo.focusbackolor",
                            "searchcombo.ForeColor",
                            "ListView.BackColor",
                            "ListView.ForeColor",
                            "Picture1.BackColor",
                            "tracklyrics.BackColor",
                            "tracklyrics.ForeColor",
                            "Text30.ForeColor",
                            "tracktime",
                            "tracktitle",
                            "albumtitle",
                            "MCTOOLBAR.1",
                            "MCTOOLBAR.2"}) {
        // The default is an empty string, which does not parse, so a key missing from the file
        // fails the test just like a bad number.
        const QString value = ReadIniString(QStringLiteral("Colors"), QLatin1String(key), QString(), skin);
        EXPECT_TRUE(ParseColorValue(value).has_value()) << key << " = " << value.toStdString();
    }
}

} // namespace
