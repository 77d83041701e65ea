/*
 * Builds the settings dialog in code and moves values between its controls and the program's
 * global settings. The constructor creates the controls and then runs Form_Load, which fills them
 * from the globals. Apart from the font, edits stay in the controls until Command1_Click copies
 * them back, partly through SAVE_COMMAND_OLD, refreshes the main window and unloads the dialog.
 * Changes to the shown columns end in setShown, which rebuilds the list and its bold marks. The
 * main window may be absent, so main_ is tested before it is used.
 */
#include "settingswindow.h"

#include "appglobals.h"
#include "appmessage.h"
#include "button/tabs/b8wintabs.h"
#include "button/tavbutton.h"
#include "columncaptions.h"
#include "edit/edittrack/edittrackwindow.h"
#include "fieldtable.h"
#include "fontdialog.h"
#include "fonts.h"
#include "forms.h"
#include "grid/rozadgridcontrol.h"
#include "inihelpers.h"
#include "lookvalues.h"
#include "mainwindow.h"
#include "mediarecordwriter.h"
#include "programfolder.h"
#include "runstep.h"
#include "scan/scanpatterns.h"
#include "settingslists.h"
#include "shellhelpers.h"
#include "skin.h"
#include "translate.h"
#include "windowhelpers.h"
#include "writefile.h"

#include <exception>
#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Item data under this role holds the field's name, while the visible text is its caption. Code
// that compares or saves columns reads the role, so the caption is free to differ.
constexpr int kNameRole = Qt::UserRole;
// Leaves 8 pixels on each side of the 560 wide window. The tab strip starts at 10 and is 26 high,
// so it ends at 36, where the pages begin; they end at 376, above the buttons at 384.
const QRect kPageArea(8, 36, 544, 340);

// Returns the pointer it was given, with its own type, so a control can be created, named and
// stored in one expression.
template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, const QRect& geometry) {
    auto* label = named(new QLabel(parent), name);
    label->setTextFormat(Qt::PlainText); // captions may come from language files
    label->setText(caption);
    label->setGeometry(geometry);
    return label;
}

TavButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry,
                      const QString& tip = QString()) {
    auto* button = named(new TavButton(parent), name);
    button->setStyle(5);
    button->setCaption(caption);
    button->setGeometry(geometry);
    if (!tip.isEmpty()) button->setToolTipText(tip);
    return button;
}

QTreeWidget* makeList(QWidget* parent, const char* name, const QStringList& headings, const QRect& geometry) {
    auto* list = named(new QTreeWidget(parent), name);
    list->setRootIsDecorated(false);
    list->setHeaderLabels(headings);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setGeometry(geometry);
    return list;
}

QWidget* makePage(QWidget* parent, const char* name) {
    auto* page = named(new QWidget(parent), name);
    // A plain child widget shows its parent's background unless it fills its own.
    page->setAutoFillBackground(true);
    return page;
}

// Null when nothing is selected. The lists allow a single selection, so the first item is the only
// one.
QTreeWidgetItem* selectedItem(const QTreeWidget* list) {
    const auto items = list->selectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

} // namespace

// main_ is a QPointer: it turns null if the main window is destroyed while this dialog lives, and
// the tests of main_ cover that case too.
Form17::Form17(Form1* mainWindow, QWidget* parent) : QDialog(parent), main_(mainWindow) {
    // Unload and reject look the window up in Forms by this name, so it must stay the same as the
    // one in RegisterForm17.
    setObjectName(QStringLiteral("Form17"));
    setWindowTitle(QStringLiteral("Settings"));
    setModal(true);
    setFixedSize(560, 420);
    buildControls();
    Form_Load();
}

