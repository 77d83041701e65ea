/*
 * Carries out three print commands: the track list, the tracks of the selected track's album, and
 * its cover. The two lists are first copied into the tree widget of Form21, which printPages then
 * draws page by page through printer_, so that window must stay loaded until printing ends. The
 * album and cover commands start from the ID in the grid's selected row and move the host's
 * current track record to it with pointData1At before they read any field. Questions, messages and
 * the choice of printer go through host_.
 */
#include "printcommands.h"

#include "appinfo.h"
#include "dao/datacontrol.h"
#include "grid/rozadgridcontrol.h"
#include "picture.h"
#include "printhost.h"
#include "printlistwindow.h"
#include "runstep.h"
#include "texthelpers.h"
#include "trackqueries.h"

#include <cmath>
#include <exception>
#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QTreeWidget>

namespace {

// The printed text's font: the list view's, in points so that it keeps its
// size on paper.
QFont printFont(const QWidget* list) {
    QFont font = list->font();
    // A font sized in pixels reports -1 here; 8 points then stand in for it.
    if (font.pointSizeF() <= 0) font.setPointSize(8);
    return font;
}

} // namespace

PrintCommands::PrintCommands(PrintHost& host, QObject* parent) : QObject(parent), host_(host) {}

PrintCommands::~PrintCommands() {
    unloadForm21();
}

Form21* PrintCommands::ListWindow() const {
    return form21_;
}

// Reuses a window that is still loaded, with its old contents, so both list commands call Clear()
// before they fill it.
Form21* PrintCommands::loadForm21() {
    if (!form21_) form21_ = new Form21();
    return form21_;
}

void PrintCommands::unloadForm21() {
    delete form21_.data();
    form21_ = nullptr;
}

// The first page takes one row more than the others: 25 items at 10 rows a page give 1-11, 12-21
// and 22-31. The last range may run past the items, as PrintBody stops at the last one. No items
// give no pages, and a row count below 1 is turned away because the loop would never advance.
QList<QPair<int, int>> PrintCommands::Pages(int items, int rowsPerPage) {
    QList<QPair<int, int>> pages;
    if (rowsPerPage < 1) return pages;
    int from = 1;
    int to = rowsPerPage + 1;
    while (from <= items) {
        pages.append({from, to});
        from = to + 1;
        to = from + rowsPerPage - 1;
    }
    return pages;
}

