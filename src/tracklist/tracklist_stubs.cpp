// First form of the main window's track list, enough for the start-up and
// the shutdown to run: the field table, the grid's columns and a plain fill,
// the tree's mode list with its four fixed nodes, the list of saved views
// (their files are not read yet), the search history file and the side
// panel toggles. The track-list part replaces this file with the real
// procedures; the commands it leaves empty do nothing yet.
#include "form1.h"

#include "appglobals.h"
#include "controls.h"
#include "dao/dao.h"
#include "fieldtable.h"
#include "programfolder.h"
#include "settingsstore.h"
#include "statusbarpanels.h"
#include "textlines.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Data role of the grid's header items that holds the column key. setGRID writes it and
// GridColumnWidth searches by it, so both must use the same role.
constexpr int kKeyRole = Qt::UserRole + 1;

QString searchHistoryFile() {
    return ProgramFolder() + QStringLiteral("/search.ini");
}

// Chooses the sort code by name first and by engine type second; a type the switch does not list
// keeps 0.
qint16 sortTypeOf(const QString& name, int daoType) {
    const QString lower = name.toLower();
    qint16 sort = 0;
    if (lower == QLatin1String("rating")) {
        sort = 2;
    } else {
        switch (daoType) {
        case dao::dbText:
            sort = 0;
            break;
        case dao::dbByte:
        case dao::dbInteger:
        case dao::dbLong:
        case dao::dbCurrency:
        case dao::dbSingle:
        case dao::dbDouble:
            sort = 1;
            break;
        case dao::dbDate:
            sort = 10;
            break;
        case dao::dbBoolean:
            sort = 11;
            break;
        case dao::dbMemo:
            sort = 3;
            break;
        default:
            break;
        }
    }
    // This stands after the switch so that it overrides the type's code: a text column named Year
    // gets 0 above and leaves with 1.
    if (lower == QLatin1String("trackno") || lower == QLatin1String("year")) sort = 1;
    return sort;
}

// The column list of the grid query: " Title, Artist, ID".
QString columnList() {
    QString list;
    for (const QString& name : VisibleFields)
        list += QLatin1Char(' ') + name + QLatin1Char(',');
    // The loop leaves a comma after the last name. Without visible fields the list is empty and
    // the result is just " ID", so the SELECT built from it still names a column.
    if (list.endsWith(QLatin1Char(','))) list.chop(1);
    list += list.isEmpty() ? QStringLiteral(" ID") : QStringLiteral(", ID");
    return list;
}

// Blanks out the first upper-case WHERE and trims the ends, for the status bar: " WHERE [Album] =
// 'Unknown'" becomes "[Album] = 'Unknown'". A text without that word is only trimmed.
QString stripWhereKeyword(QString text) {
    const int at = text.indexOf(QLatin1String("WHERE"));
    if (at >= 0) text.replace(at, 5, QStringLiteral("     "));
    return text.trimmed();
}

// Fills a row that already exists. Field j goes to column j + 1, because column 0 is the
// "Complete" column; this matches setGRID only while columnList names the visible fields in the
// same order, with ID last.
void fillRow(QTableWidget* grid, int row, dao::Recordset& rs) {
    grid->setItem(row, 0, new QTableWidgetItem());
    const int n = rs.Fields().Count();
    for (int j = 0; j < n; ++j) {
        dao::Field& f = rs.Fields(j);
        QString text;
        const QVariant v = f.Value();
        // A Null rating converts to 0 and shows as "0", where other Null fields show a single
        // blank.
        if (f.Name() == QLatin1String("Rating")) {
            text = QString::number(v.toInt());
        } else {
            text = v.isNull() ? QStringLiteral(" ") : v.toString();
            // Only the part before the first carriage return is shown, so a text of several such
            // lines takes one line in its cell.
            const int cr = text.indexOf(QLatin1Char('\r'));
            if (cr >= 0) text.truncate(cr);
        }
        grid->setItem(row, j + 1, new QTableWidgetItem(text));
    }
}

} // namespace