// Creates the controls with fixed positions and English captions. Qt parents own them, so none is
// deleted by hand. The four pages are children of Picture2 and get their size later, in Form_Load.
void Form17::buildControls() {
    b8WinTabs1 = named(new b8WinTabs(this), "b8WinTabs1");
    b8WinTabs1->setGeometry(kPageArea.left(), 10, kPageArea.width(), 26);
    connect(b8WinTabs1, &b8WinTabs::Click, this,
            [this](const QString& key, int index) { b8WinTabs1_Click(key, index); });
    Picture2 = makePage(this, "Picture2");
    Picture2->setGeometry(kPageArea);

    // Grid columns.
    Picture1 = makePage(Picture2, "Picture1");
    ListView1 = makeList(Picture1, "ListView1", {QStringLiteral("Title")}, QRect(12, 12, 220, 316));
    ListView2 = makeList(Picture1, "ListView2", {QStringLiteral("Title")}, QRect(284, 12, 208, 316));
    TavButton1 = makeButton(Picture1, "TavButton1", QString(), QRect(240, 92, 36, 28), QStringLiteral("Add"));
    TavButton4 =
        makeButton(Picture1, "TavButton4", QString(), QRect(240, 126, 36, 28), QStringLiteral("Add All"));
    TavButton5 =
        makeButton(Picture1, "TavButton5", QString(), QRect(240, 184, 36, 28), QStringLiteral("Remove"));
    TavButton6 =
        makeButton(Picture1, "TavButton6", QString(), QRect(240, 218, 36, 28), QStringLiteral("Remove All"));
    TavButton7 = makeButton(Picture1, "TavButton7", QString(), QRect(500, 126, 36, 28), QStringLiteral("Up"));
    TavButton8 =
        makeButton(Picture1, "TavButton8", QString(), QRect(500, 160, 36, 28), QStringLiteral("Down"));

    // Appearance.
    Picture3 = makePage(Picture2, "Picture3");
    Picture6 = makePage(Picture3, "Picture6");
    Picture6->setGeometry(12, 12, kPageArea.width() - 24, kPageArea.height() - 24);
    Label5 = makeLabel(Picture6, "Label5", QStringLiteral("Select Language:"), QRect(16, 12, 300, 18));
    Combo3 = named(new QComboBox(Picture6), "Combo3");
    Combo3->setGeometry(16, 32, 260, 24);
    Label7 = makeLabel(Picture6, "Label7", QStringLiteral("Language: "), QRect(16, 60, 480, 18));
    Label6 = makeLabel(Picture6, "Label6", QStringLiteral("Translated by: "), QRect(16, 80, 480, 18));
    Label1 = makeLabel(Picture6, "Label1", QStringLiteral("Font"), QRect(16, 112, 300, 18));
    Text1 = named(new QLineEdit(Picture6), "Text1");
    Text1->setGeometry(16, 132, 260, 24);
    Text1->setReadOnly(true); // shows the face; the button chooses it
    TavButton3 =
        makeButton(Picture6, "TavButton3", QString(), QRect(284, 130, 36, 28), QStringLiteral("Choose Font"));
    Label2 = makeLabel(Picture6, "Label2", QStringLiteral("Skin"), QRect(16, 168, 300, 18));
    Combo2 = named(new QComboBox(Picture6), "Combo2");
    Combo2->setGeometry(16, 188, 260, 24);
    Label4 = makeLabel(Picture6, "Label4", QStringLiteral("Date Format"), QRect(16, 224, 300, 18));
    Combo1 = named(new QComboBox(Picture6), "Combo1");
    Combo1->setGeometry(16, 244, 260, 24);

    // Music files.
    Picture4 = makePage(Picture2, "Picture4");
    Label3 = makeLabel(Picture4, "Label3", QStringLiteral("File Extension:"), QRect(12, 12, 300, 18));
    Text2 = named(new QLineEdit(Picture4), "Text2");
    Text2->setGeometry(12, 32, 220, 24);
    // Lets eventFilter see focus and Return on this field before the field itself does.
    Text2->installEventFilter(this);
    TavButton10 = makeButton(Picture4, "TavButton10", QString(), QRect(240, 30, 36, 28),
                             QStringLiteral("Add File Extension"));
    ListView3 =
        makeList(Picture4, "ListView3",
                 {QStringLiteral("File Extension"), QStringLiteral("Description"), QStringLiteral("Reader")},
                 QRect(12, 66, 480, 262));
    ListView3->header()->resizeSection(0, 110);
    ListView3->header()->resizeSection(1, 170);
    TavButton9 = makeButton(Picture4, "TavButton9", QString(), QRect(500, 66, 36, 28),
                            QStringLiteral("Remove Selected"));
    TavButton2 =
        makeButton(Picture4, "TavButton2", QString(), QRect(500, 100, 36, 28), QStringLiteral("Remove All"));

    // Other.
    Picture5 = makePage(Picture2, "Picture5");
    Check1 = named(new QCheckBox(Picture5), "Check1");
    Check1->setText(QStringLiteral("Automatically check for new version."));
    Check1->setGeometry(12, 12, 500, 22);

    Command1 = makeButton(this, "Command1", QStringLiteral("&OK"), QRect(372, 384, 86, 26));
    TavButton11 = makeButton(this, "TavButton11", QStringLiteral("&Cancel"), QRect(466, 384, 86, 26));

    // One table ties each button to its handler; a button added to the window needs a row here to
    // respond.
    const struct {
        TavButton* button;
        void (Form17::*handler)();
    } handlers[] = {{TavButton1, &Form17::TavButton1_Click},   {TavButton2, &Form17::TavButton2_Click},
                    {TavButton3, &Form17::TavButton3_Click},   {TavButton4, &Form17::TavButton4_Click},
                    {TavButton5, &Form17::TavButton5_Click},   {TavButton6, &Form17::TavButton6_Click},
                    {TavButton7, &Form17::TavButton7_Click},   {TavButton8, &Form17::TavButton8_Click},
                    {TavButton9, &Form17::TavButton9_Click},   {TavButton10, &Form17::TavButton10_Click},
                    {TavButton11, &Form17::TavButton11_Click}, {Command1, &Form17::Command1_Click}};
    for (const auto& h : handlers)
        connect(h.button, &TavButton::Click, this, h.handler);
    // The first click of the pair has already selected the entry, which is what TavButton1_Click
    // reads.
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { TavButton1_Click(); });
    // This signal also comes from index changes made in code, and Form_Load relies on that to fill
    // the language labels.
    connect(Combo3, &QComboBox::currentIndexChanged, this, [this] { Combo3_Click(); });
}

