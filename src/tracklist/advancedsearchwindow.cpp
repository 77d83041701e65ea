/*
 * Turns up to five rows of field, operator, value and connector into a WHERE text, lists the
 * matching tracks in the window's own grid and passes the text to the main window through the
 * host. A search first checks which catalogue is open, then builds the texts, then runs the query;
 * applying the filter repeats the first two steps and hands the texts over. The enabled state of
 * TavButton3 doubles as the sign that a result worth applying exists, and busy_ keeps a second
 * search from starting inside the first. Catalogue connections are opened for one read and closed
 * again straight after it.
 */
#include "advancedsearchwindow.h"

#include "advancedsearchhost.h"
#include "button/tavbutton.h"
#include "controlnames.h"
#include "dao/daoerror.h"
#include "fieldtable.h"
#include "fonts.h"
#include "forms.h"
#include "gradcontainer/ucgradcontainer.h"
#include "grid/gridicons.h"
#include "grid/rozadgridcontrol.h"
#include "gridfill.h"
#include "lookvalues.h"
#include "runguard.h"
#include "searchcondition.h"
#include "skin.h"
#include "tracklistquery.h"
#include "translate.h"
#include "waitcursor.h"
#include "windowhelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>

namespace {

// Twips of the design, 15 to a pixel.
constexpr int tw(int twips) {
    // Integer division drops the remainder: 2180 twips give 145 pixels, not 145.33.
    return twips / 15;
}

// Returns the widget it was given, so creation and naming fit in one expression. An index of 0 or
// more marks a member of a control array; the default of -1 leaves the index unset.
template <typename W> W* named(W* w, const char* name, int index = -1) {
    w->setObjectName(QLatin1String(name));
    if (index >= 0) SetControlIndex(w, index);
    return w;
}

const QString kTitle = QStringLiteral("Advanced Search");
const QString kNotRun = QStringLiteral("The search did not run.");
// Positions in the list that searchIcons builds, counted from 0: TASK is 0, CHECKHEADER 4, FLAG 7,
// so CHECK is 8 and UNCHECK 9. Adding or removing a key there shifts these two.
constexpr int kIconCheck = 8;
constexpr int kIconUncheck = 9;
constexpr int kYieldEvery = 200;

// ilsIcons: the keys in their positions; only the tick pictures are drawn by the grid.
vbalImageList searchIcons() {
    const vbalImageList standard = StandardGridIcons();
    vbalImageList list;
    // The empty icons only hold places. Without them the tick pictures would move down and the
    // fixed indices 8 and 9 would point elsewhere.
    for (const char* key : {"TASK", "ICONHEADER", "PRIORITYHEADER", "FLAGHEADER"})
        list.Add(QLatin1String(key), QIcon());
    list.Add(QStringLiteral("CHECKHEADER"), standard.Icon(QStringLiteral("CHECKHEADER")));
    for (const char* key : {"LOW", "HIGH", "FLAG"})
        list.Add(QLatin1String(key), QIcon());
    list.Add(QStringLiteral("CHECK"), standard.Icon(QStringLiteral("CHECK")));
    list.Add(QStringLiteral("UNCHECK"), standard.Icon(QStringLiteral("UNCHECK")));
    return list;
}

TavButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QRect& r) {
    auto* b = named(new TavButton(parent), name);
    b->setStyle(5);
    b->setCaption(caption);
    b->setGeometry(r);
    return b;
}

} // namespace

Form9::Form9(AdvancedSearchHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(kTitle);
    // The icons and the controls must exist before Form_Load, which fills the lists and gives the
    // grid its image list.
    ilsIcons_ = searchIcons();
    buildControls();
    Form_Load();
}

Form9::~Form9() {
    Data1_.CloseDatabase();
    Data11_.CloseDatabase();
}

