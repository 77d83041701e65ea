// The track grid: the field table and its column menu, the grid's columns,
// the fills under a list filter and of the newest tracks, the status bar's
// count and filter, and the ticks.
#include "tracklistpane.h"

#include "columncaptions.h"
#include "combobox/ecombobox.h"
#include "dao/longread.h"
#include "dao/recordset.h"
#include "fieldtable.h"
#include "grid/gridicons.h"
#include "grid/rozadgridcontrol.h"
#include "gridfill.h"
#include "listfilter.h"
#include "progressbar/rozadbar.h"
#include "progresswindow.h"
#include "runstep.h"
#include "tickicons.h"
#include "tracklisthost.h"
#include "tracklistquery.h"
#include "trackqueries.h"
#include "waitcursor.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QStyle>

namespace {

// The grid's sort type for a field's sort type.
int gridSortType(qint16 fieldSort) {
    switch (fieldSort) {
    case FieldSort::Numeric:
        return RozadGridControl::SortNumeric;
    case FieldSort::Rating:
        return RozadGridControl::SortIcon;
    case FieldSort::Date:
        return RozadGridControl::SortDate;
    default:
        return RozadGridControl::SortDefault;
    }
}

const vbalImageList& gridIcons() {
    static const vbalImageList icons = StandardGridIcons();
    return icons;
}

void Yield() {
    QCoreApplication::processEvents();
}

} // namespace

// ---- Field table and the column menu

void TrackListPane::BuildFieldTable() {
    Data18_.WithFields(TrackListQuery::AllFields(QStringLiteral(" WHERE [ID] Is Null")),
                       [&](dao::Fields& fields) { FieldTable = BuildFieldInfos(fields, VisibleFields); });
    QMenu* columns = host_.Menu(QStringLiteral("columns_menu"));
    const ColumnCaptions captions;
    for (int k = 0; k < int(FieldTable.size()); ++k) {
        QAction* item = host_.MenuAction(QStringLiteral("SubColumns_menu"), k);
        if (!item && columns && k > 0) {
            item = new QAction(columns);
            item->setObjectName(QStringLiteral("SubColumns_menu"));
            item->setProperty("index", k);
            item->setCheckable(true);
            connect(item, &QAction::triggered, this, [this, item, k] {
                item->setChecked(!item->isChecked()); // the handler owns the tick
                SubColumns_menu_Click(k);
            });
            columns->addAction(item);
        }
        if (!item) continue;
        item->setVisible(true);
        item->setText(captions(FieldTable[size_t(k)].Name));
        item->setChecked(FieldTable[size_t(k)].Visible);
    }
    bool any = false;
    for (const FieldInfo& f : FieldTable)
        any = any || f.Visible;
    // No table at all (no catalogue could be read): the stored list waits for one.
    if (!any && !FieldTable.empty()) {
        // Nothing of the stored list is a column here: the first saved view takes over.
        ViewLoadEnabled_ = true;
        Combo5->setListIndex(0);
        ViewLoadEnabled_ = false;
    }
}

void TrackListPane::SubColumns_menu_Click(int Index) {
    QAction* item = host_.MenuAction(QStringLiteral("SubColumns_menu"), Index);
    if (!item || Index < 0 || Index >= int(FieldTable.size())) return;
    if (item->isChecked()) {
        item->setChecked(false);
        FieldTable[size_t(Index)].Visible = false;
        RemoveVisibleField(FieldTable[size_t(Index)].Name);
    } else {
        item->setChecked(true);
        FieldTable[size_t(Index)].Visible = true;
        VisibleFields.append(FieldTable[size_t(Index)].Name);
    }
    // The list is read again for the new column; the rows the user ticked stay ticked.
    const std::vector<qint32> ticked = tickedTrackIds();
    setGRID();
    QString where = TrackListQuery::LastCommand();
    QString display;
    UpdateRecords_RozadGrid(where, display);
    tickTracks(ticked);
    // A column added at the far right of a wide list is brought into view, so the user sees it come.
    if (FieldTable[size_t(Index)].Visible) RozadGrid1->ScrollColumnIntoView(FieldTable[size_t(Index)].Name);
}

