// PrintCommands: the main window's printing commands: the track list, the
// album's tracks and the album cover. The two lists go through a hidden list
// view (Form21) and the list printer, a page at a time; the printer is the
// one the user picks for the printout (PDF included). The main window's
// handlers forward here in one line; what the commands need of the program
// comes through PrintHost.
#pragma once

#include "listviewprinter.h"

#include <QObject>
#include <QPointer>

class Form21;
class PrintHost;
class QPainter;
class QPrinter;
class QTreeWidget;

class PrintCommands : public QObject {
    Q_OBJECT
public:
    // Rows of a page after the first (which has one more), and the cover's side.
    static constexpr int kListRowsPerPage = 35;
    static constexpr int kAlbumRowsPerPage = 40;
    static constexpr int kCoverTwips = 6803; // 12 cm

    PrintCommands(PrintHost& host, QObject* parent);
    ~PrintCommands() override;

    void print_list_Click();
    void print_album_cover_Click();
    void print_album_tracks_Click();

    // The list printer every printout uses.
    ListViewPrinter& Printer() { return printer_; }
    // The hidden list window while it is loaded, else nullptr.
    Form21* ListWindow() const;

    // The pages of a list of `items` rows with R rows a page: rows 1 to R+1,
    // then R each. Pairs of first and last row; the last may lie past the end.
    static QList<QPair<int, int>> Pages(int items, int rowsPerPage);

private:
    Form21* loadForm21();
    void unloadForm21();
    // The page loop over Form21's list; the heading, when given, in bold
    // above the table of every page.
    void printPages(QPrinter& printer, int rowsPerPage, const QString& heading);
    // Narrows the list's columns to the page's width (target dots) when they are wider.
    void fitColumnsToPage(QTreeWidget* list, int pageWidth, int dpi);
    // The MediaFiles ID of the grid's selected row, or 0.
    qint64 currentTrackId() const;
    // Points Data1 at the track's record; false when there is none.
    bool pointData1At(qint64 id);

    PrintHost& host_;
    ListViewPrinter printer_;
    QPointer<Form21> form21_;
};