void Form9::buildControls() {
    setFixedSize(tw(11535), tw(7470));
    ucGradContainer1 = named(new ucGradContainer(this), "ucGradContainer1");
    ucGradContainer1->setCaption(QString());
    ucGradContainer1->setHeaderVisible(false);
    ucGradContainer1->setBackColor1(0x404040);
    ucGradContainer1->setBackColor2(0xC0C0C0);
    ucGradContainer1->setGeometry(0, 0, width(), height());

    Frame1 = named(new ucGradContainer(ucGradContainer1), "Frame1");
    Frame1->setCaption(QStringLiteral("Filter"));
    Frame1->setGeometry(tw(120), tw(240), tw(8475), tw(2180));
    // With no caption band the first row starts at tw(320), 21 pixels, and the others follow 24
    // pixels apart: 45, 69, 93, 117. A band higher than 17 pixels pushes all of them down
    // together.
    const int header = Frame1->HeaderVisible() ? Frame1->HeaderHeight() : 0;
    for (int i = 0; i < kRows; ++i) {
        // Below the caption band, one row every 360 twips.
        const int top = qMax(tw(320), header + 4) + tw(360) * i;
        Combo1[i] = named(new QComboBox(Frame1), "Combo1", i);
        Combo1[i]->setGeometry(tw(120), top, tw(2055), tw(325));
        Combo2[i] = named(new QComboBox(Frame1), "Combo2", i);
        Combo2[i]->setGeometry(tw(2160), top, tw(1455), tw(325));
        Text1[i] = named(new QLineEdit(Frame1), "Text1", i);
        Text1[i]->setGeometry(tw(3600), top, tw(3800), tw(325));
        // The filter is how the window learns that a value box got the focus or that Enter was
        // pressed in it.
        Text1[i]->installEventFilter(this);
        Combo3[i] = named(new QComboBox(Frame1), "Combo3", i);
        Combo3[i]->setGeometry(tw(7425), top, tw(860), tw(325));
        // Hidden but still created, so loops over the rows can treat all five alike.
        if (i == kRows - 1) Combo3[i]->hide(); // nothing below the last row
        // The activated signal comes only from a choice made by the user. Changes made in code
        // with setCurrentIndex do not reach these handlers, so such code has to set the enabled
        // states itself.
        connect(Combo1[i], qOverload<int>(&QComboBox::activated), this, [this, i](int) { Combo1_Click(i); });
        connect(Combo2[i], qOverload<int>(&QComboBox::activated), this, [this, i](int) { Combo2_Click(i); });
    }

    TavButton2 = makeButton(ucGradContainer1, "TavButton2", QStringLiteral("Search"),
                            QRect(tw(8760), tw(240), tw(2655), tw(375)));
    TavButton3 = makeButton(ucGradContainer1, "TavButton3", QStringLiteral("Apply Filter"),
                            QRect(tw(8760), tw(720), tw(2655), tw(375)));
    TavButton3->setEnabled(false);
    TavButton4 = makeButton(ucGradContainer1, "TavButton4", QStringLiteral("Clear Filter"),
                            QRect(tw(8760), tw(1320), tw(2655), tw(375)));
    TavButton1 = makeButton(ucGradContainer1, "TavButton1", QStringLiteral("Cancel"),
                            QRect(tw(8760), tw(2020), tw(2655), tw(375)));
    connect(TavButton2, &TavButton::Click, this, &Form9::Search_Click);
    connect(TavButton3, &TavButton::Click, this, &Form9::ShowInMainWindow_Click);
    connect(TavButton4, &TavButton::Click, this, &Form9::ClearConditions_Click);
    connect(TavButton1, &TavButton::Click, this, &Form9::Cancel_Click);

    RozadGrid1 = named(new RozadGridControl(ucGradContainer1), "RozadGrid1");
    RozadGrid1->setGeometry(tw(120), tw(2520), tw(11295), tw(4455));
    RozadGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RozadGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);

    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    // The bar takes what is left below 473 pixels of the 498 in height, which is 25.
    StatusBar1->setGeometry(0, tw(7095), width(), height() - tw(7095));
    statusPanel_ = new QLabel(StatusBar1);
    // Plain text keeps Qt from reading a status text as markup.
    statusPanel_->setTextFormat(Qt::PlainText);
    statusPanel_->setContentsMargins(4, 0, 4, 0);
    StatusBar1->addWidget(statusPanel_, 1);

    Frame2 = named(new QFrame(this), "Frame2");
    Frame2->hide();
}

