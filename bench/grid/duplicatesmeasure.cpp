// duplicatesmeasure.cpp: Duplicate Files' figures in grid_bench (see duplicatesmeasure.h).
#include "duplicatesmeasure.h"

#include "benchwatch.h"
#include "button/tavbutton.h"
#include "dao/dao.h"
#include "duplicatefileswindow.h"
#include "grid/rozadgridcontrol.h"
#include "mainwindow.h"
#include "rowreads.h"

#include <algorithm>
#include <cstdio>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>
#include <vector>

namespace {

// Duplicate Files as the user opens it: from the Tools menu of the main window.
Form20* openDuplicates(Form1& form) {
    form.MenuAction(QStringLiteral("find_duplicate_files_menu"))->trigger();
    QCoreApplication::processEvents();
    Form20* window = form.findChild<Form20*>();
    if (!window) std::fprintf(stderr, "grid_bench: the Duplicate Files window did not open\n");
    return window;
}

// Closes it as the user does (the window goes with its rows).
void closeDuplicates(Form20* window) {
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The resident memory's high-water mark of the process, in MB, since the last reset.
void resetPeakResident() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}
double peakResidentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return peakMegabytes();
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return peakMegabytes();
}

// The window's answer as the user meets it: from the press of a button to the first paint of
// what the click leaves, the longest time between two paints of a probe widget that asks for a
// repaint at every turn of the event loop, and between two turns of a zero-interval timer.
class AnswerProbe : public QObject {
public:
    explicit AnswerProbe(QWidget* probe) : probe_(probe) {
        probe_->installEventFilter(this);
        connect(&timer_, &QTimer::timeout, this, [this] {
            turns_.tick(clock_.nsecsElapsed());
            probe_->update();
        });
        timer_.setInterval(0);
    }
    void start() {
        paints_ = Gaps();
        turns_ = Gaps();
        clock_.start();
        paints_.tick(0);
        turns_.tick(0);
        timer_.start();
    }
    // Stops at the first paint after the click's return; the longest gaps in ms.
    void stop() {
        const int painted = paints_.count;
        probe_->update();
        while (paints_.count == painted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        timer_.stop();
    }
    double longestPaintGap() const { return paints_.longest / 1e6; }
    double longestTurnGap() const { return turns_.longest / 1e6; }
    int paints() const { return paints_.count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == probe_ && event->type() == QEvent::Paint) paints_.tick(clock_.nsecsElapsed());
        return false;
    }

private:
    struct Gaps {
        qint64 last = 0, longest = 0;
        int count = 0;
        void tick(qint64 now) {
            if (count > 0) longest = std::max(longest, now - last);
            last = now;
            ++count;
        }
    };
    QWidget* probe_;
    QTimer timer_;
    QElapsedTimer clock_;
    Gaps paints_, turns_;
};

// A left click as the mouse gives it: press and release on the button's middle.
void click(QWidget* button) {
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    const QPointF global = button->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &release);
}

} // namespace

// Duplicate Files, as the Tools menu opens it and "Check" is clicked with the criteria it comes
// with, against the bare read of the rows it reads (every field of every record).
void measureDuplicates(dao::Database& db, Form1& form) {
    Form20* duplicates = openDuplicates(form);
    if (!duplicates) return;
    PauseWatch checkPauses;
    double checkPause = 0;
    int read = 0;
    const auto [readTime, checkTime] = bestOfPairs(
        std::min(kRuns, 2),
        [&] {
            auto rs = catalogue::OpenDuplicateSearchRows(db);
            read = 0;
            for (; !rs->Eof(); rs->MoveNext(), ++read)
                for (int j = 0; j < rs->Fields().Count(); ++j)
                    (void)rs->Fields(j).Value();
        },
        [&] {
            checkPauses.start();
            emit duplicates->TavButton4->Click();
            checkPause = std::max(checkPause, checkPauses.stop());
        });
    std::printf("duplicates: %d tracks  Check %.0f ms (%.1f us a track)  the read of its rows %.0f ms  ratio "
                "%.2f; longest pause %.1f ms; \"%s\"; peak of the process so far %.0f MB\n",
                read, checkTime, checkTime * 1000 / std::max(1, read), readTime, checkTime / readTime,
                checkPause, qPrintable(duplicates->StatusBar1->currentMessage()), peakMegabytes());
    closeDuplicates(duplicates);
}