// Rebuilds FieldTable and the column menu from the fields of Data18's recordset, which must be
// open by then. VisibleFields decides which entries are marked visible and ticked.
void Form1::BuildFieldTable() {
    FieldTable.clear();
    QMenu* columns = Menu(QStringLiteral("columns_menu"));
    auto rs = Data18.Recordset();
    dao::Fields& fields = rs->Fields();
    int k = 0;
    for (int i = 0; i < fields.Count(); ++i) {
        const dao::Field& f = fields.Item(i);
        // Names ending in upper-case "ID" get no entry, and k does not advance for them. That is
        // why k, not i, is the index shared by FieldTable and the menu: with ID, Title, Artist,
        // Title has i = 1 but k = 0.
        if (f.Name().endsWith(QLatin1String("ID"))) continue;
        FieldInfo info;
        info.Name = f.Name();
        info.SortType = sortTypeOf(f.Name(), f.Type());
        info.Width = 100;
        info.Visible = VisibleFields.contains(info.Name);
        FieldTable.push_back(info);
        // An entry that an earlier call made is reused and only gets its text and tick again, so
        // repeated calls neither double the menu nor connect the handler twice.
        QAction* item = MenuAction(QStringLiteral("SubColumns_menu"), k);
        if (!item && columns) {
            item = new QAction(columns);
            item->setObjectName(QStringLiteral("SubColumns_menu"));
            item->setProperty("index", k);
            item->setCheckable(true);
            const int index = k;
            connect(item, &QAction::triggered, this, [this, item, index] {
                // Qt has already flipped a checkable action when it emits triggered, so this flips
                // it back. setChecked does not emit triggered, so the handler is not entered
                // again.
                item->setChecked(!item->isChecked()); // the handler owns the tick
                SubColumns_menu_Click(index);
            });
            columns->addAction(item);
        }
        if (item) {
            item->setVisible(true);
            item->setText(info.Name);
            item->setChecked(info.Visible);
        }
        ++k;
    }
    bool any = false;
    for (const FieldInfo& f : FieldTable)
        any = any || f.Visible;
    if (!any) {
        // Combo5_Click returns at once while ViewLoadEnabled is false. The flag is raised just for
        // this selection of the first view, needed when no field of the table is visible.
        ViewLoadEnabled = true;
        Combo5->setListIndex(0);
        ViewLoadEnabled = false;
    }
}

// Lays the grid out as "Complete", the visible fields in order, then a hidden ID column. With
// three visible fields that is five columns, the fields at 1 to 3 and ID at 4.
void Form1::setGRID() {
    RozadGrid1->setUpdatesEnabled(false);
    // Going through zero columns drops the old headers and cells, so nothing of the previous
    // layout remains under the new keys.
    RozadGrid1->setColumnCount(0);
    RozadGrid1->setColumnCount(VisibleFields.size() + 2);
    auto header = [](const QString& key, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setData(kKeyRole, key);
        return item;
    };
    RozadGrid1->setHorizontalHeaderItem(0, header(QStringLiteral("Complete"), QString()));
    RozadGrid1->setColumnWidth(0, 25);
    int column = 1;
    for (const QString& name : VisibleFields) {
        bool ok = false;
        int width =
            SettingsStore::Read(QStringLiteral("sWidth_") + name, QString::number(GetDefaultFieldWidth(name)))
                .toInt(&ok);
        // A saved width that is not a number gives way to the field's default. Then any width of 5
        // or less, saved or default, becomes 40, so that a column cannot come back too narrow to
        // see or grab.
        if (!ok) width = GetDefaultFieldWidth(name);
        if (width <= 5) width = 40;
        RozadGrid1->setHorizontalHeaderItem(column, header(name, name));
        RozadGrid1->setColumnWidth(column, width);
        ++column;
    }
    RozadGrid1->setHorizontalHeaderItem(column, header(QStringLiteral("ID"), QStringLiteral("ID")));
    RozadGrid1->setColumnHidden(column, true);
    RozadGrid1->setUpdatesEnabled(true);
}

// Finds the column by its key, not by its position, and gives -1 when the grid has no such column;
// SaveColumnWidths relies on that to skip the field.
int Form1::GridColumnWidth(const QString& key) const {
    for (int c = 0; c < RozadGrid1->columnCount(); ++c) {
        const QTableWidgetItem* h = RozadGrid1->horizontalHeaderItem(c);
        if (h && h->data(kKeyRole).toString() == key) return RozadGrid1->columnWidth(c);
    }
    return -1;
}