void Form9::Form_Load() {
    ApplySkinToForm(this, CurrentSkin);
    ApplyFontsToForm(this);
    // Runs after the fonts have been applied to the form, because the grid copies its font from
    // Frame2.
    UpdateFonts();
    SetBackColor(this, 0xC0C0C0);
    Frame1->setBackColor1(0xC0C0C0);
    setWindowIcon(host_.SearchIcon());

    for (int i = 0; i < kRows; ++i) {
        Combo2[i]->addItems(SearchCondition::Operators());
        // Filling an empty combo box selects its first entry; -1 takes that back, so a new row
        // starts without an operator.
        Combo2[i]->setCurrentIndex(-1);
        Combo3[i]->addItems({QStringLiteral("and"), QStringLiteral("or")});
        Combo3[i]->setCurrentIndex(0);
        // A connector means something only when the row below has a field; Combo1_Click enables it
        // then.
        Combo3[i]->setEnabled(false);
    }
    // Needs the operators already in the lists, since the size hint is measured from their
    // entries.
    fitOperatorLists();
    followCatalogue();
    setGRID();
    CenterForm(this);
    TranslateForm(this, Current_Language);
}

void Form9::fitOperatorLists() {
    // The longest operator ("Is Not Empty") whole in the window's font: the operator list takes
    // the room it needs from the value box beside it.
    const int needed = Combo2[0]->sizeHint().width();
    for (int i = 0; i < kRows; ++i) {
        const QRect op = Combo2[i]->geometry();
        const QRect value = Text1[i]->geometry();
        // If the list is 97 pixels wide and needs 120, it grows by 23 and the value box gives up
        // 23 on its left. The right edge of the value box stays put, so the connector beside it is
        // not covered.
        const int grow = needed - op.width();
        if (grow <= 0) continue;
        Combo2[i]->setGeometry(op.adjusted(0, 0, grow, 0));
        Text1[i]->setGeometry(value.adjusted(grow, 0, 0, 0));
    }
}

void Form9::followCatalogue() {
    const QString now = host_.CatalogueFile();
    // An empty column list counts as not read, so a catalogue that could not be opened is tried
    // again at the next call even though its name is the same.
    if (now == catalogue_ && !fieldNames_.isEmpty()) return;
    // Worked out before catalogue_ is overwritten. The first catalogue of the window is no switch,
    // as no earlier result could belong to another one.
    const bool switched = !catalogue_.isEmpty() && now != catalogue_;
    catalogue_ = now;
    // Emptied before the read, so that a failure cannot leave the columns of the previous
    // catalogue on offer.
    fieldNames_.clear();
    fieldTypes_.clear();
    try {
        Data1_.SetDatabaseName(catalogue_);
        Data1_.SetRecordSource(QStringLiteral("MediaFiles"));
        Data1_.Refresh();
        dao::Fields& fields = Data1_.Recordset()->Fields();
        // The first column is left out by starting at 1, and so are names ending in "ID". Neither
        // gets an entry in fieldTypes_, so GetFieldType answers Other for them.
        for (int i = 1; i < fields.Count(); ++i) {
            const QString name = fields.Item(i).Name();
            if (name.endsWith(QLatin1String("ID"))) continue;
            fieldNames_ << name;
            fieldTypes_.insert(name, fields.Item(i).Type());
        }
    } catch (const std::exception&) {
        // No catalogue to read: the lists offer no column.
    }
    // Nothing stays open: the catalogue may be compacted, copied or locked meanwhile.
    Data1_.CloseDatabase();
    fillFieldLists();
    // Rows listed from the earlier catalogue do not answer for the new one; this also disables
    // TavButton3, which ShowInMainWindow_Click tests after calling here.
    if (switched) clearResult();
}

void Form9::clearResult() {
    RozadGrid1->Clear();
    resultRows_ = 0;
    TavButton3->setEnabled(false);
}

void Form9::fillFieldLists() {
    for (int i = 0; i < kRows; ++i) {
        const QString chosen = Combo1[i]->currentText();
        Combo1[i]->clear();
        Combo1[i]->addItem(QStringLiteral("-"));
        Combo1[i]->addItems(fieldNames_);
        // The choice is restored by its text, not its position, as the columns may have moved. A
        // column the new catalogue lacks gives -1 from findText and leaves the row blank.
        Combo1[i]->setCurrentIndex(chosen.isEmpty() ? -1 : Combo1[i]->findText(chosen, Qt::MatchExactly));
    }
}