// Duplicate Files with "Same File Size." alone, from the Tools menu, its first Check: most rows
// share a size with another, so most are listed, and each group's files that may hold the same
// bytes are read (the catalogue's files are not on this machine: each is looked for). The
// time, the longest pause of the window and the peak memory of the process while it runs.
void measureDuplicatesBySizeAlone(Form1& form) {
    Form20* duplicates = openDuplicates(form);
    if (!duplicates) return;
    for (QCheckBox* box : {duplicates->Check1, duplicates->Check2, duplicates->Check3, duplicates->Check4})
        box->setChecked(false);
    duplicates->Check5->setChecked(true);
    const double before = peakResidentMegabytes();
    resetPeakResident();
    PauseWatch pauses;
    QElapsedTimer t;
    pauses.start();
    t.start();
    emit duplicates->TavButton4->Click();
    const double took = t.nsecsElapsed() / 1e6;
    const double pause = pauses.stop();
    const double peak = peakResidentMegabytes();
    std::printf("duplicate files, Same File Size. alone: %.0f ms, longest pause %.0f ms, peak %.0f MB\n",
                took, pause, peak);
    std::printf("        %d rows listed (\"%s\"); the process held %.0f MB before the Check\n",
                duplicates->RozadGrid1->Rows(), qPrintable(duplicates->StatusBar1->currentMessage()), before);
    std::printf("target Same File Size. alone under 700 MB, no pause over 100 ms: %s\n",
                peak < 700.0 && pause <= 100.0 ? "met" : "NOT met");
    closeDuplicates(duplicates);
}
void measureDuplicatesInTheWindow(Form1& form) {
    Form20* duplicates = openDuplicates(form);
    if (!duplicates) return;
    QCoreApplication::processEvents();
    const struct {
        const char* what;
        bool sizeAlone;
    } runs[] = {{"all five criteria, the first Check", false},
                {"Same File Size. alone (the list before it cleared)", true},
                {"all five criteria again", false}};
    double longest = 0;
    for (const auto& run : runs) {
        for (QCheckBox* box :
             {duplicates->Check1, duplicates->Check2, duplicates->Check3, duplicates->Check4})
            box->setChecked(!run.sizeAlone);
        duplicates->Check5->setChecked(true);
        QCoreApplication::processEvents();
        AnswerProbe probe(duplicates->StatusBar1);
        QElapsedTimer t;
        probe.start();
        t.start();
        click(duplicates->TavButton4);
        const double took = t.nsecsElapsed() / 1e6;
        probe.stop();
        const double pause = std::max(probe.longestPaintGap(), probe.longestTurnGap());
        longest = std::max(longest, pause);
        std::printf("        duplicate files in the window, %s: %.0f ms, longest between paints %.1f ms, "
                    "between turns %.1f ms (%d paints; %d rows, \"%s\")\n",
                    run.what, took, probe.longestPaintGap(), probe.longestTurnGap(), probe.paints(),
                    duplicates->RozadGrid1->Rows(), qPrintable(duplicates->StatusBar1->currentMessage()));
    }
    std::printf("duplicate files in the window: longest pause %.0f ms\n", longest);
    std::printf("target duplicate files in the window, no pause over 100 ms: %s\n",
                longest <= 100.0 ? "met" : "NOT met");
    const QElapsedTimer closing = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    closeDuplicates(duplicates);
    std::printf("        duplicate files closed with its list in %.0f ms\n", closing.nsecsElapsed() / 1e6);
}
