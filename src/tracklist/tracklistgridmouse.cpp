// The track grid under the mouse and keys: sorting by a column's header,
// ticking a row, the popups, and opening the Edit Track window on a row.
#include "tracklistpane.h"

#include "cataloguestamp.h"
#include "dao/recordset.h"
#include "fieldtable.h"
#include "grid/rozadgridcontrol.h"
#include "gridfill.h"
#include "rowreads.h"
#include "runstep.h"
#include "tickicons.h"
#include "tracklisthost.h"
#include "trackqueries.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>

namespace {

// The row's track ID as SQL text; empty when the cell holds no counter value.
QString trackId(const RozadGridControl& grid, int row) {
    const QString id = grid.CellText(row, grid.Columns()).trimmed();
    bool ok = false;
    const qlonglong n = id.toLongLong(&ok);
    return ok ? QString::number(n) : QString();
}

// The row of the grid that lists the track, or 0; the selected row is looked at first.
int rowOfTrack(const RozadGridControl& grid, qint32 trackId) {
    if (trackId <= 0 || grid.Columns() < 1) return 0;
    const QString id = QString::number(trackId);
    const int last = grid.Columns();
    const int selected = grid.SelectedRow();
    if (selected >= 1 && selected <= grid.Rows() && grid.CellText(selected, last).trimmed() == id)
        return selected;
    for (int r = 1; r <= grid.Rows(); ++r)
        if (grid.CellText(r, last).trimmed() == id) return r;
    return 0;
}

// A save may give these texts of other tracks the saved row's spelling: it does when it respells
// the name's lookup row itself (catalogue::RespellLookupRow), and leaves them as they are otherwise.
bool isRespelled(const QString& column) {
    for (const char* name : {"Artist", "Album", "Genre", "Composer", "Year"})
        if (column == QLatin1String(name)) return true;
    return false;
}

// The other listed rows that spell the saved row's text in `column` otherwise but for letter case
// show it as the catalogue now holds it: the save may have respelled them, or left them alone.
void showStoredSpellings(RozadGridControl& grid, dao::Database& db, int savedRow, int col,
                         const QString& column) {
    const QString spelling = grid.CellText(savedRow, col);
    if (spelling.trimmed().isEmpty()) return; // a blank text stands for a row without being it
    QList<qint32> ids;
    std::vector<int> rows;
    for (int r = 1; r <= grid.Rows(); ++r) {
        if (r == savedRow) continue;
        const QString text = grid.CellText(r, col);
        if (text == spelling || text.compare(spelling, Qt::CaseInsensitive) != 0) continue;
        const QString id = trackId(grid, r);
        if (id.isEmpty()) continue;
        ids << id.toInt();
        rows.push_back(r);
    }
    if (ids.isEmpty()) return;
    catalogue::ReadTrackColumns(
        db, ids, QStringLiteral("[") + column + QStringLiteral("]"),
        [&](const std::vector<QByteArrayView>& cells, qsizetype at) {
            const QByteArrayView text = cells[1];
            grid.setCellText(
                rows[size_t(at)], col,
                GridFill::CellText(text.data() ? QVariant(QString::fromUtf8(text)) : QVariant(), QString()));
        });
}

} // namespace

void TrackListPane::RozadGrid1_ColumnClick(int lCol) {
    // One sort at a time: a header clicked while a long sort lets messages run is dropped.
    if (RozadGrid1->Sorting()) return;
    QString newTag;
    RunStep([&] {
        RozadGrid1->SortObject().Clear();
        RozadGrid1->SortObject().setSortColumn(1, lCol);
    });
    RunStep([&] {
        const bool descending = !RozadGrid1->ColumnTag(lCol).isEmpty();
        newTag = descending ? QString() : QStringLiteral("DESC");
        RozadGrid1->setColumnTag(lCol, newTag);
        RozadGrid1->SortObject().setSortOrder(1, descending ? RozadGridControl::SortDescending
                                                            : RozadGridControl::SortAscending);
    });
    RunStep([&] { RozadGrid1->SortObject().setSortType(1, RozadGrid1->ColumnSortType(lCol)); });
    RunStep([&] {
        SortColumnKey_ = RozadGrid1->ColumnKey(lCol);
        SortAscending_ = newTag == QLatin1String("DESC");
    });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A long list is sorted in slices with the window's messages between them; a fill asked
    // for meanwhile waits for the sort as it waits for a running fill, and follows it.
    const bool fillsWait = !GridLoading_;
    GridLoading_ = true;
    RunStep([&] { RozadGrid1->Sort([] { QCoreApplication::processEvents(); }); });
    if (fillsWait) GridLoading_ = false;
    QApplication::restoreOverrideCursor();
    if (fillsWait && pendingFill_) {
        auto [w, d] = *pendingFill_;
        pendingFill_.reset();
        UpdateRecords_RozadGrid(w, d);
    }
}

void TrackListPane::RozadGrid1_CheckCellClick(int& Button, int Shift, int x, int y) {
    Q_UNUSED(Shift);
    Q_UNUSED(x);
    Q_UNUSED(y);
    if (Button & RozadGridControl::vbRightButton) {
        if (QMenu* edit = host_.Menu(QStringLiteral("edit_menu"))) edit->popup(QCursor::pos());
        return;
    }
    RunStep([&] {
        if (RozadGrid1->SelectedCol() != 1) return;
        ToggleTick(RozadGrid1->SelectedRow());
    });
}