// Covers the ten picture buttons. Command1 and TavButton11 keep their captions and get no icon.
void Form17::setButtonIcons() {
    // The desktop theme's pictures, else the style's.
    const struct {
        TavButton* button;
        const char* theme;
        QStyle::StandardPixmap standard;
    } buttons[] = {{TavButton1, "go-next", QStyle::SP_ArrowRight},
                   {TavButton4, "go-last", QStyle::SP_MediaSeekForward},
                   {TavButton5, "go-previous", QStyle::SP_ArrowLeft},
                   {TavButton6, "go-first", QStyle::SP_MediaSeekBackward},
                   {TavButton7, "go-up", QStyle::SP_ArrowUp},
                   {TavButton8, "go-down", QStyle::SP_ArrowDown},
                   {TavButton3, "preferences-desktop-font", QStyle::SP_FileDialogDetailedView},
                   {TavButton10, "list-add", QStyle::SP_FileDialogNewFolder},
                   {TavButton9, "list-remove", QStyle::SP_DialogCancelButton},
                   {TavButton2, "edit-delete", QStyle::SP_TrashIcon}};
    for (const auto& b : buttons) {
        QIcon icon = QIcon::fromTheme(QLatin1String(b.theme));
        if (icon.isNull()) icon = style()->standardIcon(b.standard, nullptr, b.button);
        b.button->setIcon(icon);
    }
}

