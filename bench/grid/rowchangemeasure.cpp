// rowchangemeasure.cpp: Space and Down through the list, as the user ticks many rows, against one
// read of the side panels for one row.
#include "rowchangemeasure.h"

#include "benchwatch.h"
#include "grid/rozadgridcontrol.h"
#include "mainwindow.h"
#include "tracklistpane.h"

#include <algorithm>
#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

namespace {

// A key pressed and released on the grid, as the keyboard sends it.
void key(QWidget* grid, int code, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(grid, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(grid, &release);
}

// Lets the window's messages run for `ms` milliseconds: the selection rests.
void rest(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

void measureRowChange(Form1& form) {
    TrackListPane& list = *form.findChild<TrackListPane*>();
    RozadGridControl* grid = list.Controls().RozadGrid1;
    list.setCurrentFilter(QStringLiteral("(another list)"));
    QString where, display = QStringLiteral("Entire Database");
    QElapsedTimer listed;
    listed.start();
    form.UpdateRecords_RozadGrid(where, display);
    std::printf("        row change: %d rows listed in %.0f ms\n", grid->Rows(), listed.nsecsElapsed() / 1e6);
    std::fflush(stdout);
    const int rows = std::min(10000, grid->Rows() - 1);
    if (rows < 100) {
        std::printf("row change with side panels: too few rows listed (%d)\n", grid->Rows());
        return;
    }
    const int runs = std::min(kRuns, 3);
    grid->setFocus();
    // One read of the side panels, for a row the selection rests on.
    double oneRead = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        const int row = 1 + (run * 997) % rows;
        grid->setSelectedRow(row);
        QElapsedTimer t;
        t.start();
        list.RozadGrid1_SelectionChange(row, 1);
        oneRead = std::min(oneRead, t.nsecsElapsed() / 1e3);
    }
    // Space and Down through `rows` rows, the window's messages running every 100 rows (painting
    // coalesces while keys come; the paint is not the row change's); then the rest, when the panels
    // show the last row. Beside it the same keys with the panels read at every row, as before.
    auto tickRows = [&](bool readEveryRow) {
        list.deselect_all_Click();
        grid->setSelectedRow(1);
        rest(200);
        QElapsedTimer t;
        t.start();
        for (int r = 0; r < rows; ++r) {
            key(grid, Qt::Key_Space, QStringLiteral(" "));
            key(grid, Qt::Key_Down);
            if (readEveryRow) list.RozadGrid1_SelectionChange(grid->SelectedRow(), 1);
            if (r % 100 == 99) QCoreApplication::processEvents();
        }
        const double keys = t.nsecsElapsed() / 1e3;
        rest(200); // the panels read once the keys stop
        if (list.PosaEinaiSelect() != rows)
            std::printf("        row change: %d rows ticked of %d\n", list.PosaEinaiSelect(), rows);
        return keys;
    };
    double perRow = 1e300, withRest = 1e300, everyRow = 1e300;
    for (int run = 0; run < runs; ++run) {
        const double keys = tickRows(false);
        perRow = std::min(perRow, keys / rows);
        withRest = std::min(withRest, (keys + oneRead) / rows);
        everyRow = std::min(everyRow, tickRows(true) / rows);
        std::printf("        row change run %d: %.0f us a row; with a read at every row %.0f us\n", run + 1,
                    keys / rows, everyRow);
        std::fflush(stdout);
    }
    list.deselect_all_Click();
    std::printf("row change with side panels: %.0f us a row (%d rows ticked with Space and Down, best of %d; "
                "the keys alone %.0f us a row; one read of the side panels %.0f us; read at every row, as "
                "before: %.0f us a row)\n",
                withRest, rows, runs, perRow, oneRead, everyRow);
    std::printf("target a row change under one read of the side panels and 10,000 rows in under 10 s "
                "(1000 us a row): %s\n",
                perRow < oneRead && withRest < 1000 ? "met" : "NOT met");
}