void TrackListPane::tickTracks(const std::vector<qint32>& ids) {
    if (ids.empty()) return;
    const QSet<qint32> wanted(ids.begin(), ids.end());
    const int rows = RozadGrid1->Rows();
    for (int r = 1; r <= rows; ++r)
        if (wanted.contains(GridRowTrackId(r))) RozadGrid1->setCellIcon(r, 1, TickIcons::Check);
}

void TrackListPane::SaveColumnWidths() {
    for (const FieldInfo& f : FieldTable) {
        if (!f.Visible) continue;
        const int width = GridColumnWidth(f.Name);
        if (width >= 0) host_.WriteSetting(QStringLiteral("sWidth_") + f.Name, QString::number(width));
    }
}

void TrackListPane::choose_columns_menu_Click() {
    SaveColumnWidths();
    host_.ShowFormModal(QStringLiteral("Form17"));
}

int TrackListPane::GridColumnWidth(const QString& key) const {
    const int col = RozadGrid1->ColumnIndex(key);
    return col > 0 ? RozadGrid1->ColumnWidth(col) : -1;
}

// ---- Columns

void TrackListPane::setGRID() {
    RozadGrid1->setImageList(gridIcons());
    RozadGrid1->setRedraw(false);
    RunStep([&] {
        for (int c = RozadGrid1->Columns(); c >= 1; --c)
            RunStep([&] { RozadGrid1->RemoveColumn(c); });
    });
    RunStep([&] {
        RozadGrid1->AddColumn(QStringLiteral("Complete"), QString(), Qt::AlignLeft,
                              ::iconIndexForKey2(QStringLiteral("CHECKHEADER")), 25, true, true,
                              RozadGridControl::SortIcon);
    });
    // The headers read as the column menu does ("File Path", "Track No.").
    const ColumnCaptions captions;
    for (const QString& name : VisibleFields) {
        int width = GetDefaultFieldWidth(name);
        RunStep([&] { width = host_.ReadWholeSetting(QStringLiteral("sWidth_") + name, width); });
        if (width <= 5) width = 40;
        RunStep([&] {
            RozadGrid1->AddColumn(name, captions(name), Qt::AlignLeft, -1, width, true, false,
                                  gridSortType(GetSortTypeField(name)));
        });
        RunStep([&] { RozadGrid1->setColumnTag(name, name); });
    }
    RunStep([&] {
        RozadGrid1->AddColumn(QStringLiteral("ID"), QStringLiteral("ID"), Qt::AlignLeft, -1, 0, false);
    });
    RunStep([&] { RozadGrid1->setColumnTag(QStringLiteral("ID"), QStringLiteral("ID")); });
    RozadGrid1->setRedraw(true);
}

void TrackListPane::FitHeadersToFont() {
    const QFontMetrics metrics(RozadGrid1->horizontalHeader()->font());
    // The caption, the sort mark and the header's margins.
    const int extra = 2 * RozadGrid1->style()->pixelMetric(QStyle::PM_HeaderMargin) +
                      RozadGrid1->style()->pixelMetric(QStyle::PM_HeaderMarkSize) + 4;
    for (int c = 2; c < RozadGrid1->Columns(); ++c) {
        const int needed = metrics.horizontalAdvance(RozadGrid1->ColumnHeader(c)) + extra;
        if (RozadGrid1->ColumnWidth(c) < needed) RozadGrid1->setColumnWidth(c, needed);
    }
}

// ---- Rows