// Order matters here: the controls get their pages, tabs, skin and fonts first, then the column
// lists, the translation and the current settings. The button captions are blanked after the
// translation.
void Form17::Form_Load() {
    // Kept for Command1_Click, which compares it with the chosen language to decide whether to
    // show the restart message.
    loadedLanguage_ = Current_Language;
    SetBackColor(Picture2, 0x808080);
    SetBackColor(Check1, 0x808080);
    // A check box fills with its button colour: the grey page shows through instead.
    Check1->setAutoFillBackground(false);
    const QStringList languages = SettingsLists::LanguageFiles(ProgramFolder() + QStringLiteral("/Language"));
    {
        // A combo box selects its first item when items are added to an empty one. Blocking the
        // signals keeps Combo3_Click from running for a language that nobody chose; the blocker
        // ends with this scope.
        const QSignalBlocker quiet(Combo3);
        Combo3->addItems(languages);
        Combo3->setCurrentIndex(-1);
    }
    // Going from -1 to a valid index emits the signal, so Combo3_Click fills Label7 and Label6. An
    // index of -1 would change nothing and emit nothing.
    Combo3->setCurrentIndex(SettingsLists::LanguageIndex(languages, Current_Language));

    // The four pages lie on top of one another at the same spot, in coordinates relative to
    // Picture2. b8WinTabs1_Click decides which one is seen.
    for (QWidget* page : {Picture1, Picture3, Picture4, Picture5}) {
        page->setGeometry(0, 0, Picture2->width(), Picture2->height());
        SetBackColor(page, 0x808080);
    }
    SetBackColor(Picture6, 0x808080);

    const QString language = LanguageFilePath(Current_Language);
    const QString section = QStringLiteral("Language");
    // Each row holds the tab's key, the name of its caption in the language file and the English
    // caption. The keys must match those in b8WinTabs1_Click, which shows no page for a key it
    // does not know.
    const char* const tabs[4][3] = {{"columns", "Form17.b8WinTabs1.1", "Grid Columns"},
                                    {"appearance", "Form17.b8WinTabs1.2", "Appearance"},
                                    {"files", "Form17.b8WinTabs1.3", "Music Files"},
                                    {"other", "Form17.b8WinTabs1.4", "Other"}};
    for (const auto& tab : tabs)
        b8WinTabs1->AddForm(QLatin1String(tab[0]),
                            ReadIniString(section, QLatin1String(tab[1]), QLatin1String(tab[2]), language));
    // Called directly so that a single page is visible from the start. Index 0 is the first tab
    // added above.
    b8WinTabs1_Click(QStringLiteral("columns"), 0);

    CenterForm(this);
    ApplySkinToForm(this, CurrentSkin);
    ApplyFontsToForm(this);
    SetAllFields();
    RunStep([&] { TranslateForm(this, Current_Language); });
    RunStep([&] { FORM_LOAD_OLD(); });
    // SetAllFields has already marked the columns through setShown. Repeating it does no harm,
    // because the marks are cleared first and then derived again from ListView2.
    RunStep([&] { markShownColumns(); });
    // These buttons show a picture. Blanking them after TranslateForm means that a caption set
    // there does not stay beside the icon.
    for (TavButton* b : {TavButton1, TavButton2, TavButton3, TavButton4, TavButton5, TavButton6, TavButton7,
                         TavButton8, TavButton9, TavButton10})
        b->setCaption(QStringLiteral(" "));
    setButtonIcons();
    if (main_) setWindowIcon(main_->ToolbarButtonIcon(24));
}

// The page is chosen by key; Index only moves the tab strip. An unknown key leaves the pages as
// they are, otherwise exactly one of the four is visible afterwards.
void Form17::b8WinTabs1_Click(const QString& sTab, int Index) {
    b8WinTabs1->setCurIndex(Index);
    const QPair<const char*, QWidget*> pages[] = {
        {"columns", Picture1}, {"appearance", Picture3}, {"files", Picture4}, {"other", Picture5}};
    QWidget* shown = nullptr;
    for (const auto& page : pages)
        if (sTab == QLatin1String(page.first)) shown = page.second;
    if (!shown) return;
    for (const auto& page : pages)
        page.second->setVisible(page.second == shown);
}

// Rebuilds both column lists: ListView1 gets an entry for each field in table order, ListView2 the
// shown ones in their own order.
void Form17::SetAllFields() {
    ListView1->clear();
    const ColumnCaptions captions;
    for (const FieldInfo& f : FieldTable) {
        auto* item = new QTreeWidgetItem(ListView1, {captions(f.Name)});
        item->setData(0, kNameRole, f.Name);
    }
    // The shown list is the grid's columns, without the tick column and the hidden ID column.
    QStringList shown = VisibleFields;
    // VisibleFields serves only when there is no main window or no grid. A grid that is found
    // replaces it, so the list follows the grid's present column order.
    if (main_) {
        if (auto* grid = main_->findChild<RozadGridControl*>(QStringLiteral("RozadGrid1"))) {
            shown.clear();
            // With Columns() at 6 this reads columns 2 to 5; with 2 or fewer the list stays empty.
            for (int c = 2; c <= grid->Columns() - 1; ++c)
                shown << grid->ColumnKey(c);
        }
    }
    setShown(shown, -1);
}

