/*
 * Times a mass edit driven through the real windows and sets it against a plain listing taken in
 * the same run. Each run lists, ticks rows and calls the menu command; while that call is still
 * running, two timers set up beforehand do the user's part from its event loop. One fills in and
 * confirms the modal window, the other watches the progress window. They hand results back through
 * captured locals, which are read once the command returns. The best times and longest pauses over
 * the runs decide the target line.
 */
#include "masseditmeasure.h"

#include "benchwatch.h"
#include "grid/rozadgridcontrol.h"
#include "mainwindow.h"
#include "masseditdialog.h"
#include "progresswindow.h"
#include "tracklistpane.h"

#include <algorithm>
#include <cstdio>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

void measureMassEditThroughTheWindow(Form1& form, int tracks) {
    TrackListPane& list = *form.findChild<TrackListPane*>();
    const TrackListControls controls = list.Controls();
    // "Entire Database" listed again (another filter first, so the list is not kept as it is).
    auto listEntire = [&] {
        list.setCurrentFilter(QStringLiteral("(another list)"));
        QString where, display = QStringLiteral("Entire Database");
        form.UpdateRecords_RozadGrid(where, display);
    };
    listEntire();
    const int rows = std::min(10000, controls.RozadGrid1->Rows());
    const int runs = std::min(kRuns, 3);
    // Edit > Mass Edit > Album, as the menu lists it (else the menu's "Other" entry, Album then
    // chosen in the window).
    int entry = 0;
    // Null actions are skipped. With no "Album" tag among the 64 slots, entry stays 0; with
    // several, the last one wins.
    for (int i = 0; i < 64; ++i)
        if (QAction* a = form.MenuAction(QStringLiteral("mass_edit_subs"), i);
            a && a->property("Tag").toString() == QLatin1String("Album"))
            entry = i;
    // The bests start at 1e300 so that the first figure replaces them in std::min; the pauses
    // start at 0 for std::max.
    double best = 1e300, bestEdit = 1e300, bestCpu = 1e300, bestList = 1e300, longest = 0, listPause = 0;
    bool edited = true;
    for (int run = 0; run < runs; ++run) {
        // The plain full list, the baseline of the same run.
        {
            PauseWatch pauses;
            QElapsedTimer t;
            pauses.start();
            t.start();
            listEntire();
            bestList = std::min(bestList, t.nsecsElapsed() / 1e6);
            listPause = std::max(listPause, pauses.stop());
        }
        list.deselect_all_Click();
        // Rows count from 1. The ticking is done before the second pause watch and the CPU reading
        // start, so its cost stays out of the edit's figures.
        controls.RozadGrid1->setRedraw(false);
        for (int r = 1; r <= rows; ++r)
            list.TickGridRow(r);
        controls.RozadGrid1->setRedraw(true);
        // A new name for each run ("Massive Edit 1", then 2, then 3), so no run writes the album
        // the run before it has just set.
        const QString album = QStringLiteral("Massive Edit %1").arg(run + 1);
        QElapsedTimer t, progress;
        double editMs = -1;
        bool answered = false;
        // The Massive Edit window, once it is up: the user's choice and "Update".
        QTimer dialogWatch;
        dialogWatch.setInterval(1);
        QObject::connect(&dialogWatch, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<Form5*>(QApplication::activeModalWidget())) {
                // Stopped before the click: if the click runs an event loop, another tick would
                // find a modal window and press Update again.
                dialogWatch.stop();
                dialog->Combo2->setCurrentIndex(dialog->Combo2->findText(QStringLiteral("Album")));
                dialog->Text1->setText(album);
                answered = true;
                // Started last, so finding the window and filling it in are not part of the time
                // from Update.
                t.start();
                dialog->TavButton1_Click();
            }
        });
        // The progress window's time on screen: the edit itself.
        QTimer progressWatch;
        progressWatch.setInterval(0);
        QObject::connect(&progressWatch, &QTimer::timeout, [&] {
            if (!answered) return;
            if (Form14::IsLoaded() && Form14::Instance()->isVisible()) {
                // The progress timer serves only as a mark that the window has been seen. The
                // figure comes from t: pressed at 0, shown at 40 ms and gone at 900 ms gives
                // editMs 900. The editMs < 0 test keeps the first disappearance only.
                if (!progress.isValid()) progress.start();
            } else if (progress.isValid() && editMs < 0) {
                editMs = t.nsecsElapsed() / 1e6;
            }
        });
        dialogWatch.start();
        progressWatch.start();
        // The window's own event loop, watched over the whole path from the menu on: the
        // gathering of the ticks before the question, the edit and the reload.
        PauseWatch pauses;
        pauses.start();
        const double cpuBefore = cpuMilliseconds();
        form.mass_edit_subs_Click(entry);
        // t is valid only if the dialog was answered; -1 marks a run where it never came up, and
        // that ends the loop below.
        const double ms = answered ? t.nsecsElapsed() / 1e6 : -1;
        const double cpu = cpuMilliseconds() - cpuBefore;
        const double pause = pauses.stop();
        // Both timers capture this run's locals by reference, and dialogWatch is still ticking if
        // no dialog appeared.
        dialogWatch.stop();
        progressWatch.stop();
        if (ms < 0) {
            edited = false;
            break;
        }
        best = std::min(best, ms);
        longest = std::max(longest, pause);
        // A progress window that was never seen leaves editMs at -1, which would otherwise win the
        // minimum.
        if (editMs >= 0) bestEdit = std::min(bestEdit, editMs);
        bestCpu = std::min(bestCpu, cpu);
        std::printf("        massive edit run %d: %.0f ms from Update to the window answering (the edit's "
                    "progress up for %.0f ms; %.0f ms of CPU from the menu on), longest pause %.0f ms\n",
                    run + 1, ms, editMs, cpu, pause);
    }
    if (!edited) {
        std::printf("massive edit through the window, %d rows: the window did not run\n", rows);
        std::printf(
            "target massive edit and its reload within 1.5x of a full list, no pause over 250 ms: NOT "
            "met\n");
        return;
    }
    std::printf(
        "massive edit through the window, %d rows: %.0f ms, longest pause %.0f ms, full list %.0f ms\n", rows,
        best, longest, bestList);
    std::printf("        (best of %d; of a %d-track catalogue; the edit alone %.0f ms, then the list read "
                "again; %.0f ms of CPU; %.2f times the full list, whose longest pause was %.0f ms)\n",
                runs, tracks, bestEdit, bestCpu, best / bestList, listPause);
    // With a best full list of 400 ms the edit may take 600 ms; one pause over 250 ms in any run's
    // edit fails the target however fast the best was.
    std::printf("target massive edit and its reload within 1.5x of a full list, no pause over 250 ms: %s\n",
                best <= 1.5 * bestList && longest <= 250 ? "met" : "NOT met");
}
