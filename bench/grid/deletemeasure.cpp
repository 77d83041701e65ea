// deletemeasure.cpp: Delete Track(s) with 10,000 rows and with every row ticked; Delete File(s)
// from Hard Disk of 10,000 real files.
#include "deletemeasure.h"

#include "appglobals.h"
#include "appmessage.h"
#include "benchwatch.h"
#include "button/tavbutton.h"
#include "dao/dao.h"
#include "grid/rozadgridcontrol.h"
#include "lookupcleanup.h"
#include "mainwindow.h"
#include "progresswindow.h"
#include "rowreads.h"
#include "schema.h"
#include "tracklistpane.h"
#include "trackpathkey.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>
#include <vector>

namespace {

struct DeletionFigures {
    double toQuestion = -1;   // ms from the click to the question
    double pauseBefore = 0;   // longest pause of the loop before the question
    double run = -1;          // ms from the answer to the window's answer after the run
    double pauseAfter = 0;    // longest pause from the answer on
    double cancelToEnd = -1;  // ms from Cancel to the window's answer (when cancelled)
    int listedAfter = 0;
};

// Presses Delete Track(s) with the ticks as they are; Cancel is pressed `cancelAfterMs` after the
// progress window shows (never when negative).
DeletionFigures deleteTicked(TrackListPane& list, int cancelAfterMs) {
    DeletionFigures f;
    // One watch up to the question, another from the answer on.
    auto before = std::make_unique<PauseWatch>();
    std::unique_ptr<PauseWatch> after;
    QElapsedTimer clock, cancelClock;
    double longestBefore = 0;
    const AppMessage::Handler old = AppMessage::SetHandler([&](const MessageRequest& r) {
        if ((r.flags & 7) == vb::vbYesNo && f.toQuestion < 0) {
            f.toQuestion = clock.nsecsElapsed() / 1e6;
            longestBefore = before->longestSoFar();
            before.reset();
            after = std::make_unique<PauseWatch>();
            clock.restart();
            after->start();
            return vb::vbYes;
        }
        return vb::vbOK;
    });
    QTimer cancelWatch;
    cancelWatch.setInterval(1);
    QElapsedTimer shown;
    QObject::connect(&cancelWatch, &QTimer::timeout, [&] {
        if (cancelAfterMs < 0 || !after || !Form14::IsLoaded() || !Form14::Instance()->isVisible()) return;
        if (!shown.isValid()) shown.start();
        if (shown.elapsed() < cancelAfterMs || !Form14::Instance()->Command1) return;
        cancelWatch.stop();
        cancelClock.start();
        Form14::Instance()->Command1->Click();
    });
    cancelWatch.start();
    clock.start();
    before->start();
    list.del_track_Click();
    const double end = clock.nsecsElapsed() / 1e6;
    if (after) f.pauseAfter = after->stop();
    cancelWatch.stop();
    AppMessage::SetHandler(old);
    f.pauseBefore = longestBefore;
    if (f.toQuestion >= 0) f.run = end;
    if (cancelClock.isValid()) f.cancelToEnd = cancelClock.nsecsElapsed() / 1e6;
    f.listedAfter = list.Controls().RozadGrid1->Rows();
    return f;
}

} // namespace