void Form9::UpdateFonts() {
    RozadGrid1->setFont(Frame2->font());
}

QVariant Form9::iconIndexForKey(const QString& sKey) const {
    if (sKey == QLatin1String("CHECK")) return kIconCheck;
    if (sKey == QLatin1String("UNCHECK")) return kIconUncheck;
    // The invalid value lets a caller tell an unknown key from a real index; setGRID turns it into
    // -1.
    return QVariant();
}

bool Form9::IsGridRowSelected(int sRow) const {
    // Grid rows count from 1, so 0 is outside the range as well.
    if (sRow < 1 || sRow > RozadGrid1->Rows()) return false;
    return RozadGrid1->CellIcon(sRow, 1) != kIconUncheck;
}

int Form9::GetFieldType(const QString& sName) const {
    const auto it = fieldTypes_.find(sName);
    return it == fieldTypes_.end() ? int(SearchCondition::Other) : SearchCondition::TypeClassOf(*it);
}

void Form9::setGRID() {
    RozadGrid1->setImageList(ilsIcons_);
    RozadGrid1->setGridLines(false);
    SetBackColor(RozadGrid1, 0x404040);
    SetForeColor(RozadGrid1, 0x80FF80);
    QPalette p = RozadGrid1->palette();
    p.setColor(QPalette::AlternateBase, QColor(0x21, 0x21, 0x21));
    RozadGrid1->setPalette(p);
    RozadGrid1->setAlternatingRowColors(true);
    RozadGrid1->setRedraw(false);
    // Removed from the last to the first, so the numbers of the columns still to go do not change.
    for (int c = RozadGrid1->Columns(); c >= 1; --c)
        RozadGrid1->RemoveColumn(c);
    const QVariant header = iconIndexForKey(QStringLiteral("CHECKHEADER"));
    RozadGrid1->AddColumn(QStringLiteral("Complete"), QString(), Qt::AlignLeft,
                          header.isValid() ? header.toInt() : -1, 25, true, true, RozadGridControl::SortIcon);
    for (const FieldInfo& f : FieldTable) {
        // A name listed twice in FieldTable gets one column, at its first place.
        // UpdateRecords_RozadGrid picks its names by the same rule, and the two must stay in step
        // or values land under the wrong heading.
        if (!f.Visible || RozadGrid1->ColumnIndex(f.Name) > 0) continue;
        RozadGrid1->AddColumn(f.Name, f.Name, Qt::AlignLeft, -1, f.Width, true, false,
                              f.SortType == FieldSort::Numeric ? RozadGridControl::SortNumeric
                                                               : RozadGridControl::SortDefault);
    }
    // Added last, so that the field columns keep their positions from 2 onward.
    RozadGrid1->AddColumn(QStringLiteral("ID"), QStringLiteral("ID"), Qt::AlignLeft, -1, 0, false);
    RozadGrid1->setRedraw(true);
}