// The ID is read as text from the grid's last column. 0 stands for no grid, no selected row or a
// cell that is not a number, and pointData1At refuses it.
qint64 PrintCommands::currentTrackId() const {
    const RozadGridControl* grid = host_.RowsInView();
    if (!grid) return 0;
    const int row = grid->SelectedRow();
    if (row < 1 || row > grid->Rows() || grid->Columns() < 1) return 0;
    bool ok = false;
    const qint64 id = grid->CellText(row, grid->Columns()).trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

// On true the host's track record stands on the track and its fields can be read. A missing track
// and a database error both give false, so callers cannot tell them apart.
bool PrintCommands::pointData1At(qint64 id) {
    if (id <= 0) return false;
    dao::DataControl& data1 = host_.CurrentTrackRecord();
    try {
        data1.SetRecordSource(catalogue::TrackRecordQuery(id));
        data1.Refresh();
        auto rs = data1.Recordset();
        if (rs->Eof()) return false;
        rs->MoveFirst();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// For example, 6600 dots at 600 dpi are 1056 screen pixels; a border distance of 5 takes 2 * (5 +
// 1) = 12 and leaves 1044. Columns totalling 1305 are then scaled by 0.8, so one of 240 becomes
// 192. The new widths are set in the list itself, where PrintHead and PrintBody read them.
void PrintCommands::fitColumnsToPage(QTreeWidget* list, int pageWidth, int dpi) {
    // The list's widths are screen pixels; on paper one is dpi / 96 dots. A
    // table wider than the page is narrowed to fit, keeping its proportions,
    // so that no column falls off the paper's edge.
    const double dots = qMax(1, dpi) / 96.0;
    const double border = printer_.DrawBorder() ? 2 * (printer_.BorderDistance() + 1) : 2;
    const double room = pageWidth / dots - border;
    double total = 0;
    for (int c = 0; c < list->columnCount(); ++c)
        total += list->header()->sectionSize(c);
    if (total <= room || room <= 0) return;
    const double scale = room / total;
    // Cutting off the fraction, rather than rounding, keeps the sum from growing past the room.
    for (int c = 0; c < list->columnCount(); ++c)
        list->header()->resizeSection(c, int(list->header()->sectionSize(c) * scale));
}

// Needs form21_ loaded and printer_ already pointed at its list.
void PrintCommands::printPages(QPrinter& printer, int rowsPerPage, const QString& heading) {
    QTreeWidget* list = form21_->ListView1;
    QPainter painter;
    if (!painter.begin(&printer)) return;
    const QFont font = printFont(list);
    painter.setFont(font);
    QFont bold = font;
    bold.setBold(true);
    // The table starts below the heading line (the printer's own gap above
    // the table is too small for a line at a high resolution).
    int headingTwips = 0;
    if (!heading.isEmpty()) {
        // Measured for the printer, not the screen: a line of 67 dots at 600 dpi is 160.8 twips,
        // rounded to 161, which the table printer turns back into 67 dots.
        const QFontMetrics metrics(bold, &printer);
        headingTwips = int(std::lround(metrics.lineSpacing() * 1440.0 / qMax(1, printer.logicalDpiY())));
    }
    printer_.setPosY(headingTwips);
    fitColumnsToPage(list, painter.viewport().width(), printer.logicalDpiX());
    const auto pages = Pages(list->topLevelItemCount(), rowsPerPage);
    for (int p = 0; p < pages.size(); ++p) {
        // Beginning the painter has already opened the first page, so only later ones ask for a
        // new page.
        if (p > 0) RunStep([&] { printer.newPage(); });
        RunStep([&] {
            if (heading.isEmpty()) return;
            painter.setFont(bold);
            const QFontMetrics metrics(bold, &printer);
            painter.setPen(Qt::black);
            painter.drawText(QRect(0, 0, painter.viewport().width(), metrics.lineSpacing()),
                             int(Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine), heading);
            painter.setFont(font);
        });
        // Has to come before PrintBody on each page, which otherwise would put its first row where
        // the headings belong. The row range comes from Pages, not from the table printer's own
        // SetRows.
        RunStep([&] { printer_.PrintHead(painter); });
        printer_.setRowFrom(pages[p].first);
        printer_.setRowTo(pages[p].second);
        printer_.setNumOfRowsPerPage(rowsPerPage);
        printer_.PrintBody(painter);
    }
    // printer_ outlives this job, so the heading's offset is taken back for the next one.
    printer_.setPosY(0);
    painter.end();
}

void PrintCommands::print_list_Click() {
    if (!host_.AskYesNo(QStringLiteral("Would you like to print tracks list?"), AppInfo::Title())) return;
    const RozadGridControl* grid = host_.RowsInView();
    if (!grid) return;
    Form21* form = loadForm21();
    form->Clear();
    QTreeWidget* list = form->ListView1;
    const int columns = grid->Columns();
    // Grid column c becomes list column c - 2: the icon column 1 and the ID in the last column are
    // left out. With 6 grid columns, 2 to 5 become 0 to 3.
    for (int c = 2; c <= columns - 1; ++c)
        form->AddColumn(grid->ColumnKey(c), grid->ColumnWidth(c));
    for (int r = 1; r <= grid->Rows(); ++r) {
        // Constructing the item with the list as parent appends it and gives the list ownership.
        auto* item = new QTreeWidgetItem(list);
        // With only two columns, column 2 is the ID and is not copied.
        if (columns >= 3) item->setText(0, grid->CellText(r, 2));
        for (int c = 3; c <= columns - 1; ++c) {
            // The rating cell shows only an icon; its number is printed.
            if (list->headerItem()->text(c - 2) == QLatin1String("Rating"))
                item->setText(c - 2, QString::number(grid->CellItemData(r, c)));
            else
                item->setText(c - 2, grid->CellText(r, c));
        }
    }
    printer_.setListViewName(list);
    if (list->topLevelItemCount() < 1) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    if (host_.ChoosePrinter(printer)) printPages(printer, kListRowsPerPage, QString());
    unloadForm21();
}

void PrintCommands::print_album_tracks_Click() {
    if (!host_.AskYesNo(QStringLiteral("Would you like to print album tracks?"), AppInfo::Title())) return;
    // Must be matched by the restore below before the printer is chosen, so no return may be added
    // in between.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const qint64 id = currentTrackId();
    Form21* form = loadForm21();
    form->Clear();
    QTreeWidget* list = form->ListView1;
    form->AddColumn(QStringLiteral("Title"), 240);
    form->AddColumn(QStringLiteral("Length"), 60);
    QString heading;
    // Without a track the list stays empty and the command ends further down, before a printer is
    // asked for.
    if (pointData1At(id)) {
        dao::DataControl& data200 = host_.AlbumTracksRecord();
        RunStep([&] {
            auto record = host_.CurrentTrackRecord().Recordset();
            // An album is one artist's: AlbumID alone also names other artists' albums of that name.
            data200.SetRecordSource(catalogue::AlbumTracksQuery(
                QStringLiteral("Title,Artist,Album,Year,ID,Length"), record->Value(QStringLiteral("Album")),
                record->Value(QStringLiteral("AlbumID")).toLongLong(),
                record->Value(QStringLiteral("ArtistID")).toLongLong(), id));
            data200.Refresh();
            auto rs = data200.Recordset();
            // Leaves only this step, so the database is still closed below.
            if (rs->Eof()) return;
            rs->MoveFirst();
            heading = QStringLiteral("Artist: ") + FieldText(rs->Value(QStringLiteral("Artist"))) +
                      QStringLiteral(",   Album: ") + FieldText(rs->Value(QStringLiteral("Album")));
            for (; !rs->Eof(); rs->MoveNext()) {
                auto* item = new QTreeWidgetItem(list);
                RunStep([&] { item->setText(0, FieldText(rs->Value(QStringLiteral("Title")))); });
                RunStep([&] { item->setText(1, FieldText(rs->Value(QStringLiteral("Length")))); });
            }
        });
        // The rows and the heading have been copied by now, so printing no longer needs the
        // recordset.
        RunStep([&] { data200.CloseDatabase(); });
    }
    printer_.setListViewName(list);
    QApplication::restoreOverrideCursor();
    if (list->topLevelItemCount() < 1) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Portrait);
    if (host_.ChoosePrinter(printer)) printPages(printer, kAlbumRowsPerPage, heading);
    unloadForm21();
}

// A missing or unusable cover name is reported before the question, but the picture is loaded only
// after a yes, so an unreadable file is reported after it. With no track the question is still
// asked and nothing follows.
void PrintCommands::print_album_cover_Click() {
    // The blank row of an empty list, or a row whose track is gone: nothing to print.
    const bool track = pointData1At(currentTrackId());
    QString cover, album;
    if (track)
        RunStep([&] {
            const auto rs = host_.CurrentTrackRecord().Recordset();
            cover = FieldText(rs->Value(QStringLiteral("CoverPicture"))).trimmed();
            album = FieldText(rs->Value(QStringLiteral("Album")));
        });
    // A track without a cover is told so before any question. A name from the record
    // stays inside the Covers folder: one that leaves it is no cover of this catalogue.
    QString path;
    if (track) {
        if (cover.isEmpty() || cover.contains(QLatin1Char('/')) || cover == QLatin1String("..") ||
            cover == QLatin1String(".")) {
            host_.Inform(QStringLiteral("The album \"%1\" has no cover.").arg(album), AppInfo::Title());
            return;
        }
        path = host_.CataloguePictureFolder() + QStringLiteral("/Covers/") + cover;
        // A folder of that name is refused too, not only a missing file.
        if (!QFileInfo(path).isFile()) {
            host_.Inform(QStringLiteral("The cover of the album \"%1\" is missing: %2").arg(album, path),
                         AppInfo::Title());
            return;
        }
    }
    if (!host_.AskYesNo(QStringLiteral("Would you like to print album cover?"), AppInfo::Title())) return;
    if (!track) return;
    const QImage picture = LoadPictureAnyFormat(path);
    if (picture.isNull()) {
        host_.Inform(
            QStringLiteral("The cover of the album \"%1\" cannot be read as a picture: %2").arg(album, path),
            AppInfo::Title());
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!host_.ChoosePrinter(printer)) return;
    QPainter painter;
    if (!painter.begin(&printer)) return;
    // Stretched to the square whatever its proportions.
    const int sideX = int(std::lround(kCoverTwips * printer.logicalDpiX() / 1440.0));
    const int sideY = int(std::lround(kCoverTwips * printer.logicalDpiY() / 1440.0));
    painter.drawImage(QRect(0, 0, sideX, sideY), picture);
    painter.end();
}