void TrackListPane::UpdateRecords_RozadGrid(QString& sWHEREcluse, QString& DisplayFilter) {
    const bool current = listStamp_.IsValid() && listStamp_ == CatalogueStamp::Of(host_.CatalogueFile());
    switch (ListFilter::Decide(sWHEREcluse, CurrentFilter_, current)) {
    case ListFilter::Action::LastAdded:
        if (GridLoading_) {
            pendingFill_ = std::make_pair(TrackListQuery::LastAdded(), QString());
            return;
        }
        fillLastAdded(TrackListQuery::LastAdded(), 199);
        return;
    case ListFilter::Action::Skip:
        return;
    case ListFilter::Action::Fill:
        break;
    }
    // A fill that lets window messages run may be asked for another; that one follows it.
    if (GridLoading_) {
        if (sWHEREcluse == TrackListQuery::LastCommand()) sWHEREcluse = CurrentFilter_;
        pendingFill_ = std::make_pair(sWHEREcluse, DisplayFilter);
        return;
    }
    GridLoading_ = true;
    // A refill (F5, after a scan or a tool) names the filter as the fill before it did.
    if (sWHEREcluse == TrackListQuery::LastCommand()) {
        sWHEREcluse = CurrentFilter_;
        if (DisplayFilter.isEmpty() && CurrentDisplayWhere_ == CurrentFilter_)
            DisplayFilter = CurrentDisplay_;
    }
    const QString where = sWHEREcluse;
    CurrentDisplay_ = DisplayFilter;
    CurrentDisplayWhere_ = where;

    RunStep([&] { RozadGrid1->Clear(); });
    RozadGrid1->setRedraw(false);
    auto cursor = std::make_unique<WaitCursor>();
    const auto query = TrackListQuery::GridSelect(VisibleFields, where);
    host_.SetStatusText(4, statusFilter(where, DisplayFilter));

    int sortColumn = 0;
    RunStep([&] {
        if (SortColumnKey_.isEmpty()) return;
        sortColumn = RozadGrid1->ColumnIndex(SortColumnKey_);
        if (sortColumn > 0)
            RozadGrid1->setColumnTag(sortColumn, SortAscending_ ? QString() : QStringLiteral("DESC"));
    });

    CurrentFilter_ = where;
    const CatalogueStamp stamp = CatalogueStamp::Of(host_.CatalogueFile());
    // Read when a command first looks a track up in it.
    Data18_.SetRecordSource(TrackListQuery::AllFields(where));
    Data18_.RefreshLater();
    bool opened = false;
    std::shared_ptr<dao::Recordset> rs;
    {
        // Opening over a whole catalogue reads every key: the window breathes meanwhile. A fill
        // asked for then follows this one; a catalogue closed then fails the open.
        const dao::LongReadScope breathe(Yield);
        RunStep([&] {
            // A column name that cannot be written leaves the list as a rejected query does.
            if (!query) return;
            Data11_.SetRecordSource(*query);
            Data11_.Refresh();
            opened = true;
        });
        RunStep([&] {
            if (opened) rs = Data11_.Recordset();
        });
    }
    bool any = false;
    RunStep([&] { any = rs && !rs->Eof(); });
    // An empty list gives back the room the last one kept.
    if (!any) RunStep([&] { RozadGrid1->ExpectRows(0); });
    RunStep([&] { RozadGrid1->setRows(any ? 0 : 1); });
    if (!any) {
        cursor.reset();
        GridLoading_ = false;
        RozadGrid1->setRedraw(true);
        listChanged(0);
        listStamp_ = stamp;
        Yield();
    } else {
        int count = 0;
        RunStep([&] {
            rs->MoveLast();
            count = rs->RecordCount();
        });
        // A filter that scans the catalogue has just kept the window waiting.
        Yield();
        Form14* progress = nullptr;
        if (count > 200) {
            RunStep([&] {
                progress = Form14::Instance();
                progress->RozadBar1->setMax(count);
                progress->RozadBar1->setValue(0);
                progress->Label1->setText(QStringLiteral("Loading Track(s)"));
                progress->Label2->setText(QStringLiteral("Please wait while loading database tracks...."));
            });
        }
        QElapsedTimer walk;
        walk.start();
        RunStep([&] { rs->MoveFirst(); });
        host_.SetStatusText(1, QStringLiteral("Loading..."));
        GridFill fill(*RozadGrid1, host_.DateFormat());
        // The bar is drawn at once when set: a few times a second is enough to show the walk.
        qint64 drawnAt = -1000;
        fill.FillForward(*rs, [&](int rows) {
            const qint64 now = walk.elapsed();
            if (progress && now > 2000 && now - drawnAt >= 100) {
                drawnAt = now;
                RunStep([&] {
                    progress->RozadBar1->setValue(rows);
                    progress->show();
                });
            }
            Yield();
        });
        if (sortColumn > 0) {
            Yield(); // the sort of a long list is a pause of its own
            RunStep([&] { RozadGrid1_ColumnClick(sortColumn); });
        }
        RozadGrid1->setRedraw(true);
        if (progress) Form14::Unload();
        listChanged(RozadGrid1->Rows());
        GridLoading_ = false;
        listStamp_ = stamp;
        cursor.reset();
    }
    if (pendingFill_) {
        auto [w, d] = *pendingFill_;
        pendingFill_.reset();
        UpdateRecords_RozadGrid(w, d);
    }
}

