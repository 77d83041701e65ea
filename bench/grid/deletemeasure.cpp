// deletemeasure.cpp: Delete Track(s) with 10,000 rows and with every row ticked.
#include "deletemeasure.h"

#include "appmessage.h"
#include "benchwatch.h"
#include "button/tavbutton.h"
#include "grid/rozadgridcontrol.h"
#include "mainwindow.h"
#include "progresswindow.h"
#include "tracklistpane.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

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
