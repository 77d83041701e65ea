#include "renamemeasure.h"

#include "benchwatch.h"
#include "grid/rozadgridcontrol.h"
#include "mainwindow.h"
#include "renamefileswindow.h"
#include "tracklistpane.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <sys/stat.h>
#include <vector>

void measureRenameFiles(Form1& form, int tracks) {
    TrackListPane& list = *form.findChild<TrackListPane*>();
    const TrackListControls controls = list.Controls();
    const int runs = kRuns;
    // The mark: the full list's fill, as the tree's root lists it. It is taken before each run of
    // the window, so that a machine slower for a while weighs on both alike.
    double fill = 1e300;
    int rows = 0;
    const auto fillList = [&] {
        list.setCurrentFilter(QStringLiteral("(another list)"));
        QString where, display = QStringLiteral("Entire Database");
        QElapsedTimer t;
        t.start();
        form.UpdateRecords_RozadGrid(where, display);
        const double ms = t.nsecsElapsed() / 1e6;
        fill = std::min(fill, ms);
        rows = controls.RozadGrid1->Rows();
        list.select_all_menu_Click();
        return ms;
    };

    double bestWindow = 1e300, bestPreview = 1e300, bestRename = 1e300, bestLook = 1e300;
    // The longest pause of each step the user takes: to the window, Preview, Rename Files, Cancel.
    double pauses[4] = {0, 0, 0, 0};
    int listed = 0, previewed = 0;
    for (int run = 0; run < runs; ++run) {
        const double filled = fillList();
        QElapsedTimer t;
        double window = -1, preview = -1, rename = -1, look = -1;
        int found = 0;
        PauseWatch toWindow, closing;
        // The window once it is up for the user: the parts, Preview, Rename Files, Cancel.
        QTimer watch;
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* w = qobject_cast<Form8*>(QApplication::activeModalWidget());
            if (!w) return;
            watch.stop();
            window = t.nsecsElapsed() / 1e6;
            pauses[0] = std::max(pauses[0], toWindow.stop());
            listed = w->RozadGrid1->Rows();
            w->Check1[0]->click();
            w->Check1[1]->click();
            // One step of the user's: its time, and its longest pause into `slot`.
            auto timed = [&](const std::function<void()>& click, double& slot) {
                PauseWatch during;
                during.start();
                QElapsedTimer step;
                step.start();
                click();
                const double ms = step.nsecsElapsed() / 1e6;
                slot = std::max(slot, during.stop());
                return ms;
            };
            preview = timed([w] { w->TavButton2_Click(); }, pauses[1]);
            // The bench's own count, between the user's steps.
            previewed = 0;
            for (int r = 1; r <= listed; ++r)
                if (!w->RozadGrid1->CellText(r, 6).isEmpty()) ++previewed;
            rename = timed([w] { w->TavButton3_Click(); }, pauses[2]);
            // The bare look the rename makes at the disk: each listed file's path asked of the
            // file system once, the paths made beforehand (and freed before the window closes,
            // so that their freeing is no pause of the window's).
            {
                std::vector<QByteArray> paths;
                paths.reserve(size_t(listed));
                for (int r = 1; r <= listed; ++r)
                    paths.push_back(QFile::encodeName(w->RozadGrid1->CellText(r, 8) + QLatin1Char('/') +
                                                      w->RozadGrid1->CellText(r, 5)));
                QElapsedTimer bare;
                bare.start();
                int there = 0;
                for (const QByteArray& path : paths) {
                    struct stat st;
                    if (::stat(path.constData(), &st) == 0) ++there;
                }
                look = bare.nsecsElapsed() / 1e6;
                found = there;
            }
            closing.start();
            w->TavButton1_Click();
        });
        watch.start();
        toWindow.start();
        t.start();
        form.rename_files_Click();
        pauses[3] = std::max(pauses[3], closing.stop());
        watch.stop();
        if (window < 0 || preview < 0) {
            std::printf("rename files: the window did not come up\n");
            std::printf("target rename files: NOT met\n");
            return;
        }
        bestWindow = std::min(bestWindow, window);
        bestPreview = std::min(bestPreview, preview);
        bestRename = std::min(bestRename, rename);
        bestLook = std::min(bestLook, look);
        std::printf(
            "        rename files run %d: full list's fill %.0f ms, then window %.0f ms, preview %.0f ms, "
            "rename %.0f ms, bare look at the files %.0f ms (%d rows listed, %d previewed, %d files there); longest "
            "pauses: to the window %.0f ms, preview %.0f ms, rename %.0f ms, closing %.0f ms\n",
            run + 1, filled, window, preview, rename, look, listed, previewed, found, pauses[0], pauses[1],
            pauses[2], pauses[3]);
    }
    const double pause = *std::max_element(pauses, pauses + 4);
    list.deselect_all_Click();
    const QString ticked = rows >= 1000000 && rows % 1000000 == 0
                               ? (rows == 1000000 ? QStringLiteral("the million")
                                                  : QStringLiteral("the %1 million").arg(rows / 1000000))
                               : QStringLiteral("the %1").arg(rows);
    std::printf(
        "rename files, %s ticked: window %.0f ms, preview %.0f ms, longest pause %.0f ms (rename of the "
        "missing files %.0f ms; the full list's fill %.0f ms; the bare look at the files %.0f ms; best of "
        "%d; of a %d-track catalogue)\n",
        qPrintable(ticked), bestWindow, bestPreview, pause, bestRename, fill, bestLook, runs, tracks);
    std::printf("rename files beside the full list's fill: window %.2fx, preview %.2fx, rename %.2fx of "
                "the fill and the bare look together\n",
                bestWindow / fill, bestPreview / fill, bestRename / (fill + bestLook));
    // Preview and the rename as fast a row as the fill; the rename also looks for each file on
    // the disk, which the fill does not. The window lists the rows as the fill does and is held
    // to the pauses.
    const double pauseLimit = tracks >= 1000000 ? 250.0 : 100.0;
    const bool met = bestPreview <= fill && bestRename <= fill + bestLook && pause <= pauseLimit &&
                     listed == rows;
    std::printf(
        "target rename files: preview within the full list's fill (%.0f ms), the rename within the fill "
        "and the bare look at the files (%.0f ms), no pause over %.0f ms: %s\n",
        fill, fill + bestLook, pauseLimit, met ? "met" : "NOT met");
}