void TrackListPane::UpdateRecords_RozadGrid_LastAdded(QString& sWHEREcluse, QString& DisplayFilter,
                                                      int PosaTracks) {
    Q_UNUSED(sWHEREcluse); // the newest tracks of the whole catalogue, whatever the clause
    // Never into the middle of a running walk: it follows it.
    if (GridLoading_) {
        pendingFill_ = std::make_pair(TrackListQuery::LastAdded(), QString());
        return;
    }
    fillLastAdded(DisplayFilter, PosaTracks);
}

QString TrackListPane::statusFilter(const QString& where, const QString& display) const {
    // A fixed node's filter is named in the words the tree shows for it.
    return TrackListQuery::StatusFilter(where, host_.FixedFilterCaption(display), host_.StatusFilterCaption(),
                                        host_.FixedFilterCaption(QStringLiteral("Entire Database")));
}

void TrackListPane::fillLastAdded(const QString& display, int PosaTracks) {
    RozadGrid1->setRedraw(false);
    const auto query = TrackListQuery::GridSelect(VisibleFields, QString());
    host_.SetStatusText(4, statusFilter(QString(), display));
    int sortColumn = 0;
    RunStep([&] {
        if (SortColumnKey_.isEmpty()) return;
        sortColumn = RozadGrid1->ColumnIndex(SortColumnKey_);
        if (sortColumn > 0)
            RozadGrid1->setColumnTag(sortColumn, SortAscending_ ? QString() : QStringLiteral("DESC"));
    });
    CurrentFilter_ = TrackListQuery::LastAdded();
    listStamp_ = CatalogueStamp::Of(host_.CatalogueFile());
    Data18_.SetRecordSource(TrackListQuery::AllFields(QString()));
    Data18_.RefreshLater();
    bool opened = false;
    RunStep([&] {
        if (!query) return;
        // The newest tracks are those with the highest counters; the order says so. Only the
        // newest are read: the keys of the whole catalogue cost a scan of it.
        const QString newest = PosaTracks < 0 ? QString() : catalogue::NewestTracksCondition(PosaTracks + 1);
        Data11_.SetRecordSource(*query + newest + QStringLiteral(" ORDER BY [ID]"));
        Data11_.Refresh();
        opened = true;
    });
    RunStep([&] { RozadGrid1->Clear(); });
    std::shared_ptr<dao::Recordset> rs;
    bool any = false;
    RunStep([&] {
        if (opened) rs = Data11_.Recordset();
        any = rs && !rs->Eof();
    });
    // An empty list gives back the room the last one kept.
    if (!any) RunStep([&] { RozadGrid1->ExpectRows(0); });
    RunStep([&] { RozadGrid1->setRows(any ? 0 : 1); });
    if (!any) {
        RozadGrid1->setRedraw(true);
        listChanged(0);
        GridLoading_ = false;
        return;
    }
    int count = 0;
    RunStep([&] {
        rs->MoveLast();
        count = rs->RecordCount();
    });
    host_.SetStatusText(1, QStringLiteral("Loading..."));
    const int skip = qMax(0, count - PosaTracks - 1);
    GridFill(*RozadGrid1, host_.DateFormat()).FillBackward(*rs, count - skip);
    if (sortColumn > 0) RunStep([&] { RozadGrid1_ColumnClick(sortColumn); });
    RozadGrid1->setRedraw(true);
    listChanged(RozadGrid1->Rows());
    GridLoading_ = false;
}

void TrackListPane::refresh_database_Click() {
    QString where = TrackListQuery::LastCommand();
    QString display;
    UpdateRecords_RozadGrid(where, display);
}

void TrackListPane::RefreshKeepingTicks() {
    const std::vector<qint32> ticked = tickedTrackIds();
    refresh_database_Click();
    if (ticked.empty()) return;
    const QSet<qint32> keep(ticked.begin(), ticked.end());
    RozadGrid1->setRedraw(false);
    const int rows = RozadGrid1->Rows();
    for (int r = 1; r <= rows; ++r)
        if (keep.contains(GridRowTrackId(r))) TickGridRow(r);
    RozadGrid1->setRedraw(true);
}

