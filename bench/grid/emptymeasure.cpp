// emptymeasure.cpp: Empty Database of the whole catalogue through the menu.
#include "emptymeasure.h"

#include "appglobals.h"
#include "appmessage.h"
#include "benchwatch.h"
#include "dao/dao.h"
#include "grid/rozadgridcontrol.h"
#include "mainwindow.h"
#include "tracklistpane.h"
#include "tree/vbaltreeview.h"

#include <cstdio>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace {

// The longest pause the window may hold while the catalogue empties.
constexpr double kPauseTarget = 250;

// The engine's own DELETE of every table the command empties, in one transaction, on a copy of
// the catalogue (the log folded into it first); the time of the deletes and the commit.
double bareDeleteOnCopy(const QString& path) {
    // The copy sits in the catalogue's own folder, and a leftover from an earlier run is removed
    // first because QFile::copy does not overwrite an existing file.
    const QString copy = QFileInfo(path).dir().filePath(QStringLiteral("bare-delete.mmf"));
    QFile::remove(copy);
    // Only the main file is copied, so rows still in the write-ahead log would be missing from the
    // baseline.
    dao::Checkpoint(path);
    if (!QFile::copy(path, copy)) return -1;
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::WriteOwner);
    // Stays -1 when anything below throws, which the caller reads as "no baseline".
    double ms = -1;
    try {
        auto db = dao::DBEngine::OpenDatabase(copy);
        static const char* const tables[] = {
            "Album",  "Artist", "ArtistFirstLetter", "Composer", "Country", "CustomCategory",
            "Format", "Genre",  "MediaFiles",        "Title",    "Year"};
        // Started after the open, so the figure holds the deletes and the commit but not the cost
        // of opening the copy.
        QElapsedTimer t;
        t.start();
        dao::Workspace workspace(db);
        workspace.BeginTrans();
        for (const char* table : tables)
            if (db->TableDefs().Contains(QLatin1String(table)))
                db->Execute(QStringLiteral("DELETE * FROM [%1]").arg(QLatin1String(table)),
                            dao::dbFailOnError);
        workspace.CommitTrans();
        ms = t.nsecsElapsed() / 1e6;
        db->Close();
    } catch (const std::exception& e) {
        std::printf("bare delete on a copy failed: %s\n", e.what());
    }
    // Reached after a failure too. The connections are closed before the copy and its -wal and
    // -shm companions are removed.
    dao::CloseAllConnections(copy);
    for (const char* end : {"", "-wal", "-shm"})
        QFile::remove(copy + QLatin1String(end));
    return ms;
}

} // namespace

void measureEmptyDatabase(Form1& form) {
    TrackListPane& list = *form.findChild<TrackListPane*>();
    const TrackListControls controls = list.Controls();
    const QString path = CurrentDatabasePath;

    // The baselines: the whole catalogue listed (the window's own fill), and the bare deletes.
    double fullList = 0, fullListPause = 0;
    {
        PauseWatch pauses;
        QElapsedTimer t;
        pauses.start();
        t.start();
        // A different filter first, so the list is filled again instead of being kept as it is.
        list.setCurrentFilter(QStringLiteral("(another list)"));
        QString where, display = QStringLiteral("Entire Database");
        form.UpdateRecords_RozadGrid(where, display);
        fullList = t.nsecsElapsed() / 1e6;
        fullListPause = pauses.stop();
    }
    const int listed = controls.RozadGrid1->Rows();
    // Must come before the command runs: afterwards the catalogue is empty and a copy would have
    // nothing to delete.
    const double bare = bareDeleteOnCopy(path);

    QStringList said;
    // The low three bits of the flags hold the button set: 36 (vbYesNo 4 + vbQuestion 32) & 7
    // gives 4, so the answer is Yes. Other sets get OK.
    const AppMessage::Handler previous = AppMessage::SetHandler([&](const MessageRequest& r) {
        said << r.text;
        return (r.flags & 7) == vb::vbYesNo ? int(vb::vbYes) : int(vb::vbOK);
    });
    QAction* action = form.MenuAction(QStringLiteral("empty_database"));
    double ms = -1, pause = 0;
    if (action) {
        PauseWatch pauses;
        QElapsedTimer t;
        pauses.start();
        t.start();
        action->trigger();
        // Read before the watch is stopped, so the time stop() takes is not counted in the
        // command's time.
        ms = t.nsecsElapsed() / 1e6;
        pause = pauses.stop();
    }
    // The handler writes to the local list `said` by reference, so it must not stay installed
    // after this function returns.
    AppMessage::SetHandler(previous);
    std::printf("empty database: full list %.0f ms (%d rows, longest pause %.0f ms), bare deletes on a copy "
                "%.0f ms\n",
                fullList, listed, fullListPause, bare);
    // Still -1 only when the menu had no such action.
    if (ms < 0) {
        std::printf("empty database: the command did not run\n");
        return;
    }
    std::printf(
        "empty database: %.0f ms, longest pause %.0f ms; %d rows and %d tree nodes after; said \"%s\"\n", ms,
        pause, controls.RozadGrid1->Rows(), controls.vbalTreeView1->NodeCount(),
        qPrintable(said.join(QLatin1Char('|'))));
    // A failed copy (bare = -1) prints its ratios as 0.00; otherwise 900 ms over 300 ms prints
    // 3.00.
    std::printf(
        "empty database / full list %.2f, / bare deletes %.2f; longest pause / full list %.2f, / bare "
        "deletes %.2f\n",
        ms / fullList, bare > 0 ? ms / bare : 0.0, pause / fullList, bare > 0 ? pause / bare : 0.0);
    std::printf("target empty database, no pause over %.0f ms: %s\n", kPauseTarget,
                pause <= kPauseTarget ? "met" : "NOT met");
    std::fflush(stdout);
}