// Replaces the whole content of ListView2, so item pointers taken from it earlier are no longer
// valid. `selected` is the row to select afterwards; -1 or a row past the end selects none.
void Form17::setShown(const QStringList& names, int selected) {
    ListView2->clear();
    const ColumnCaptions captions;
    for (const QString& name : names) {
        auto* item = new QTreeWidgetItem(ListView2, {captions(name)});
        item->setData(0, kNameRole, name);
    }
    if (selected >= 0 && selected < ListView2->topLevelItemCount()) {
        QTreeWidgetItem* item = ListView2->topLevelItem(selected);
        ListView2->setCurrentItem(item);
        item->setSelected(true);
    }
    // The bold marks depend on ListView2, so they are renewed whenever it is rebuilt.
    markShownColumns();
}

// ListView2 is itself the working copy of the column order. VisibleFields does not change until
// Command1_Click stores this result there.
QStringList Form17::ShownColumns() const {
    QStringList names;
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i)
        names << ListView2->topLevelItem(i)->data(0, kNameRole).toString();
    return names;
}

// Column 0 holds the pattern exactly as TavButton10_Click built it, so the result can be stored in
// FilesTypesForScan directly.
QStringList Form17::ScanPatterns() const {
    QStringList patterns;
    for (int i = 0; i < ListView3->topLevelItemCount(); ++i)
        patterns << ListView3->topLevelItem(i)->text(0);
    return patterns;
}

// Clears the marks, then makes bold each entry of ListView1 whose field name is shown. A shown
// name that has no entry there is passed over.
void Form17::markShownColumns() {
    // Only the weight is set on an entry: face and size stay the list's.
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        ListView1->topLevelItem(i)->setData(0, Qt::FontRole, QVariant());
    QFont bold;
    bold.setBold(true);
    for (const QString& name : ShownColumns()) {
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = ListView1->topLevelItem(i);
            if (item->data(0, kNameRole).toString() != name) continue;
            item->setFont(0, bold);
            break;
        }
    }
}

void Form17::addShown(const QString& name) {
    QStringList names = ShownColumns();
    // A name that is already shown returns before setShown, so the list keeps its selection too.
    if (names.contains(name)) return;
    names << name;
    setShown(names, -1);
}

void Form17::TavButton1_Click() {
    QTreeWidgetItem* item = selectedItem(ListView1);
    if (!item) return;
    addShown(item->data(0, kNameRole).toString());
}

// Adds only the missing names, after those already shown, so an order arranged by hand survives:
// with fields A, B, C and C, A shown, the result is C, A, B. The single setShown at the end avoids
// a rebuild for each name.
void Form17::TavButton4_Click() {
    QStringList names = ShownColumns();
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QString name = ListView1->topLevelItem(i)->data(0, kNameRole).toString();
        if (!names.contains(name)) names << name;
    }
    setShown(names, -1);
}

void Form17::TavButton5_Click() {
    QTreeWidgetItem* item = selectedItem(ListView2);
    if (!item) return;
    QStringList names = ShownColumns();
    // ShownColumns lists the rows from top to bottom, so an item's row is also its position in
    // `names`.
    names.removeAt(ListView2->indexOfTopLevelItem(item));
    setShown(names, -1);
}

void Form17::TavButton6_Click() {
    setShown({}, -1);
}

// MoveUp reorders `names` and returns the column's new row. The same row means that nothing moved,
// and the rebuild is skipped. Passing the new row to setShown keeps the column selected, so
// repeated clicks carry it further.
void Form17::TavButton7_Click() {
    QTreeWidgetItem* item = selectedItem(ListView2);
    if (!item) return;
    QStringList names = ShownColumns();
    const int at = ListView2->indexOfTopLevelItem(item);
    const int now = SettingsLists::MoveUp(names, at);
    if (now != at) setShown(names, now);
}