void Form1::FillTreeModeList() {
    static const char* const kModes[] = {"Artist+Album",
                                         "Format+Artist",
                                         "Album+Artist",
                                         "Composer+Album",
                                         "Year+Artist",
                                         "Genre",
                                         "Genre+Artist",
                                         "Title First Letter+Artist",
                                         "Artist First Letter+Artist"};
    // Clearing, filling and selecting would each emit change signals. They are held back, and
    // Combo1_Click is called once at the end, when the list is complete.
    Combo1->blockSignals(true);
    Combo1->clear();
    for (const char* mode : kModes)
        Combo1->addItem(QString::fromLatin1(mode));
    bool ok = false;
    int index = SettingsStore::Read(QStringLiteral("TreeIndex"), QStringLiteral("0")).toInt(&ok);
    // A saved index that is not a number or lies outside the list falls back to the first mode;
    // with nine modes, 8 is the last one accepted.
    if (!ok || index < 0 || index >= Combo1->count()) index = 0;
    Combo1->setCurrentIndex(index);
    Combo1->blockSignals(false);
    Combo1_Click();
}

// Rebuilds the tree's fixed nodes. TreeRebuilding keeps the method from entering itself and makes
// vbalTreeView1_NodeClick ignore clicks raised while nodes are cleared and added.
void Form1::Combo1_Click() {
    if (TreeRebuilding) return;
    TreeRebuilding = true;
    vbalTreeView1->clear();
    struct Fixed {
        const char* key;
        QString caption;
        QColor colour;
        bool bold;
    };
    const Fixed fixed[] = {{"last_200", CaptionLast200Tracks, QColor(0x80, 0xFF, 0x80), true},
                           {"without_artist", CaptionTracksWithoutArtist, QColor(0xFF, 0x80, 0x40), false},
                           {"without_album", CaptionTracksWithoutAlbum, QColor(0xFF, 0x80, 0x40), false},
                           {"all_database", CaptionEntireDatabase, QColor(Qt::white), true}};
    for (const Fixed& f : fixed) {
        auto* node = new QTreeWidgetItem(vbalTreeView1, {f.caption});
        // The node click handler picks its filter by this key, not by the caption, so the two sets
        // of key strings must stay equal.
        node->setData(0, Qt::UserRole, QString::fromLatin1(f.key));
        node->setForeground(0, f.colour);
        QFont font = node->font(0);
        font.setBold(f.bold);
        node->setFont(0, font);
        node->setIcon(0, ImageList2.Icon(5));
    }
    TreeRebuilding = false;
}

// Turns the node's key into a filter and lists it. Clicks are ignored during a tree rebuild, a
// grid fill or another click; a node with an unknown key changes nothing.
void Form1::vbalTreeView1_NodeClick(QTreeWidgetItem* node) {
    if (TreeRebuilding || TreeClickBusy || GridLoading || !node) return;
    TreeClickBusy = true;
    const QString key = node->data(0, Qt::UserRole).toString();
    QString where;
    QString display;
    if (key == QLatin1String("last_200")) {
        display = QStringLiteral("Last 200 tracks added");
        // The number is the highest row index, counted from 0, so 199 lists up to 200 tracks.
        UpdateRecords_RozadGrid_LastAdded(where, display, 199);
    } else if (key == QLatin1String("without_artist")) {
        where = QStringLiteral(" WHERE [Artist] = 'Unknown'");
        display = QStringLiteral("Tracks Without Artist");
        UpdateRecords_RozadGrid(where, display);
    } else if (key == QLatin1String("without_album")) {
        where = QStringLiteral(" WHERE [Album] = 'Unknown'");
        display = QStringLiteral("Tracks Without Album");
        UpdateRecords_RozadGrid(where, display);
    } else if (key == QLatin1String("all_database")) {
        display = QStringLiteral("Entire Database");
        UpdateRecords_RozadGrid(where, display);
    }
    TreeClickBusy = false;
}