void measureDeletion(Form1& form, int rows) {
    TrackListPane& list = *form.findChild<TrackListPane*>();
    RozadGridControl* grid = list.Controls().RozadGrid1;
    auto listEntire = [&] {
        list.setCurrentFilter(QStringLiteral("(another list)"));
        QString where, display = QStringLiteral("Entire Database");
        form.UpdateRecords_RozadGrid(where, display);
    };
    // The baseline of the same run: the whole catalogue listed again.
    double fullList = 0, fullListPause = 0;
    {
        PauseWatch pauses;
        QElapsedTimer t;
        pauses.start();
        t.start();
        listEntire();
        fullList = t.nsecsElapsed() / 1e6;
        fullListPause = pauses.stop();
    }
    const int listed = grid->Rows();
    const int ticked = std::min(rows, listed - 1);
    list.deselect_all_Click();
    grid->setRedraw(false);
    for (int r = 1; r <= ticked; ++r)
        list.TickGridRow(r);
    grid->setRedraw(true);
    const DeletionFigures some = deleteTicked(list, -1);
    std::printf("delete %d ticked tracks of %d listed: question after %.0f ms (longest pause before it %.0f ms), "
                "run and its end %.0f ms (longest pause %.0f ms), %d rows listed after; full list %.0f ms "
                "(longest pause %.0f ms); question / full list %.2f, run / full list %.2f\n",
                ticked, listed, some.toQuestion, some.pauseBefore, some.run, some.pauseAfter, some.listedAfter,
                fullList, fullListPause, some.toQuestion / fullList, some.run / fullList);
    std::fflush(stdout);

    listEntire();
    list.select_all_menu_Click();
    const int all = list.PosaEinaiSelect();
    const DeletionFigures every = deleteTicked(list, 500);
    std::printf("delete all %d ticked tracks, cancelled 500 ms into the run: question after %.0f ms (longest "
                "pause before it %.0f ms); Cancel to the window's answer %.0f ms, longest pause from the answer "
                "on %.0f ms, %d rows listed after; question / full list %.2f\n",
                all, every.toQuestion, every.pauseBefore, every.cancelToEnd, every.pauseAfter, every.listedAfter,
                every.toQuestion / fullList);
    const bool met = some.toQuestion >= 0 && every.toQuestion >= 0 && some.toQuestion <= 1000 &&
                     every.toQuestion <= 1000 && std::max({some.pauseBefore, some.pauseAfter, every.pauseBefore,
                                                           every.pauseAfter}) <= 250;
    std::printf("target the question within about a second at any count, no pause over 250 ms before it, in "
                "the run or at its end: %s\n",
                met ? "met" : "NOT met");
    std::fflush(stdout);
}

namespace {

// A second of sound as an MP3, made by ffmpeg at `path`; false without ffmpeg.
bool makeSample(const QString& path) {
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) return false;
    return QProcess::execute(
               QStringLiteral("ffmpeg"),
               {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("sine=frequency=440:duration=1"), QStringLiteral("-ac"), QStringLiteral("1"),
                QStringLiteral("-b:a"), QStringLiteral("32k"), path}) == 0 &&
           QFile::exists(path);
}

// `count` copies of the sample under `root`, ten a folder, as an album's files lie; their paths.
QStringList copies(const QString& sample, const QString& root, int count) {
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString folder = QStringLiteral("%1/Album %2").arg(root).arg(i / 10, 4, 10, QChar('0'));
        if (i % 10 == 0) QDir().mkpath(folder);
        const QString path = QStringLiteral("%1/%2 - Song %3.mp3")
                                 .arg(folder)
                                 .arg(i % 10 + 1, 2, 10, QChar('0'))
                                 .arg(i, 5, 10, QChar('0'));
        if (!QFile::copy(sample, path)) return {};
        paths << path;
    }
    return paths;
}

} // namespace