// Works as TavButton7_Click does, in the other direction.
void Form17::TavButton8_Click() {
    QTreeWidgetItem* item = selectedItem(ListView2);
    if (!item) return;
    QStringList names = ShownColumns();
    const int at = ListView2->indexOfTopLevelItem(item);
    const int now = SettingsLists::MoveDown(names, at);
    if (now != at) setShown(names, now);
}

// Stores the chosen font in the Font_ globals, the numbers as text, and applies it to the main
// window. The dialog's own Text1 only displays the face.
void Form17::TavButton3_Click() {
    const LogFontRecord chosen = ShowFontDialog(this);
    QString face = chosen.lfFaceName;
    // The name may carry a terminator with more characters behind it. Everything from the first
    // NUL on is cut, so "Arial" followed by NULs becomes plain "Arial".
    const int nul = int(face.indexOf(QChar(0)));
    if (nul >= 0) face.truncate(nul);
    // An empty face counts as no choice. Leaving here, before the first assignment, keeps the font
    // settings and the main window as they were.
    if (face.trimmed().isEmpty()) return;
    Font_lfFaceName = face;
    Font_lfCharSet = QString::number(chosen.lfCharSet);
    Font_lfItalic = QString::number(chosen.lfItalic);
    Font_lfStrikeOut = QString::number(chosen.lfStrikeOut);
    Font_lfUnderline = QString::number(chosen.lfUnderline);
    Font_lfWeight = QString::number(chosen.lfWeight);
    Text1->setText(face);
    // In use at once, and kept even when the window is cancelled.
    if (main_) {
        ApplyFontsToForm(main_);
        UpdateFonts();
        main_->FontsChanged();
    }
}

// Shows the name and translator given in the selected language file. With no selection the file is
// not read and the labels shrink to their prefixes.
void Form17::Combo3_Click() {
    const QString file = LanguageFilePath(Combo3->currentText());
    const QString section = QStringLiteral("Info");
    const bool any = Combo3->currentIndex() >= 0;
    Label7->setText(QStringLiteral("Language: ") +
                    (any ? ReadIniString(section, QStringLiteral("Language"), QString(), file) : QString()));
    Label6->setText(
        QStringLiteral("Translated by: ") +
        (any ? ReadIniString(section, QStringLiteral("TranslatedBy"), QString(), file) : QString()));
}

// Turns the text of Text2 into a pattern, refuses a duplicate and appends a row. FORM_LOAD_OLD
// uses it for the saved patterns as well, so they pass the same checks as typed ones. A return
// inside leaves only the lambda.
void Form17::TavButton10_Click() {
    RunStep([&] {
        const QString pattern = SettingsLists::ScanPattern(Text2->text());
        // Text that yields no pattern is ignored without a message and stays in the field.
        if (pattern.isEmpty()) return;
        if (SettingsLists::HasPattern(ScanPatterns(), pattern)) {
            AppMessage::MsgBox(QStringLiteral("File Extension already exists."), vb::vbInformation,
                               QStringLiteral("File Extension Exist"), this);
            // With the text selected, the next typing replaces it.
            Text2->selectAll();
            return;
        }
        // Whether the scan can read the files: the others are added by name, without tags or length.
        const QString reader = scan::PatternReader(pattern);
        // mid(2) drops the first two characters, so a pattern "*.mp3" asks for the description of
        // "mp3".
        auto* item = new QTreeWidgetItem(
            ListView3, {pattern, GetFileTypeDescription(pattern.mid(2)),
                        reader.isEmpty() ? QStringLiteral("No reader: name only") : reader});
        if (reader.isEmpty()) {
            item->setForeground(2, QColor(0xB0, 0x00, 0x00));
            item->setToolTip(2, QStringLiteral("Files of this kind are added with their name only: no tags, "
                                               "length or bit rate are read from them."));
        }
        Text2->clear();
    });
}

void Form17::TavButton9_Click() {
    // Deleting a tree item also takes it out of its list. FilesTypesForScan keeps the pattern
    // until the dialog is confirmed.
    if (QTreeWidgetItem* item = selectedItem(ListView3)) delete item;
}