bool Form9::UpdateRecords_RozadGrid(const QString& sWHEREcluse) {
    RozadGrid1->setRedraw(false);
    QStringList names;
    for (const FieldInfo& f : FieldTable)
        if (f.Visible && !names.contains(f.Name)) names << f.Name;
    std::shared_ptr<dao::Recordset> rs;
    try {
        const auto query = TrackListQuery::GridSelect(names, sWHEREcluse);
        // Thrown so that a query that could not be built takes the same way out as one the engine
        // refuses: connection closed, redraw on again, message shown.
        if (!query) throw dao::DaoError(3075, QStringLiteral("A column name cannot be written in a query."));
        Data11_.SetDatabaseName(catalogue_);
        Data11_.SetRecordSource(*query);
        Data11_.Refresh();
        rs = Data11_.Recordset();
    } catch (const dao::DaoError& e) {
        // Closed before the message box, which may stay up for long while the catalogue is needed
        // elsewhere.
        Data11_.CloseDatabase();
        RozadGrid1->setRedraw(true);
        host_.Warn(e.description(), QCoreApplication::applicationName(), this);
        return false;
    } catch (const std::exception& e) {
        Data11_.CloseDatabase();
        RozadGrid1->setRedraw(true);
        host_.Warn(QString::fromLocal8Bit(e.what()), QCoreApplication::applicationName(), this);
        return false;
    }

    // The query has opened by now. Clearing any earlier would lose the previous result when it
    // fails.
    RozadGrid1->Clear();
    int rows = 0;
    try {
        if (rs->Eof()) {
            // An empty answer shows one blank row, but rows stays 0, so it is not counted as a
            // match.
            RozadGrid1->setRows(1);
        } else {
            const int columns = rs->Fields().Count();
            rs->MoveFirst();
            while (!rs->Eof()) {
                RozadGrid1->AddRow();
                ++rows;
                RozadGrid1->setCellIcon(rows, 1, kIconUncheck);
                // Column 1 holds the tick, so field 0 of the recordset goes to grid column 2,
                // field 1 to column 3. The second test stops at the grid's last column if the
                // query returns more fields.
                for (int c = 0; c < columns && c + 2 <= RozadGrid1->Columns(); ++c)
                    RozadGrid1->setCellText(rows, c + 2,
                                            GridFill::CellText(rs->Fields(c).Value(), host_.DateFormat()));
                // Runs at rows 200, 400 and so on, to keep the window alive during a long list.
                // Clicks on Search or Apply Filter served here are turned away while busy_ is set.
                if (rows % kYieldEvery == 0) QCoreApplication::processEvents();
                rs->MoveNext();
            }
        }
    } catch (const std::exception&) {
        // A row that cannot be read ends the list with the rows read so far.
    }
    Data11_.CloseDatabase();
    RozadGrid1->setRedraw(true);
    resultRows_ = rows;
    return true;
}

QString Form9::BuildSearchCondition() {
    std::vector<SearchConditionRow> rows;
    for (int i = 0; i < kRows; ++i)
        rows.push_back(
            {Combo1[i]->currentText(), Combo2[i]->currentText(), Text1[i]->text(), Combo3[i]->currentText()});
    const SearchConditionResult built = SearchCondition::Build(
        rows, [this](const QString& name) { return GetFieldType(name); }, host_.DateFormat());
    // The builder used "=" for these rows in place of the chosen operator; the boxes are set to
    // match, so the window shows the condition that was really built.
    for (int i : built.switchedToEquals)
        Combo2[i]->setCurrentIndex(Combo2[i]->findText(QStringLiteral("=")));
    SearchWhere_ = built.where;
    SearchDisplay_ = built.display;
    refused_ = built.refused();
    if (refused_) {
        // The rows shown answered other conditions: none stays as if it answered these.
        clearResult();
        setStatusText(kNotRun);
        host_.Warn(built.message, kTitle, this);
        // The focus goes to what the user has to correct: the field list when no field was chosen,
        // otherwise the value, selected so that typing replaces it.
        if (built.missingField) {
            Combo1[built.refusedRow]->setFocus(Qt::OtherFocusReason);
        } else {
            Text1[built.refusedRow]->setFocus(Qt::OtherFocusReason);
            Text1[built.refusedRow]->selectAll();
        }
    }
    return SearchWhere_;
}

void Form9::Combo1_Click(int Index) {
    // Row 0 has no row above it and so no connector to switch. Choosing a field in row 2 enables
    // Combo3[1], the connector between rows 1 and 2; choosing "-" disables it again.
    if (Index < 1 || Index >= kRows) return;
    const QString field = Combo1[Index]->currentText();
    Combo3[Index - 1]->setEnabled(!field.isEmpty() && field != QLatin1String("-"));
}

void Form9::Combo2_Click(int Index) {
    if (Index < 0 || Index >= kRows) return;
    // Only the enabled state changes; a value already typed stays in the box for when an operator
    // that takes one is chosen again.
    Text1[Index]->setEnabled(SearchCondition::TakesValue(Combo2[Index]->currentText()));
}

void Form9::Text1_GotFocus(int Index) {
    if (Index < 0 || Index >= kRows) return;
    // After the focus change has placed the cursor.
    QTimer::singleShot(0, Text1[Index], &QLineEdit::selectAll);
}