void measureFileDeletion(Form1& form, const QString& scratch, int tracks) {
    constexpr int files = 10000;
    TrackListPane& list = *form.findChild<TrackListPane*>();
    RozadGridControl* grid = list.Controls().RozadGrid1;
    const auto listEntire = [&] {
        list.setCurrentFilter(QStringLiteral("(another list)"));
        QString where, display = QStringLiteral("Entire Database");
        form.UpdateRecords_RozadGrid(where, display);
    };
    const QString root = scratch + QStringLiteral("/delete-files");
    const QString sample = root + QStringLiteral("/sample.mp3");
    QDir().mkpath(root);
    if (!makeSample(sample)) {
        std::printf("delete files: no ffmpeg to make the files; not measured\n");
        return;
    }
    const QStringList runFiles = copies(sample, root + QStringLiteral("/music"), files);
    const QStringList loopFiles = copies(sample, root + QStringLiteral("/loop"), files);
    if (runFiles.size() != files || loopFiles.size() != files) {
        std::printf("delete files: the files could not be made; not measured\n");
        return;
    }
    // The files' tracks, and as many for the baseline's deletes, join the catalogue: each track of
    // an album and artist of the catalogue's (their links taken from its rows in turn), as files
    // added to a collection are.
    auto db = dao::DBEngine::OpenDatabase(CurrentDatabasePath);
    const QString links = QStringLiteral("[ArtistID],[AlbumID],[GenreID],[YearID],[FormatID],[TitleID],"
                                         "[ArtistFirstLetterID],[ComposerID]");
    QList<qint32> sources;
    for (int r = 1; r <= std::min(grid->Rows(), 2 * files); ++r)
        if (const qint32 id = list.GridRowTrackId(r); id > 0) sources << id;
    QStringList linkValues(sources.size());
    catalogue::ReadTrackColumns(
        *db, sources, links, [&](const std::vector<QByteArrayView>& cells, qsizetype at) {
            QStringList values;
            for (size_t c = 1; c < cells.size(); ++c)
                values << (cells[c].isNull() ? QStringLiteral("0") : QString::fromUtf8(cells[c]));
            linkValues[at] = values.join(QLatin1Char(','));
        });
    std::vector<qint32> runIds, loopIds;
    db->BeginTrans();
    for (int i = 0; i < 2 * files; ++i) {
        const QFileInfo file(i < files ? runFiles[i] : loopFiles[i - files]);
        db->Execute(
            QStringLiteral("INSERT INTO [MediaFiles] ([Title],[FileName],[FilePath],[FriendlyFilePathID],%1) "
                           "VALUES ('Song %2','%3','%4','%5',%6)")
                .arg(links)
                .arg(i)
                .arg(file.fileName(), file.path(), catalogue::TrackPathKey(file.filePath()),
                     linkValues.isEmpty() ? QStringLiteral("0,0,0,0,0,0,0,0")
                                          : linkValues[i % linkValues.size()]),
            dao::dbFailOnError);
        const qint32 id =
            db->ReadValue(QStringLiteral("SELECT Max([ID]) AS Last FROM [MediaFiles]"), {}).toInt();
        (i < files ? runIds : loopIds).push_back(id);
    }
    db->CommitTrans();
    listEntire();
    const int listed = grid->Rows();
    // The trash of the files' own file system: the home folder is the scratch folder's during the
    // run, so that the trash is the one under XDG_DATA_HOME, as a user's music in the home folder.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", root.toLocal8Bit());

    // The machine's own loop over as many files: each renamed into a folder, then the catalogue's
    // own deletes of as many rows, each as the program deletes a track.
    const QString into = root + QStringLiteral("/renamed");
    QDir().mkpath(into);
    QElapsedTimer t;
    t.start();
    int renamed = 0;
    for (int i = 0; i < files; ++i)
        renamed +=
            std::rename(QFile::encodeName(loopFiles[i]).constData(),
                        QFile::encodeName(QStringLiteral("%1/%2.mp3").arg(into).arg(i)).constData()) == 0;
    const double renameMs = t.nsecsElapsed() / 1e6;
    t.restart();
    for (const qint32 id : loopIds)
        catalogue::DeleteTrack(*db, id);
    const double deletesMs = t.nsecsElapsed() / 1e6;
    const double baseline = renameMs + deletesMs;
    // What the measure itself wrote is folded into the catalogue first, as the program leaves one:
    // the run does not pay for the setup's writes.
    dao::Checkpoint(CurrentDatabasePath);

    // The window's path: the rows ticked, the menu, Yes, the run under its progress window and the
    // list read again.
    list.deselect_all_Click();
    const QSet<qint32> ticked(runIds.begin(), runIds.end());
    grid->setRedraw(false);
    int tickedRows = 0;
    for (int r = 1; r <= grid->Rows(); ++r)
        if (ticked.contains(list.GridRowTrackId(r))) {
            list.TickGridRow(r);
            ++tickedRows;
        }
    grid->setRedraw(true);
    std::unique_ptr<PauseWatch> pauses;
    QElapsedTimer clock;
    QStringList told;
    const AppMessage::Handler old = AppMessage::SetHandler([&](const MessageRequest& r) {
        if ((r.flags & 7) == vb::vbYesNo && !pauses) {
            pauses = std::make_unique<PauseWatch>();
            pauses->start();
            clock.start();
            return vb::vbYes;
        }
        told << r.title + QStringLiteral(": ") + r.text.left(200);
        return vb::vbOK;
    });
    // The run's end, when its progress window goes; the list and the tree are read again after.
    double movedMs = -1;
    bool shown = false;
    QTimer progressWatch;
    progressWatch.setInterval(1);
    QObject::connect(&progressWatch, &QTimer::timeout, [&] {
        if (Form14::IsLoaded()) {
            shown = true;
        } else if (shown && movedMs < 0) {
            movedMs = clock.nsecsElapsed() / 1e6;
        }
    });
    progressWatch.start();
    // Where in the run the longest pause ended, and whether the progress window stood then.
    double longestGap = 0, gapEnd = 0;
    bool gapUnderProgress = false;
    qint64 lastTurn = -1;
    QTimer gapWatch;
    gapWatch.setInterval(0);
    QObject::connect(&gapWatch, &QTimer::timeout, [&] {
        if (!clock.isValid()) return;
        const qint64 now = clock.nsecsElapsed();
        if (lastTurn >= 0 && (now - lastTurn) / 1e6 > longestGap) {
            longestGap = (now - lastTurn) / 1e6;
            gapEnd = now / 1e6;
            gapUnderProgress = Form14::IsLoaded();
        }
        lastTurn = now;
    });
    gapWatch.start();
    form.delete_file_menu_Click();
    gapWatch.stop();
    const double runMs = clock.isValid() ? clock.nsecsElapsed() / 1e6 : -1;
    progressWatch.stop();
    if (movedMs < 0) movedMs = runMs;
    const double pause = pauses ? pauses->stop() : -1;
    AppMessage::SetHandler(old);
    qputenv("HOME", home);
    int left = 0;
    for (const QString& path : runFiles)
        left += QFile::exists(path) ? 1 : 0;
    int rowsLeft = 0;
    catalogue::ReadTrackColumns(*db, QList<qint32>(runIds.begin(), runIds.end()), QStringLiteral("[ID]"),
                                [&rowsLeft](const std::vector<QByteArrayView>&, qsizetype) { ++rowsLeft; });
    db->Close();
    const double ratio = runMs / baseline;
    std::printf(
        "delete files: %d real files (%d rows ticked of %d listed; a catalogue of %d tracks and the %d the "
        "measure adds) moved to the trash with their rows in %.0f ms "
        "(%.3f ms a file), longest pause %.0f ms, %d files and %d rows left, %d boxes%s%s; the machine's "
        "rename loop into a folder %.0f ms (%d renamed) + the catalogue's own deletes of as many rows "
        "%.0f ms = %.0f ms (%.3f ms a file); run / loop %.2f\n",
        files, tickedRows, listed, tracks, 2 * files, runMs, runMs / files, pause, left, rowsLeft,
        int(told.size()),
        told.isEmpty() ? "" : ", the first: ", told.isEmpty() ? "" : qPrintable(told.front()), renameMs,
        renamed, deletesMs, baseline, baseline / files, ratio);
    std::printf(
        "        of it: the files moved and their rows deleted under the progress window %.0f ms (%.3f ms a "
        "file, %.2f times the loop's), the list and the tree read again %.0f ms\n",
        movedMs, movedMs / files, movedMs / baseline, runMs - movedMs);
    std::printf("        the longest pause, %.0f ms, ended %.0f ms after the answer, %s\n", longestGap,
                gapEnd, gapUnderProgress ? "the progress window standing" : "no progress window standing");
    std::printf(
        "target delete files: within 3x the rename loop and the catalogue's deletes, no pause over 250 ms, "
        "every file and row gone: %s\n",
        runMs >= 0 && ratio <= 3 && pause <= 250 && left == 0 && rowsLeft == 0 && told.isEmpty() &&
                tickedRows == files
            ? "met"
            : "NOT met");
    std::fflush(stdout);
    QDir(root).removeRecursively();
}

void measureFileNameIndex(const QString& catalogue) {
    {
        auto db = dao::DBEngine::OpenDatabase(catalogue);
        try {
            db->Execute(QStringLiteral("DROP INDEX [FileName] ON [MediaFiles]"), dao::dbFailOnError);
        } catch (const dao::DaoError&) {
        }
        db->Close();
    }
    dao::CloseAllConnections(catalogue);
    const double before = QFileInfo(catalogue).size() / 1048576.0;
    QElapsedTimer t;
    t.start();
    int created = 0;
    {
        auto db = dao::DBEngine::OpenDatabase(catalogue);
        created = catalogue::CreateMissingIndexes(*db);
        db->Close();
    }
    dao::CloseAllConnections(catalogue);
    std::printf(
        "the FileName index made as an older catalogue's opening makes it: %d index in %.0f ms (the open and "
        "close of the catalogue included), the file %.1f MB, %.1f MB before\n",
        created, t.nsecsElapsed() / 1e6, QFileInfo(catalogue).size() / 1048576.0, before);
    std::fflush(stdout);
}