void Form17::TavButton2_Click() {
    if (AppMessage::MsgBox(QStringLiteral("Are you sure you want to remove all files extensions?"),
                           vb::vbYesNo | vb::vbQuestion, AppTitle(), this) == vb::vbNo)
        return;
    ListView3->clear();
}

// Fills the update check, font, pattern, date format and skin controls from the globals. The
// columns and the language are filled elsewhere, by SetAllFields and Form_Load.
void Form17::FORM_LOAD_OLD() {
    Check1->setChecked(CheckAutomaticallForNewVersion);
    Text1->setText(Font_lfFaceName);
    // Each saved pattern goes through Text2 and the add handler, which gives it a description and
    // a reader like a typed one. ListView3 has to be empty beforehand, or the handler reports the
    // patterns as already existing.
    for (const QString& pattern : FilesTypesForScan) {
        Text2->setText(pattern);
        TavButton10_Click();
    }
    // The add handler clears the field only after adding a row, so a pattern it did not accept
    // would otherwise remain here.
    Text2->clear();
    Combo1->clear();
    Combo1->addItems(SettingsLists::DateFormats());
    Combo1->setCurrentIndex(int(SettingsLists::DateFormats().indexOf(CurrentDateFormatString)));
    QString skin = CurrentSkin.toLower().trimmed();
    // An unset skin is shown as Default.ini. The search below ignores case, so the lower-casing
    // above does not affect the match.
    if (skin.isEmpty()) skin = QStringLiteral("Default.ini");
    Combo2->clear();
    const QStringList skins = SettingsLists::SkinFiles(ProgramFolder() + QStringLiteral("/Skins"));
    Combo2->addItems(skins);
    // Stays -1 when the skin's file is not in the folder, which leaves Combo2 without a selection.
    int selected = -1;
    for (int i = 0; i < skins.size(); ++i)
        if (skins[i].compare(skin, Qt::CaseInsensitive) == 0) selected = i;
    Combo2->setCurrentIndex(selected);
}

// Copies the appearance, files and other pages into the globals and applies skin and fonts to the
// open windows. The shown columns and the language are left to Command1_Click.
void Form17::SAVE_COMMAND_OLD() {
    CurrentDateFormatString = Combo1->currentText();
    // No selection stores an empty name, which FORM_LOAD_OLD shows as Default.ini the next time.
    CurrentSkin = Combo2->currentIndex() >= 0 ? Combo2->currentText() : QString();
    if (main_) {
        ApplySkinToForm(main_, CurrentSkin);
        ApplyFontsToForm(main_);
        UpdateFonts();
        main_->FontsChanged();
    }
    // The Edit Track window takes them when it loads; a loaded one takes them now.
    if (Form3::IsLoaded()) {
        ApplySkinToForm(Form3::Instance(), CurrentSkin);
        ApplyFontsToForm(Form3::Instance());
    }
    // SaveFilesTypesForScan is given no list, so the new patterns have to be in the global before
    // the call. The old ones are kept for the case that the write fails.
    const QStringList previous = FilesTypesForScan;
    FilesTypesForScan = ScanPatterns();
    QString reason;
    if (SaveFilesTypesForScan(&reason)) {
        LoadFilesTypesForScan();
    } else {
        // The scans go on with the patterns that are on disk.
        FilesTypesForScan = previous;
        AppMessage::MsgBox(files::WriteFailureText(ScanPatternsFile(), reason),
                           vb::vbOKOnly | vb::vbExclamation, QString(), this);
    }
    // Reached after a failed write of the patterns too, so that failure does not hold back this
    // setting.
    CheckAutomaticallForNewVersion = Check1->isChecked();
}