// Lists the view files and selects the one in use, or the first when none matches. An empty folder
// selects nothing.
void Form1::GetViews() {
    int select = 0;
    const QDir views(ProgramFolder() + QStringLiteral("/Views"));
    const QStringList files =
        views.entryList({QStringLiteral("*.vin")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    const QString current = CurrentView.toLower();
    for (const QString& file : files) {
        if (!file.endsWith(QLatin1String(".vin"), Qt::CaseInsensitive)) continue;
        Combo5->AddItem(file);
        const QString lower = file.toLower();
        // CurrentView may carry a folder before the file name, so only its end is compared,
        // without letter case: "Views/Main.vin" matches "main.vin". When several files match, the
        // last one listed wins.
        if (current.size() >= lower.size() && current.right(lower.size()) == lower)
            select = Combo5->ListCount() - 1;
    }
    if (Combo5->ListCount() > 0) Combo5->setListIndex(select);
}

void Form1::Combo5_Click() {
    if (!ViewLoadEnabled) return;
    // Views are not read yet: the columns stay as they are and the current
    // filter is listed again.
    setGRID();
    // This word stands for the filter in force. It also gets past the test that skips an unchanged
    // filter, so the rows are read again.
    QString where = QStringLiteral("last_command");
    QString display;
    UpdateRecords_RozadGrid(where, display);
}

// Takes a WHERE text, an empty text for all tracks, "last_command", or the name of the last-added
// list. Both arguments are references: "last_command" is replaced in the caller's variable by the
// filter it stood for.
void Form1::UpdateRecords_RozadGrid(QString& sWHEREcluse, QString& DisplayFilter) {
    const QString kLast200 = QStringLiteral("Last 200 tracks added");
    // For the last-added list CurrentFilter holds a caption, not SQL. It must be caught here,
    // before the code below would append it to a SELECT.
    if (sWHEREcluse == kLast200 ||
        (sWHEREcluse == QLatin1String("last_command") && CurrentFilter == kLast200)) {
        QString w;
        QString d = kLast200;
        UpdateRecords_RozadGrid_LastAdded(w, d, 199);
        return;
    }
    // The same filter again, apart from letter case, leaves the grid as it is; a caller that wants
    // a fresh read passes "last_command".
    if (sWHEREcluse != QLatin1String("last_command") &&
        sWHEREcluse.compare(CurrentFilter, Qt::CaseInsensitive) == 0)
        return;
    GridLoading = true;
    if (sWHEREcluse == QLatin1String("last_command")) sWHEREcluse = CurrentFilter;
    RozadGrid1->setRowCount(0);
    StatusBar1->setPanelText(4, QStringLiteral("Filter: ") +
                                    stripWhereKeyword(DisplayFilter.isEmpty() ? sWHEREcluse : DisplayFilter));
    CurrentFilter = sWHEREcluse;
    try {
        // Both records get the same condition: Data18 reads all columns, Data11 just the visible
        // ones and ID, in the order the grid expects.
        Data18.SetRecordSource(QStringLiteral("SELECT * FROM [MediaFiles]") + sWHEREcluse);
        Data18.Refresh();
        Data11.SetRecordSource(QStringLiteral("SELECT") + columnList() +
                               QStringLiteral(" FROM [MediaFiles]") + sWHEREcluse);
        Data11.Refresh();
        auto rs = Data11.Recordset();
        int row = 0;
        while (!rs->Eof()) {
            RozadGrid1->insertRow(row);
            fillRow(RozadGrid1, row, *rs);
            ++row;
            if (row % 300 == 0) Yield();
            rs->MoveNext();
        }
        // An empty result still gets one row, but without items in its cells, so code that reads
        // cells must expect null there.
        if (row == 0)
            RozadGrid1->setRowCount(1);
        else
            StatusBar1->setPanelText(1, QString::number(row) + QStringLiteral(" tracks."));
    } catch (const std::exception&) {
        // The rows loaded so far stay.
    }
    // Reached after a caught exception too; left set, the flag would make the tree ignore further
    // clicks.
    GridLoading = false;
}

// Walks Data11's records backwards from the end, so the last record becomes grid row 0. It stops
// after PosaTracks + 1 rows or at the first record, whichever comes first.
void Form1::UpdateRecords_RozadGrid_LastAdded(QString& sWHEREcluse, QString& DisplayFilter, int PosaTracks) {
    Q_UNUSED(sWHEREcluse);
    StatusBar1->setPanelText(4, QStringLiteral("Filter: ") + stripWhereKeyword(DisplayFilter));
    // Stored in place of a WHERE text, so that a later "last_command" comes back to this method;
    // the text must equal kLast200 in UpdateRecords_RozadGrid.
    CurrentFilter = QStringLiteral("Last 200 tracks added");
    RozadGrid1->setRowCount(0);
    try {
        Data18.SetRecordSource(QStringLiteral("SELECT * FROM [MediaFiles]"));
        Data18.Refresh();
        Data11.SetRecordSource(QStringLiteral("SELECT") + columnList() +
                               QStringLiteral(" FROM [MediaFiles]"));
        Data11.Refresh();
        auto rs = Data11.Recordset();
        // Tested before MoveLast, which needs at least one record to move to.
        if (rs->Eof()) {
            RozadGrid1->setRowCount(1);
        } else {
            rs->MoveLast();
            int row = 0;
            while (row <= PosaTracks && !rs->Bof()) {
                RozadGrid1->insertRow(row);
                fillRow(RozadGrid1, row, *rs);
                ++row;
                rs->MovePrevious();
            }
            StatusBar1->setPanelText(1, QString::number(row) + QStringLiteral(" tracks."));
        }
    } catch (const std::exception&) {
    }
    GridLoading = false;
}

void Form1::refresh_database_Click() {
    QString where = QStringLiteral("last_command");
    QString display;
    UpdateRecords_RozadGrid(where, display);
}

// Fills both combo boxes with the same lines. They are cleared before the file is read, so a file
// that cannot be read leaves them empty.
void Form1::LoadSearchHistory() {
    Combo3->Clear();
    Combo6->clear();
    QStringList lines;
    if (!ReadTextLines(searchHistoryFile(), &lines)) return;
    for (const QString& line : lines) {
        // Trimming serves the test alone; the line is added with its own leading and trailing
        // blanks.
        if (line.trimmed().isEmpty()) continue;
        Combo3->AddItem(line);
        Combo6->addItem(line);
    }
}

// Writes Combo6's entries in their order, one a line, as LoadSearchHistory reads them back.
void Form1::SaveSearchHistory() {
    QStringList entries;
    for (int i = 0; i < Combo6->count(); ++i)
        entries.append(Combo6->itemText(i));
    WriteTextLines(searchHistoryFile(), entries);
}

// Saves the widths under the "sWidth_" names that setGRID reads. A field marked visible but absent
// from the grid gives -1 and keeps its saved value.
void Form1::SaveColumnWidths() {
    for (const FieldInfo& f : FieldTable) {
        if (!f.Visible) continue;
        const int width = GridColumnWidth(f.Name);
        if (width >= 0) SettingsStore::Write(QStringLiteral("sWidth_") + f.Name, QString::number(width));
    }
}

void Form1::ClearUpButtonsForImageClosePanels() {
    for (QLabel* button : {Image2, Image9, Image12})
        button->setPixmap(Image4[0]->pixmap());
}

void Form1::show_album_cover_Click() {
    QAction* a = MenuAction(QStringLiteral("show_album_cover"));
    if (!a) return;
    a->setChecked(!a->isChecked());
    // The panel follows the tick just flipped, and the layout is redone last, once the panel's
    // visibility has changed.
    Picture4->setVisible(a->isChecked());
    Form_Resize();
}

void Form1::show_grid_menu_Click() {
    QAction* a = MenuAction(QStringLiteral("show_grid_menu"));
    if (!a) return;
    a->setChecked(!a->isChecked());
    // The grid lines take the new state of the tick, so it has to be flipped first.
    RozadGrid1->setShowGrid(a->isChecked());
}

void Form1::select_all_menu_Click() {}
void Form1::deselect_all_Click() {}
void Form1::track_info_Click() {}
void Form1::show_artist_info_Click() {}
void Form1::show_album_tracks_Click() {}
void Form1::edit_menu_Click() {}
void Form1::filter_selected_subs_Click(int) {}
void Form1::filter_except_subs_Click(int) {}
void Form1::Remove_Filter_Menu_Click() {}
void Form1::SubColumns_menu_Click(int) {}
void Form1::choose_columns_menu_Click() {}
void Form1::rating_Click(int) {}
void Form1::del_track_Click() {}
void Form1::del_album_Click() {}
void Form1::del_artist_Click() {}
void Form1::empty_database_Click() {}
void Form1::print_list_Click() {}
void Form1::print_album_cover_Click() {}
void Form1::print_album_tracks_Click() {}
void Form1::QuickSearch_Click() {}