void TrackListPane::ToggleTick(int row) {
    if (row < 1 || row > RozadGrid1->Rows()) return;
    const bool ticked = RozadGrid1->CellIcon(row, 1) == ::iconIndexForKey2(QStringLiteral("CHECK"));
    RozadGrid1->setCellIcon(row, 1,
                            ::iconIndexForKey2(ticked ? QStringLiteral("UNCHECK") : QStringLiteral("CHECK")));
}

void TrackListPane::RozadGrid1_DblClick(int lRow, int lCol) {
    OpenEditTab(lRow, lCol, 0, QStringLiteral("tag"));
}

void TrackListPane::RozadGrid1_HeaderPopup(int x, int y) {
    Q_UNUSED(x);
    Q_UNUSED(y);
    if (QMenu* columns = host_.Menu(QStringLiteral("columns_menu"))) columns->popup(QCursor::pos());
}

void TrackListPane::RozadGrid1_KeyPress(int& KeyAscii) {
    if (KeyAscii == 13) RozadGrid1_DblClick(RozadGrid1->SelectedRow(), RozadGrid1->SelectedCol());
    // Space ticks the current row as a click on its tick does.
    if (KeyAscii == 32) RunStep([&] { ToggleTick(RozadGrid1->SelectedRow()); });
}

void TrackListPane::OpenEditTab(int& Row, int Col, int TabIndex, const QString& TabKey) {
    Q_UNUSED(Col);
    if (Row < 1) {
        host_.Inform(QStringLiteral("Please, select a track from list first"),
                     QStringLiteral("No Selection"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    dao::DataControl& Data1 = host_.CurrentTrackRecord();
    try {
        const QString id = trackId(*RozadGrid1, Row);
        if (id.isEmpty()) throw std::runtime_error("no track on this row");
        Data1.SetRecordSource(catalogue::TrackRecordQuery(id.toLongLong()));
        Data1.Refresh();
        if (Data1.Recordset()->Eof()) {
            // A tool or another window deleted it since the list was read: the list is read
            // again, after the user learns why nothing opens.
            QApplication::restoreOverrideCursor();
            const int titleCol = RozadGrid1->ColumnIndex(QStringLiteral("Title"));
            const QString title = titleCol > 0 ? RozadGrid1->CellText(Row, titleCol).trimmed() : QString();
            host_.Inform(
                title.isEmpty()
                    ? QStringLiteral("This track is no longer in the catalogue. The list is read again.")
                    : QStringLiteral(
                          "The track \"%1\" is no longer in the catalogue. The list is read again.")
                          .arg(title),
                QStringLiteral("Track Not Found"));
            refresh_database_Click();
            return;
        }
        Data1.Recordset()->MoveFirst();
        // The window's previous and next buttons move the grid's selection from this row.
        RozadGrid1->setSelectedRow(Row);
        QApplication::restoreOverrideCursor();
        const CatalogueStamp before = CatalogueStamp::Of(host_.CatalogueFile());
        const qint32 shown = host_.EditTrack(id.toInt(), TabKey, TabIndex);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // A save may have moved a track to another year, artist or genre: the tree's
        // categories are read again.
        const bool saved = CatalogueStamp::Of(host_.CatalogueFile()) != before;
        if (saved) {
            Combo1_Click();
            RozadGrid1->setFocus(Qt::OtherFocusReason);
        }
        // The row of the track the window showed last takes what it saved, without a refill.
        const int row = rowOfTrack(*RozadGrid1, shown);
        if (row > 0) {
            Data1.SetRecordSource(catalogue::TrackRecordQuery(shown));
            Data1.Refresh();
            auto rs = Data1.Recordset();
            if (!rs->Eof()) {
                for (int j = 0; j < VisibleFields.size(); ++j) {
                    RunStep([&] {
                        const QString& name = VisibleFields.at(j);
                        const int col = j + 2;
                        const QVariant value = rs->Fields(name).Value();
                        if (name == QLatin1String("Rating")) {
                            int stars = value.toInt();
                            RozadGrid1->setCellIcon(row, col, ::TranslateRating(stars));
                        } else {
                            RozadGrid1->setCellText(row, col, GridFill::CellText(value, host_.DateFormat()));
                            if (saved && isRespelled(name))
                                showStoredSpellings(*RozadGrid1, *Data1.Database(), row, col, name);
                        }
                    });
                }
            }
        }
        RozadGrid1_SelectionChange(RozadGrid1->SelectedRow(), RozadGrid1->SelectedCol());
    } catch (const std::exception&) {
        // The window stays closed, or the row as it was.
    }
    QApplication::restoreOverrideCursor();
}

qint32 TrackListPane::ShowNextPreviousRecord(int Row, int Col) {
    Q_UNUSED(Col);
    dao::DataControl& Data1 = host_.CurrentTrackRecord();
    qint32 shown = 0;
    RunStep([&] {
        const QString id = trackId(*RozadGrid1, Row);
        if (id.isEmpty()) return;
        Data1.SetRecordSource(catalogue::TrackRecordQuery(id.toLongLong()));
        Data1.Refresh();
        Data1.Recordset()->MoveFirst();
        shown = id.toInt();
    });
    return shown;
}