// Applies everything and closes. The globals, the field table and the menu ticks are brought up to
// date before the main window sets up its grid and updates its records.
void Form17::Command1_Click() {
    SAVE_COMMAND_OLD();
    Current_Language = Combo3->currentIndex() >= 0 ? Combo3->currentText() : QString();
    // Case is ignored, so "Greek" and "greek" count as the same language and bring no restart
    // message.
    const bool newLanguage = Current_Language.compare(loadedLanguage_, Qt::CaseInsensitive) != 0;
    if (newLanguage)
        AppMessage::MsgBox(QStringLiteral("Cantorra Database must be restarted to load new language."),
                           vb::vbInformation, QStringLiteral("New Language"), this);
    VisibleFields = ShownColumns();
    // The index k stands for both the field's place in FieldTable and its entry in the columns
    // menu, so the two must keep the same order. VisibleFields carries the column order; the
    // Visible flag only says whether a field is shown.
    for (int k = 0; k < int(FieldTable.size()); ++k) {
        FieldInfo& field = FieldTable[size_t(k)];
        field.Visible = VisibleFields.contains(field.Name);
        if (main_)
            if (QAction* item = main_->MenuAction(QStringLiteral("SubColumns_menu"), k))
                item->setChecked(field.Visible);
    }
    if (main_) {
        main_->setGRID();
        // The headers read in the new language; a caption longer than the width its column
        // was given for the old one widens it.
        if (newLanguage) main_->FitHeadersToFont();
        QString where = QStringLiteral("last_command");
        QString display;
        main_->UpdateRecords_RozadGrid(where, display);
    }
    Unload();
}

void Form17::TavButton11_Click() {
    Unload();
}

// The font changes at once, as it does in TavButton3_Click. The date format and skin are only
// selected in their boxes and wait for Command1_Click. Columns, language, scan patterns and the
// update check are left alone.
void Form17::RestoreDefaultSettings() {
    if (AppMessage::MsgBox(QStringLiteral("Are you sure you want to restore default settings?"),
                           vb::vbYesNo | vb::vbQuestion, QStringLiteral("Restore Default Settings"),
                           this) != vb::vbYes)
        return;
    Font_lfFaceName = QStringLiteral("MS Sans Serif");
    Font_lfCharSet = QStringLiteral("161");
    Font_lfItalic = Font_lfStrikeOut = Font_lfUnderline = QStringLiteral("0");
    Font_lfWeight = QStringLiteral("400");
    Text1->setText(Font_lfFaceName);
    if (main_) {
        ApplyFontsToForm(main_);
        UpdateFonts();
        main_->FontsChanged();
    }
    Combo1->setCurrentIndex(Combo1->findText(QStringLiteral("mm/dd/yyyy")));
    // MatchFixedString ignores case, so a file named "default.ini" is found as well.
    Combo2->setCurrentIndex(Combo2->findText(QStringLiteral("Default.ini"), Qt::MatchFixedString));
}

// A window that Forms holds is unloaded there by name. One that Forms does not hold, or is already
// unloading, simply ends its dialog. Without the IsUnloading test, an unload in progress could
// start a second one.
void Form17::Unload() {
    if (Forms::Loaded(objectName()) == this && !Forms::IsUnloading(this))
        Forms::Unload(objectName());
    else
        done(QDialog::Rejected);
}

// Adds two habits to Text2: its content is selected when it gains focus, and Return or Enter adds
// the extension.
bool Form17::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text2) {
        if (event->type() == QEvent::FocusIn) {
            // The field handles the focus event, and a mouse press that caused it, after this
            // filter, which could undo a selection made now. The zero timer selects once control
            // is back in the event loop.
            QTimer::singleShot(0, Text2, &QLineEdit::selectAll);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                TavButton10_Click();
                // Stops the key here; passed on, it could reach the dialog and press a default
                // button.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// While Forms holds the window, closing goes through the Cancel handler and so through Unload.
// During an unload, or for a window Forms does not hold, QDialog ends it directly, which keeps the
// two from calling each other in a circle.
void Form17::reject() {
    if (Forms::IsUnloading(this) || Forms::Loaded(objectName()) != this)
        QDialog::reject();
    else
        TavButton11_Click();
}

// Escape goes straight to the Cancel handler and stops there, so QDialog does not reject the
// window a second time.
void Form17::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        TavButton11_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Stores a factory and creates no window yet. The lambda holds a QPointer and not the raw pointer,
// so a dialog created after the main window is gone receives null, which the tests of main_ allow
// for.
void RegisterForm17(Form1* mainWindow) {
    const QPointer<Form1> owner(mainWindow);
    Forms::Register(QStringLiteral("Form17"), [owner]() -> QWidget* { return new Form17(owner); });
}
