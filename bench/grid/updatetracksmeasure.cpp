/*
 * Measures two ways of filling the Form6 window with tracks. The first presses the window's own
 * check and compares it with a bare stat of every path in the catalogue, whose count of failures
 * is also the number of rows the window must list. The second ticks the full list and opens the
 * window from the menu command; it is called at the end of the first, so one call prints both
 * reports. Every run unloads the window, so that the next one does not reuse it.
 */
#include "updatetracksmeasure.h"

#include "benchwatch.h"
#include "dao/dao.h"
#include "grid/rozadgridcontrol.h"
#include "mainwindow.h"
#include "tracklistpane.h"
#include "updatetrackswindow.h"

#include <algorithm>
#include <cstdio>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <sys/stat.h>

void measureUpdateTracksCheck(Form1& form, const QString& catalogue, int tracks) {
    const int runs = std::min(kRuns, 3);
    auto db = dao::DBEngine::OpenDatabase(catalogue);
    // The bare look: every track's path read and asked of the file system once, with stat.
    int missing = 0;
    auto bare = [&] {
        // The pass runs once per pair, so the count starts afresh; 1000 missing files over three
        // passes would otherwise give 3000 and never match the rows listed.
        missing = 0;
        struct stat st;
        db->ReadRowsUtf8(QStringLiteral("SELECT [FilePath], [FileName] FROM [MediaFiles]"), {},
                         [&](const std::vector<dao::Recordset::Utf8Text>& row) {
                             const QString path = QString::fromUtf8(row[0].data, row[0].size) +
                                                  QLatin1Char('/') +
                                                  QString::fromUtf8(row[1].data, row[1].size);
                             // Any failure of stat counts as missing, not only an absent file.
                             if (::stat(QFile::encodeName(path).constData(), &st) != 0) ++missing;
                         });
    };
    double pause = 0;
    int listed = 0;
    const auto [bestBare, bestCheck] = bestOfPairs(runs, bare, [&] {
        form.check_update_tracks_Click();
        Form6* window = Form6::Instance();
        // Opening the window comes before the watch, so the longest pause covers the check alone.
        PauseWatch pauses;
        pauses.start();
        window->TavButton4_Click();
        pause = std::max(pause, pauses.stop());
        // Read before Unload, while the window and its grid still exist.
        listed = window->RozadGrid1->Rows();
        Form6::Unload();
        // Deferred deletes normally wait for the event loop, which this loop does not return to
        // between runs; they are delivered by hand here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    db->Close();
    std::printf(
        "update tracks check: %.0f ms, longest pause %.0f ms (%d of %d tracks listed missing; the bare "
        "look at the same paths %.0f ms, %.2fx; best of %d)\n",
        bestCheck, pause, listed, tracks, bestBare, bestCheck / bestBare, runs);
    const double pauseLimit = tracks >= 1000000 ? 250.0 : 100.0;
    // Both time limits apply: a bare look of 800 ms allows 2000 ms, while one of 30 s would allow
    // 75 s and is held to 60 s. The row count must match too, so a quick check that misses files
    // does not pass.
    const bool met =
        bestCheck <= 2.5 * bestBare && bestCheck <= 60000 && pause <= pauseLimit && listed == missing;
    std::printf(
        "target update tracks check, files absent: within 2.5x the bare look at the paths and under 60 s, "
        "no pause over %.0f ms: %s\n",
        pauseLimit, met ? "met" : "NOT met");
    measureUpdateTracksFromTickedRows(form, tracks);
}

void measureUpdateTracksFromTickedRows(Form1& form, int tracks) {
    TrackListPane& list = *form.findChild<TrackListPane*>();
    // The full list, as the tree's root lists it, every row ticked.
    list.setCurrentFilter(QStringLiteral("(another list)"));
    QString where, display = QStringLiteral("Entire Database");
    form.UpdateRecords_RozadGrid(where, display);
    const int rows = list.Controls().RozadGrid1->Rows();
    // Ticked once for all the runs; the ticks are cleared only after the loop.
    list.select_all_menu_Click();
    const int runs = std::min(kRuns, 3);
    double best = 1e300, pause = 0;
    int listed = 0;
    for (int run = 0; run < runs; ++run) {
        PauseWatch pauses;
        pauses.start();
        QElapsedTimer t;
        t.start();
        form.update_path_menu_Click();
        best = std::min(best, t.nsecsElapsed() / 1e6);
        pause = std::max(pause, pauses.stop());
        // A window that did not open counts as 0 rows, which fails the target whenever the list
        // has rows.
        listed = Form6::IsLoaded() ? Form6::Instance()->RozadGrid1->Rows() : 0;
        Form6::Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    list.deselect_all_Click();
    std::printf(
        "update tracks from the ticked rows: %.0f ms, longest pause %.0f ms (%d of %d rows listed; best of "
        "%d; of a %d-track catalogue)\n",
        best, pause, listed, rows, runs, tracks);
    const double pauseLimit = tracks >= 1000000 ? 250.0 : 100.0;
    std::printf(
        "target update tracks from the ticked rows: every ticked row listed, no pause over %.0f ms: %s\n",
        pauseLimit, listed == rows && pause <= pauseLimit ? "met" : "NOT met");
}