// ---- Rows and ticks

bool TrackListPane::IsGridRowSelected(int row) const {
    if (RozadGrid1->CellIcon(row, 1) == TickIcons::Uncheck) return false;
    // The blank row of an empty list holds no track, whatever its tick cell shows.
    const int last = RozadGrid1->Columns();
    return last > 0 && !RozadGrid1->CellIsEmpty(row, last);
}

int TrackListPane::PosaEinaiSelect() const {
    if (RozadGrid1->Columns() < 1) return 0;
    int ticked = 0;
    for (const int r : RozadGrid1->RowsWithCellIconOtherThan(1, TickIcons::Uncheck))
        if (IsGridRowSelected(r)) ++ticked;
    return ticked;
}

void TrackListPane::select_all_menu_Click() {
    RozadGrid1->setRedraw(false);
    const int rows = RozadGrid1->Rows();
    for (int r = 1; r <= rows; ++r)
        RunStep([&] { RozadGrid1->setCellIcon(r, 1, ::iconIndexForKey2(QStringLiteral("CHECK"))); });
    RozadGrid1->setRedraw(true);
    RozadGrid1->setFocus(Qt::OtherFocusReason);
}

void TrackListPane::deselect_all_Click() {
    RozadGrid1->setRedraw(false);
    const int rows = RozadGrid1->Rows();
    for (int r = 1; r <= rows; ++r)
        RunStep([&] { RozadGrid1->setCellIcon(r, 1, ::iconIndexForKey2(QStringLiteral("UNCHECK"))); });
    RozadGrid1->setRedraw(true);
    RozadGrid1->setFocus(Qt::OtherFocusReason);
}

int TrackListPane::GridRowCount() const {
    return RozadGrid1->Rows();
}

int TrackListPane::GridSelectedRow() const {
    return RozadGrid1->SelectedRow();
}

void TrackListPane::SetGridSelectedRow(int row) {
    if (row < 1 || row > RozadGrid1->Rows()) return;
    RozadGrid1->setSelectedRow(row);
    RozadGrid1->EnsureVisible(row);
}

qint32 TrackListPane::GridRowTrackId(int row) const {
    const RozadGridControl& grid = *RozadGrid1;
    if (row < 1 || row > grid.Rows() || grid.Columns() < 1) return 0;
    bool ok = false;
    const qint32 id = grid.CellText(row, grid.Columns()).trimmed().toInt(&ok);
    return ok ? id : 0;
}

void TrackListPane::TickGridRow(int row) {
    if (row < 1 || row > RozadGrid1->Rows()) return;
    RozadGrid1->setCellIcon(row, 1, ::iconIndexForKey2(QStringLiteral("CHECK")));
}

void TrackListPane::ClearGridRows() {
    RozadGrid1->setRows(0);
    RozadGrid1->ExpectRows(0); // nothing to keep room for
    // The tree keeps its highlighted node: the catalogue is being switched, and its new tree
    // shows that node again where it can.
    ShowTrackCount(0);
    if (panels_.Image3) ShowAlbumCoverPanel();
    // Whatever was listed is gone: the next fill reads again, even of the same filter.
    listStamp_ = CatalogueStamp();
}

void TrackListPane::listChanged(int tracks) {
    ShowTrackCount(tracks);
    showFilterInTree();
    // The side panels follow the row selected now: a track that left the list leaves them.
    if (panels_.Image3) ShowAlbumCoverPanel();
}

// The count panel says how many tracks are listed; an empty list's blank row is no track.
void TrackListPane::ShowTrackCount(int tracks) {
    host_.SetStatusText(1, tracks == 1 ? QStringLiteral("1 track.")
                                       : QString::number(tracks) + QStringLiteral(" tracks."));
}

void TrackListPane::ListSearchFields(dao::Recordset& rs) {
    for (int i = 1; i < rs.Fields().Count(); ++i) {
        const QString field = rs.Fields(i).Name();
        if (!field.endsWith(QLatin1String("ID"))) Combo2->AddItem(field);
    }
    Combo2->setListIndex(0);
}