void Form9::Text1_KeyPress(int Index, int& KeyAscii) {
    Q_UNUSED(Index);
    // 13 is the code eventFilter passes for both Enter keys.
    if (KeyAscii == 13) Search_Click();
}

void Form9::Search_Click() {
    // Held for the whole handler, because the event loop turns while rows are read and could
    // deliver another click or Enter.
    const RunGuard searching(busy_);
    if (!searching) return;
    // Comes before the build, which needs the column types of the catalogue that is open now.
    followCatalogue();
    BuildSearchCondition();
    // Reached with no usable condition or after a refused value. The refusal has already emptied
    // the grid; otherwise the rows of the last search stay.
    if (SearchWhere_.trimmed().isEmpty()) return;
    bool ran = false;
    {
        WaitCursor wait;
        ran = UpdateRecords_RozadGrid(SearchWhere_);
    }
    if (!ran) {
        // The engine refused the query: the rows of the last search are not its answer.
        clearResult();
        setStatusText(kNotRun);
        return;
    }
    // Judged by rows read from the catalogue, not by grid rows, since an empty answer still shows
    // a blank one.
    TavButton3->setEnabled(resultRows_ > 0);
    setStatusText(resultRows_ == 1 ? QStringLiteral("1 match found.")
                                   : QString::number(resultRows_) + QStringLiteral(" matches found."));
}

void Form9::ShowInMainWindow_Click() {
    if (!TavButton3->isEnabled() || busy_) return;
    followCatalogue();
    // A catalogue that changed since the search leaves nothing to apply.
    if (!TavButton3->isEnabled()) return;
    // Built again from the rows as they stand now, so conditions edited after the last search are
    // the ones applied.
    BuildSearchCondition();
    // A refused value has been reported; the main list stays as it is.
    if (refused_) return;
    // The host takes both texts by reference and may change them; the copies keep the window's own
    // texts as built.
    QString where = SearchWhere_;
    QString display = SearchDisplay_;
    host_.ShowInMainWindow(where, display);
    close();
}

void Form9::ClearConditions_Click() {
    for (int i = 0; i < kRows; ++i) {
        Combo1[i]->setCurrentIndex(-1);
        Combo2[i]->setCurrentIndex(-1);
        Combo3[i]->setCurrentIndex(0);
        // Set by hand, as resetting the lists in code does not run the click handlers. The same
        // goes for the value boxes, which an operator without a value may have disabled.
        Combo3[i]->setEnabled(false);
        Text1[i]->clear();
        Text1[i]->setEnabled(true);
    }
    clearResult();
    // Brings SearchWhere and SearchDisplay into line with the emptied rows, so no caller reads the
    // old condition.
    BuildSearchCondition();
}

void Form9::Cancel_Click() {
    close();
}

QString Form9::StatusText() const {
    return statusPanel_->text();
}

void Form9::setStatusText(const QString& text) {
    statusPanel_->setText(text);
}

void Form9::closeEvent(QCloseEvent* event) {
    // Hidden, not unloaded, until the program marks the window for its exit
    // (or unloads it by code).
    if (property("Tag").toString().isEmpty() && !Forms::IsUnloading(this)) {
        // Ignoring the event stops Qt from finishing the close, so the conditions and the result
        // are still there when the window is shown again.
        event->ignore();
        hide();
        return;
    }
    event->accept();
}

void Form9::reject() {
    // QDialog calls this for Escape and would hide the dialog without a close event. Going through
    // close() gives Escape the same path as the Cancel button.
    close();
}

void Form9::showEvent(QShowEvent* event) {
    // Another catalogue may have been opened while the window was hidden; the lists are brought up
    // to date before it appears.
    followCatalogue();
    QDialog::showEvent(event);
}

bool Form9::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < kRows; ++i) {
        if (watched != Text1[i]) continue;
        if (event->type() == QEvent::FocusIn) {
            Text1_GotFocus(i);
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                int code = 13;
                Text1_KeyPress(i, code);
                // The key ends here, so the dialog does not act on Enter as well. Focus events and
                // other keys go on to the base class and reach the box as usual.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
